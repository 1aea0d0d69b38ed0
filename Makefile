# The two set-up commands:
#   make run    installs what is missing, builds, and starts egacolors
#   make test   installs what is missing, builds, runs a short fuzz round and every test,
#               then every test again in a sanitizer build
# And:
#   make fuzz   builds the fuzz targets with clang++ and runs each for FUZZ_SECONDS
#   make bench  builds and runs the benchmarks, the timed tour and the idle window
#   make web    builds the whole program as one offline web page, $(WEB_BUILD)/egacolors.html
#   make install      installs into PREFIX (default /usr/local; DESTDIR is honoured)
#   make deb          builds the Debian package in $(DEB_BUILD)/, with Debian's build flags;
#                     MAINTAINER="Name <address>" names its maintainer
#   make screenshots  regenerates docs/screenshots/, make icons packaging/icons/
#   make sanitize     builds everything under the address and undefined-behaviour
#                     sanitizers and runs every test with it
# Missing Debian packages are installed with apt-get when run as root;
# otherwise the one apt-get line to run is printed and make stops.

BUILD ?= build
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 5
SANITIZE_BUILD ?= build-asan
BENCH_BUILD ?= build-bench
DEB_BUILD ?= build-deb
WEB_BUILD ?= build-web
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# Packages that building the program (and its test programs) needs.
BUILD_PACKAGES = cmake make g++ pkg-config libfreetype-dev libpng-dev nlohmann-json3-dev \
                 libgtest-dev libgmock-dev libbenchmark-dev fonts-pc libsdl2-dev libx11-dev
# Packages that only running the tests needs: the fuzzers' compiler, the
# X server and key sender of the window tests, the packaging checks, the
# browser the page is tested in.
TEST_PACKAGES = clang libclang-rt-14-dev xvfb xdotool \
                dpkg-dev file desktop-file-utils appstream groff-base chromium
# Packages that building the web page needs: the WebAssembly compiler, and
# the parser its optimiser runs on Node.
WEB_PACKAGES = emscripten node-acorn
PACKAGES = $(BUILD_PACKAGES) $(TEST_PACKAGES) $(WEB_PACKAGES)
# Installed when possible, for the test against a real CUPS queue (which
# skips itself without them); their absence stops nothing.
OPTIONAL_PACKAGES = cups-daemon cups-client

# `make run` installs only what the program needs to be built.
run: PACKAGES = $(BUILD_PACKAGES)
run: OPTIONAL_PACKAGES =

# `make web` installs what building the program and the page needs.
web: PACKAGES = $(BUILD_PACKAGES) $(WEB_PACKAGES)
web: OPTIONAL_PACKAGES =

.PHONY: run test build deps clean fuzz bench sanitize install deb screenshots icons web web-test

run: build
	./$(BUILD)/egacolors

test: build fuzz
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory web-test
	$(MAKE) --no-print-directory sanitize

# The page, built with emscripten from the same sources. Its glyph tables
# come from the native build's generator (FreeType and fonts-pc), so that is
# built first. Emscripten's optimiser runs on Node and needs Debian's acorn,
# which a Node from outside Debian does not look for by itself.
WEB_ENV = NODE_PATH=/usr/share/nodejs$${NODE_PATH:+:$$NODE_PATH}

web: deps
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS) --target glyph_table_gen
	@test -f $(WEB_BUILD)/CMakeCache.txt || $(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DEGACOLORS_GLYPH_TABLE_GEN=$(abspath $(BUILD))/glyph_table_gen
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)
	@echo "$(WEB_BUILD)/egacolors.html: $$(wc -c < $(WEB_BUILD)/egacolors.html) bytes"

# The page in headless Chromium against the native program's snapshots and
# printer output after the same keys.
web-test: build web
	node tests/web/page_test.mjs $(WEB_BUILD)/egacolors.html $(BUILD)/egacolors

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

# Packages only the benchmarks use: GNU time for peak memory, hyperfine
# for timing the tour.
BENCH_PACKAGES = time hyperfine

# Benchmarks measure an optimised build of their own: the micro-benchmarks,
# then the headless tour of every screen, the window idle in its menu, and
# the web page: its size, its first picture, idle in its menu.
bench: deps
	@$(MAKE) --no-print-directory deps PACKAGES="$(BENCH_PACKAGES)" OPTIONAL_PACKAGES=
	@test -f $(BENCH_BUILD)/CMakeCache.txt || cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DEGACOLORS_BUILD_TESTS=OFF
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target egacolors_bench egacolors
	@echo "machine: $$(nproc) processors,$$(grep -m 1 'model name' /proc/cpuinfo | cut -d: -f2)"
	./$(BENCH_BUILD)/bench/egacolors_bench
	bench/tour.sh $(BENCH_BUILD)/egacolors
	bench/window_idle.sh $(BENCH_BUILD)/egacolors
	$(MAKE) --no-print-directory web
	bench/web_page.sh $(WEB_BUILD)/egacolors.html

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The package is built the way Debian builds its own: no build type of
# CMake's, the compiler and linker flags of dpkg-buildflags, every hardening
# feature on, no tests.
DEB_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get

deb: deps
	cmake -S . -B $(DEB_BUILD) -DCMAKE_BUILD_TYPE=None \
	  -DEGACOLORS_BUILD_TESTS=OFF $(if $(MAINTAINER),-DEGACOLORS_PACKAGE_MAINTAINER="$(MAINTAINER)") \
	  -DCMAKE_CXX_FLAGS="$$($(DEB_FLAGS) CPPFLAGS) $$($(DEB_FLAGS) CXXFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$($(DEB_FLAGS) LDFLAGS)"
	cmake --build $(DEB_BUILD) -j $(JOBS)
	cd $(DEB_BUILD) && cpack -G DEB
	@if command -v lintian >/dev/null; then lintian $(DEB_BUILD)/egacolors_*.deb || true; \
	else echo "Install lintian to check the package."; fi

screenshots icons: build
	cmake --build $(BUILD) --target $@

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
	rm -rf $(BUILD) $(FUZZ_BUILD) $(BENCH_BUILD) $(DEB_BUILD) $(SANITIZE_BUILD) $(WEB_BUILD)
