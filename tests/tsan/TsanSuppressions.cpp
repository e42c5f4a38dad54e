// ThreadSanitizer reads these when the tests are built with it (make tsan).
// OpenAL Soft is not instrumented and hands work to its mixer thread through atomics the
// sanitizer cannot see, so accesses inside the library look unordered; races in our own
// code are still reported.
extern "C" char const* __tsan_default_suppressions() {
    return "race:libopenal.so.1\n";
}
