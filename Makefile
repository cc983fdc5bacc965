# The two commands a newcomer needs: `make demo` and `make test`. Both install what is missing.
# BUILD is where the builds go (one directory per preset below it); JOBS is the parallelism of
# every build and test run.
BUILD ?= build
JOBS ?= $(shell nproc)
export BUILD JOBS

.PHONY: all build demo test dist bench fuzz clean

all: build

# The host preset's build, the one the demo and the host leg use. It runs with JOBS, not under
# this make's jobserver, which a recipe does not pass down.
build:
	@bash tools/install-deps.sh build
	cmake --preset linux-x86_64 -B $(BUILD)/linux-x86_64
	MAKEFLAGS= cmake --build $(BUILD)/linux-x86_64 --parallel $(JOBS)

demo:
	@bash tools/install-deps.sh demo
	@bash tools/demo.sh $(BUILD)

test:
	@bash tools/install-deps.sh test
	@bash tools/test.sh $(BUILD)

dist:
	bash tools/install-deps.sh dist
	bash tools/dist.sh $(BUILD)

bench:
	@bash tools/install-deps.sh bench
	@bash tools/bench.sh

# A fuzz campaign of FUZZ_SECONDS on FUZZ_JOBS workers in the fuzz preset's build (tests/fuzz/README.md).
fuzz:
	@bash tools/install-deps.sh fuzz
	@bash tools/fuzz.sh $(BUILD)

clean:
	rm -rf $(BUILD) build-*
