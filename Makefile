# Tarvix: `make run` and `make test` install what is missing, build and go.

NATIVE  := build/native
WINDOWS := build/windows
ASAN    := build/asan
FUZZ    := build/fuzz
# make fuzz: how long the fuzzer runs; its corpus grows under $(FUZZ)/corpus.
FUZZ_SECONDS ?= 600
JOBS    ?= $(shell nproc)

# Debian 12 packages, each target installing what it needs and no more
# (tools/install-packages.sh, which waits for another apt's lock).
# make run: building and running the Linux program, Qt 6 with its xcb,
# wayland and offscreen platforms and Qt's own texts in German; without a
# display of the user's also a virtual one and the tool for its screenshot.
RUN_PACKAGES := cmake make g++ qt6-base-dev qt6-qpa-plugins qt6-wayland qt6-translations-l10n libxcb1-dev
HEADLESS_PACKAGES := xvfb imagemagick
# make run-windows: cross-building Tarvix.exe and running it under Wine with
# the fonts its windows are drawn in, and the X libraries that Wine's X11
# driver loads when present (alpha blending, screen sizes, input, cursors).
RUN_WINDOWS_PACKAGES := cmake make g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
                        wine wine64 fonts-wine fonts-liberation2 fonts-dejavu-core \
                        libxrender1 libxrandr2 libxi6 libxcursor1 libxinerama1
# make test, on top of both: GoogleTest (its source for the cross-built
# tests), Clang for the fuzzer and its sanitizer runtime, a virtual X
# display, private D-Bus buses with python3-dbusmock and gdbus, the desktop-file
# checkers, the accessibility bus with its Python client (to read the windows
# as a screen reader does), Orca with speech-dispatcher and espeak-ng (the
# program heard as a blind user hears it), a headless weston, xdotool and xprop on a
# virtual X display, the Debian package's tools (dpkg-shlibdeps,
# dpkg-buildflags) and lintian.
TEST_PACKAGES := $(RUN_PACKAGES) $(RUN_WINDOWS_PACKAGES) $(HEADLESS_PACKAGES) \
                 libgtest-dev googletest python3 clang libclang-rt-dev xauth clang-format \
                 dbus libglib2.0-bin python3-dbusmock desktop-file-utils appstream at-spi2-core python3-pyatspi \
                 weston xdotool x11-utils dpkg-dev lintian orca speech-dispatcher espeak-ng
# The Linux benchmarks: the peers, a bounded load, clicks and map events on the virtual display.
BENCH_PACKAGES := hyperfine time x11-utils qshutdown kshutdown stress-ng xdotool
# The Linux screenshots get their window frames from openbox.
SCREENSHOT_PACKAGES := openbox
# make run without a display of the user's shows the program on a virtual one.
ifeq ($(DISPLAY)$(WAYLAND_DISPLAY),)
RUN_PACKAGES += $(HEADLESS_PACKAGES)
RUN_WINDOWS_PACKAGES += $(HEADLESS_PACKAGES)
endif
INSTALL := tools/install-packages.sh
# make test-debian13 / test-debian12: where their chroots stay between runs; a
# machine-wide cache spares a clean clone the debootstrap.
DEBIAN_CHROOTS ?= build/chroot
# They are made anew when this list changes.
CHROOT_PACKAGES := $(TEST_PACKAGES)
# make install: where the Linux program goes; DESTDIR stages it elsewhere.
PREFIX ?= /usr/local

.PHONY: all deps build native windows asan fuzzer test test-native test-debian13 test-debian12 \
        test-debian13-native test-debian12-native fuzz run run-windows install uninstall deb screenshots \
        bench format clean

all: build

deps:
	@$(INSTALL) $(TEST_PACKAGES) $(EXTRA_PACKAGES)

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

# The Linux program's own suites alone; SKIP_TESTS, a ctest pattern, leaves some out.
test-native: native
	ctest --test-dir $(NATIVE) --output-on-failure -j $(JOBS) $(if $(SKIP_TESTS),-E '$(SKIP_TESTS)')

# make test (or test-native) in a minimal chroot of Debian 13 or 12, as root,
# with no locale set; the host's make test leaves them alone.
test-debian13 test-debian12 test-debian13-native test-debian12-native:
	JOBS=$(JOBS) .ci/debian-chroot.sh $(if $(findstring 13,$@),trixie,bookworm) \
	    $(DEBIAN_CHROOTS)/$(if $(findstring 13,$@),trixie,bookworm) "$(CHROOT_PACKAGES)" -- \
	    $(if $(findstring native,$@),test-native,test) $(if $(SKIP_TESTS),SKIP_TESTS='$(SKIP_TESTS)')

# A longer fuzz run than the one of make test; what it finds lands in $(FUZZ)/artifacts.
fuzz: fuzzer
	mkdir -p $(FUZZ)/corpus $(FUZZ)/artifacts
	$(FUZZ)/tests/fuzz/main_window_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=1024 \
	    -artifact_prefix=$(FUZZ)/artifacts/ $(FUZZ)/corpus tests/fuzz/corpus

# The native Linux program alone, built in the tree of make native; on a
# virtual display when there is none. It runs until its window is closed or
# Ctrl+C.
run:
	@$(INSTALL) $(RUN_PACKAGES)
	cmake -S . -B $(NATIVE) -DTARVIX_WERROR=ON
	cmake --build $(NATIVE) -j $(JOBS) --target tarvix
	@tests/linux/run-tarvix.sh $(NATIVE)/tarvix

# Tarvix.exe alone under Wine, built in the tree of make windows.
run-windows:
	@$(INSTALL) $(RUN_WINDOWS_PACKAGES)
	cmake -S . -B $(WINDOWS) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DTARVIX_WERROR=ON
	cmake --build $(WINDOWS) -j $(JOBS) --target Tarvix
	@tests/windows/wine/run-tarvix.sh $(WINDOWS)/Tarvix.exe

# The Linux program with its desktop entry, icons and AppStream data.
install: native
	DESTDIR="$(DESTDIR)" cmake --install $(NATIVE) --prefix "$(PREFIX)"
	cp $(NATIVE)/install_manifest.txt $(NATIVE)/installed-files.txt

# What make install put there goes again (by $(NATIVE)/installed-files.txt).
uninstall:
	DESTDIR="$(DESTDIR)" tools/uninstall.sh $(NATIVE)/installed-files.txt

# The Linux program as a Debian package, build/tarvix_<version>_amd64.deb, under /usr.
deb: native
	rm -rf $(NATIVE)/deb
	cpack --config $(NATIVE)/CPackConfig.cmake -B $(abspath $(NATIVE))/deb
	rm -f build/tarvix_*_amd64.deb
	cp $(NATIVE)/deb/tarvix_*_amd64.deb build/
	lintian -I --pedantic build/tarvix_*_amd64.deb

screenshots:
	$(MAKE) build EXTRA_PACKAGES="$(SCREENSHOT_PACKAGES)"
	docs/take-screenshots.sh
	docs/take-linux-screenshots.sh $(NATIVE)

bench:
	$(MAKE) build EXTRA_PACKAGES="$(BENCH_PACKAGES)"
	bench/run.sh

format:
	clang-format -i $$(git ls-files 'src/*.cpp' 'src/*.hpp' 'tests/*.cpp' 'tests/*.hpp' 'bench/*.cpp')

# Not while a chroot run has its mounts in build/; never across into another file system.
clean:
	@! findmnt -rn -o TARGET | grep -q -F "$(abspath build)/" || \
	    { echo "build/ holds a chroot's mounts: end that run (or umount them) first" >&2; exit 1; }
	rm -rf --one-file-system build
