#!/usr/bin/env bash
# The ODT reader on the corpus of real documents, through the program:
#   corpus.sh KORVELIN CORPUS_DIR MIN_SHARE
# - every ODT converts to text without a crash or hang;
# - the share of files whose text matches the reference (compare.py >= 0.98)
#   is at least MIN_SHARE;
# - every file cut at 6 points opens or fails with a message.
set -euo pipefail
korvelin=$1
corpus=$2
min_share=$3
source "$(dirname "$0")/../corpus-common.sh"
docs=("$corpus"/docs/odt/*.odt)
[[ ${#docs[@]} -gt 0 ]] || { echo "no corpus at $corpus: skipped"; exit 0; }

convert txt --outdir "$T/txt" "${docs[@]}"
check_text odt
check_cuts odt 6 "${docs[@]}"
