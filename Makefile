# The two set-up commands:
#   make run    installs what is missing, builds, and starts egacolors
#   make test   installs what is missing, builds, and runs every test
# Missing Debian packages are installed with apt-get when run as root;
# otherwise the one apt-get line to run is printed and make stops.

BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# Packages the build and the tests need.
PACKAGES = cmake make g++ pkg-config libfreetype-dev libpng-dev nlohmann-json3-dev \
           libgtest-dev libgmock-dev libbenchmark-dev fonts-pc \
           libsdl2-dev libx11-dev xvfb xdotool

.PHONY: run test build deps clean

run: build
	./$(BUILD)/egacolors

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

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

clean:
	rm -rf $(BUILD)
