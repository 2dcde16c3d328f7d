#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer in the sanitised build
# (the asan preset, whose runner and game the tests ran on: after the test
# command's first stage only the targets' own files are left to build),
# writes their seed corpora with our own tools and fuzzes each target for a
# bounded time.
#   bash scripts/fuzz.sh [seconds per target]      (default 20)
# A crash, leak or sanitizer report fails the run (after the other targets
# have had their time); the input that caused it is kept as
# build/fuzz/<target>-crash-*.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-20}"
targets=(fuzz_loader fuzz_text_readers fuzz_ini fuzz_binary_readers fuzz_bytecode fuzz_saved_games fuzz_media
         fuzz_script_json fuzz_game_messages)

cmake --preset asan >/dev/null
cmake --build --preset fuzz
binaries=build/asan

seeds=build/fuzz/seeds
rm -rf "$seeds"
mkdir -p "$seeds/fuzz_loader"
for spec in fuzz/seeds/*.json; do
  python3 tools/containerwriter/__main__.py "$spec" "$seeds/fuzz_loader/$(basename "$spec" .json).win"
done
# The game's own container, as the build makes it.
python3 tools/gameassets/__main__.py game/assets game "$seeds/fuzz_loader/game.win"
python3 fuzz/write_seeds.py "$seeds"
# A run of one valid message for every id the game's client handles, from
# its layouts (the target's own mutations make longer runs of them).
"$binaries/fuzz_game_messages" --write-seeds "$seeds/fuzz_game_messages" >/dev/null

# A target's own libFuzzer options. The dispatch target runs a whole frame
# for each message of an input: weighing its features by how rare they are
# (the entropic schedule) cost it about a quarter of its inputs for no more
# coverage.
declare -A own_options=([fuzz_game_messages]="-entropic=0")

# One target's run; its log is build/fuzz/<target>.log. The inputs of past
# findings (fuzz/regressions/<target>/, each an input that once ended the
# target) are read as a corpus is, so every run replays them first; only
# the first folder is written to.
fuzz() {
  local target=$1 corpus="build/fuzz/corpus/$1"
  local -a own kept=()
  read -r -a own <<< "${own_options[$target]:-}"
  if [[ -d "fuzz/regressions/$target" ]]; then kept=("fuzz/regressions/$target"); fi
  mkdir -p "$corpus"
  ASAN_OPTIONS="detect_leaks=1" UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
    "$binaries/$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=30 -seed=1 \
    -print_final_stats=1 "${own[@]}" -artifact_prefix="build/fuzz/$target-" "$corpus" "$seeds/$target" "${kept[@]}" \
    > "build/fuzz/$target.log" 2>&1
}

# Each target is one process on one core: as many run side by side as
# there are cores, each still for the whole time given.
declare -A running=()
failed=()
finish_one() {
  local pid status=0
  wait -n -p pid "${!running[@]}" || status=$?
  local target=${running[$pid]}
  unset "running[$pid]"
  echo "== $target: ${seconds} s"
  if ((status != 0)); then
    tail -n 60 "build/fuzz/$target.log"
    failed+=("$target")
  else
    grep -E "stat::number_of_executed_units|Done [0-9]+ runs" "build/fuzz/$target.log" | tail -n 2
  fi
}
for target in "${targets[@]}"; do
  while ((${#running[@]} >= $(nproc))); do finish_one; done
  fuzz "$target" &
  running[$!]=$target
done
while ((${#running[@]} > 0)); do finish_one; done
if ((${#failed[@]})); then
  echo "failed: ${failed[*]}"
  exit 1
fi
