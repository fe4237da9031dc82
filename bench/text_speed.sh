#!/usr/bin/env bash
# Speed of text reading with a big bank, and of learning from a transcription. For each
# face of bench/accuracy.sh, lexavo-pages makes page 1 at 10, 12 and 14 pt and page 2 at
# 12 pt; page 1 of each size is learned (learn --truth) into a bank of its own, and all
# of them are merged into one bank (every face learned). Then, in one process per face
# and by CPU time (text_pages_bench, Google Benchmark), page 2 is read with the merged
# bank and with the face's own 12-pt bank, and page 1 is learned from an empty bank;
# beside them, ocrad (and with --tesseract, Tesseract) reads the same page 2 as a process
# of its own, by CPU time, start-up included. Page 2 turned by 2 degrees is read with the
# face's own bank too, and its layout (skew, straightening, specks, blocks) timed alone:
# the share of reading a scan that those steps take. Last, lexavo-cli reads every face's
# page 2 in one batch, with a bank of the 12- and 14-pt banks merged (about 2,000 patterns)
# and with the merged bank of all (CPU time per page, start-up and loading the bank
# included), beside the means of ocrad and Tesseract per page.
#
#   bench/text_speed.sh [BUILD_DIR] [--faces A,B] [--tesseract] [--keep DIR]
#                       [--reuse DIR] [--min-time SECONDS]
#
# BUILD_DIR needs -DLEXAVO_BENCH=ON. --keep DIR keeps pages, banks and results in DIR;
# --reuse DIR takes the pages and banks a --keep run left there (only the timing again).
# --save-readings DIR writes each page 2's reading with the merged bank and each page 1's
# learned bank there (DIR/FACE.txt, DIR/FACE.OCR), to check a change keeps them
# byte-identical.
set -euo pipefail

source "$(dirname "$0")/common.sh"

build=build
faces=""
tesseract=0
keep=""
reuse=""
readings=""
min_time=0.5
if [[ $# -gt 0 && $1 != --* ]]; then build=$1; shift; fi
while [[ $# -gt 0 ]]; do
  case $1 in
    --faces) faces=$2; shift 2 ;;
    --tesseract) tesseract=1; shift ;;
    --keep) keep=$2; shift 2 ;;
    --reuse) reuse=$2; shift 2 ;;
    --save-readings) readings=$2; shift 2 ;;
    --min-time) min_time=$2; shift 2 ;;
    -h | --help) usage; exit 0 ;;
    *) unknown_option "$1" ;;
  esac
done

cli=$build/bin/lexavo-cli
pages=$build/bin/lexavo-pages
bench=$build/bench/text_pages_bench
[[ -x $bench ]] || bench=$build/bin/text_pages_bench
need_programs "build with -DLEXAVO_BENCH=ON" "$cli" "$pages" "$bench"
need_commands ocrad
if ((tesseract)); then need_commands tesseract; fi

use_work_folder "${reuse:-$keep}"
names=()
declare -A kinds
while IFS='|' read -r name kind package file; do
  [[ -z $name ]] && continue
  face_wanted "$name" || continue
  names+=("$name")
  kinds[$name]=$kind
  [[ -n $reuse ]] && continue
  need_font "$file" "$package"
  for size in 10 12 14; do
    "$pages" --font "$file" --size "$size" --page 1 -o "$work/$name-$size-page1.png" 2>/dev/null
    learn_page "$work/$name-$size-page1.png" "$work/$name-$size-page1.txt" "$work/$name-$size.OCR" \
      "$work/$name-$size-learn.log" "$name $size pt"
  done
  "$pages" --font "$file" --size 12 --page 2 -o "$work/$name-page2.png" 2>/dev/null
  "$pages" --font "$file" --size 12 --page 2 -o "$work/$name-page2.pbm" --text "$work/$name-page2.pbm.txt" 2>/dev/null
  "$pages" --font "$file" --size 12 --page 2 --skew 2.0 -o "$work/$name-page2-turned.png" \
    --text "$work/$name-page2-turned.txt" 2>/dev/null
done <<<"$faces_table"
((${#names[@]})) || { echo "$script_name: no face" >&2; exit 2; }

if [[ -z $reuse ]]; then
  banks=()
  for name in "${names[@]}"; do
    for size in 10 12 14; do [[ -f $work/$name-$size.OCR ]] && banks+=("$work/$name-$size.OCR"); done
  done
  "$cli" bank merge -o "$work/all.OCR" "${banks[@]}"
fi
patterns=$(pattern_count "$work/all.OCR")

if [[ -n $readings ]]; then
  mkdir -p "$readings"
  for name in "${names[@]}"; do
    "$cli" read "$work/$name-page2.png" --bank "$work/all.OCR" --jobs 1 >"$readings/$name.txt"
    rm -f "$readings/$name.OCR"
    "$cli" learn "$work/$name-12-page1.png" --truth "$work/$name-12-page1.txt" --bank "$readings/$name.OCR" \
      >/dev/null 2>&1 || true
  done
fi

# CPU seconds (user + system) of running the command `runs` times, output discarded.
cpu_ms_per_run() {
  local runs=$1 ms
  shift
  local TIMEFORMAT='%3U %3S'
  ms=$({ time (for ((i = 0; i < runs; i++)); do "$@" >/dev/null 2>&1; done); } 2>&1 | awk '{ print $1 + $2 }')
  awk -v s="$ms" -v n="$runs" 'BEGIN { printf "%.0f", 1000 * s / n }'
}

row='%-15s %-6s %9s %9s %9s %7s %9s %10s %8s %8s %9s %9s %7s\n'
ocrad_sum=0
tess_sum=0
printf "$row" face kind "read ms" "own ms" "learn ms" learn/own "ocrad ms" "tess. ms" vs-ocrad vs-tess \
  "turned ms" "layout ms" layout/turned
for name in "${names[@]}"; do
  spec="$name:$work/$name-12.OCR:$work/$name-page2.png:$work/$name-12-page1.png:$work/$name-12-page1.txt"
  [[ -f $work/$name-page2-turned.png ]] && spec+=":$work/$name-page2-turned.png"
  csv=$("$bench" "$work/all.OCR" "$spec" --benchmark_format=csv --benchmark_min_time="$min_time" 2>"$work/bench.log") ||
    { cat "$work/bench.log" >&2; exit 1; }
  cpu_of() { awk -F, -v want="\"$1/$name\"" '$1 == want { printf "%.0f", $4 }' <<<"$csv"; }
  read_ms=$(cpu_of Read)
  own_ms=$(cpu_of ReadOwn)
  learn_ms=$(cpu_of Learn)
  turned_ms=$(cpu_of ReadTurnedOwn)
  layout_ms=$(cpu_of Layout)
  ocrad_ms=$(cpu_ms_per_run 5 ocrad "$work/$name-page2.pbm")
  tess_ms=-
  if ((tesseract)); then tess_ms=$(cpu_ms_per_run 1 tesseract "$work/$name-page2.png" - --psm 6); fi
  ratio() { [[ -z $1 || -z $2 || $1 == - || $2 == - ]] && { echo -; return; }; awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
  ocrad_sum=$((ocrad_sum + ocrad_ms))
  [[ $tess_ms != - ]] && tess_sum=$((tess_sum + tess_ms))
  printf "$row" "$name" "${kinds[$name]:-}" "$read_ms" "$own_ms" \
    "$learn_ms" "$(ratio "$learn_ms" "$own_ms")" "$ocrad_ms" "$tess_ms" "$(ratio "$read_ms" "$ocrad_ms")" \
    "$(ratio "$tess_ms" "$read_ms")" "${turned_ms:--}" "${layout_ms:--}" "$(ratio "$layout_ms" "$turned_ms")"
done
echo "read: page 2 (12 pt) with the merged bank of $patterns patterns; own: with the face's 12-pt bank;"
echo "learn: page 1 from its transcription into an empty bank; CPU ms per page, one thread."
echo "vs-ocrad: read / ocrad (<= 1 is as fast); vs-tess: Tesseract / read (>= 10 wanted)."
echo "turned: page 2 turned by 2 degrees, read with the face's own bank; layout: its skew, straightening,"
echo "specks and blocks alone, part of turned (layout/turned < 0.33 wanted)."

# The batch: one process reads every page 2, as a user reading a book's pages would, with
# the merged bank and with one of about 2,000 patterns (the faces' 12- and 14-pt banks).
batch_pages=()
mid_banks=()
for name in "${names[@]}"; do
  batch_pages+=("$work/$name-page2.png")
  for size in 12 14; do [[ -f $work/$name-$size.OCR ]] && mid_banks+=("$work/$name-$size.OCR"); done
done
"$cli" bank merge -o "$work/mid.OCR" "${mid_banks[@]}"
ocrad_mean=$((ocrad_sum / ${#batch_pages[@]}))
echo
echo "batch: ${#batch_pages[@]} pages read by one lexavo-cli process, CPU ms/page (start-up and loading the bank included):"
for bank in "$work/mid.OCR" "$work/all.OCR"; do
  batch_ms=$(cpu_ms_per_run 1 "$cli" read "${batch_pages[@]}" --bank "$bank" --jobs 1)
  bank_patterns=$(pattern_count "$bank")
  printf '  lexavo-cli, a bank of %5s patterns  %5s\n' "$bank_patterns" "$((batch_ms / ${#batch_pages[@]}))"
done
echo "  ocrad (mean of the pages above)         $ocrad_mean"
if ((tesseract)); then echo "  tesseract (mean of the pages above)     $((tess_sum / ${#batch_pages[@]}))"; fi
