# Newcomer entry points: `make run` plays, `make test` passes the tests.
JOBS ?= $(shell nproc)

.PHONY: deps release asan dev run test bench fuzz clean

deps:
	./scripts/install-deps

release: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

asan: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)

dev: deps
	cmake --preset dev >/dev/null
	cmake --build --preset dev -j $(JOBS)

run: release
	./build/release/gulpora $(ARGS)

test: asan
	cd build/asan && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp \
	  ctest --output-on-failure -j $(JOBS) --timeout 300

bench: release
	./build/release/gulpora_bench

# libFuzzer targets (clang): each runs FUZZ_SECONDS, FUZZ_PARALLEL at a time.
FUZZ_SECONDS ?= 60
FUZZ_PARALLEL ?= 4
fuzz: deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_PARALLEL=$(FUZZ_PARALLEL) ./fuzz/run.sh

clean:
	rm -rf build
