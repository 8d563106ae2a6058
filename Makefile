# Socketfall: the two everyday commands are `make play` and `make test`.
JOBS ?= $(shell nproc)

.PHONY: play install package test lint test-web web serve bench-web release asan bench bench-compare fuzz crash-test save-damage soak chaos deps-build deps-play deps-package deps-test deps-web deps-bench deps-fuzz clean

N ?= 1000
PREFIX ?= /usr/local

# The game and its data alone (build/play: no tests, no benchmarks), then a game in a window.
play: deps-play
	cmake --preset play >/dev/null
	cmake --build --preset play -j $(JOBS)
	@scripts/play.sh build/play/app/socketfall

# The game into PREFIX/bin, its data into PREFIX/share/socketfall, with its desktop entry, icons and manual page.
install: deps-play
	cmake --preset play >/dev/null
	cmake --build --preset play -j $(JOBS)
	cmake --install build/play --prefix "$(PREFIX)" --strip

# build/play/socketfall_<version>_amd64.deb, for Debian 12.
package: deps-package
	cmake --preset play >/dev/null
	cmake --build --preset play -j $(JOBS)
	cd build/play && cpack -G DEB

test: deps-test asan web
	JOBS=$(JOBS) scripts/lint.sh
	JOBS=$(JOBS) scripts/run-tests.sh
	scripts/test-web.sh

# The game as a web page in build/web/ (index.html, js, wasm, data).
web: deps-web deps-play
	JOBS=$(JOBS) scripts/build-web.sh

# Serves build/web/ and prints the address to open from a phone on the same network (PORT=8080 by default, make serve PORT=9000).
serve:
	node scripts/serve-web.js $(if $(PORT),--port=$(PORT))

# Plays the web build in headless Chromium with touch events.
test-web: deps-web web
	scripts/test-web.sh

# Transfer size, load time and frame time of the web build.
bench-web: deps-web web
	scripts/bench-web.sh

# Format of the whole tree and clang-tidy on the project's sources (also part of `make test`).
lint: deps-test
	cmake --preset asan >/dev/null
	JOBS=$(JOBS) scripts/lint.sh

release:
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

asan:
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)

bench: deps-build release
	scripts/bench.sh

# One line per speed or memory goal beside its floor or peer; exits 0 only when all are met.
bench-compare: deps-bench release
	scripts/bench-compare.sh

# libFuzzer targets with clang; FUZZ_SECONDS per target (default 60), FUZZ_JOBS cores (default 4).
fuzz: deps-fuzz
	scripts/fuzz.sh

# N kills of the release build at random moments; the save is checked after each.
crash-test: deps-test release
	scripts/crash-test.sh -j 4 build/release/app/socketfall $(N)

# N random damages of a real save (make save-damage N=10000): 0 lockouts and 0 silent losses, or exit 1.
save-damage: deps-build release
	scripts/save-damage.sh build/release/app/socketfall build/release/tools/save_damage/save_damage $(N)

# The bot plays N levels (make soak N=20000); memory must stay flat after level 100.
soak: deps-build release
	scripts/soak.sh build/release/app/socketfall $(N)

# The chaos bot over every shipped level for N seeds (make chaos N=50), on the sanitizer build, all cores.
chaos: deps-test asan
	scripts/chaos.sh -j $(JOBS) build/asan/app/socketfall $(if $(filter command line,$(origin N)),$(N),20)

deps-build:
	@scripts/install-deps.sh build

deps-play:
	@scripts/install-deps.sh play

deps-package:
	@scripts/install-deps.sh package

deps-test:
	@scripts/install-deps.sh test

deps-fuzz:
	@scripts/install-deps.sh fuzz

deps-web:
	@scripts/install-deps.sh web
deps-bench:
	@scripts/install-deps.sh bench

clean:
	rm -rf build
