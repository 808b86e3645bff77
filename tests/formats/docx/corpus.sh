#!/usr/bin/env bash
# The DOCX reader and writer on the corpus of real documents, through the program:
#   corpus.sh KORVELIN CORPUS_DIR MIN_SHARE
# - every DOCX converts to text without a crash or hang;
# - the share of files whose text matches the reference (compare.py >= 0.98)
#   is at least MIN_SHARE;
# - DOCX -> DOCX -> DOCX keeps the text of the original;
# - every part we write is well-formed XML and every package lists with unzip -t;
# - every file cut at 6 points opens or fails with a message.
set -euo pipefail
korvelin=$1
corpus=$2
min_share=$3
T=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
shopt -s nullglob
docs=("$corpus"/docs/docx/*.docx "$corpus"/docs/docx/*.dotx)
[[ ${#docs[@]} -gt 0 ]] || { echo "no corpus at $corpus: skipped"; exit 0; }

# Runs the converter; a signal (crash) or a timeout fails the test.
convert() {
  local status=0
  timeout 300 "$korvelin" --convert-to "$@" 2>>"$T/stderr" || status=$?
  [[ $status -le 1 ]] || fail "korvelin --convert-to $1 ... ended with status $status"
}

convert txt --outdir "$T/txt" "${docs[@]}"
summary=$(python3 "$corpus/compare.py" --dir "$corpus/text/docx" "$T/txt" | tail -n 1 || true)
read -r good _ total _ <<<"$summary"
python3 -c "import sys; g, t, m = int('$good'), int('$total'), float('$min_share'); sys.exit(0 if g >= m * t else 1)" ||
  fail "text matches the reference for $summary (at least $min_share needed)"
echo "text: $summary"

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

mkdir -p "$T/cut"
python3 - "$T/cut" "${docs[@]}" <<'PY'
import os, sys
for path in sys.argv[2:]:
    data = open(path, "rb").read()
    stem = os.path.splitext(os.path.basename(path))[0]
    for k in range(1, 7):
        with open(os.path.join(sys.argv[1], f"{stem}.{k}.docx"), "wb") as f:
            f.write(data[:len(data) * k // 7])
PY
: >"$T/stderr"
convert txt --outdir "$T/cutout" "$T"/cut/*.docx
cuts=$(ls "$T/cut" | wc -l)
opened=$(ls "$T/cutout" | wc -l)
failed=$(grep -c '^korvelin: cannot convert' "$T/stderr" || true)
[[ $((opened + failed)) -eq $cuts ]] || fail "$cuts cut files: $opened opened, $failed failed with a message"
echo "cut: $cuts files, $opened opened, $failed failed with a message"
