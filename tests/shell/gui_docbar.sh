#!/usr/bin/env bash
# The document bar as a user drives it, under Xvfb: a click on another
# document's button activates it, a drag reorders, the hover close button
# closes, and the session remembers the new order.
#   gui_docbar.sh KORVELIN
set -u
k=$1
. "$(dirname "$0")/gui_env.sh"

for n in a b c; do printf '{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 doc %s\\par}' $n > "$work/$n.rtf"; done
ini=$work/k.ini
xvfb-run -a "$k" -dls -ssi -sfn "$ini" -sd >/dev/null 2>&1
check "the document bar settings are stored" grep -q '^DocBarAlign=2' "$ini"

# A bottom bar of one row above the status bar; buttons 160 wide from x=3.
xvfb-run -a -s '-screen 0 1280x800x24' bash -c "
  '$k' -lsi -ssi -sfn '$ini' '$work/a.rtf' '$work/b.rtf' '$work/c.rtf' & p=\$!
  for i in \$(seq 50); do w=\$(xdotool search --name '^Korvelin' 2>/dev/null | head -1); [ -n \"\$w\" ] && break; sleep 0.2; done
  sleep 2.5
  xdotool windowfocus --sync \$w 2>/dev/null
  xdotool mousemove 60 731 click 1; sleep 0.5
  xdotool key Z; sleep 0.2; xdotool key ctrl+s; sleep 0.8
  # c before a.
  xdotool mousemove 380 731 mousedown 1; sleep 0.2
  xdotool mousemove 300 731; sleep 0.2; xdotool mousemove 100 731; sleep 0.2; xdotool mousemove 10 731; sleep 0.3
  xdotool mouseup 1; sleep 0.5
  # Close b (now third) by the button that shows while the pointer rests on it.
  xdotool mousemove 400 731; sleep 0.5; xdotool mousemove 475 727; sleep 0.3; xdotool click 1; sleep 0.8
  [ -n "${KEEP_SHOT:-}" ] && import -window root /tmp/dm/bar.png
  xdotool key alt+f; sleep 0.5; xdotool key x; sleep 1.5
  kill \$p 2>/dev/null; wait \$p" >/dev/null 2>&1
check "a click on its button activated a.rtf: $(tail -c 60 "$work/a.rtf")" grep -q 'Z.*doc a' "$work/a.rtf"
session=$(grep -m1 '^DocsToReload=' "$ini")
check "the session has c, then a, and not b: $session" \
  python3 -c "
import sys; s='''$session'''
sys.exit(0 if 'b.rtf' not in s and 0 <= s.find('c.rtf') < s.find('a.rtf') else 1)"
exit $fail
