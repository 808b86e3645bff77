#!/usr/bin/env bash
# PDF export from the command line: the pages at their own paper sizes, real
# text that pdftotext finds, embedded fonts, pictures at their pixel size,
# and a failed export leaving an older file alone.
#   pdf_export.sh KORVELIN SOURCE_DIR CORPUS
set -euo pipefail
korvelin=$(realpath "$1")
src=$(realpath "$2")
corpus=$3
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
export HOME=$T/home XDG_CONFIG_HOME=$T/home/.config XDG_DATA_HOME=$T/home/.local/share
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$HOME"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

"$korvelin" --convert-to pdf --outdir "$T/out" "$src/pdf_export.rtf" </dev/null 2>/dev/null || fail "export status $?"
pdf=$T/out/pdf_export.pdf
info=$(pdfinfo "$pdf")
grep -q '^Pages: *3$' <<<"$info" || fail "pages: $(grep Pages <<<"$info")"
sizes=$(pdfinfo -f 1 -l 3 "$pdf" | grep -E '^Page +[0-9]+ size' | sed 's/.*size: *//; s/ pts.*//')
[[ $sizes == $'612 x 792\n612 x 792\n842 x 595' ]] || fail "page sizes: $sizes"
text=$(pdftotext -layout "$pdf" - | tr -s ' \n' ' ')
for want in "The quick brown fox jumps over the lazy dog." "Printed text stays searchable." \
            "Second page of the letter section." "A landscape page in A4."; do
  grep -qF "$want" <<<"$text" || fail "text \"$want\" missing: $text"
done
[[ $(pdftotext -f 3 -l 3 "$pdf" - | tr -d '\f\n') == "A landscape page in A4." ]] || fail "page 3 text"
fonts=$(pdffonts "$pdf" | tail -n +3)
[[ -n $fonts ]] || fail "no fonts"
if awk '$(NF-4) != "yes" { bad = 1 } END { exit !bad }' <<<"$fonts"; then fail "fonts not embedded: $fonts"; fi
grep -q 'LiberationSerif' <<<"$fonts" || fail "Times New Roman is not Liberation Serif: $fonts"

# An unreadable source: status 1, and the PDF of an earlier run stays as it was.
printf 'not a document\0\1\2' >"$T/out/pdf_export.rtf"
cp "$pdf" "$T/before.pdf"
status=0
"$korvelin" --convert-to pdf --outdir "$T/out" "$T/out/pdf_export.rtf" </dev/null 2>"$T/err" || status=$?
[[ $status -eq 1 ]] || fail "unreadable source: status $status"
cmp -s "$pdf" "$T/before.pdf" || fail "the earlier PDF changed"

# A picture of a real document keeps its pixels.
image=$corpus/docs/docx/pandoc__docx__image.docx
if [[ -f $image ]]; then
  "$korvelin" --convert-to pdf --outdir "$T/out" "$image" </dev/null 2>/dev/null || fail "image export"
  pdfimages -list "$T/out/pandoc__docx__image.pdf" | grep -qE '^ +1 +0 +image +485 +411 ' ||
    fail "picture: $(pdfimages -list "$T/out/pandoc__docx__image.pdf" | tail -n +3)"
fi
# A long real document: as many PDF pages as the program lays out.
big=$corpus/big/manual8.docx
if [[ -f $big ]]; then
  "$korvelin" --convert-to pdf --outdir "$T/out" "$big" </dev/null 2>/dev/null || fail "manual8 export"
  laid=$("$korvelin" --statistics "$big" 2>/dev/null | sed -n 's/^Pages: //p' | tr -d ' ')
  printed=$(pdfinfo "$T/out/manual8.pdf" | sed -n 's/^Pages: *//p')
  [[ -n $laid && $laid == "$printed" ]] || fail "manual8: $printed PDF pages, $laid laid out"
fi
[[ $failures -eq 0 ]] || exit 1
echo "pdf export: all cases pass"
