# The two commands a newcomer needs: `make demo` and `make test`. Both install what is missing.
# BUILD is where the builds go (one directory per preset below it); JOBS is the parallelism of
# every build and test run.
BUILD ?= build
JOBS ?= $(shell nproc)
export BUILD JOBS

.PHONY: all build demo test dist bench fuzz windows-dll clean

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

# Every leg (tools/legs.sh), each in BUILD/<leg>: one line per leg and, last, "N passed, M failed".
test:
	@bash tools/install-deps.sh test
	@bash tools/legs.sh

# The release in BUILD/dist, packed by the dist preset's build (tools/dist.sh) from leg builds
# whose tests passed on this commit; a leg without such a run is tested first.
dist:
	bash tools/install-deps.sh dist
	cmake --preset dist -B $(BUILD)/dist
	MAKEFLAGS= cmake --build $(BUILD)/dist

bench:
	@bash tools/install-deps.sh bench
	@bash tools/bench.sh

# A fuzz campaign of FUZZ_SECONDS on FUZZ_JOBS workers in the fuzz preset's build (tests/fuzz/README.md).
fuzz:
	@bash tools/install-deps.sh fuzz
	@bash tools/fuzz.sh $(BUILD)

# riza_ra.dll for another C runtime, the shipping configuration with its export, import and
# convention checks run: make windows-dll CRT=<runtime> [ARCH=x86|x86_64] leaves it in
# BUILD/windows-dll-<ARCH>-<runtime>/lib (the runtimes: cmake/windows/c_runtimes.cmake).
ARCH ?= x86
windows-dll:
	@test -n "$(CRT)" || { echo "usage: make windows-dll CRT=$$(cmake -P cmake/windows/c_runtimes.cmake) [ARCH=x86|x86_64]" >&2; exit 2; }
	@bash tools/install-deps.sh dist
	cmake --preset windows-$(ARCH) -B $(BUILD)/windows-dll-$(ARCH)-$(CRT) -DRIZA_WINDOWS_CRT=$(CRT) -DRIZA_CHECK_EVERY_CRT=OFF
	MAKEFLAGS= cmake --build $(BUILD)/windows-dll-$(ARCH)-$(CRT) --parallel $(JOBS) --target riza_release riza_runtime_probe
	ctest --test-dir $(BUILD)/windows-dll-$(ARCH)-$(CRT) --output-on-failure -R '^exports[.]'

clean:
	rm -rf $(BUILD) build-*
