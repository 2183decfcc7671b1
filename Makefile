# Tarvix: `make run` and `make test` install what is missing, build and go.

NATIVE  := build/native
WINDOWS := build/windows
ASAN    := build/asan
FUZZ    := build/fuzz
# make fuzz: how long the fuzzer runs; its corpus grows under $(FUZZ)/corpus.
FUZZ_SECONDS ?= 600
JOBS    ?= $(shell nproc)

# Debian 12 packages the build and the tests need. The Linux program: Qt 6
# with its xcb, wayland and offscreen platforms, libxcb, Qt's own texts in
# German; its tests: private D-Bus buses with python3-dbusmock, the
# desktop-file checkers, the accessibility bus with its Python client (to read
# the windows as a screen reader does), Orca with speech-dispatcher and
# espeak-ng (the program heard as a blind user hears it), a headless weston, xdotool and xprop
# on a virtual X display, lintian for the Debian package.
LINUX_PACKAGES := qt6-base-dev qt6-qpa-plugins qt6-wayland qt6-translations-l10n libxcb1-dev \
                  dbus python3-dbusmock desktop-file-utils appstream \
                  at-spi2-core python3-pyatspi weston xdotool x11-utils lintian \
                  orca speech-dispatcher espeak-ng
PACKAGES := cmake make g++ libgtest-dev googletest python3 clang libclang-rt-dev \
            g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
            wine wine64 xvfb xauth imagemagick \
            fonts-wine fonts-liberation2 fonts-dejavu-core clang-format \
            $(LINUX_PACKAGES)
# The Linux benchmarks: the peers, a bounded load, clicks and map events on the virtual display.
BENCH_PACKAGES := hyperfine time x11-utils qshutdown kshutdown stress-ng xdotool
# The Linux screenshots get their window frames from openbox.
SCREENSHOT_PACKAGES := openbox
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
# make install: where the Linux program goes; DESTDIR stages it elsewhere.
PREFIX ?= /usr/local

.PHONY: all deps build native windows asan fuzzer test fuzz run run-windows install deb screenshots bench format clean

all: build

deps:
	@missing=$$(for p in $(PACKAGES) $(EXTRA_PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	    echo "Installing:" $$missing; \
	    $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get update -q && \
	    $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $$missing; \
	fi

build: native windows asan fuzzer

native: deps
	cmake -S . -B $(NATIVE) -DTARVIX_WERROR=ON
	cmake --build $(NATIVE) -j $(JOBS)

# The core tests once more, under AddressSanitizer and UndefinedBehaviorSanitizer.
asan: deps
	cmake -S . -B $(ASAN) -DTARVIX_WERROR=ON -DTARVIX_SANITIZE=ON -DTARVIX_BENCH=OFF
	cmake --build $(ASAN) -j $(JOBS)

# The libFuzzer target over the main window, with Clang and both sanitizers.
fuzzer: deps
	cmake -S . -B $(FUZZ) -DCMAKE_CXX_COMPILER=clang++ -DTARVIX_WERROR=ON -DTARVIX_FUZZ=ON \
	    -DTARVIX_TESTS=OFF -DTARVIX_BENCH=OFF -DTARVIX_LINUX_PROGRAM=OFF
	cmake --build $(FUZZ) -j $(JOBS)

windows: deps
	cmake -S . -B $(WINDOWS) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DTARVIX_WERROR=ON
	cmake --build $(WINDOWS) -j $(JOBS)

test: build
	ctest --test-dir $(NATIVE) --output-on-failure -j $(JOBS)
	ctest --test-dir $(ASAN) --output-on-failure -j $(JOBS)
	ctest --test-dir $(FUZZ) --output-on-failure
	ctest --test-dir $(WINDOWS) --output-on-failure

# A longer fuzz run than the one of make test; what it finds lands in $(FUZZ)/artifacts.
fuzz: fuzzer
	mkdir -p $(FUZZ)/corpus $(FUZZ)/artifacts
	$(FUZZ)/tests/fuzz/main_window_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=1024 \
	    -artifact_prefix=$(FUZZ)/artifacts/ $(FUZZ)/corpus tests/fuzz/corpus

# The native Linux program; on a virtual display when there is none.
run: native
	tests/linux/run-tarvix.sh $(NATIVE)/tarvix

# Tarvix.exe under Wine.
run-windows: windows
	tests/windows/wine/run-tarvix.sh $(WINDOWS)/Tarvix.exe

# The Linux program with its desktop entry, icons and AppStream data.
install: native
	DESTDIR="$(DESTDIR)" cmake --install $(NATIVE) --prefix "$(PREFIX)"

# The Linux program as a Debian package, build/tarvix_<version>_amd64.deb, under /usr.
deb: native
	rm -rf $(NATIVE)/deb
	cpack --config $(NATIVE)/CPackConfig.cmake -B $(abspath $(NATIVE))/deb
	rm -f build/tarvix_*_amd64.deb
	cp $(NATIVE)/deb/tarvix_*_amd64.deb build/
	lintian build/tarvix_*_amd64.deb

screenshots:
	$(MAKE) build EXTRA_PACKAGES="$(SCREENSHOT_PACKAGES)"
	docs/take-screenshots.sh
	docs/take-linux-screenshots.sh $(NATIVE)

bench:
	$(MAKE) build EXTRA_PACKAGES="$(BENCH_PACKAGES)"
	bench/run.sh

format:
	clang-format -i $$(git ls-files 'src/*.cpp' 'src/*.hpp' 'tests/*.cpp' 'tests/*.hpp' 'bench/*.cpp')

clean:
	rm -rf build
