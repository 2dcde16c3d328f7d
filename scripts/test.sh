#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UBSan, and runs
# the whole test suite under ctest.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

extra=()
[ "${CI:-}" = "true" ] && extra+=(-DVESK_WARNINGS_AS_ERRORS=ON)
cmake --preset asan "${extra[@]}" >/dev/null
cmake --build --preset asan
ctest --preset asan -j "$(nproc)"

# The game-file loader is fuzzed for a minute on every run.
bash scripts/fuzz.sh 60
