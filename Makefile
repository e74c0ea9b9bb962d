# The two set-up commands: `make run` and `make test`. Both work on a fresh machine.
BUILD_DIR ?= build
ASAN_DIR  ?= build-asan
FUZZ_DIR  ?= build-fuzz
TSAN_DIR  ?= build-tsan
JOBS      ?= $(shell nproc)
CMAKE_ARGS ?=
ARGS ?=

.PHONY: all deps configure build test run sanitize tsan bench fuzz format clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	@ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# Starts Slumbra; with no display set, it starts its own Xvfb first.
run: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target slumbra
	@scripts/run-slumbra $(BUILD_DIR)/src/app/slumbra $(ARGS)

# The whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: deps
	@cmake -S . -B $(ASAN_DIR) -G Ninja -DSLUMBRA_SANITIZE=ON -DSLUMBRA_BENCH=OFF $(CMAKE_ARGS) >/dev/null
	@cmake --build $(ASAN_DIR) -j $(JOBS)
	@ctest --test-dir $(ASAN_DIR) --output-on-failure -j $(JOBS)

# The tests of code that shares state between threads, built with ThreadSanitizer.
TSAN_TESTS ?= QuorTimer|WorkerThread|EventLoop
tsan: deps
	@cmake -S . -B $(TSAN_DIR) -G Ninja -DSLUMBRA_TSAN=ON -DSLUMBRA_BENCH=OFF $(CMAKE_ARGS) >/dev/null
	@cmake --build $(TSAN_DIR) -j $(JOBS) --target test_quorui_core test_platform_runtime
	@TSAN_OPTIONS=halt_on_error=1 ctest --test-dir $(TSAN_DIR) --output-on-failure -j $(JOBS) -R '$(TSAN_TESTS)'

# Google Benchmark programs under bench/.
bench: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target benchmarks
	@for b in $(BUILD_DIR)/bench/bench_*; do echo "== $$b"; $$b; done

# The libFuzzer targets under fuzz/, built with clang; run one as $(FUZZ_DIR)/fuzz/fuzz_<name> <corpus dir>.
fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DSLUMBRA_FUZZ=ON -DSLUMBRA_SANITIZE=ON -DSLUMBRA_BENCH=OFF >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzzers

# clang-format over every source file.
format:
	@scripts/install-deps format
	@find src tests bench fuzz -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	@rm -rf $(BUILD_DIR) $(ASAN_DIR) $(FUZZ_DIR) $(TSAN_DIR)
