#!/usr/bin/env bash
# The dynamic lists of the main menu as a user meets them, under Xvfb: two
# documents opened, one closed; the File menu lists both, picking the closed
# one opens it again; the Window menu lists the open ones and activates one.
#   gui_menus.sh KORVELIN [SCREENSHOT_FOLDER]
set -u
k=$(realpath "$1")
shots=${2:-}
. "$(dirname "$(realpath "$0")")/gui_env.sh"

printf '{\\rtf1\\ansi Alpha\\par}' >"$work/alpha.rtf"
printf '{\\rtf1\\ansi Beta\\par}' >"$work/beta.rtf"

xvfb-run -a -s '-screen 0 1280x900x24' bash -c "
  cd '$work'
  '$k' -dls '$work/alpha.rtf' '$work/beta.rtf' & p=\$!
  for i in \$(seq 50); do w=\$(xdotool search --name '^Korvelin' 2>/dev/null | head -1); [ -n \"\$w\" ] && break; sleep 0.2; done
  sleep 1.5
  xdotool windowfocus --sync \$w 2>/dev/null
  # File > Close closes beta.rtf, the active one.
  xdotool key alt+f; sleep 0.4; xdotool key c; sleep 0.8
  xdotool getwindowname \$w >closed.txt
  # File > Recent Documents: beta.rtf first; Return opens it.
  xdotool key alt+f; sleep 0.4; xdotool key d; sleep 0.8
  import -window root recent.png 2>/dev/null
  xdotool key Return; sleep 1
  xdotool getwindowname \$w >reopened.txt
  # Window > 1 activates alpha.rtf again.
  xdotool key alt+w; sleep 0.6
  import -window root window.png 2>/dev/null
  xdotool key 1; sleep 0.8
  xdotool getwindowname \$w >activated.txt
  kill \$p 2>/dev/null
  wait \$p" >"$work/run.log" 2>&1

check "File > Close leaves alpha.rtf active" grep -q 'alpha.rtf' "$work/closed.txt"
check "picking beta.rtf in Recent Documents opens it" grep -q 'beta.rtf' "$work/reopened.txt"
check "Window > 1 activates alpha.rtf" grep -q 'alpha.rtf' "$work/activated.txt"
if [ -n "$shots" ]; then cp "$work"/*.png "$shots"/ 2>/dev/null; fi
[ $fail = 0 ] || { tail -20 "$work/run.log"; cat "$work"/*.txt; }
exit $fail
