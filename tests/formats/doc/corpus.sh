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
