# make run: install what is missing, build, start Quelp.
# make test: install what is missing, build, run every test.
# make bench: build and run the benchmarks.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: run test build setup bench clean

setup:
	@./scripts/setup

$(BUILD)/build.ninja:
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: setup $(BUILD)/build.ninja
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/quelp

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 600

bench: build
	@./scripts/run-bench $(BUILD)

clean:
	rm -rf $(BUILD)
