# Socketfall: the two everyday commands are `make play` and `make test`.
JOBS ?= $(shell nproc)

.PHONY: play test release asan bench bench-compare deps-build deps-test deps-bench clean

play: deps-build release
	@scripts/play.sh build/release/app/socketfall

test: deps-test asan
	JOBS=$(JOBS) scripts/run-tests.sh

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

deps-build:
	@scripts/install-deps.sh build

deps-test:
	@scripts/install-deps.sh test

deps-bench:
	@scripts/install-deps.sh bench

clean:
	rm -rf build
