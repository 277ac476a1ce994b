# Newcomer entry points: `make run` plays, `make test` passes the tests.
JOBS ?= $(shell nproc)

.PHONY: deps release asan dev run test bench fuzz web serve web-test clean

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

# The browser build (build/web/): the WebAssembly libraries are built from
# Debian's source packages into a cache outside the checkout (scripts/web-deps),
# then the game with the `web` preset; em++ goes through ccache when present.
WEB_ENV = NODE_PATH=/usr/share/nodejs $(if $(shell command -v ccache),CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache)
web: deps
	@root="$$(JOBS=$(JOBS) ./scripts/web-deps)" && \
	  $(WEB_ENV) GULPORA_WEB_DEPS="$$root" cmake --preset web >/dev/null && \
	  $(WEB_ENV) cmake --build --preset web -j $(JOBS)

# Serves build/web/ to the local network: open http://THIS-MACHINE:$(PORT)/ on a phone.
PORT ?= 8000
serve: web
	python3 -m http.server $(PORT) --bind 0.0.0.0 --directory build/web

# The node build against the native build's events (the asan build when there is one,
# else release), then the page in headless Chromium.
web-test: web
	./tests/web/run

clean:
	rm -rf build
