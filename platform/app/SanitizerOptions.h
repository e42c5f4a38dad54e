#pragma once
// AddressSanitizer start-up options for a program that draws through Mesa. Include it once per
// executable, from the file that holds main(): it defines the hook the runtime asks at start-up.
#include "platform/app/AddressSanitizer.h"

#if SKYVAULT_ADDRESS_SANITIZER
#include <features.h>
#if defined(__GLIBC__)
#if __GLIBC_PREREQ(2, 25)
// GCC 12's sanitizer runtime intercepts __tls_get_addr to learn where dynamic TLS blocks lie,
// by a guess made for glibc 2.19 to 2.24: a block starting 16 bytes into a page is taken to
// follow a {size, start} header. Later glibc has no such header; the block is a plain malloc
// chunk and those 16 bytes are the allocator's own chunk header. When Mesa's driver brings in
// libLLVM and ld.so's malloc happens to place its TLS block there, the leak check at exit
// scans the made-up range and its tracer dies on SIGSEGV (google/sanitizers#1322, mended in
// later runtimes). On these glibc versions the guess is all the interception adds: every
// other dynamic block is recorded with no size and never scanned, so turning it off leaves
// leak checking as it is in every run the guess misses.
extern "C" char const* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
#endif
#endif
#endif
