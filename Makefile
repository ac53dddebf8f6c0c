# Entry points for people and CI; the real build is CMake.
JOBS ?= 2
# The build directory of the everyday targets (all, example, install).
BUILD ?= build
# Extra arguments for the configure step, e.g. CMAKE_ARGS=-DCMAKE_CXX_COMPILER=clang++
CMAKE_ARGS ?=
# Building quom needs only these; the tests need the rest (Debian names).
BUILD_PACKAGES = g++ cmake make
TEST_PACKAGES = python3 libgtest-dev binutils-z80 pasmo sdcc libz80ex-dev fuse-emulator-utils groff-base man-db strace

.PHONY: all build-deps deps example check dev install clean

all: build-deps
	cmake -S . -B $(BUILD) $(CMAKE_ARGS) >/dev/null
	cmake --build $(BUILD) -j$(JOBS)

# Installs the Debian packages named in $(1) that are missing. Without dpkg
# (not Debian) the packages are the user's to provide.
define install_missing
	@command -v dpkg >/dev/null 2>&1 || exit 0; \
	missing=""; for p in $(1); do \
	  dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  SUDO=$$( [ "$$(id -u)" = 0 ] || echo sudo ); \
	  $$SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq $$missing >/dev/null; \
	fi
endef

build-deps:
	$(call install_missing,$(BUILD_PACKAGES))

# What the build and the tests with their independent oracles need (Debian).
deps:
	$(call install_missing,$(BUILD_PACKAGES) $(TEST_PACKAGES))

# Builds only the assembler (no test frameworks, no oracle assemblers) and
# assembles the bundled example into build/hello.bin.
example: build-deps
	cmake -S . -B $(BUILD) $(CMAKE_ARGS) >/dev/null
	cmake --build $(BUILD) -j$(JOBS) --target quom
	$(BUILD)/quom -Fbin -o $(BUILD)/hello.bin examples/hello.asm
	@od -An -tx1 -v $(BUILD)/hello.bin | head -5

# Every test: unit and end-to-end cases, the oracle comparisons, the same
# suite again under AddressSanitizer and UndefinedBehaviorSanitizer, and a
# minute of the in-process fuzzer (built with clang; skipped with a note
# when clang++ is missing).
FUZZ_SECONDS ?= 60
check: deps
	cmake -S . -B build -DQUOM_TESTS=ON $(CMAKE_ARGS) >/dev/null
	cmake --build build -j$(JOBS)
	cmake -S . -B build-sanitize -DQUOM_TESTS=ON -DQUOM_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug $(CMAKE_ARGS) >/dev/null
	cmake --build build-sanitize -j$(JOBS)
	cd build && ctest --no-tests=error --output-on-failure -j$(JOBS)
	cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --no-tests=error --output-on-failure -j$(JOBS)
	python3 tests/fuzz/run_fuzz.py --fresh --seconds $(FUZZ_SECONDS)

# The developer build: warnings as errors, the sanitizers, every test
# (the "dev" preset of CMakePresets.json, in build-dev/).
dev: deps
	cmake --preset dev >/dev/null
	cmake --build --preset dev
	ctest --preset dev --no-tests=error

# Installs quom and its manual pages under PREFIX (default /usr/local).
PREFIX ?= /usr/local
install: build-deps
	cmake -S . -B $(BUILD) $(CMAKE_ARGS) >/dev/null
	cmake --build $(BUILD) -j$(JOBS) --target quom
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf build build-sanitize build-dev build-release build-fuzz
