# SPDX-License-Identifier: GPL-3.0-or-later
# make run    install what is missing of what builds and starts the game,
#             build the game alone, start it
# make test   install what is missing of what the tests need, build
#             everything, run every test through CTest, JOBS at a time
#             (the machine's cores)
# make check  the everyday loop, about a minute: build the game and the unit
#             tests only, and run the unit tests with the random play, the
#             structure check and the Qt texts check, JOBS at a time (the
#             CTest labels unit, structure and tools)
# make test-sanitize  every test again, built with AddressSanitizer,
#             UndefinedBehaviorSanitizer and leak checking (build-asan/)
# make bench  install what the benchmarks need, build and run them
#             (offscreen, in the process), then on Xvfb: the start-up against
#             a bare Qt 6 window in time and in instructions, the mine
#             sweep's processor time and the memory after a 35 x 25 game, and
#             the latency of New game and clicks next to sgt-mines (bench/)
# make bench-startup  the start-up in time alone
# make build  configure and build everything (Release) into build/
# make clean  remove build/
# make dist   the source release, build/durgonda-1.0.tar.xz, from what git
#             tracks at HEAD but debian/
# make package      the Debian package, build/durgonda_1.0-1_amd64.deb
# make screenshots  pictures of the real game into docs/
# make soak MINUTES=3  the game under random input for a warm-up minute and
#             that long after it (not in CI)

BUILD := build
JOBS := $(shell nproc 2>/dev/null || echo 2)

MINUTES := 3
# Runs of each program for the start-up in time, rounds of the latency run
# (about 80 s each).
STARTUP_RUNS := 20
LATENCY_ROUNDS := 3

.PHONY: all deps deps-bench build run test check test-sanitize bench clean dist package screenshots soak bench-startup

all: build

# The sets of packages are in scripts/install-deps.sh.
deps:
	@bash scripts/install-deps.sh test

# Every configure says which parts it builds, since make run and the rest
# share $(BUILD) and CMake would keep the last choice.
CONFIGURE := cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
EVERYTHING := -DDURGONDA_TESTS=ON -DDURGONDA_BENCH=ON

build: deps
	$(CONFIGURE) $(EVERYTHING)
	cmake --build $(BUILD) -j$(JOBS)

# Only the game, from only what builds and starts it. With a display it runs
# in the foreground; without one it is started on a virtual X screen,
# pictured into $(BUILD)/durgonda.png and closed, with the helper that
# pictures it (the headless set).
ifneq ($(DISPLAY)$(WAYLAND_DISPLAY),)
run:
	@bash scripts/install-deps.sh run
	$(CONFIGURE) -DDURGONDA_TESTS=OFF -DDURGONDA_BENCH=OFF
	cmake --build $(BUILD) -j$(JOBS) --target durgonda
	exec ./$(BUILD)/durgonda
else
run:
	@bash scripts/install-deps.sh run headless
	$(CONFIGURE) -DDURGONDA_TESTS=OFF -DDURGONDA_BENCH=OFF -DDURGONDA_XWIN=ON
	cmake --build $(BUILD) -j$(JOBS) --target durgonda xwin
	@echo "No display: using a virtual X screen."
	bash scripts/run-headless.sh $(BUILD)
endif

# Side by side, $(JOBS) at a time: each end-to-end test has its own X
# server, buses and scratch folders (tests/CMakeLists.txt says what is
# counted as more than one job, and what waits for what).
test: build
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

check: deps
	$(CONFIGURE) $(EVERYTHING)
	cmake --build $(BUILD) -j$(JOBS) --target durgonda durgonda_tests
	ctest --test-dir $(BUILD) -L '^(unit|structure|tools)$$' -j$(JOBS) --output-on-failure

ASAN_BUILD := build-asan
test-sanitize: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DDURGONDA_SANITIZE=ON -DDURGONDA_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j$(JOBS)

deps-bench:
	@bash scripts/install-deps.sh bench

bench: deps-bench build
	./$(BUILD)/bench/durgonda_bench
	@bash scripts/startup-bench.sh $(BUILD) $(STARTUP_RUNS)
	@bash scripts/startup-callgrind.sh $(BUILD)
	@bash scripts/sweep-bench.sh $(BUILD)
	@bash scripts/latency-bench.sh $(BUILD) $(LATENCY_ROUNDS)

# Start-up time, CPU and memory of the game next to a bare Qt 6 window.
bench-startup: deps-bench build
	@bash scripts/startup-bench.sh $(BUILD) $(STARTUP_RUNS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)

# The tarball a source package is made from: what git tracks at HEAD, under
# durgonda-1.0/, without debian/ (changes not yet committed are not in it).
dist:
	bash scripts/dist.sh $(BUILD)

# Built by dpkg-buildpackage from debian/, on a copy of the tree in
# $(BUILD)/package/; the .deb files land in $(BUILD)/.
package: deps
	bash scripts/build-package.sh . $(BUILD)

screenshots: build
	bash scripts/screenshots.sh $(BUILD)

soak: build
	bash scripts/soak.sh $(MINUTES) $(BUILD)
