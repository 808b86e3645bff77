#!/usr/bin/env bash
# The command line as users type it: help, wrong arguments, unreadable files.
#   command-line.sh KORVELIN
# Standard input is a pipe that never ends and there is no display: a command
# that waits for input or starts a window runs into the timeout.
set -euo pipefail
korvelin=$(realpath "$1")
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
export HOME=$T/home XDG_CONFIG_HOME=$T/home/.config XDG_DATA_HOME=$T/home/.local/share
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
mkdir -p "$HOME" "$T/in"
mkfifo "$T/never"
exec 3<>"$T/never"
printf '{\\rtf1 Hello\\par}' >"$T/in/good.rtf"
printf 'plain' >"$T/in/b.txt"
failures=0

# case STATUS TEXT ARG...: exits with STATUS and prints TEXT (stdout or stderr).
case_() {
  local want=$1 text=$2 status=0
  shift 2
  (cd "$T" && timeout 20 "$korvelin" "$@" <&3 >"$T/log" 2>&1) || status=$?
  if [[ $status -ne $want ]] || { [[ -n $text ]] && ! grep -qF -- "$text" "$T/log"; }; then
    echo "FAIL: korvelin $*: status $status (want $want), output:" >&2
    head -5 "$T/log" >&2
    failures=$((failures + 1))
  fi
}

case_ 0 "--convert-to FORMAT" --help
case_ 0 "--statistics FILE" -h
case_ 0 "-Print" --help
case_ 0 "docx" --help
case_ 0 "pdf" --help
case_ 0 "Korvelin" --version
case_ 2 "unknown option --no-such-option" --no-such-option
case_ 2 "unknown option --no-such-option" --no-such-option in/good.rtf
case_ 2 "--convert-to: missing FORMAT" --convert-to
case_ 2 "--convert-to: missing FILE" --convert-to txt
case_ 2 "--convert-to: unknown format \"xyz\"" --convert-to xyz in/good.rtf
case_ 2 "--convert-to: --outdir needs DIR" --convert-to txt in/good.rtf --outdir
case_ 2 "--convert-to: unknown option --bogus" --convert-to txt --bogus in/good.rtf
case_ 2 "--convert-to: cannot be combined with --statistics" --convert-to txt --statistics in/good.rtf
case_ 2 "--statistics: missing FILE" --statistics
case_ 2 "--outdir is an option of --convert-to" --outdir out in/good.rtf
case_ 2 "Usage: korvelin --convert-to FORMAT [--outdir DIR]" --convert-to
# A file that cannot be read: its message and status 1, the others converted.
case_ 1 "Cannot open file \"missing.rtf\"." --convert-to txt --outdir out in/good.rtf missing.rtf in/b.txt
[[ -f $T/out/good.txt && -f $T/out/b.txt ]] || { echo "FAIL: the readable files were not converted" >&2; failures=$((failures + 1)); }
case_ 0 "" --convert-to=txt --outdir=out2 -- in/good.rtf
[[ $(cat "$T/out2/good.txt") == Hello* ]] || { echo "FAIL: --convert-to=txt --outdir=out2" >&2; failures=$((failures + 1)); }

# Fields the file stored no result for are computed, never shown as "?".
printf '{\\rtf1 File {\\field{\\*\\fldinst FILENAME}{\\fldrslt }}.\\par}' >"$T/in/fields.rtf"
case_ 0 "" --convert-to txt --outdir out3 in/fields.rtf
grep -qx 'File fields.rtf.' "$T/out3/fields.txt" || { echo "FAIL: fields without a result: $(cat "$T/out3/fields.txt")" >&2; failures=$((failures + 1)); }

# Page fields count the pages the conversion lays out.
printf '{\\rtf1 P {\\field{\\*\\fldinst PAGE}{\\fldrslt }}/{\\field{\\*\\fldinst NUMPAGES}{\\fldrslt }}\\par\\page Q {\\field{\\*\\fldinst PAGE}{\\fldrslt }}\\par}' >"$T/in/pages.rtf"
case_ 0 "" --convert-to txt --outdir out4 in/pages.rtf
[[ "$(tr -d '\r' <"$T/out4/pages.txt")" == $'P 1/2\n\fQ 2'* ]] || { echo "FAIL: page fields: $(cat "$T/out4/pages.txt")" >&2; failures=$((failures + 1)); }

# The calculator over the main text, and its error with a non-zero status.
printf '{\\rtf1 2*-3 + (1+2)(3+4)\\par}' >"$T/in/calc.rtf"
printf '{\\rtf1 $12.50 + $7.50\\par 1\\par}' >"$T/in/money.rtf"
printf '{\\rtf1 1/0\\par}' >"$T/in/zero.rtf"
case_ 0 "15" --calculate in/calc.rtf
case_ 0 '$21.00' --calculate in/money.rtf
case_ 1 "Calculation error: division by zero." --calculate in/zero.rtf
case_ 2 "--calculate: missing FILE" --calculate
# Find and Replace All through the engine.
printf '{\\rtf1 The theme of the day\\par the end\\par}' >"$T/in/find.rtf"
case_ 0 "find.rtf: 3" --find the --whole-words in/find.rtf
case_ 0 "find.rtf: 4" --find the in/find.rtf
case_ 0 "find.rtf: 1" --find The --match-case --whole-words in/find.rtf
case_ 0 "find.rtf: 3" --find the --whole-words --replace THE in/find.rtf

[[ $failures -eq 0 ]] || exit 1
echo "command line: all cases pass"
