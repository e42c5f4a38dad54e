// AddressSanitizer reads these when the tests are built with it (the sanitised tree).
// The GCC 12 runtime's __tls_get_addr interceptor mistakes some of Mesa's dynamic TLS blocks
// for an old glibc layout and reads a bogus range; the leak checker's tracer then crashes at
// exit after a passed test, now and then. Without the interceptor the leak check still runs.
extern "C" char const* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
