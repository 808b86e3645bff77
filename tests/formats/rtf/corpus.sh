#!/usr/bin/env bash
# The RTF reader and writer on the corpus of real documents, through the program:
#   corpus.sh KORVELIN CORPUS_DIR MIN_SHARE
# - every RTF converts to text without a crash or hang;
# - the share of files whose text matches the reference (compare.py >= 0.98)
#   is at least MIN_SHARE;
# - RTF -> RTF -> RTF: the second and third files are the same apart from the
#   times of the information group;
# - every file cut at 10 points opens or fails with a message.
set -euo pipefail
korvelin=$1
corpus=$2
min_share=$3
# Saves sync every file they write: a memory file system keeps that quick.
T=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
shopt -s nullglob
docs=("$corpus"/docs/rtf/*.rtf)
[[ ${#docs[@]} -gt 0 ]] || { echo "no corpus at $corpus: skipped"; exit 0; }

# Runs the converter; a signal (crash) or a timeout fails the test.
convert() {
  local status=0
  timeout 300 "$korvelin" --convert-to "$@" 2>>"$T/stderr" || status=$?
  [[ $status -le 1 ]] || fail "korvelin --convert-to $1 ... ended with status $status"
}

convert txt --outdir "$T/txt" "${docs[@]}"
python3 - "$T/txt" "${docs[@]}" <<'PY'
import os, sys
missing = [p for p in sys.argv[2:]
           if not os.path.exists(os.path.join(sys.argv[1], os.path.basename(p)[:-4] + ".txt"))]
sys.exit("FAIL: not converted: " + " ".join(missing) if missing else 0)
PY

summary=$(python3 "$corpus/compare.py" --dir "$corpus/text/rtf" "$T/txt" | tail -n 1 || true)
read -r good _ total _ <<<"$summary"
python3 -c "import sys; g, t, m = int('$good'), int('$total'), float('$min_share'); sys.exit(0 if g >= m * t else 1)" ||
  fail "text matches the reference for $summary (at least $min_share needed)"
echo "text: $summary"

convert rtf --outdir "$T/a" "${docs[@]}"
convert rtf --outdir "$T/b" "$T"/a/*.rtf
convert rtf --outdir "$T/c" "$T"/b/*.rtf
python3 - "$T/b" "$T/c" "${#docs[@]}" <<'PY'
import os, re, sys
times = re.compile(rb"\{\\(creatim|revtim|printim)[^}]*\}")
names = sorted(os.listdir(sys.argv[1]))
if len(names) != int(sys.argv[3]):
    sys.exit(f"FAIL: {len(names)} of {sys.argv[3]} files written")
def body(folder, name):
    with open(os.path.join(folder, name), "rb") as f:
        return times.sub(b"", f.read())
changed = [n for n in names if body(sys.argv[1], n) != body(sys.argv[2], n)]
sys.exit("FAIL: changed when written again: " + " ".join(changed) if changed else 0)
PY
echo "rtf: ${#docs[@]} files stable"

mkdir -p "$T/cut"
python3 - "$T/cut" "${docs[@]}" <<'PY'
import os, sys
for path in sys.argv[2:]:
    data = open(path, "rb").read()
    stem = os.path.basename(path)[:-4]
    for k in range(1, 11):
        with open(os.path.join(sys.argv[1], f"{stem}.{k}.rtf"), "wb") as f:
            f.write(data[:len(data) * k // 11])
PY
: >"$T/stderr"
convert txt --outdir "$T/cutout" "$T"/cut/*.rtf
cuts=$(ls "$T/cut" | wc -l)
opened=$(ls "$T/cutout" | wc -l)
failed=$(grep -c '^korvelin: cannot convert' "$T/stderr" || true)
[[ $((opened + failed)) -eq $cuts ]] || fail "$cuts cut files: $opened opened, $failed failed with a message"
echo "cut: $cuts files, $opened opened, $failed failed with a message"
