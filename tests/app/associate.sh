#!/usr/bin/env bash
# The "Associate" switch in a private home: the user's defaults name the
# program's desktop entry, which is written (and valid) when none is installed.
# Usage: associate.sh PROGRAM
set -uo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/.config XDG_DATA_HOME=$work/.local/share XDG_DATA_DIRS=$work/none
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION
fail=0
check() {  # description, then a command that must succeed
  local what=$1
  shift
  if ! "$@"; then
    echo "FAILED: $what"
    fail=1
  fi
}
is_ours() { [[ "$(xdg-mime query default "$1")" == korvelin.desktop ]]; }
editor() { [[ "$(xdg-mime query default text/plain)" == editor.desktop ]]; }
# The user's text editor opens plain text.
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME/applications"
printf '[Desktop Entry]\nType=Application\nName=Editor\nExec=true %%F\nMimeType=text/plain;\n' \
  >"$XDG_DATA_HOME/applications/editor.desktop"
printf '[Default Applications]\ntext/plain=editor.desktop\n' >"$XDG_CONFIG_HOME/mimeapps.list"

rm -f "$XDG_DATA_HOME/applications/korvelin.desktop"
"$program" -assoc; check "the switch without a value succeeds" test $? -eq 0
check "RTF is ours" is_ours application/rtf
check "projects are ours" is_ours application/x-korvelin-project
check "plain text is left alone" editor
check "the written desktop entry is valid" desktop-file-validate "$XDG_DATA_HOME/applications/korvelin.desktop"
"$program" -Associate txt; check "a named type succeeds" test $? -eq 0
check "plain text is ours when named" is_ours text/plain
"$program" -assoc rtf_exe 2>"$work/err"; check "an unknown type is a usage error" test $? -eq 2
check "the message names the type" grep -q '"exe"' "$work/err"
exit $fail
