#pragma once
// LeakSanitizer suppressions for a test or fuzz program. Include it once per executable, from
// the file that holds main() or the fuzz entry: it defines the hook the runtime asks at exit.

// fontconfig loses a block while it parses its configuration files, once per process; the
// leak is the library's, not ours.
extern "C" char const* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
