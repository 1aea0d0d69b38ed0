# The two set-up commands:
#   make run    installs what is missing, builds, and starts egacolors
#   make test   installs what is missing, builds, runs a short fuzz round and every test,
#               then every test again in a sanitizer build
# And:
#   make fuzz   builds the fuzz targets with clang++ and runs each for FUZZ_SECONDS
#   make bench  builds and runs the benchmarks
#   make sanitize  builds everything under the address and undefined-behaviour
#               sanitizers and runs every test with it
# Missing Debian packages are installed with apt-get when run as root;
# otherwise the one apt-get line to run is printed and make stops.

BUILD ?= build
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 5
SANITIZE_BUILD ?= build-asan
BENCH_BUILD ?= build-bench
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# Packages the build and the tests need.
PACKAGES = cmake make g++ pkg-config libfreetype-dev libpng-dev nlohmann-json3-dev \
           libgtest-dev libgmock-dev libbenchmark-dev fonts-pc \
           clang libclang-rt-14-dev libsdl2-dev libx11-dev xvfb xdotool
# Installed when possible, for the test against a real CUPS queue (which
# skips itself without them); their absence stops nothing.
OPTIONAL_PACKAGES = cups-daemon cups-client

.PHONY: run test build deps clean fuzz bench sanitize

run: build
	./$(BUILD)/egacolors

test: build fuzz
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory sanitize

# A Debug build of the program and all tests under AddressSanitizer and
# UndefinedBehaviorSanitizer; any report fails its test. The tests' settings
# and leak suppressions are in tests/sanitizer/.
sanitize: deps
	@test -f $(SANITIZE_BUILD)/CMakeCache.txt || cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug \
	  -DEGACOLORS_SANITIZE=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && ctest --output-on-failure -j $(JOBS)

# Each target runs from its own corpus in the fuzz build (seeded from
# fuzz/seeds/); a crash leaves its input in $(FUZZ_BUILD)/artifacts/ and
# the run's log is shown.
FUZZ_TARGETS = pen_commands drawing print_using script

fuzz: deps
	@test -f $(FUZZ_BUILD)/CMakeCache.txt || cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ \
	  -DEGACOLORS_FUZZ=ON -DEGACOLORS_BUILD_TESTS=OFF -DEGACOLORS_WERROR=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	@for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$t $(FUZZ_BUILD)/artifacts; \
	  dict=""; test -f fuzz/$$t.dict && dict="-dict=fuzz/$$t.dict"; \
	  seeds=""; test -d fuzz/seeds/$$t && seeds="fuzz/seeds/$$t"; \
	  if ./$(FUZZ_BUILD)/fuzz/$${t}_fuzz -max_total_time=$(FUZZ_SECONDS) -timeout=10 $$dict \
	       -artifact_prefix=$(FUZZ_BUILD)/artifacts/$$t- $(FUZZ_BUILD)/corpus/$$t $$seeds \
	       > $(FUZZ_BUILD)/$$t.log 2>&1; then \
	    echo "fuzz $$t: $$(grep '^Done' $(FUZZ_BUILD)/$$t.log), no failure"; \
	  else \
	    cat $(FUZZ_BUILD)/$$t.log; echo "fuzz $$t: FAILED"; exit 1; \
	  fi; \
	done

# Benchmarks measure an optimised build of their own.
bench: deps
	@test -f $(BENCH_BUILD)/CMakeCache.txt || cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DEGACOLORS_BUILD_TESTS=OFF
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target egacolors_bench
	./$(BENCH_BUILD)/bench/egacolors_bench

build: deps
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS)

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; \
	  else \
	    echo "Missing packages. Run:"; echo "  sudo apt-get install$$missing"; exit 1; \
	  fi; \
	fi
	@optional=""; for p in $(OPTIONAL_PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || optional="$$optional $$p"; \
	done; \
	if [ -n "$$optional" ] && [ "$$(id -u)" = 0 ]; then \
	  echo "Installing if possible:$$optional"; \
	  (apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$optional) \
	    || echo "Could not install$$optional; the CUPS queue test will be skipped"; \
	fi

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD) $(BENCH_BUILD) $(SANITIZE_BUILD)
