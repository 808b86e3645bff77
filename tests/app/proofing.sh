#!/usr/bin/env bash
# Spellchecking and hyphenation from the command line, as users run them.
set -euo pipefail
korvelin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/.config XDG_DATA_HOME=$work/.local/share QT_QPA_PLATFORM=offscreen
fail() { echo "FAIL: $*"; exit 1; }

printf 'Teh cat sat on the the mat.\nMCMXC passes, MMDI not; book(s) are fine.\n' > "$work/a.txt"
out=$("$korvelin" --spellcheck "$work/a.txt")
echo "$out"
[[ $(sed -n 1p <<<"$out") == $'1:1\tTeh\tThe,'* ]] || fail "Teh first suggests The"
grep -qP '^1:20\tthe\t$' <<<"$out" || fail "doubled the"
grep -qP '^2:15\tMMDI\t' <<<"$out" || fail "MMDI"
[[ $(wc -l <<<"$out") -eq 3 ]] || fail "three reports"

out=$("$korvelin" --hyphenate 1033 combination cat)
[[ "$out" == $'com-bi-na-tion\ncat' ]] || fail "hyphenate: $out"
out=$("$korvelin" --hyphenate 1031 Silbentrennung)
[[ "$out" == "Sil-ben-tren-nung" ]] || fail "German hyphenation: $out"
# Each language checks with its own dictionary.
printf '{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\lang1031 Die Stra\\'"'"'dfe ist sch\\'"'"'f6n. Das Fahrad.\\par\\lang1036 Le chat est tr\\'"'"'e8s mignon, le chein non.\\par}' > "$work/m.rtf"
out=$("$korvelin" --spellcheck "$work/m.rtf")
[[ "$out" == $'1:27\tFahrad\tFahrrad'*$'\n2:29\tchein\tchien'* ]] || fail "languages: $out"

# A narrow column of long words: automatic hyphenation takes fewer lines.
text='Characteristically, international organizations institutionalize interdisciplinary communication, notwithstanding considerable administrative responsibilities and extraordinary complications. '
for on in 0 1; do
  printf '{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\paperw3200\\margl300\\margr300\\hyphauto%s\\deflang1033 \\f0\\fs24\\lang1033 %s%s%s\\par}' \
    "$on" "$text" "$text" "$text" > "$work/h$on.rtf"
done
l0=$("$korvelin" --statistics "$work/h0.rtf" | sed -n 's/^Lines: //p')
l1=$("$korvelin" --statistics "$work/h1.rtf" | sed -n 's/^Lines: //p')
echo "lines without hyphenation $l0, with $l1"
(( l1 < l0 )) || fail "hyphauto lines $l1 !< $l0"
# Typing with autocorrect: pairs, case, sentence capitals, ordinals and superscript tails.
"$korvelin" --type-into "$work/typed.rtf" "Now (c) teh TEH end. the approx. the 21st 21th cm3 " --language 1033
"$korvelin" --convert-to txt --outdir "$work" "$work/typed.rtf"
typed=$(cat "$work/typed.txt")
[[ "$typed" == "Now © the THE end. The approx. the 21st 21th cm3"* ]] || fail "typed: $typed"
grep -q '21{\\super st} 21th cm{\\super 3}' "$work/typed.rtf" || fail "superscripts"
echo OK
