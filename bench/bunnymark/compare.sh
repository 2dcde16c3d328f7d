#!/usr/bin/env bash
# The bunnymark beside the C program of the shared anchors (c-quads), in one
# round-robin window: each round runs ours, then the C program, at each
# count; each round gives a ratio (our mean frame time over the C program's),
# and the summary the best and the median of the rounds, with the load
# average before and after. The C program is built here, into the build
# folder.
#
#   bench/bunnymark/compare.sh [--build DIR] [--rounds N] [--busy N] [--mode "draw clip"] [COUNT ...]
#
# --busy N runs N busy threads beside the benchmark (a loaded machine), and
# stops them at the end. Counts default to 10000 and 50000.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=build/release
rounds=5
busy=0
mode="draw clip"
counts=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    --build) build="$2"; shift 2 ;;
    --rounds) rounds="$2"; shift 2 ;;
    --busy) busy="$2"; shift 2 ;;
    --mode) mode="$2"; shift 2 ;;
    *) counts+=("$1"); shift ;;
  esac
done
[[ ${#counts[@]} -gt 0 ]] || counts=(10000 50000)

# The shared anchors: $VESK_ANCHORS, else ../shared/anchors beside the
# repository (or beside the folder that holds it, for a worktree), as
# bench/CMakeLists.txt finds them.
anchors=${VESK_ANCHORS:-}
if [[ -z "$anchors" ]]; then
  for folder in ../shared/anchors ../../shared/anchors; do
    if [[ -f "$folder/c-quads/quads.c" ]]; then anchors=$folder; break; fi
  done
fi
[[ -f "$anchors/c-quads/quads.c" ]] || {
  echo "no shared anchors (c-quads/quads.c) beside the repository: set VESK_ANCHORS to their folder" >&2
  exit 1
}
ours="$build/bench/vesk_bunnymark"
reference="$build/anchors/quads"
[[ -x "$ours" ]] || { echo "no $ours: build the vesk_bunnymark target first" >&2; exit 1; }
mkdir -p "$build/anchors"
gcc -O2 -Wall -o "$reference" "$anchors/c-quads/quads.c" $(sdl2-config --cflags --libs) -lGL

busyPids=()
stopBusy() { for pid in "${busyPids[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap stopBusy EXIT
for ((i = 0; i < busy; ++i)); do
  (while :; do :; done) &
  busyPids+=($!)
done

results=$(mktemp)
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg), busy threads: $busy"
for ((round = 1; round <= rounds; ++round)); do
  for count in "${counts[@]}"; do
    # shellcheck disable=SC2086
    vesk=$(xvfb-run -a -s "-screen 0 1280x720x24" "$ours" "$count" $mode 2>/dev/null | grep '^vesk ' || true)
    # shellcheck disable=SC2086
    c=$(xvfb-run -a -s "-screen 0 1280x720x24" "$reference" "$count" $mode 2>/dev/null | grep '^c ' || true)
    echo "round=$round $vesk" | tee -a "$results"
    echo "round=$round $c" | tee -a "$results"
  done
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg), busy threads: $busy"

python3 - "$results" <<'EOF'
import statistics, sys
runs = {}
for line in open(sys.argv[1]):
    fields = dict(f.split("=", 1) for f in line.split() if "=" in f)
    if "mean_ms" not in fields:
        continue
    who = line.split()[1]
    runs.setdefault((fields["n"], fields["round"]), {})[who] = float(fields["mean_ms"])
by_count = {}
for (n, _), pair in runs.items():
    if "vesk" in pair and "c" in pair:
        by_count.setdefault(n, []).append(pair["vesk"] / pair["c"])
for n in sorted(by_count, key=int):
    ratios = by_count[n]
    print(f"n={n} rounds={len(ratios)} ratio_best={min(ratios):.2f} ratio_median={statistics.median(ratios):.2f}"
          f" ratios={' '.join(f'{r:.2f}' for r in ratios)}")
EOF
rm -f "$results"
