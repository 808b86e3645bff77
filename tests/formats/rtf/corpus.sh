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
source "$(dirname "$0")/../corpus-common.sh"
docs=("$corpus"/docs/rtf/*.rtf)
[[ ${#docs[@]} -gt 0 ]] || fail "no documents in $corpus/docs"

convert txt --outdir "$T/txt" "${docs[@]}"
python3 - "$T/txt" "${docs[@]}" <<'PY'
import os, sys
missing = [p for p in sys.argv[2:]
           if not os.path.exists(os.path.join(sys.argv[1], os.path.basename(p)[:-4] + ".txt"))]
sys.exit("FAIL: not converted: " + " ".join(missing) if missing else 0)
PY

check_text rtf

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

check_cuts rtf 10 "${docs[@]}"
