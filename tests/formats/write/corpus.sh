#!/usr/bin/env bash
# The Write reader on the corpus of real documents, through the program:
#   corpus.sh KORVELIN CORPUS_DIR MIN_SHARE
# - every Write file converts to text without a crash or hang, and matches its
#   reference (compare.py >= 0.98) for at least MIN_SHARE of the files;
# - every file cut at 6 points opens or fails with a message.
set -euo pipefail
korvelin=$1
corpus=$2
min_share=$3
source "$(dirname "$0")/../corpus-common.sh"
docs=("$corpus"/docs/wri/*.wri)
[[ ${#docs[@]} -gt 0 ]] || { echo "no corpus at $corpus: skipped"; exit 0; }

convert txt --outdir "$T/txt" "${docs[@]}"
check_text wri
check_cuts wri 6 "${docs[@]}"
