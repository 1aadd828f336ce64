# The two commands: `make run` (optionally FILE=path) and `make test`; `make bench` for the
# benchmarks, `make fuzz` for the fuzz targets (FUZZ_SECONDS each, clang).
BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
FUZZ_DIR ?= build-fuzz
BUILD_TYPE ?= Release
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# Any sanitizer finding, a leak included, fails its test.
SANITIZE_ENV = ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: deps configure build run test sanitize-build bench fuzz clean

deps:
	@./scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/Folimar $(if $(FILE),"$(FILE)")

# The suite once more, built with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize-build: deps
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug -DFOLIMAR_SANITIZE=ON
	$(SANITIZE_ENV) cmake --build $(SANITIZE_DIR) --target folimar_core_tests folimar_gui_tests -j $(JOBS)

test: build sanitize-build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)
	cd $(SANITIZE_DIR) && $(SANITIZE_ENV) QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The benchmarks and the comparison with vim, one run; bench/RESULTS.md gets the tables.
bench: build
	@./scripts/install-deps bench
	cmake --build $(BUILD_DIR) --target folimar_bench folimar_ui_bench folimar_bench_memo -j $(JOBS)
	./bench/run $(BUILD_DIR)

fuzz:
	@./scripts/install-deps fuzz
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DFOLIMAR_FUZZ=ON
	cmake --build $(FUZZ_DIR) --target folimar_fuzzers -j $(JOBS)
	./scripts/run-fuzzers $(FUZZ_DIR) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR)
