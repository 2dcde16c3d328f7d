#!/usr/bin/env bash
# Builds the loader's fuzz target with clang and libFuzzer, writes a seed
# corpus with our container writer and fuzzes for a bounded time.
#   bash scripts/fuzz.sh [seconds]      (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

corpus=build/fuzz/corpus
mkdir -p "$corpus"
for spec in fuzz/seeds/*.json; do
  python3 tools/containerwriter/__main__.py "$spec" "$corpus/$(basename "$spec" .json).win"
done

ASAN_OPTIONS="detect_leaks=1" UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
  ./build/fuzz/fuzz_loader -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
  -seed=1 -print_final_stats=1 -artifact_prefix=build/fuzz/ "$corpus" 2>&1 | tail -n 15
