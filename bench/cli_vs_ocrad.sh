#!/usr/bin/env bash
# Times `lexavo-cli read` as a whole process, start-up included, on one page and on a
# batch of 20 pages, beside ocrad and gocr reading the same page (the built-in sample
# sheet, as PBM for them). Rounds interleave the programs so that a busy machine slows
# them all alike; each figure is the median of its rounds.
#
#   bench/cli_vs_ocrad.sh [BUILD_DIR] [ROUNDS]      (defaults: build, 7)
set -euo pipefail

build=${1:-build}
rounds=${2:-7}
cli=$build/bin/lexavo-cli
for tool in "$cli" ocrad gocr; do
  command -v "$tool" >/dev/null || { echo "cli_vs_ocrad: $tool not found" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
batch=()
for seed in $(seq 1 20); do
  "$cli" sample-sheet --seed "$seed" -o "$work/sheet$seed.bmp"
  batch+=("$work/sheet$seed.bmp")
done
"$cli" sample-sheet --seed 1 -o "$work/sheet1.pbm"

# Wall-clock seconds of one run of the command, its output discarded.
seconds_of() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f\n", e - s }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

declare -A times
names=(cli_page cli_batch ocrad gocr)
for ((round = 0; round < rounds; round++)); do
  times[cli_page]+="$(seconds_of "$cli" read "$work/sheet1.bmp") "
  times[cli_batch]+="$(seconds_of "$cli" read "${batch[@]}") "
  times[ocrad]+="$(seconds_of ocrad "$work/sheet1.pbm") "
  times[gocr]+="$(seconds_of gocr "$work/sheet1.pbm") "
done

declare -A best
for name in "${names[@]}"; do best[$name]=$(tr ' ' '\n' <<<"${times[$name]}" | grep . | median); done

awk -v page="${best[cli_page]}" -v batch="${best[cli_batch]}" -v ocrad="${best[ocrad]}" -v gocr="${best[gocr]}" \
    -v rounds="$rounds" 'BEGIN {
  other = ocrad < gocr ? ocrad : gocr
  other_name = ocrad < gocr ? "ocrad" : "gocr"
  printf "median of %d rounds, wall clock, start-up included\n", rounds
  printf "  lexavo-cli read, 1 page     %7.3f s   %7.1f pages/s\n", page, 1 / page
  printf "  lexavo-cli read, 20 pages   %7.3f s   %7.1f pages/s\n", batch, 20 / batch
  printf "  ocrad, 1 page               %7.3f s   %7.1f pages/s\n", ocrad, 1 / ocrad
  printf "  gocr, 1 page                %7.3f s   %7.1f pages/s\n", gocr, 1 / gocr
  printf "single page: %.1fx the speed of %s (target: above 1)\n", other / page, other_name
  printf "batch:       %.1fx the pages/s of %s (target: at least 20)\n", (20 / batch) / (1 / other), other_name
}'
