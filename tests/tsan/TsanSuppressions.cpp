// ThreadSanitizer reads these when the tests and the game are built with it (make tsan).
// OpenAL Soft is not instrumented and hands work to its mixer thread through atomics the
// sanitizer cannot see, so accesses inside the library look unordered. Mesa's software
// rasteriser is the same with its worker threads: it waits for them on futex-based fences and
// then destroys the mutex and condition its workers last touched. Races in our own code are
// still reported.
extern "C" char const* __tsan_default_suppressions() {
    return "race:libopenal.so.1\n"
           "race:swrast_dri.so\n"
           "race:libgallium\n";
}
