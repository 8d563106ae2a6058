# Socketfall: the two everyday commands are `make play` and `make test`.
JOBS ?= $(shell nproc)

.PHONY: play test lint release asan bench bench-compare deps-build deps-test clean

play: deps-build release
	@scripts/play.sh build/release/app/socketfall

test: deps-test asan
	JOBS=$(JOBS) scripts/lint.sh
	JOBS=$(JOBS) scripts/run-tests.sh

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

# One line per speed goal: measured, floor or peer, ratio, goal, ok|short.
bench-compare: deps-build release
	scripts/bench-compare.sh

deps-build:
	@scripts/install-deps.sh build

deps-test:
	@scripts/install-deps.sh test

clean:
	rm -rf build
