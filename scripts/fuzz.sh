#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan, every report fatal) and runs each:
#   scripts/fuzz.sh [TARGET...] [--seconds N]
# TARGET is a name of fuzz/ (rtf_reader or fuzz_rtf_reader); none: every target.
# Targets that read documents are seeded from the shared corpus ($KORVELIN_CORPUS or
# ../shared/corpus), the others from fuzz/seeds/TARGET. Prints per target the executions and
# whether anything was found; exits non-zero on any finding (crash, report, leak, timeout,
# memory limit). Findings are kept in $KORVELIN_FUZZ_OUT (default fuzz-build/findings).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=60
targets=()
while [[ $# -gt 0 ]]; do
  case $1 in
    --seconds) seconds=${2:?--seconds needs N}; shift 2 ;;
    --seconds=*) seconds=${1#--seconds=}; shift ;;
    -h|--help) sed -n '2,8p' "$0"; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) targets+=("${1#fuzz_}"); shift ;;
  esac
done
[[ $seconds =~ ^[0-9]+$ && $seconds -gt 0 ]] || { echo "fuzz.sh: --seconds needs a positive number" >&2; exit 2; }
build=${KORVELIN_FUZZ_BUILD_DIR:-$top/fuzz-build}
corpus=${KORVELIN_CORPUS:-$top/../shared/corpus}
out=${KORVELIN_FUZZ_OUT:-$build/findings}
jobs=${KORVELIN_JOBS:-2}

if [[ ${#targets[@]} -eq 0 ]]; then
  for f in "$top"/fuzz/*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
for t in "${targets[@]}"; do
  [[ -f $top/fuzz/$t.cpp ]] || { echo "fuzz.sh: no fuzz target $t (fuzz/$t.cpp)" >&2; exit 2; }
done

if [[ ! -f $build/build.ninja ]]; then
  CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKORVELIN_FUZZ=ON -DKORVELIN_GUI=OFF -DKORVELIN_TESTS=OFF -DKORVELIN_BENCH=OFF >/dev/null
fi
cmake --build "$build" --parallel "$jobs" --target "${targets[@]/#/fuzz_}" | grep -E 'error|FAILED' || true
for t in "${targets[@]}"; do
  [[ -x $build/fuzz/fuzz_$t ]] || { echo "fuzz.sh: fuzz_$t did not build" >&2; exit 1; }
done

# The corpus folders of the targets that read documents (by the target's name).
corpus_folders() {
  case $1 in
    rtf*) echo rtf ;;
    docx*) echo docx ;;
    doc_*|doc) echo doc ;;
    odt*) echo odt ;;
    write*|wri*) echo wri ;;
    epub*) echo epub ;;
    zip*) echo docx odt epub ;;
    *) ;;
  esac
}

# Seeds the work folder $2 of target $1.
seed() {
  local t=$1 dir=$2 kinds
  [[ -d $top/fuzz/seeds/$t ]] && cp "$top/fuzz/seeds/$t"/* "$dir"/ 2>/dev/null || true
  kinds=$(corpus_folders "$t")
  if [[ -n $kinds && ! -d $corpus/docs ]]; then
    echo "$t: corpus not found at $corpus, seeded from fuzz/seeds only"
  fi
  for k in $kinds; do
    [[ -d $corpus/docs/$k ]] && find "$corpus/docs/$k" -maxdepth 1 -type f -size -2M -exec cp {} "$dir"/ \;
  done
  # Parts and pictures as documents carry them, taken out of the corpus packages.
  case $t in
    xml*|jpeg*|picture*)
      [[ -d $corpus/docs ]] && python3 - "$corpus/docs" "$dir" "$t" <<'PY' || true
import os, sys, zipfile
docs, dest, target = sys.argv[1:4]
want = (".xml", ".rels") if target.startswith("xml") else (".jpeg", ".jpg", ".png", ".gif", ".bmp", ".wmf", ".emf")
if target.startswith("jpeg"): want = (".jpeg", ".jpg")
n = 0
for kind in ("docx", "odt", "epub"):
    folder = os.path.join(docs, kind)
    if not os.path.isdir(folder): continue
    for name in sorted(os.listdir(folder)):
        try:
            with zipfile.ZipFile(os.path.join(folder, name)) as z:
                for m in z.infolist():
                    if m.filename.lower().endswith(want) and m.file_size <= 256 * 1024 and n < 400:
                        with open(os.path.join(dest, "%d-%s" % (n, os.path.basename(m.filename))), "wb") as f:
                            f.write(z.read(m))
                        n += 1
        except Exception:
            pass
PY
      ;;
  esac
}

mkdir -p "$out"
found=0
printf '%-16s %12s %8s  %s\n' target executions seconds result
for t in "${targets[@]}"; do
  rm -f "$out/$t"-*
  work=$(mktemp -d)
  seed "$t" "$work"
  log=$out/$t.log
  status=0
  (cd "$out" && "$build/fuzz/fuzz_$t" "$work" -rss_limit_mb=2048 -timeout=25 -max_total_time="$seconds" \
     -print_final_stats=1 -artifact_prefix="$out/$t-" >"$log" 2>&1) || status=$?
  rm -rf "$work"
  # A run stopped by a finding may print no statistics: the figures stay "?".
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1 || true)
  took=$(grep -o 'Done [0-9]* runs in [0-9]* second' "$log" | grep -o 'in [0-9]*' | grep -o '[0-9]*' | tail -1 || true)
  artifacts=$(ls "$out" | grep -E "^$t-(crash|leak|timeout|oom)-" || true)
  # Inputs slower than 10 s are kept for a look but are no finding: on a busy
  # machine they are the machine's; the per-input timeout catches real hangs.
  slow=$(ls "$out" | grep -E "^$t-slow-unit-" || true)
  if [[ $status -ne 0 || -n $artifacts ]] || grep -qE 'runtime error:|ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)' "$log"; then
    found=1
    printf '%-16s %12s %8s  FOUND (status %d): %s; see %s\n' "$t" "${execs:-?}" "${took:-?}" "$status" \
      "$(echo $artifacts | tr '\n' ' ')" "$log"
    grep -m 3 -E 'runtime error:|ERROR:|SUMMARY' "$log" | sed 's/^/    /' || true
  else
    printf '%-16s %12s %8s  nothing found\n' "$t" "${execs:-?}" "${took:-$seconds}"
  fi
  [[ -z $slow ]] || echo "    slow inputs kept: $(echo $slow | tr '\n' ' ')"
done
exit $found
