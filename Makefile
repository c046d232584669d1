# fdu: set up, build, run and test.
#   make run    install what the build needs (as root), build, run build/fdu
#   make test   the same set-up, then every unit and scenario test in both presets
#   make build  leave the program at build/fdu

PACKAGES := g++ cmake make pkg-config googletest libgtest-dev libbenchmark-dev \
            libncurses-dev libtomlplusplus-dev libcli11-dev libfmt-dev
JOBS ?= $(shell nproc)

.PHONY: run test build deps asan clean

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	  else \
	    echo "fdu needs these packages; install them with:"; \
	    echo "  sudo apt-get install -y$$missing"; exit 1; \
	  fi; \
	fi

build: deps
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS)

run: build
	./build/fdu

asan: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)

test: build asan
	ctest --preset default -j $(JOBS)
	ctest --preset asan -j $(JOBS)

clean:
	rm -rf build build-asan
