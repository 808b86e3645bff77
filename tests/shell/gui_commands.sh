#!/usr/bin/env bash
# The menus and hot key dialogs as a user drives them, under Xvfb:
#   gui_commands.sh KORVELIN
set -u
k=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/.config XDG_DATA_HOME=$work/.local/share XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
fail=0

run() {  # settings file, then the xdotool steps as a function name
  local ini=$1 steps=$2
  xvfb-run -a -s '-screen 0 1280x900x24' bash -c "
    '$k' -dls -ssi -sfn '$ini' & p=\$!
    for i in \$(seq 50); do w=\$(xdotool search --name '^Korvelin' 2>/dev/null | head -1); [ -n \"\$w\" ] && break; sleep 0.2; done
    sleep 1
    xdotool windowfocus --sync \$w 2>/dev/null
    $(declare -f "$steps")
    $steps
    for i in \$(seq 50); do kill -0 \$p 2>/dev/null || break; sleep 0.2; done
    kill \$p 2>/dev/null
    wait \$p" >/dev/null 2>&1
}

menus_ok() {
  xdotool key alt+t; sleep 0.5; xdotool key m; sleep 3
  # Rename the first menu: typing in the box runs no command.
  xdotool key alt+n; sleep 2
  xdotool key End; xdotool type 'sx'; xdotool key BackSpace ctrl+b Return; sleep 0.5
  xdotool key Return; sleep 2   # OK
  xdotool key Return; sleep 2   # the duplicate warning
  # Without a window manager nobody gives the focus back when a dialog closes.
  xdotool windowfocus --sync $w
  xdotool key alt+f; sleep 0.5; xdotool key x
}
run "$work/menus.ini" menus_ok
first=$("$k" -lsi -sfn "$work/menus.ini" --menu | head -1)
if [ "$first" != "$(printf '&Files\t0')" ]; then
  echo "FAILED: the renamed menu is not stored (first item: $first)"
  fail=1
fi
if [ "$("$k" -lsi -sfn "$work/menus.ini" --menu | tail -n +2)" != "$("$k" -dls --menu | tail -n +2)" ]; then
  echo "FAILED: the stored menu differs from MAIN"
  fail=1
fi

# A key assigned in the Hot Keys dialog is stored; the key field keeps every
# key, so the buttons are clicked.
assign_key() {
  xdotool key alt+t; sleep 0.5; xdotool key k; sleep 3
  xdotool key alt+n; sleep 0.5
  xdotool key ctrl+shift+alt+q; sleep 0.5
  xdotool mousemove 773 439 click 1; sleep 0.5   # Assign
  xdotool mousemove 774 560 click 1; sleep 1     # OK
  xdotool windowfocus --sync $w
  xdotool key alt+f; sleep 0.5; xdotool key x
}
run "$work/keys.ini" assign_key
if ! "$k" -lsi -sfn "$work/keys.ini" --hot-keys | grep -qxP 'Ctrl\+Shift\+Alt\+Q\tNew Document'; then
  echo "FAILED: the assigned key is not stored"
  fail=1
fi
exit $fail
