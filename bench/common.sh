# What bench/accuracy.sh and bench/text_speed.sh share: the faces they set pages in, their
# help, the checks for the programs they run, their work folder and learning a page's
# bank. Sourced by them after `set -euo pipefail`; messages start with the script's name.

script_name=$(basename "$0" .sh)

# Every face of the benchmarks: name | kind | package | font file.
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

# The comment at the top of the script, as help.
usage() { sed -n '2,/^set -euo/p' "$0" | grep '^#' | sed 's/^# \{0,1\}//'; }

unknown_option() {
  echo "$script_name: unknown option $1" >&2
  usage >&2
  exit 2
}

# Exits unless every program given after the hint is there; the hint says how to make it.
need_programs() {
  local hint=$1 tool
  shift
  for tool in "$@"; do
    [[ -x $tool ]] || { echo "$script_name: $tool not found ($hint)" >&2; exit 1; }
  done
}

# Exits unless every command given is on the path (they come with scripts/setup).
need_commands() {
  local command
  for command in "$@"; do
    command -v "$command" >/dev/null || { echo "$script_name: $command not found (run scripts/setup)" >&2; exit 1; }
  done
}

# Exits unless the face's font file FILE (of Debian package PACKAGE) is there.
need_font() {
  [[ -f $1 ]] || { echo "$script_name: $1 not found (package $2; run scripts/setup)" >&2; exit 1; }
}

# Whether the face NAME is one of the comma-separated $faces (every face when it is empty).
face_wanted() { [[ -z $faces || ",$faces," == *",$1,"* ]]; }

# Sets `work` to the folder DIR (made if need be, and kept), or with no DIR to a temporary
# folder removed at exit; then readies the environment the programs run in: no display,
# one thread for Tesseract.
use_work_folder() {
  if [[ -n $1 ]]; then
    work=$1
    mkdir -p "$work"
  else
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
  fi
  export QT_QPA_PLATFORM=offscreen OMP_THREAD_LIMIT=1
  export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$work}
}

# Learns PAGE from its transcription TRUTH into BANK from an empty bank, the output in LOG;
# a failure is told (as WHAT) and the run goes on without the bank.
learn_page() {
  local page=$1 truth=$2 bank=$3 log=$4 what=$5
  rm -f "$bank"
  "$cli" learn "$page" --truth "$truth" --bank "$bank" >"$log" 2>&1 ||
    echo "$script_name: $what: learning failed (see $log)" >&2
}

# How many patterns BANK holds.
pattern_count() { "$cli" bank info "$1" | head -1 | awk '{ print $(NF - 4) }'; }
