#!/usr/bin/env bash
# Character accuracy of reading typed and handwritten pages, beside Tesseract on the same
# pages in the same run. For each face and size: lexavo-pages renders two pages of
# different prose; a bank learned from page 1 alone (learn --truth, from an empty bank)
# reads page 2, straight and in the variants of a scan (turned, speckled, two columns with
# a picture and a black scanner margin); the default banks read it untrained; Tesseract
# reads it with its English model (a one-column page as one block, --psm 6). Accuracy counts word spaces and line breaks:
# 100 * (1 - edit distance / characters of the truth). Times are wall clock per page,
# process start-up included, one thread each.
#
#   bench/accuracy.sh [BUILD_DIR] [--faces A,B] [--sizes 10,12,14]
#                     [--variants straight,skewed,speckled,columns] [--no-tesseract]
#                     [--keep DIR] [--timeout SECONDS]
#   bench/accuracy.sh --table RESULTS.tsv       (the table of a kept run, again)
#
# Faces (the table of bench/common.sh; --faces takes their names): garamond, c059,
# dejavu-sans, free-sans, courier-prime, comic-neue, dkg, breip, femke-klaver,
# dancing-script.
# --timeout stops a reading that takes longer than that (default 120 seconds): it scores
# what it printed, and its time is the limit. --keep DIR keeps the pages, banks, readings
# and a results.tsv in DIR. The table ends with the means over the faces: per size and
# variant, per variant, and over the handwriting and script faces alone. When the run has 12-pt straight pages, a last part
# times reading all of them in one batch with their banks merged into one, beside ocrad
# on the same pages.
set -euo pipefail

source "$(dirname "$0")/common.sh"

build=build
faces=""
sizes="10,12,14"
variants="straight,skewed,speckled,columns"
tesseract=1
keep=""
table=""
limit=120
if [[ $# -gt 0 && $1 != --* ]]; then build=$1; shift; fi
while [[ $# -gt 0 ]]; do
  case $1 in
    --faces) faces=$2; shift 2 ;;
    --sizes) sizes=$2; shift 2 ;;
    --variants) variants=$2; shift 2 ;;
    --no-tesseract) tesseract=0; shift ;;
    --keep) keep=$2; shift 2 ;;
    --table) table=$2; shift 2 ;;
    --timeout) limit=$2; shift 2 ;;
    -h | --help) usage; exit 0 ;;
    *) unknown_option "$1" ;;
  esac
done

row_format='%-15s %-6s %4s  %-9s %8s %9s %10s %10s %10s\n'
header() {
  # shellcheck disable=SC2059  # the format is ours
  printf "$row_format" face kind size variant lexavo% untrained% tesseract% "lexavo ms" "tess. ms"
}

# The rows of a results file (tab-separated, as the row printed) and the means over the
# faces: per size and variant, per variant, and over the handwriting and script faces.
means() {
  awk -F'\t' '
    function add(key, f) {
      n[key]++; lex[key] += $5; unt[key] += $6
      if ($7 != "-") { tes[key] += $7; tn[key]++ }
      if ($8 != "-") { lms[key] += $8; ln[key]++ }
      if ($9 != "-") { tms[key] += $9; mn[key]++ }
      if (!(key in seen)) { seen[key] = 1; order[++keys] = key }
    }
    { add("mean|" $3 "|" $4); add("mean|all|" $4)
      if ($2 == "hand" || $2 == "script") add("hand+script|all|" $4) }
    function avg(sum, count) { return count ? sprintf("%.2f", sum / count) : "-" }
    function ms(sum, count) { return count ? sprintf("%.0f", sum / count) : "-" }
    END {
      for (pass = 1; pass <= 3; pass++) {
        for (i = 1; i <= keys; i++) {
          k = order[i]; split(k, part, "|")
          if ((pass == 1) != (part[1] == "mean" && part[2] != "all")) continue
          if ((pass == 2) != (part[1] == "mean" && part[2] == "all")) continue
          printf "%-15s %-6s %4s  %-9s %8s %9s %10s %10s %10s\n", part[1], "", part[2], part[3], avg(lex[k], n[k]),
            avg(unt[k], n[k]), avg(tes[k], tn[k]), ms(lms[k], ln[k]), ms(tms[k], mn[k])
        }
      }
    }' "$1"
}

if [[ -n $table ]]; then
  [[ -f $table ]] || { echo "$script_name: $table not found" >&2; exit 1; }
  header
  # shellcheck disable=SC2059
  while IFS=$'\t' read -r -a row; do printf "$row_format" "${row[@]}"; done <"$table"
  echo
  means "$table"
  exit 0
fi

cli=$build/bin/lexavo-cli
pages=$build/bin/lexavo-pages
score=$build/bin/lexavo-score
need_programs "build the project first" "$cli" "$pages" "$score"
if ((tesseract)); then need_commands tesseract; fi
for variant in ${variants//,/ }; do
  case $variant in straight | skewed | speckled | columns) ;; *) echo "$script_name: unknown variant $variant" >&2; exit 2 ;; esac
done

use_work_folder "$keep"

now_ns() { date +%s%N; }

# Runs the command, for at most $limit seconds, with stdout to $1 and stderr to $1.log;
# prints the milliseconds taken.
timed() {
  local out=$1 start end status=0
  shift
  start=$(now_ns)
  timeout "$limit" "$@" >"$out" 2>"$out.log" || status=$?
  end=$(now_ns)
  if ((status == 124)); then
    echo "$script_name: stopped after $limit s: $*" | tee -a "$out.log" >&2
  elif ((status != 0)); then
    echo "(failed with status $status: $*)" >>"$out.log"
  fi
  echo $(((end - start) / 1000000))
}

# The options of lexavo-pages that make page 2 of a variant; turns and margins vary with
# the face's place in the list, never with the face.
variant_options() {
  local variant=$1 index=$2 size=$3
  local angles=(1.5 -2.0 3.0 -1.0 2.5 -3.0 1.0 -2.5 2.0 -1.5)
  case $variant in
    straight) ;;
    skewed) echo "--skew ${angles[$(((index + size) % ${#angles[@]}))]}" ;;
    speckled) echo "--specks 0.2 --seed $((index + 1))" ;;
    columns) echo "--columns 2 --picture --margins $((1 + index % 2)) --seed $((index + 1))" ;;
  esac
}

results=$work/results.tsv
speed_faces=()
: >"$results"
header

index=-1
while IFS='|' read -r name kind package file; do
  [[ -z $name ]] && continue
  index=$((index + 1))
  face_wanted "$name" || continue
  need_font "$file" "$package"
  for size in ${sizes//,/ }; do
    dir=$work/$name-$size
    mkdir -p "$dir"
    "$pages" --font "$file" --size "$size" --page 1 -o "$dir/page1.png" 2>"$dir/page1.log"
    learn_page "$dir/page1.png" "$dir/page1.txt" "$dir/$name.OCR" "$dir/learn.log" "$name $size pt"
    [[ $size == 12 ]] && speed_faces+=("$name")
    for variant in ${variants//,/ }; do
      page=$dir/page2-$variant.png
      # shellcheck disable=SC2046  # the options are words
      "$pages" --font "$file" --size "$size" --page 2 $(variant_options "$variant" "$index" "$size") -o "$page" \
        2>"$dir/page2-$variant.log"
      truth=${page%.png}.txt
      if [[ $size == 12 && $variant == straight ]]; then  # for ocrad, in the speed part
        "$pages" --font "$file" --size 12 --page 2 -o "${page%.png}.pbm" --text "$dir/pbm.txt" 2>/dev/null
      fi
      if [[ -f $dir/$name.OCR ]]; then
        lexavo_ms=$(timed "$dir/$variant.lexavo" "$cli" read "$page" --bank "$dir/$name.OCR")
        lexavo=$("$score" "$truth" "$dir/$variant.lexavo")
      else
        lexavo_ms=-
        lexavo=0.00
      fi
      timed "$dir/$variant.untrained" "$cli" read "$page" >/dev/null
      untrained=$("$score" "$truth" "$dir/$variant.untrained")
      if ((tesseract)); then
        # A one-column page as one block of text (--psm 6: its best on these pages; its
        # own layout analysis loses most lines of a turned page); two columns with its
        # layout analysis, which finds the columns.
        psm=6
        [[ $variant == columns ]] && psm=3
        tess_ms=$(timed "$dir/$variant.tesseract" tesseract "$page" - --psm "$psm")
        tess=$("$score" "$truth" "$dir/$variant.tesseract")
      else
        tess_ms=-
        tess=-
      fi
      # shellcheck disable=SC2059
      printf "$row_format" "$name" "$kind" "$size" "$variant" "$lexavo" "$untrained" "$tess" "$lexavo_ms" "$tess_ms"
      printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$name" "$kind" "$size" "$variant" "$lexavo" "$untrained" "$tess" \
        "$lexavo_ms" "$tess_ms" >>"$results"
    done
  done
done <<<"$faces_table"

echo
means "$results"

# Speed with a bank of every face: the 12-pt banks merged into one reads the faces'
# straight 12-pt pages in one batch, one thread; ocrad reads the same pages as PBM.
speed_pages=()
speed_banks=()
for name in "${speed_faces[@]}"; do
  dir=$work/$name-12
  [[ -f $dir/$name.OCR && -f $dir/page2-straight.pbm ]] || continue
  speed_banks+=("$dir/$name.OCR")
  speed_pages+=("$dir/page2-straight.png")
done
if ((${#speed_pages[@]})); then
  "$cli" bank merge -o "$work/all-12.OCR" "${speed_banks[@]}"
  patterns=$(pattern_count "$work/all-12.OCR")
  batch_ms=$(timed "$work/all-12.lexavo" "$cli" read "${speed_pages[@]}" --bank "$work/all-12.OCR" --jobs 1)
  ocrad_ms=-
  if command -v ocrad >/dev/null; then
    ocrad_ms=0
    for page in "${speed_pages[@]}"; do
      ocrad_ms=$((ocrad_ms + $(timed "${page%.png}.ocrad" ocrad "${page%.png}.pbm")))
    done
    ocrad_ms=$((ocrad_ms / ${#speed_pages[@]}))
  fi
  tess_ms=$(awk -F'\t' '$3 == 12 && $4 == "straight" && $9 != "-" { s += $9; n++ } END { print n ? int(s / n) : "-" }' \
    "$results")
  echo
  echo "speed, 12 pt straight, ${#speed_pages[@]} pages, a bank of $patterns patterns (the faces' banks merged):"
  echo "  lexavo-cli read, one batch, 1 thread  $((batch_ms / ${#speed_pages[@]})) ms/page"
  echo "  ocrad, page by page                   $ocrad_ms ms/page"
  echo "  tesseract, page by page (above)       $tess_ms ms/page"
fi
