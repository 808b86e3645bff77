#!/usr/bin/env bash
# Typing, the mouse and the clipboard as a user drives them, under Xvfb,
# with xclip on the other side of the clipboard:
#   gui_typing.sh KORVELIN
set -u
k=$(realpath "$1")
. "$(dirname "$(realpath "$0")")/gui_env.sh"

new_doc() { printf '{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 \\par}' >"$work/$1"; }

run() {  # document, then the xdotool steps as a function name
  local doc=$1 steps=$2
  xvfb-run -a -s '-screen 0 1280x900x24' bash -c "
    cd '$work'
    '$k' -dls -ssi '$work/$doc' & p=\$!
    for i in \$(seq 50); do w=\$(xdotool search --name '^Korvelin' 2>/dev/null | head -1); [ -n \"\$w\" ] && break; sleep 0.2; done
    sleep 1.5
    xdotool windowfocus --sync \$w 2>/dev/null
    $(declare -f "$steps")
    $steps
    xdotool key ctrl+s; sleep 1
    kill \$p 2>/dev/null
    wait \$p" >"$work/run.log" 2>&1
}
as_text() { "$k" -dls --convert-to txt --outdir "$work" "$work/$1" >/dev/null 2>&1 && cat "$work/${1%.rtf}.txt"; }

# Typing, selecting with the keyboard and the mouse, copying to another program.
copy_steps() {
  xdotool type 'Hello world'; sleep 0.3
  xdotool key shift+ctrl+Left ctrl+c; sleep 0.5
  xclip -o -sel c >copied.txt
  xclip -o -sel c -t TARGETS >targets.txt
  xclip -o -sel c -t text/rtf >copied.rtf
  # A double click on the first word selects it.
  xdotool key ctrl+End
  xdotool mousemove 170 275 click --repeat 2 --delay 80 1; sleep 0.5
  xdotool key ctrl+c; sleep 0.5
  xclip -o -sel c >clicked.txt
  # Dragging from the start of the line to its end selects the line.
  xdotool mousemove 157 275 mousedown 1 mousemove 200 276 mousemove 300 276 mouseup 1; sleep 0.3
  xdotool key ctrl+c; sleep 0.5
  xclip -o -sel c >dragged.txt
  xdotool key End
}
new_doc copy.rtf
run copy.rtf copy_steps
check "copy gives the selected word" [ "$(cat "$work/copied.txt")" = world ]
check "copy offers RTF and UTF-8 text" grep -qx 'text/plain;charset=utf-8' "$work/targets.txt"
check "copy offers RTF" grep -qx 'text/rtf' "$work/targets.txt"
check "the RTF is a document" grep -q '^{\\rtf1' "$work/copied.rtf"
check "a double click selects a word" [ "$(cat "$work/clicked.txt")" = Hello ]
check "a drag selects the line" [ "$(cat "$work/dragged.txt")" = 'Hello world' ]
check "typed text is saved" [ "$(as_text copy.rtf)" = 'Hello world' ]

# Mouse selection units and dragging text inside the document.
units_steps() {
  xdotool type 'Hello world'; xdotool key Return; xdotool type 'next'; sleep 0.3
  xdotool mousemove 140 275 click 1; sleep 0.3   # the selection bar: the line
  xdotool key ctrl+c; sleep 0.3; xclip -o -sel c >line.txt
  xdotool mousemove 170 275 click --repeat 3 --delay 80 1; sleep 0.5   # a triple click: the paragraph
  xdotool key ctrl+c; sleep 0.3; xclip -o -sel c >par.txt
  xdotool mousemove 220 275 click --repeat 2 --delay 80 1; sleep 0.6   # "world"
  xdotool mousemove 224 275 mousedown 1; sleep 0.2
  xdotool mousemove 200 276; sleep 0.2; xdotool mousemove 170 276; sleep 0.2; xdotool mousemove 158 275; sleep 0.3
  xdotool mouseup 1; sleep 0.5
  xdotool key Home shift+End ctrl+c; sleep 0.3; xclip -o -sel c >moved.txt
  xdotool key ctrl+z; sleep 0.3
}
new_doc units.rtf
run units.rtf units_steps
check "a click in the selection bar selects the line" [ "$(cat "$work/line.txt")" = 'Hello world' ]
check "a triple click selects the paragraph" [ "$(cat "$work/par.txt")" = 'Hello world' ]
check "dragging a word moves it" [ "$(cat "$work/moved.txt")" = 'worldHello ' ]
check "one undo takes the move back" [ "$(as_text units.rtf | head -1)" = 'Hello world' ]

# Pasting from another program: Unicode text, a picture, RTF, hostile text; undo.
printf 'Grüße €😀' >"$work/unicode.txt"
printf '{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 plain \\b boldword\\b0  end}' >"$work/bold.rtf"
printf 'one\000two\014three' >"$work/hostile.txt"
python3 - "$work/p.png" <<'PY'
import struct, sys, zlib
w, h = 40, 30
raw = b''.join(b'\0' + b'\xff\0\0' * w for _ in range(h))
def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
open(sys.argv[1], 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0))
                              + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))
PY
paste_steps() {
  xclip -i -sel c unicode.txt; sleep 0.3
  xdotool key ctrl+v; sleep 0.3
  xdotool type ' mixed'; sleep 0.3
  xdotool key ctrl+z Return; sleep 0.3
  xclip -i -sel c -t image/png p.png; sleep 0.3
  xdotool key ctrl+v Return; sleep 0.3
  xdotool type 'shout'; xdotool key shift+ctrl+Left shift+F3 End Return; sleep 0.3
  xclip -i -sel c -t text/rtf bold.rtf; sleep 0.3
  xdotool key ctrl+v Return; sleep 0.3
  xclip -i -sel c hostile.txt; sleep 0.3
  xdotool key ctrl+v; sleep 0.3
}
new_doc paste.rtf
run paste.rtf paste_steps
text=$(as_text paste.rtf)
check "pasted Unicode text is kept" grep -qx 'Grüße €😀' <<<"$text"
check "a typed word is undone" [ "$(grep -c mixed <<<"$text")" = 0 ]
check "Shift+F3 capitalises the word" grep -qx 'SHOUT' <<<"$text"
check "a pasted PNG is a picture of its size" grep -q 'pngblip' "$work/paste.rtf"
check "the picture keeps 40 pixels as 600 twips" grep -q 'picwgoal600' "$work/paste.rtf"
check "pasted RTF keeps its bold" grep -q '\\b boldword' "$work/paste.rtf"
check "pasted text ends at a NUL" grep -qx 'one' <<<"$text"
check "no section break is pasted" [ "$(grep -o '\\sect\b' "$work/paste.rtf" | wc -l)" -le 1 ]
# Paste Special: a link copied in a browser goes in as a hyperlink.
printf 'https://example.org/a\nExample site' >"$work/link.txt"
special_steps() {
  xclip -i -sel c -t text/x-moz-url link.txt; sleep 0.3
  xdotool key alt+e; sleep 0.4; xdotool key l; sleep 0.8
  import -window root special.png 2>/dev/null
  xdotool key Return; sleep 0.5
  xdotool windowfocus --sync $w 2>/dev/null
  xdotool key End Return; sleep 0.3
  # Insert File: the file dialog takes a typed name.
  xdotool key alt+i; sleep 0.4; xdotool key f; sleep 1.5
  xdotool type "$PWD/ins.rtf"; xdotool key Return; sleep 1
  xdotool windowfocus --sync $w 2>/dev/null
}
printf '{\\rtf1\\ansi Inserted {\\i text}\\par}' >"$work/ins.rtf"
new_doc special.rtf
run special.rtf special_steps
check "Paste Special pastes a link as a hyperlink" grep -q 'HYPERLINK "https://example.org/a"' "$work/special.rtf"
# Qt hands the X11 link over as a uri-list, without the title.
check "the link shows its address" [ "$(as_text special.rtf | head -1)" = 'https://example.org/a' ]
check "Insert File inserts the document" grep -qx 'Inserted text' <<<"$(as_text special.rtf)"

# Hyperlinks: the link part of the context menu, Ctrl+click to a bookmark.
links_steps() {
  xdotool mousemove 170 275 click 3; sleep 0.6
  xdotool key h; sleep 0.3; xdotool key s; sleep 0.4
  xdotool key ctrl+c; sleep 0.3; xclip -o -sel c >menu.txt
  xdotool mousemove 170 275 keydown ctrl click 1 keyup ctrl; sleep 0.5
  xdotool type 'X'; sleep 0.3
}
printf '{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 {\\field{\\*\\fldinst HYPERLINK \\\\l "mark"}{\\fldrslt home}}\\par second {\\*\\bkmkstart mark}target{\\*\\bkmkend mark}\\par}' >"$work/links.rtf"
run links.rtf links_steps
check "the link menu selects the link" [ "$(cat "$work/menu.txt")" = home ]
check "Ctrl+click goes to the bookmark" grep -qx 'second X' <<<"$(as_text links.rtf)"

[ $fail = 0 ] || tail -20 "$work/run.log"
exit $fail
