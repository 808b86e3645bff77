#!/usr/bin/env bash
# The headless commands of the command manager as users run them:
#   cli.sh KORVELIN
set -u
k=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/.config XDG_DATA_HOME=$work/.local/share QT_QPA_PLATFORM=offscreen
fail=0
check() {  # description, then a command that must succeed
  local what=$1
  shift
  if ! "$@"; then
    echo "FAILED: $what"
    fail=1
  fi
}

keys=$("$k" -dls --hot-keys)
check "164 assigned keys" test "$(printf '%s\n' "$keys" | wc -l)" -eq 164
check "Ctrl+B is Bold" grep -qxP 'Ctrl\+B\tBold' <<<"$keys"
check "Ctrl+K, Y deletes the line" grep -qxP 'Ctrl\+K, Y\tDelete current line' <<<"$keys"

# An override giving Copy (3340) no keys.
printf '[\\Software\\Korvelin Word Processor\\HotKeyOverridesEx]\nCount=1\n0=0c0d000000000000\n' >"$work/ov.ini"
keys=$("$k" -lsi -sfn "$work/ov.ini" --hot-keys)
check "override drops Ctrl+C" bash -c "! grep -qP '^Ctrl\+C\t' <<<\"\$0\"" "$keys"
check "override drops Ctrl+Ins" bash -c "! grep -qP '^Ctrl\+Ins\t' <<<\"\$0\"" "$keys"
check "162 keys left" test "$(printf '%s\n' "$keys" | wc -l)" -eq 162

# Garbage settings never crash.
head -c 4000 /dev/urandom >"$work/garbage.ini"
printf '[\\Software\\Korvelin Word Processor\\HotKeyOverridesEx]\nCount=99999999\n0=ffffffff7fffffff0c\n' >>"$work/garbage.ini"
check "garbage settings" bash -c "'$k' -lsi -sfn '$work/garbage.ini' --hot-keys >/dev/null"
check "garbage menu" bash -c "'$k' -lsi -sfn '$work/garbage.ini' --menu >/dev/null"

menu=$("$k" -dls --menu)
check "menu starts with File" test "$(head -1 <<<"$menu")" = "$(printf '&File\t0')"
check "menu holds Exit" grep -qxP '  E&xit\t360' <<<"$menu"
printf '[\\Software\\Korvelin Word Processor\\Internal\\Menus\\MainMenu]\nCount=1\n0=05264d696e6500000000fe044578697468010000ff\n' >"$work/menu.ini"
check "stored menu replaces MAIN" test "$("$k" -lsi -sfn "$work/menu.ini" --menu)" = "$(printf '&Mine\t0\n  Exit\t360')"
check "named menu" grep -qxP 'Uppercase\t3980' <<<"$("$k" --menu CASE)"
check "unknown menu fails" bash -c "! '$k' --menu NOSUCH 2>/dev/null"

printf '{\\rtf1\\ansi hello world\\par}' >"$work/t.rtf"
check "execute bold" "$k" --convert-to rtf --outdir "$work/out" --execute 3740,12120 "$work/t.rtf"
check "the text is bold" grep -q '\\b hello world' "$work/out/t.rtf"
err=$("$k" --convert-to rtf --outdir "$work/out2" --execute 800 "$work/t.rtf" 2>&1)
status=$?
check "800 fails" test $status -eq 1
check "800 says why" grep -qF 'The "Spellcheck..." command (800) is not available yet.' <<<"$err"
check "bad id fails" bash -c "! '$k' --convert-to rtf --outdir '$work/out3' --execute 12x '$work/t.rtf' 2>/dev/null"
exit $fail
