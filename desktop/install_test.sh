#!/usr/bin/env bash
# Installs the build in $1 into a temporary prefix and checks what a user's system would:
# the programs, the desktop entry, the AppStream metadata, the icon, the manual page, and
# that the installed lexavo-cli reads a page with the installed bank.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
fail() { echo "install: $*" >&2; exit 1; }

for program in lexavo lexavo-cli; do
  [ -x "$prefix/bin/$program" ] || fail "no $prefix/bin/$program"
done
[ -f "$prefix/share/lexavo/Default.OCR" ] || fail "no shipped bank in share/lexavo"
[ -f "$prefix/share/lexavo/Typed.OCR" ] || fail "no typed bank in share/lexavo"
[ -f "$prefix/share/icons/hicolor/scalable/apps/org.lexavo.Lexavo.svg" ] || fail "no icon"
desktop-file-validate "$prefix/share/applications/org.lexavo.Lexavo.desktop"
grep -q '^MimeType=.*application/pdf;' "$prefix/share/applications/org.lexavo.Lexavo.desktop" || fail "the desktop entry does not open PDFs"
grep -q '^MimeType=.*image/tiff;' "$prefix/share/applications/org.lexavo.Lexavo.desktop" || fail "the desktop entry does not open TIFFs"
metainfo="$prefix/share/metainfo/org.lexavo.Lexavo.metainfo.xml"
appstreamcli validate --no-net "$metainfo" >/dev/null
# The licence the software centre shows is the one the About box names.
about_licence=$(sed -n 's/^LEXAVO_LICENCE:STRING=//p' "$build/CMakeCache.txt")
if [ "$about_licence" = "All rights reserved" ]; then
  grep -q '<project_license>LicenseRef-proprietary</project_license>' "$metainfo" ||
    fail "the About box says \"$about_licence\", the AppStream metadata another licence"
fi
MANWIDTH=80 man -l "$prefix/share/man/man1/lexavo-cli.1" 2>/dev/null | grep -q 'lexavo-cli read' || fail "the manual page does not show"

# The installed program finds the installed bank: no --bank, no warning, the sheet's letters.
page="$prefix/sheet.bmp"
"$prefix/bin/lexavo-cli" sample-sheet --seed 1 -o "$page"
text=$("$prefix/bin/lexavo-cli" read "$page" 2>"$prefix/err")
[ ! -s "$prefix/err" ] || fail "lexavo-cli read warned: $(cat "$prefix/err")"
[ "$(printf '%s\n' "$text" | head -n 1)" = "AAAAAAAAAAAAAAA" ] || fail "the installed lexavo-cli read: $(printf '%s\n' "$text" | head -n 3)"
echo "install: everything in place in $prefix"
