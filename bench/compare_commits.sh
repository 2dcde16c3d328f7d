#!/bin/sh
# Benchmarks two commits in one sitting: builds each in release in a worktree
# of its own, runs their vesk_bench in turn (before, after, before, after...)
# so that the machine's load weighs on both alike, and prints per benchmark
# the after/before ratio of the median CPU time over every repetition, with
# the lowest and highest ratio of a single round as a measure of the noise.
#
#   bench/compare_commits.sh BEFORE AFTER [FILTER] [ROUNDS]
#
# FILTER is a --benchmark_filter regex (default: every benchmark); ROUNDS the
# runs of each build (default 2), each of $VESK_COMPARE_REPETITIONS (5)
# repetitions. The worktrees go under $VESK_COMPARE_DIR (default
# /tmp/vesk-compare) and are kept for the next call (ccache makes rebuilding
# them cheap); remove them with `git worktree remove`. Builds use at most
# $VESK_COMPARE_JOBS jobs (6). The raw results of the last call stay in
# $VESK_COMPARE_DIR/results.
set -eu

if [ $# -lt 2 ]; then
  awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$0"
  exit 2
fi
before=$1
after=$2
filter=${3:-.}
rounds=${4:-2}
root=${VESK_COMPARE_DIR:-/tmp/vesk-compare}
jobs=${VESK_COMPARE_JOBS:-6}
repo=$(git rev-parse --show-toplevel)
mkdir -p "$root"

build() {  # rev -> path of its vesk_bench
  dir=$root/$(git -C "$repo" rev-parse --short "$1")
  [ -d "$dir" ] || git -C "$repo" worktree add --detach "$dir" "$1" >&2
  (cd "$dir" && cmake --preset release >&2 && cmake --build --preset release -j "$jobs" --target vesk_bench >&2)
  echo "$dir/build/release/bench/vesk_bench"
}

before_bin=$(build "$before")
after_bin=$(build "$after")
out=$root/results
rm -rf "$out"
mkdir -p "$out"
i=1
while [ "$i" -le "$rounds" ]; do
  for side in before after; do
    if [ $side = before ]; then bin=$before_bin; else bin=$after_bin; fi
    "$bin" --benchmark_filter="$filter" --benchmark_repetitions="${VESK_COMPARE_REPETITIONS:-5}" \
      --benchmark_out="$out/$side.$i.json" --benchmark_out_format=json >/dev/null
  done
  i=$((i + 1))
done

echo "load: $(uptime)"
python3 - "$out" <<'EOF'
import glob, json, re, statistics, sys
# CPU times per benchmark, per side, per round.
times = {"before": {}, "after": {}}
for path in sorted(glob.glob(f"{sys.argv[1]}/*.json")):
    side, round_ = re.match(r".*/(before|after)\.(\d+)\.json$", path).groups()
    for run in json.load(open(path))["benchmarks"]:
        if run.get("run_type") == "iteration":
            times[side].setdefault(run["run_name"], {}).setdefault(round_, []).append(run["cpu_time"])
# ratio: of the medians over every repetition of every round; rounds: the
# lowest and highest ratio of one round's medians, a measure of the noise.
print(f"{'benchmark':60} {'before':>12} {'after':>12} {'ratio':>7} {'rounds':>13}")
for name, before in times["before"].items():
    after = times["after"].get(name)
    if after is None:
        continue
    b = statistics.median(x for r in before.values() for x in r)
    a = statistics.median(x for r in after.values() for x in r)
    per_round = [statistics.median(after[r]) / statistics.median(before[r]) for r in before if r in after]
    print(f"{name:60} {b:12.1f} {a:12.1f} {a / b:7.3f} {min(per_round):6.3f}-{max(per_round):.3f}")
EOF
