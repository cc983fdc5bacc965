# The two commands a newcomer needs: `make demo` and `make test`. Both install what is missing.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all build demo test dist bench clean

all: build

build:
	bash tools/install-deps.sh build
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

demo:
	bash tools/install-deps.sh demo
	bash tools/demo.sh $(BUILD)

test:
	bash tools/install-deps.sh test
	bash tools/test.sh $(BUILD)

dist:
	bash tools/install-deps.sh dist
	bash tools/dist.sh $(BUILD)

bench:
	bash tools/install-deps.sh bench
	bash tools/bench.sh

clean:
	rm -rf $(BUILD) build-*
