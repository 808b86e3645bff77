# Shared by the corpus checks of the readers and writers; sourced after
# `korvelin`, `corpus` and `min_share` are set. KORVELIN_CORPUS names another
# copy of the corpus; without one the check is skipped (status 77), or fails under CI.
# Saves sync every file they write: a memory file system keeps that quick.
T=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
shopt -s nullglob
corpus=${KORVELIN_CORPUS:-$corpus}
if [[ ! -d $corpus ]]; then
  [[ -z ${CI:-} ]] || fail "corpus not found at $corpus"
  echo "corpus not found at $corpus"
  exit 77
fi

# Runs the converter; a signal (crash) or a timeout fails the test.
convert() {
  local status=0
  timeout 300 "$korvelin" --convert-to "$@" 2>>"$T/stderr" || status=$?
  [[ $status -le 1 ]] || fail "korvelin --convert-to $1 ... ended with status $status"
}

# check_text KIND: the share of texts in $T/txt that match the references of
# the corpus folder text/KIND is at least min_share.
check_text() {
  local summary good total
  summary=$(python3 "$corpus/compare.py" --dir "$corpus/text/$1" "$T/txt" | tail -n 1 || true)
  read -r good _ total _ <<<"$summary"
  python3 -c "import sys; g, t, m = int('$good'), int('$total'), float('$min_share'); sys.exit(0 if g >= m * t else 1)" ||
    fail "text matches the reference for $summary (at least $min_share needed)"
  echo "text: $summary"
}

# check_cuts EXT POINTS FILE...: every file cut short at POINTS places opens or
# fails with a message.
check_cuts() {
  local ext=$1 points=$2
  shift 2
  mkdir -p "$T/cut"
  python3 - "$T/cut" "$ext" "$points" "$@" <<'PY'
import os, sys
folder, ext, points = sys.argv[1], sys.argv[2], int(sys.argv[3])
for path in sys.argv[4:]:
    data = open(path, "rb").read()
    stem = os.path.splitext(os.path.basename(path))[0]
    for k in range(1, points + 1):
        with open(os.path.join(folder, f"{stem}.{k}.{ext}"), "wb") as f:
            f.write(data[:len(data) * k // (points + 1)])
PY
  : >"$T/stderr"
  convert txt --outdir "$T/cutout" "$T"/cut/*."$ext"
  local cuts opened failed
  cuts=$(ls "$T/cut" | wc -l)
  opened=$(ls "$T/cutout" | wc -l)
  failed=$(grep -c '^korvelin: cannot convert' "$T/stderr" || true)
  [[ $((opened + failed)) -eq $cuts ]] || fail "$cuts cut files: $opened opened, $failed failed with a message"
  echo "cut: $cuts files, $opened opened, $failed failed with a message"
}
