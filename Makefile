# make run    install what is missing, build, start the game
# make test   install what is missing, build, run every test through CTest
# make bench  build and run the benchmarks
# make build  configure and build (Release) into build/
# make clean  remove build/

BUILD := build
JOBS := $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps build run test bench clean

all: build

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j$(JOBS)

# With a display the game runs in the foreground; without one it is started
# on a virtual X screen, pictured into $(BUILD)/durgonda.png and closed.
run: build
	@if [ -n "$$DISPLAY" ] || [ -n "$$WAYLAND_DISPLAY" ]; then \
		exec ./$(BUILD)/durgonda; \
	else \
		echo "No display: using a virtual X screen."; \
		bash scripts/run-headless.sh $(BUILD); \
	fi

test: build
	ctest --test-dir $(BUILD) --output-on-failure

bench: build
	./$(BUILD)/bench/durgonda_bench

clean:
	rm -rf $(BUILD)
