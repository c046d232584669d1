# fdu: set up, build, run and test.
#   make run    install what the build needs (as root), build, run build/fdu
#   make test   the same set-up, then every unit and scenario test in both presets,
#               and the werror preset built (every warning an error, -Wshadow and
#               -Wconversion added), whose tests are those of the default preset
#   make build  leave the program at build/fdu
#   make fuzz   run each libFuzzer harness for FUZZ_SECONDS (clang); `make test`
#               only replays their saved corpus
#   make install   build, then install under PREFIX (default /usr/local), staged
#               under DESTDIR when given: bin/fdu, share/fdu/profiles, the manual
#               page, the bash completion, share/doc/fdu
#   make deb    a release build packed as build-release/fdu_VERSION_ARCH.deb
#   make web    the machine as a web page (WebAssembly) in build-web/: serve
#               that directory as static files, e.g.
#               python3 -m http.server -d build-web 8000
#   make web-test  the page in headless Chromium (part of `make test`)

# clang and its runtime for the libFuzzer harnesses (make fuzz); tmux for the
# test that drives the real program in a terminal. SDL2 for --window, which
# draws with console-data's console fonts; Xvfb, xauth, xdotool and xwd
# (x11-apps) for the tests that run the real window, openbox as the window
# manager that gives it a frame and the whole screen (xprop, of x11-utils, tells
# when it is up). man-db and groff-base to check the manual page; dpkg-dev for
# the Debian package's dependencies. libpng for the pictures of --png and the
# service report; poppler-utils (and Chromium, below) for the test that prints
# a report in a real browser.
PACKAGES := g++ cmake make pkg-config googletest libgtest-dev libbenchmark-dev \
            libncurses-dev libtomlplusplus-dev libcli11-dev libfmt-dev \
            clang libclang-rt-14-dev tmux \
            libsdl2-dev console-data xvfb xauth xdotool x11-apps x11-utils openbox \
            man-db groff-base dpkg-dev libpng-dev poppler-utils
# emscripten (with the header-only libraries and console-data's fonts the
# page is built from) for `make web`; Chromium, its driver and Selenium for
# the page's browser test and the printed report's.
WEB_PACKAGES := emscripten libfmt-dev libtomlplusplus-dev console-data
WEB_TEST_PACKAGES := chromium chromium-driver python3-selenium
SHELL := /bin/bash
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: run test build deps asan werror fuzz install deb clean web web-deps web-test web-test-deps

# Installs the missing ones of $(1) as root, or says how.
define install_packages
	@missing=""; for p in $(1); do \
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
endef

deps:
	$(call install_packages,$(PACKAGES))

build: deps
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS)

run: build
	./build/fdu

asan: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)

werror: deps
	cmake --preset werror >/dev/null
	cmake --build --preset werror -j $(JOBS)

test: build asan werror web web-test-deps
	ctest --preset default -j $(JOBS)
	ctest --preset asan -j $(JOBS)
	$(WEB_TEST)

# Debian's emscripten runs its JavaScript tools under `node`; a node that is
# not Debian's finds Debian's acorn and the rest only through NODE_PATH.
NODE_MODULES = $(patsubst %/acorn,%,$(firstword $(wildcard /usr/share/nodejs/acorn /usr/lib/nodejs/acorn)))
# Exit status 77: skipped, with its reason (no Chromium, its driver or Selenium).
WEB_TEST = /usr/bin/python3 web/test_page.py build-web || [ $$? = 77 ]

web-deps:
	$(call install_packages,$(WEB_PACKAGES))

web: web-deps
	NODE_PATH="$(NODE_MODULES)$${NODE_PATH:+:$$NODE_PATH}" emcmake cmake -S web -B build-web/cmake >/dev/null
	NODE_PATH="$(NODE_MODULES)$${NODE_PATH:+:$$NODE_PATH}" cmake --build build-web/cmake -j $(JOBS)
	@ls build-web/index.html build-web/fdu.js build-web/fdu.wasm build-web/fdu.data

web-test-deps:
	$(call install_packages,$(WEB_TEST_PACKAGES))

# The native program tells the page's test what a hunt's seed draws.
web-test: build web web-test-deps
	$(WEB_TEST)

# New inputs libFuzzer finds go to build-fuzz/corpus (not kept); crashes to
# build-fuzz/crash-*. The saved seeds in fuzz/corpus are read, not written.
fuzz: deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS) --target fuzzers
	@for f in build-fuzz/fuzz/*_fuzzer; do \
	  name=$$(basename $$f); mkdir -p build-fuzz/corpus/$$name; \
	  echo "== $$name ($(FUZZ_SECONDS) s)"; \
	  $$f -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 -artifact_prefix=build-fuzz/ \
	    build-fuzz/corpus/$$name fuzz/corpus/$$name 2>&1 | grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|==[0-9]+==|SUMMARY|.*(crash|leak|timeout|oom)-)' ; \
	  test $${PIPESTATUS[0]} -eq 0 || exit 1; \
	done

install: build
	DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)"

# Only fdu is built for the package, not the tests.
deb: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target fdu
	cd build-release && cpack -G DEB
	@ls build-release/fdu_*.deb

clean:
	rm -rf build build-asan build-werror build-fuzz build-release build-web
