# The two set-up commands: `make run` and `make test`. Both work on a fresh machine.
BUILD_DIR ?= build
ASAN_DIR  ?= build-asan
TSAN_DIR  ?= build-tsan
FUZZ_DIR  ?= build-fuzz
BENCH_DIR ?= build-bench
JOBS      ?= $(shell nproc)
CMAKE_ARGS ?=
ARGS ?=

.PHONY: all deps configure build test run sanitize tsan bench fuzz fuzz-run format clean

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

# The whole suite built with ThreadSanitizer; any report fails the test that made it.
tsan: deps
	@cmake -S . -B $(TSAN_DIR) -G Ninja -DSLUMBRA_TSAN=ON -DSLUMBRA_BENCH=OFF $(CMAKE_ARGS) >/dev/null
	@cmake --build $(TSAN_DIR) -j $(JOBS)
	@TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 $(TSAN_OPTIONS)" \
		ctest --test-dir $(TSAN_DIR) --output-on-failure -j $(JOBS)

# Google Benchmark programs under bench/, built as Release in their own tree;
# each ends with a table of our times beside its references' over ten runs.
bench: deps
	@cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_ARGS) >/dev/null
	@cmake --build $(BENCH_DIR) -j $(JOBS) --target benchmarks
	@status=0; for b in $(BENCH_DIR)/bench/bench_*; do echo "== $$b"; $$b $(ARGS) || status=1; done; exit $$status

# The libFuzzer targets under fuzz/, built with clang. Run one seeded from
# tests/fixtures (fuzz/seeds.txt says which files seed which target) with
#   make fuzz-run FUZZ_TARGET=ini_file FUZZ_SECONDS=300
# Its corpus grows in $(FUZZ_DIR)/corpus/<name>; crashes land in $(FUZZ_DIR)/crashes/<name>.
fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DSLUMBRA_FUZZ=ON -DSLUMBRA_SANITIZE=ON -DSLUMBRA_BENCH=OFF >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzzers
	@echo "fuzzers built in $(FUZZ_DIR)/fuzz; run one seeded from tests/fixtures with:"
	@echo "  make fuzz-run FUZZ_TARGET=<name> FUZZ_SECONDS=300   (names: $$(ls fuzz/*.cpp | xargs -n1 basename | sed 's/\.cpp$$//' | tr '\n' ' '))"

FUZZ_TARGET ?=
FUZZ_SECONDS ?= 60
fuzz-run:
	@scripts/fuzz-run $(FUZZ_DIR) "$(FUZZ_TARGET)" $(FUZZ_SECONDS)

# clang-format over every source file.
format:
	@scripts/install-deps format
	@find src tests bench fuzz -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	@rm -rf $(BUILD_DIR) $(ASAN_DIR) $(TSAN_DIR) $(FUZZ_DIR) $(BENCH_DIR)
