# The two commands: `make run` (optionally FILE=path) and `make test`; `make test-windows`
# builds the core and its tests for Windows and runs them under Wine; `make bench` for the
# benchmarks, `make fuzz` for the fuzz targets (FUZZ_SECONDS each, clang), `make deb` for
# the Debian package, `make install` / `make uninstall` (PREFIX, default /usr/local) and
# `make screenshots` for the README's pictures.
BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
FUZZ_DIR ?= build-fuzz
DEB_DIR ?= build-deb
WINDOWS_DIR ?= build-windows
BUILD_TYPE ?= Release
PREFIX ?= /usr/local
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# Any sanitizer finding, a leak included, fails its test.
SANITIZE_ENV = ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The program decides from its install folders whether it runs installed, so the prefix
# is part of the build.
CONFIGURE = cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) \
	-DCMAKE_INSTALL_PREFIX=$(PREFIX)

.PHONY: run program test test-windows tests-build sanitize-build bench fuzz deb package install uninstall \
	screenshots clean

# The program alone: no test is built, and only what it needs is installed.
program:
	@./scripts/install-deps run
	$(CONFIGURE) -DBUILD_TESTING=OFF
	cmake --build $(BUILD_DIR) --target Folimar -j $(JOBS)

run: program
	./$(BUILD_DIR)/Folimar $(if $(FILE),-- "$(FILE)")

# The program and the suites.
tests-build:
	@./scripts/install-deps test
	$(CONFIGURE) -DBUILD_TESTING=ON
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The suite once more, built with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize-build:
	@./scripts/install-deps test
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug -DFOLIMAR_SANITIZE=ON -DBUILD_TESTING=ON
	$(SANITIZE_ENV) cmake --build $(SANITIZE_DIR) --target folimar_core_tests folimar_gui_tests -j $(JOBS)

test: tests-build sanitize-build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)
	cd $(SANITIZE_DIR) && $(SANITIZE_ENV) QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The core and every core test file as Windows programs (mingw-w64), run under Wine in a
# prefix of their own; the program's resources are compiled too. libsodium (from Debian's
# source package) and GoogleTest are built once into $(WINDOWS_DIR) and kept; the code page
# tables come from the generator built for this machine.
test-windows:
	@./scripts/install-deps windows
	mkdir -p $(WINDOWS_DIR)/host
	g++ -std=c++20 -O2 -Wall -Wextra -Werror -o $(WINDOWS_DIR)/host/gen_cp932_tables \
		tools/GenCp932Tables.cpp
	JOBS=$(JOBS) ./scripts/build-sodium-windows $(WINDOWS_DIR)/sodium
	cmake -S . -B $(WINDOWS_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) \
		-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DFOLIMAR_CORE_ONLY=ON \
		-DBUILD_TESTING=ON -DFOLIMAR_SODIUM_PREFIX=$(abspath $(WINDOWS_DIR))/sodium \
		-DFOLIMAR_CP932_GENERATOR=$(abspath $(WINDOWS_DIR))/host/gen_cp932_tables
	cmake --build $(WINDOWS_DIR) -j $(JOBS)
	cd $(WINDOWS_DIR) && ctest --output-on-failure -j $(JOBS)

# The benchmarks and the comparison with vim, one run; bench/RESULTS.md gets the tables.
bench:
	@./scripts/install-deps bench
	$(CONFIGURE) -DBUILD_TESTING=OFF
	cmake --build $(BUILD_DIR) --target Folimar folimar_bench folimar_ui_bench folimar_bench_memo folimar_bench_floor -j $(JOBS)
	./bench/run $(BUILD_DIR)

fuzz:
	@./scripts/install-deps fuzz
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
		-DFOLIMAR_FUZZ=ON -DBUILD_TESTING=OFF
	cmake --build $(FUZZ_DIR) --target folimar_fuzzers -j $(JOBS)
	./scripts/run-fuzzers $(FUZZ_DIR) $(FUZZ_SECONDS)

# folimar_VERSION_ARCH.deb in $(DEB_DIR), built for /usr with Debian's hardening flags,
# its dependencies found by dpkg-shlibdeps; lintian must find no error in it.
deb:
	@./scripts/install-deps deb
	export DEB_BUILD_MAINT_OPTIONS=hardening=+all; \
	CXXFLAGS="$$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
	LDFLAGS="$$(dpkg-buildflags --get LDFLAGS)" \
		cmake -S . -B $(DEB_DIR) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
		-DBUILD_TESTING=OFF
	cmake --build $(DEB_DIR) -j $(JOBS)
	cd $(DEB_DIR) && cpack -G DEB
	lintian --fail-on error $(DEB_DIR)/folimar_*.deb

package: deb

install: program
	cmake --install $(BUILD_DIR)

# Removes what `make install` put in place, as its manifest lists it.
uninstall:
	@test -f $(BUILD_DIR)/install_manifest.txt || { echo "nothing installed from $(BUILD_DIR)"; exit 1; }
	xargs -d '\n' rm -f -- < $(BUILD_DIR)/install_manifest.txt

# The README's pictures, from the real program under Xvfb (committed; run on purpose).
screenshots: program
	@./scripts/install-deps test
	./scripts/make-screenshots $(BUILD_DIR)/Folimar docs/screenshots

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR) $(DEB_DIR) $(WINDOWS_DIR)
