#!/usr/bin/env bash
# The DOC reader on the corpus of real documents, through the program:
#   corpus.sh KORVELIN CORPUS_DIR MIN_SHARE
# - every DOC converts to text or fails with a message (encrypted ones), without
#   a crash or hang;
# - the share of files whose text matches the reference (compare.py >= 0.98)
#   is at least MIN_SHARE;
# - every file cut at 10 points opens or fails with a message.
set -euo pipefail
korvelin=$1
corpus=$2
min_share=$3
source "$(dirname "$0")/../corpus-common.sh"
docs=("$corpus"/docs/doc/*.doc)
[[ ${#docs[@]} -gt 0 ]] || { echo "no corpus at $corpus: skipped"; exit 0; }

convert txt --outdir "$T/txt" "${docs[@]}"
converted=$(ls "$T/txt" | wc -l)
failed=$(grep -c '^korvelin: cannot convert' "$T/stderr" || true)
[[ $((converted + failed)) -eq ${#docs[@]} ]] || fail "${#docs[@]} files: $converted converted, $failed failed with a message"

check_text doc
check_cuts doc 10 "${docs[@]}"

# DOC -> DOC -> DOC keeps the text, and every file written is a sound compound file.
ok=()
for d in "${docs[@]}"; do
  [[ -f "$T/txt/$(basename "${d%.doc}").txt" ]] && ok+=("$d")
done
convert doc --outdir "$T/a" "${ok[@]}"
convert doc --outdir "$T/b" "$T"/a/*.doc
convert txt --outdir "$T/ta" "$T"/a/*.doc
convert txt --outdir "$T/tb" "$T"/b/*.doc
[[ $(ls "$T/a" | wc -l) -eq ${#ok[@]} ]] || fail "$(ls "$T/a" | wc -l) of ${#ok[@]} files written as DOC"
diff -rq "$T/ta" "$T/tb" >/dev/null || fail "text changed when written as DOC again: $(diff -rq "$T/ta" "$T/tb" | head -3)"
echo "doc: ${#ok[@]} files written twice, text kept"
if /usr/bin/python3 -c "import olefile" 2>/dev/null; then
  /usr/bin/python3 - "$T"/a/*.doc <<'PY'
import sys, olefile
bad = []
for path in sys.argv[1:]:
    try:
        with olefile.OleFileIO(path, raise_defects=olefile.DEFECT_INCORRECT) as ole:
            for name in ("WordDocument", "1Table"):
                ole.openstream(name).read()
    except Exception as e:
        bad.append(f"{path}: {e}")
sys.exit("FAIL: " + "; ".join(bad[:3]) if bad else 0)
PY
  echo "olefile: every written file opens"
else
  echo "olefile: not installed, check skipped"
fi
