#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UBSan (clang),
# and runs the whole test suite under ctest; then builds the release preset
# (GCC, what players run) and runs the suite again there, since the
# optimiser can change what unwinding and undefined behaviour do; then the
# areas that run threads of their own (networking, audio, graphics) under
# ThreadSanitizer; last, the fuzz targets, built in the first build, fuzz for
# a while.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

# Warnings are errors here, on every machine, so that a local run fails
# exactly where CI would.
cmake --preset asan -DVESK_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build --preset asan
ctest --preset asan -j "$(nproc)"

# Warnings are errors in the build above; at -O3 GCC 12 also warns falsely
# inside libstdc++'s string code (-Wrestrict), so not here. The checks that
# read the sources alone (evaluation order, formatting) ran above.
cmake --preset release -DVESK_BUILD_TESTS=ON -DVESK_WARNINGS_AS_ERRORS=OFF -DVESK_SOURCE_CHECKS=OFF >/dev/null
cmake --build --preset release
ctest --preset release -j "$(nproc)"

# The threaded areas' cases, and their window runs, under ThreadSanitizer
# (GCC): only their three test programs are built, some eight minutes on two
# cores from nothing.
cmake --preset tsan >/dev/null
cmake --build --preset tsan --target test_net test_audio test_graphics
ctest --preset tsan -j "$(nproc)" -L '^(net|audio|graphics)$'

# Each fuzz target (the loader, the text, INI and binary readers, the
# bytecode interpreter, the media decoders and the mixer) runs briefly on
# every run, linked from the sanitised build's runner and game.
bash scripts/fuzz.sh 20
