#!/usr/bin/env bash
# The DOCX reader and writer on the corpus of real documents, through the program:
#   corpus.sh KORVELIN CORPUS_DIR MIN_SHARE
# - every DOCX converts to text without a crash or hang;
# - the share of files whose text matches the reference (compare.py >= 0.98)
#   is at least MIN_SHARE;
# - DOCX -> DOCX -> DOCX keeps the text of the original;
# - every part we write is well-formed XML and every package lists with unzip -t;
# - every file cut at 6 points opens or fails with a message;
# - RTF -> DOCX -> RTF keeps the text of each corpus RTF.
set -euo pipefail
korvelin=$1
corpus=$2
min_share=$3
source "$(dirname "$0")/../corpus-common.sh"
docs=("$corpus"/docs/docx/*.docx "$corpus"/docs/docx/*.dotx)
[[ ${#docs[@]} -gt 0 ]] || fail "no documents in $corpus/docs"

convert txt --outdir "$T/txt" "${docs[@]}"
check_text docx

convert docx --outdir "$T/a" "${docs[@]}"
convert docx --outdir "$T/b" "$T"/a/*.docx
convert docx --outdir "$T/c" "$T"/b/*.docx
convert txt --outdir "$T/ctxt" "$T"/c/*.docx
written=$(ls "$T/a" | wc -l)
opened=$(ls "$T/txt" | wc -l)
[[ $written -eq $opened ]] || fail "$opened documents open but $written were written as DOCX"
for f in "$T"/txt/*.txt; do
  cmp -s "$f" "$T/ctxt/$(basename "$f")" || fail "text changed by DOCX -> DOCX -> DOCX: $(basename "$f")"
done
echo "docx: $written files keep their text"

# unzip expands a quoted wildcard itself: one run lists every package.
unzip -tqq "$T/a/*.docx" >/dev/null || fail "unzip -t rejects a package we wrote"
python3 - "$T/a" "$T/x" <<'PY'
import os, sys, zipfile
for name in os.listdir(sys.argv[1]):
    zipfile.ZipFile(os.path.join(sys.argv[1], name)).extractall(os.path.join(sys.argv[2], name))
PY
find "$T/x" \( -name '*.xml' -o -name '*.rels' \) -print0 | xargs -0 xmllint --noout ||
  fail "a part we wrote is not well-formed"
echo "parts: $(find "$T/x" \( -name '*.xml' -o -name '*.rels' \) | wc -l) well-formed"

check_cuts docx 6 "${docs[@]}"

# RTF -> DOCX -> RTF.
rtfs=("$corpus"/docs/rtf/*.rtf)
[[ ${#rtfs[@]} -gt 0 ]] || exit 0
convert txt --outdir "$T/rtxt" "${rtfs[@]}"
convert docx --outdir "$T/rd" "${rtfs[@]}"
convert rtf --outdir "$T/rr" "$T"/rd/*.docx
convert txt --outdir "$T/rrtxt" "$T"/rr/*.rtf
for f in "$T"/rtxt/*.txt; do
  cmp -s "$f" "$T/rrtxt/$(basename "$f")" || fail "text changed by RTF -> DOCX -> RTF: $(basename "$f")"
done
echo "rtf: $(ls "$T/rtxt" | wc -l) files keep their text through DOCX"
