# Entry points for people and CI; the real build is CMake.
JOBS ?= 2
PACKAGES = g++ cmake make python3 libgtest-dev binutils-z80 pasmo sdcc libz80ex-dev fuse-emulator-utils groff-base man-db strace

.PHONY: all deps example check clean

all:
	cmake -S . -B build >/dev/null
	cmake --build build -j$(JOBS)

# Installs what the build and the independent test oracles need (Debian).
deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  SUDO=$$( [ "$$(id -u)" = 0 ] || echo sudo ); \
	  $$SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq $$missing >/dev/null; \
	fi

# Builds quom and assembles the bundled example into build/hello.bin.
example: deps all
	./build/quom -Fbin -o build/hello.bin examples/hello.asm
	@od -An -tx1 -v build/hello.bin | head -5

# Every test: unit and end-to-end cases, the oracle comparisons, and the same
# suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
check: deps all
	cmake -S . -B build-sanitize -DQUOM_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
	cmake --build build-sanitize -j$(JOBS)
	cd build && ctest --output-on-failure -j$(JOBS)
	cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j$(JOBS)

clean:
	rm -rf build build-sanitize
