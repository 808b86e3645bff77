#!/usr/bin/env bash
# Runs the real program with a temporary home and checks the settings it leaves.
#   settings.sh KORVELIN SCENARIO   (ini | missing-ini | registry)
set -euo pipefail
korvelin=$1
scenario=$2
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
export HOME=$T/home XDG_CONFIG_HOME=$T/home/.config XDG_DATA_HOME=$T/home/.local/share
export QT_QPA_PLATFORM=offscreen
unset XDG_DOCUMENTS_DIR
mkdir -p "$HOME"
root='\Software\Korvelin Word Processor\'

fail() { echo "FAIL: $*" >&2; exit 1; }
# The lines of group $2 (below the root) in file $1.
group() { awk -v g="[$root$2]" '$0 == g { on = 1; next } /^\[/ { on = 0 } on && NF' "$1"; }
# Group $2 of file $1 holds the line $3.
expect() { group "$1" "$2" | grep -qxF -- "$3" || { group "$1" "$2" >&2; fail "$1 [$2] lacks \"$3\""; }; }
run() { timeout 60 "$korvelin" "$@" 2>"$T/stderr" || fail "korvelin $* exited $? ($(cat "$T/stderr"))"; }

case $scenario in
  ini)
    run -dls -ssi -sfn "$T/k.ini" -sd
    expect "$T/k.ini" Internal "LastRunVer=10605009"
    expect "$T/k.ini" Internal "RunCount=1"
    expect "$T/k.ini" FontHistory "Count=1"
    expect "$T/k.ini" FontHistory "0=Arial||Times New Roman||Verdana"
    expect "$T/k.ini" Spellcheck "Flags2=496"
    for line in Collate=1 TwoSided=0 PrnDuplexInfoEx= BookletSize=2147483647 CutGrid=1; do
      expect "$T/k.ini" Print "$line"
    done
    # Hand-edited values out of range come back clamped.
    sed -i -e 's/^DocsToKeep=10$/DocsToKeep=99/' -e 's/^ZoomFactor=100$/ZoomFactor=5/' "$T/k.ini"
    grep -qx "DocsToKeep=99" "$T/k.ini" || fail "edit did not apply"
    run -lsi -ssi -sfn "$T/k.ini" -sd
    expect "$T/k.ini" Internal "RunCount=2"
    expect "$T/k.ini" General "DocsToKeep=30"
    expect "$T/k.ini" Preview "ZoomFactor=10"
    ;;
  missing-ini)
    run -lsi -sfn "$T/missing.ini" -sd
    grep -qxF "Cannot open file \"$T/missing.ini\"." "$T/stderr" || fail "no message on stderr: $(cat "$T/stderr")"
    [[ ! -e $T/missing.ini ]] || fail "missing.ini was written"
    run -lsi -ssi -sfn "$T/missing.ini" -sd
    [[ ! -e $T/missing.ini ]] || fail "missing.ini was written by -ssi"
    ;;
  registry)
    reg=$XDG_CONFIG_HOME/Korvelin/registry.ini
    run -sd
    [[ -f $reg ]] || fail "no registry file"
    expect "$reg" Internal "RunCount=1"
    printf '\n[\\Software\\Other\\App]\nKeep=me\n' >>"$reg"
    sed -i 's/^\(\[.*\\Internal\]\)$/\1\nUnrelated=still here/' "$reg"
    run -sd
    expect "$reg" Internal "RunCount=2"
    expect "$reg" Internal "Unrelated=still here"
    grep -qxF 'Keep=me' "$reg" || fail "unrelated group lost"
    [[ -z $(find "$XDG_CONFIG_HOME/Korvelin" -name '.*') ]] || fail "temporary file left behind"
    ;;
  *) fail "unknown scenario $scenario" ;;
esac
echo "ok: $scenario"
