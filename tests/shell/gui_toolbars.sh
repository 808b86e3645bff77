#!/usr/bin/env bash
# The toolbars as a user drives them, under Xvfb, and their stored settings:
#   gui_toolbars.sh KORVELIN
set -u
k=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/.config XDG_DATA_HOME=$work/.local/share XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
fail=0

# Select everything, click Bold on the formatting toolbar, save.
printf '{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 Hello world\\par}' > "$work/doc.rtf"
xvfb-run -a -s '-screen 0 1280x900x24' bash -c "
  '$k' -dls -dss '$work/doc.rtf' & p=\$!
  for i in \$(seq 50); do w=\$(xdotool search --name '^Korvelin' 2>/dev/null | head -1); [ -n \"\$w\" ] && break; sleep 0.2; done
  sleep 1.5
  xdotool windowfocus --sync \$w 2>/dev/null
  xdotool key ctrl+a; sleep 0.3
  xdotool mousemove 349 63 click 1; sleep 0.5
  xdotool key ctrl+s; sleep 1
  kill \$p; wait \$p" >/dev/null 2>&1
if ! grep -q '\\b Hello world' "$work/doc.rtf"; then
  echo "FAILED: the Bold button did not make the text bold: $(cat "$work/doc.rtf" | tail -c 120)"
  fail=1
fi

# The ruler: a click on its body adds a tab stop, dragging the left indent marker indents.
printf '{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 Hello world\\par}' > "$work/ruler.rtf"
xvfb-run -a -s '-screen 0 1280x900x24' bash -c "
  '$k' -dls -dss '$work/ruler.rtf' & p=\$!
  for i in \$(seq 50); do w=\$(xdotool search --name '^Korvelin' 2>/dev/null | head -1); [ -n \"\$w\" ] && break; sleep 0.2; done
  sleep 1.5
  xdotool windowfocus --sync \$w 2>/dev/null
  xdotool mousemove 300 145 click 1; sleep 0.5
  xdotool mousemove 158 150 mousedown 1; sleep 0.2
  xdotool mousemove 200 150; sleep 0.2; xdotool mousemove 250 150; sleep 0.2; xdotool mouseup 1; sleep 0.5
  xdotool key ctrl+s; sleep 1
  kill \$p; wait \$p" >/dev/null 2>&1
if ! grep -q '\\li[1-9][0-9]*\\tx[1-9]' "$work/ruler.rtf"; then
  echo "FAILED: ruler click and drag: $(tail -c 120 "$work/ruler.rtf")"
  fail=1
fi

# A fresh start writes the toolbar groups; hostile lists are written back clean.
ini=$work/k.ini
xvfb-run -a "$k" -dls -ssi -sfn "$ini" -sd >/dev/null 2>&1
grep -q '^Available=1' "$ini" || { echo "FAILED: Available not written"; fail=1; }
grep -q '^Commands=0000006400000078000000B4' "$ini" || { echo "FAILED: STANDARD Commands"; fail=1; }
sed -i 's/^Commands=0000006400000078000000B4.*/Commands=00000064zz000000FFFFFFFF000000B4123/' "$ini"
xvfb-run -a "$k" -lsi -ssi -sfn "$ini" -sd >/dev/null 2>&1
grep -q '^Commands=00000064000000B4$' "$ini" || {
  echo "FAILED: hostile list not cleaned: $(grep -m1 '^Commands=' "$ini")"
  fail=1
}
exit $fail
