#!/usr/bin/env bash
# The search engine on a large real document: the whole-word and plain counts
# of "the" in the main text equal an independent count over the text the
# program writes with --convert-to txt.
#   find-corpus.sh KORVELIN CORPUS
set -euo pipefail
korvelin=$(realpath "$1")
corpus=$2
source "$(dirname "$0")/../formats/corpus-common.sh"
file=$corpus/big/manual8.rtf
[[ -f $file ]] || fail "missing $file"
export QT_QPA_PLATFORM=offscreen
timeout 300 "$korvelin" --convert-to txt --outdir "$T" "$file" 2>/dev/null
for mode in whole plain; do
  args=(--main-text)
  [[ $mode == whole ]] && args+=(--whole-words)
  got=$(timeout 120 "$korvelin" --find the "${args[@]}" "$file" 2>/dev/null | sed 's/.*: //')
  want=$(python3 - "$T/manual8.txt" "$mode" <<'PY'
import re, sys
text = open(sys.argv[1], encoding="utf-8-sig").read()
# Word characters: everything but space, punctuation (bar & ' `) and the
# typographic quotes, dashes and symbols that separate words.
sep = r"\s!-%(-/:-@\[-^_{-~\u20ac\u201a\u201e\u2026\u201c\u201d\u2122\u00a9\u00ab\u00ae\u00bb\u2013\u2014\u00a0"
pat = "the" if sys.argv[2] == "plain" else rf"(?<![^{sep}])the(?![^{sep}])"
print(len(re.findall(pat, text, re.I)))
PY
)
  [[ $got == "$want" ]] || fail "\"the\" ($mode): the engine counts $got, the text $want"
done
echo "find corpus: counts agree"
