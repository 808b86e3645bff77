#!/usr/bin/env bash
# Find and replace as a user drives them, under Xvfb: Ctrl+F, type, Enter
# moves the selection; Ctrl+H, Replace All; Ctrl+Z undoes it in one step.
#   gui_find.sh KORVELIN
set -u
k=$(realpath "$1")
. "$(dirname "$(realpath "$0")")/gui_env.sh"

doc() { printf '{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 one two one two\\par}' >"$work/$1"; }

run() {  # document, then the xdotool steps as a function name
  local file=$1 steps=$2
  xvfb-run -a -s '-screen 0 1280x900x24' bash -c "
    cd '$work'
    '$k' -dls -ssi '$work/$file' & p=\$!
    for i in \$(seq 50); do w=\$(xdotool search --name '^Korvelin' 2>/dev/null | head -1); [ -n \"\$w\" ] && break; sleep 0.2; done
    sleep 1.5
    xdotool windowfocus --sync \$w 2>/dev/null
    $(declare -f "$steps")
    $steps
    xdotool windowfocus --sync \$w 2>/dev/null; sleep 0.3
    xdotool key ctrl+s; sleep 1
    kill \$p 2>/dev/null
    wait \$p" >"$work/run.log" 2>&1
}
as_text() { "$k" -dls --convert-to txt --outdir "$work" "$work/$1" >/dev/null 2>&1 && tr -d '\r' <"$work/${1%.rtf}.txt"; }

# Ctrl+F, "two", Enter: the first "two" is selected; closing the dialog and
# typing replaces the selection.
find_steps() {
  xdotool key ctrl+f; sleep 1.5
  xdotool type two; sleep 0.3; xdotool key Return; sleep 0.8
  xdotool key Escape; sleep 0.3
  xdotool windowfocus --sync $w; sleep 0.3
  xdotool type X; sleep 0.3
}
doc find.rtf
run find.rtf find_steps
check "Ctrl+F finds and selects: $(as_text find.rtf)" test "$(as_text find.rtf | head -1)" = "one X one two"

# Ctrl+H, "one" -> "1", Replace All, its message closed with Enter.
replace_steps() {
  xdotool key ctrl+h; sleep 1.5
  xdotool type one; sleep 0.3; xdotool key alt+r; sleep 0.5; xdotool type 1; sleep 0.5
  xdotool key alt+a; sleep 1.5
  # "Relaunch from the other end?" No; then the count's message.
  xdotool key Escape; sleep 0.8
  xdotool key Return; sleep 0.8
}
doc replace.rtf
run replace.rtf replace_steps
check "Replace All: $(as_text replace.rtf)" test "$(as_text replace.rtf | head -1)" = "1 two 1 two"

# The same, then Ctrl+Z in the document undoes every replacement at once.
undo_steps() {
  replace_steps
  xdotool key Escape; sleep 0.3
  xdotool windowfocus --sync $w; sleep 0.3
  xdotool key ctrl+z; sleep 0.5
  xdotool type Z; sleep 0.3
}
doc undo.rtf
run undo.rtf undo_steps
check "Ctrl+Z after Replace All: $(as_text undo.rtf)" test "$(as_text undo.rtf | head -1 | tr -d Z)" = "one two one two"

[ $fail -eq 0 ] && echo "gui find: all pass"
exit $fail
