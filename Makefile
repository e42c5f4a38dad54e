# Everyday entry points. Every target installs what is missing first.
JOBS      ?= $(shell nproc)
TEST_DIR  := build/test
TSAN_DIR  := build/tsan
REL_DIR   := build/release
CMAKE_GEN := -G Ninja
# The sanitised tree is compiled by clang, the optimised one by GCC: two compilers' warnings and
# sanitiser runtimes, and clang builds this tree, the tests above all, in much less time.
TEST_CONFIGURE := cmake -S . -B $(TEST_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DSKYVAULT_SANITIZE=ON \
                  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
REL_CONFIGURE  := cmake -S . -B $(REL_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKYVAULT_BENCH=ON

.PHONY: deps build test tsan bench run clean

deps:
	@bash scripts/deps.sh

# Optimised tree: the game, the tools, the benchmarks and the tests.
build: deps
	@$(REL_CONFIGURE) >/dev/null
	@cmake --build $(REL_DIR) -j $(JOBS)

# Every test runs in two trees: the sanitised one (AddressSanitizer + UndefinedBehaviorSanitizer)
# and the optimised one the game ships from. The second catches what the first hides: a read
# of something never set, or a test that leans on the sanitiser's allocator never reusing an
# address at once.
test: deps
	@$(TEST_CONFIGURE) >/dev/null
	@cmake --build $(TEST_DIR) -j $(JOBS)
	@cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 300
	@$(REL_CONFIGURE) >/dev/null
	@cmake --build $(REL_DIR) -j $(JOBS)
	@cd $(REL_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 300

# Starts the fake peers (skyvault-peers, state in build/release/peers) and then the game: in a
# window where a display exists, otherwise headless for about five seconds (past the splash),
# ending with a screenshot whose place the program prints. The peers stop when the game ends.
run: build
	@bash scripts/run.sh

# ThreadSanitizer tree: the media tests (players, audio queue, movie layer), which run their
# own threads, a headless start-up of the game (main, frame and loading threads, the media
# tick), the game played from launch to the end of the story (loading, music and media
# threads), the online side against the fakes (the leaderboard's workers, the SDK's loop and the
# attribution worker beside the game thread), the leaderboard client's workers beside the game
# thread and the more-games catalogue's picture worker beside the main thread; kept out of
# `make test`.
tsan: deps
	@cmake -S . -B $(TSAN_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DSKYVAULT_TSAN=ON >/dev/null
	@cmake --build $(TSAN_DIR) -j $(JOBS) --target test_media test_end_to_end test_online_end_to_end test_online_threads test_sdk_threads skyvault
	@cd $(TSAN_DIR) && ctest -L 'media|program|online' --output-on-failure -j $(JOBS) --timeout 300

bench: build
	@for b in $(REL_DIR)/bench/bench_*; do echo "== $$(basename $$b)"; $$b --benchmark_counters_tabular=true || exit 1; done

clean:
	rm -rf build
