# make run: install what running needs if missing, build the program only, start Quelp.
# make test: install what the tests need too, build everything, run every test.
# make install [PREFIX=/usr/local]: build the program and install it with its desktop entry and
#   icons (cmake --install; DESTDIR works as usual).
# make bench: build and run the benchmarks.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX ?=

.PHONY: run test build setup setup-run configure install bench clean

setup:
	@./scripts/setup test

setup-run:
	@./scripts/setup run

$(BUILD)/build.ninja:
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

# Configures again, so that the tests come in once their packages are there.
configure:
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: setup configure
	@cmake --build $(BUILD) -j $(JOBS)

run: setup-run $(BUILD)/build.ninja
	@cmake --build $(BUILD) -j $(JOBS) --target quelp
	$(BUILD)/bin/quelp

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 600

install: setup-run $(BUILD)/build.ninja
	@cmake --build $(BUILD) -j $(JOBS) --target quelp
	cmake --install $(BUILD) $(if $(PREFIX),--prefix $(PREFIX))

bench: build
	@./scripts/run-bench $(BUILD)

clean:
	rm -rf $(BUILD)
