#!/usr/bin/env bash
# The document map as a user drives it, under Xvfb: a click on a heading
# moves the caret there, a drag moves a heading with its text.
#   gui_docmap.sh KORVELIN
set -u
k=$1
. "$(dirname "$0")/gui_env.sh"

cat > "$work/h.rtf" <<'RTF'
{\rtf1\ansi{\fonttbl{\f0 Liberation Serif;}}\f0\fs24
\pard\outlinelevel0 Introduction\par
\pard Body one.\par
\pard\outlinelevel1 Scope\par
\pard Body two.\par
\pard\outlinelevel0 Methods\par
\pard Body three.\par
\pard\outlinelevel0 Results\par
\pard Body four.\par
}
RTF
ini=$work/k.ini
xvfb-run -a "$k" -dls -ssi -sfn "$ini" -sd >/dev/null 2>&1
sed -i 's/^ControlBoard=0/ControlBoard=1/' "$ini"
check "the control board setting is stored" grep -q '^ControlBoard=1' "$ini"

# Rows start 5 pixels into the map; "Methods" is the fourth heading.
xvfb-run -a -s '-screen 0 1280x800x24' bash -c "
  '$k' -lsi -ssi -sfn '$ini' '$work/h.rtf' & p=\$!
  for i in \$(seq 50); do w=\$(xdotool search --name '^Korvelin' 2>/dev/null | head -1); [ -n \"\$w\" ] && break; sleep 0.2; done
  sleep 2
  xdotool windowfocus --sync \$w 2>/dev/null
  xdotool mousemove 45 187 click 1; sleep 0.5
  xdotool key X; sleep 0.3
  # Drag Results above Introduction.
  xdotool mousemove 45 205 mousedown 1; sleep 0.2
  xdotool mousemove 45 190; sleep 0.2; xdotool mousemove 45 160; sleep 0.2; xdotool mousemove 45 146; sleep 0.3
  xdotool mouseup 1; sleep 0.5
  xdotool key ctrl+s; sleep 1
  kill \$p; wait \$p" >/dev/null 2>&1
check "a click on a heading moved the caret: $(tr -d '\n' < "$work/h.rtf" | tail -c 300)" \
  grep -q 'XMethods' "$work/h.rtf"
check "a drag moved a heading with its text" \
  python3 -c "
import sys; t=open('$work/h.rtf', encoding='latin-1').read()
sys.exit(0 if 0 <= t.find('Results') < t.find('Body four') < t.find('Introduction') else 1)"
exit $fail
