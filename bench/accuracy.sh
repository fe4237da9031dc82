#!/usr/bin/env bash
# Character accuracy of reading typed and handwritten pages, beside Tesseract on the same
# pages in the same run. For each face and size: lexavo-pages renders two pages of
# different prose; a bank learned from page 1 alone (learn --truth, from an empty bank)
# reads page 2, straight and in the variants of a scan (turned, speckled, two columns with
# a picture and a black scanner margin); the default banks read it untrained; Tesseract
# reads it with its English model. Accuracy counts word spaces and line breaks:
# 100 * (1 - edit distance / characters of the truth). Times are wall clock per page,
# process start-up included, one thread each.
#
#   bench/accuracy.sh [BUILD_DIR] [--faces A,B] [--sizes 10,12,14]
#                     [--variants straight,skewed,speckled,columns] [--no-tesseract]
#                     [--keep DIR]
#
# Faces (the table below; --faces takes their names): garamond, c059, dejavu-sans,
# free-sans, courier-prime, comic-neue, dkg, breip, femke-klaver, dancing-script.
# --keep DIR keeps the pages, banks, readings and a results.tsv in DIR. The table ends
# with the means over the faces: per size and variant, per variant, and over the
# handwriting and script faces alone.
set -euo pipefail

# The comment above, as help.
usage() { sed -n '2,/^set -euo/p' "$0" | grep '^#' | sed 's/^# \{0,1\}//'; }

# name | kind | package | font file
faces_table="
garamond|book|fonts-ebgaramond|/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Regular.otf
c059|serif|fonts-urw-base35|/usr/share/fonts/opentype/urw-base35/C059-Roman.otf
dejavu-sans|sans|fonts-dejavu-core|/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
free-sans|sans|fonts-freefont-ttf|/usr/share/fonts/truetype/freefont/FreeSans.ttf
courier-prime|mono|fonts-courier-prime|/usr/share/fonts/opentype/courier-prime/Courier Prime.otf
comic-neue|hand|fonts-comic-neue|/usr/share/fonts/opentype/comic-neue/ComicNeue-Regular.otf
dkg|hand|fonts-dkg-handwriting|/usr/share/fonts/truetype/fifthhorseman/dkg.ttf
breip|hand|fonts-breip|/usr/share/fonts/truetype/breip/Breip.ttf
femke-klaver|hand|fonts-femkeklaver|/usr/share/fonts/truetype/femkeklaver/femkeklaver.ttf
dancing-script|script|fonts-dancingscript|/usr/share/fonts/opentype/dancingscript/DancingScript-Regular.otf
"

build=build
faces=""
sizes="10,12,14"
variants="straight,skewed,speckled,columns"
tesseract=1
keep=""
if [[ $# -gt 0 && $1 != --* ]]; then build=$1; shift; fi
while [[ $# -gt 0 ]]; do
  case $1 in
    --faces) faces=$2; shift 2 ;;
    --sizes) sizes=$2; shift 2 ;;
    --variants) variants=$2; shift 2 ;;
    --no-tesseract) tesseract=0; shift ;;
    --keep) keep=$2; shift 2 ;;
    -h | --help) usage; exit 0 ;;
    *) echo "accuracy: unknown option $1" >&2; usage >&2; exit 2 ;;
  esac
done

cli=$build/bin/lexavo-cli
pages=$build/bin/lexavo-pages
score=$build/bin/lexavo-score
for tool in "$cli" "$pages" "$score"; do
  [[ -x $tool ]] || { echo "accuracy: $tool not found (build the project first)" >&2; exit 1; }
done
if ((tesseract)); then
  command -v tesseract >/dev/null || { echo "accuracy: tesseract not found (run scripts/setup)" >&2; exit 1; }
fi
for variant in ${variants//,/ }; do
  case $variant in straight | skewed | speckled | columns) ;; *) echo "accuracy: unknown variant $variant" >&2; exit 2 ;; esac
done

if [[ -n $keep ]]; then
  work=$keep
  mkdir -p "$work"
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
export QT_QPA_PLATFORM=offscreen OMP_THREAD_LIMIT=1
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$work}

now_ns() { date +%s%N; }

# Runs the command with stdout to $1 and stderr to $1.log; prints the milliseconds taken.
timed() {
  local out=$1 start end
  shift
  start=$(now_ns)
  "$@" >"$out" 2>"$out.log" || echo "(failed: $*)" >>"$out.log"
  end=$(now_ns)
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
: >"$results"
header() {
  printf '%-15s %-6s %4s  %-9s %8s %9s %10s %10s %10s\n' face kind size variant lexavo% untrained% tesseract% "lexavo ms" "tess. ms"
}
header

index=-1
while IFS='|' read -r name kind package file; do
  [[ -z $name ]] && continue
  index=$((index + 1))
  if [[ -n $faces && ",$faces," != *",$name,"* ]]; then continue; fi
  [[ -f $file ]] || { echo "accuracy: $file not found (package $package; run scripts/setup)" >&2; exit 1; }
  for size in ${sizes//,/ }; do
    dir=$work/$name-$size
    mkdir -p "$dir"
    "$pages" --font "$file" --size "$size" --page 1 -o "$dir/page1.png" 2>"$dir/page1.log"
    rm -f "$dir/$name.OCR"
    "$cli" learn "$dir/page1.png" --truth "$dir/page1.txt" --bank "$dir/$name.OCR" >"$dir/learn.log" 2>&1 ||
      echo "accuracy: $name $size pt: learning failed (see $dir/learn.log)" >&2
    for variant in ${variants//,/ }; do
      page=$dir/page2-$variant.png
      # shellcheck disable=SC2046  # the options are words
      "$pages" --font "$file" --size "$size" --page 2 $(variant_options "$variant" "$index" "$size") -o "$page" \
        2>"$dir/page2-$variant.log"
      truth=${page%.png}.txt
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
        tess_ms=$(timed "$dir/$variant.tesseract" tesseract "$page" -)
        tess=$("$score" "$truth" "$dir/$variant.tesseract")
      else
        tess_ms=-
        tess=-
      fi
      printf '%-15s %-6s %4s  %-9s %8s %9s %10s %10s %10s\n' "$name" "$kind" "$size" "$variant" "$lexavo" "$untrained" \
        "$tess" "$lexavo_ms" "$tess_ms"
      printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$name" "$kind" "$size" "$variant" "$lexavo" "$untrained" "$tess" \
        "$lexavo_ms" "$tess_ms" >>"$results"
    done
  done
done <<<"$faces_table"

# Means over the faces: per size and variant, per variant, and over the handwriting and
# script faces alone.
echo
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
  }' "$results"
