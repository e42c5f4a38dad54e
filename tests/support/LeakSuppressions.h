#pragma once
// LeakSanitizer suppressions for a test or fuzz program. Include it once per executable, from
// the file that holds main() or the fuzz entry: it defines the hook the runtime asks at exit.

// fontconfig loses a block while it parses its configuration files, once per process; the
// leak is the library's, not ours. glibc's resolver keeps a per-thread block for a name
// look-up (a fuzzed server reply can name a host that libcurl's resolver thread looks up); it
// is freed only when the thread's resolver state is, so it reads as lost at exit.
extern "C" char const* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:__res_context_send\n";
}
