#!/usr/bin/env bash
# The document window as a user meets it, under Xvfb: the page painted with
# spelling waves only under wrong words, caret keys after typing a new
# paragraph, Page Down, Go To, header editing, a second document handed over:
#   gui_window.sh KORVELIN
set -u
k=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
. "$(dirname "$(realpath "$0")")/gui_env.sh"

{
  printf '{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs28 '
  printf 'The quick brown fox jumps over the lazy dog.\\par Helo wrld speling\\par '
  for i in $(seq 1 80); do printf 'Line %d of the document\\par ' "$i"; done
  printf '}'
} >"$work/doc.rtf"
printf '{\\rtf1\\ansi Second\\par}' >"$work/second.rtf"

xvfb-run -a -s '-screen 0 1280x900x24' bash -c "
  cd '$work'
  '$k' -dls '$work/doc.rtf' & p=\$!
  for i in \$(seq 50); do w=\$(xdotool search --name '^Korvelin' 2>/dev/null | head -1); [ -n \"\$w\" ] && break; sleep 0.2; done
  sleep 1.5
  xdotool windowfocus --sync \$w 2>/dev/null
  xwd -root -silent >page.xwd
  # A new paragraph at the end of the second line, typed into, then Up and a mark.
  xdotool key ctrl+Home Down End Return; xdotool type 'new words'; sleep 0.3
  xdotool key Up End; xdotool type '#'; sleep 0.3
  # Page Down moves the caret a screen further; a mark there.
  xdotool key ctrl+Home Next; xdotool type '@'; sleep 0.3
  # Go To opens and keeps the window usable.
  xdotool key ctrl+g; sleep 1
  xdotool search --name '^Go To\$' >goto.txt 2>/dev/null
  xdotool key Escape; sleep 0.3
  xdotool windowfocus --sync \$w 2>/dev/null
  xdotool key ctrl+s; sleep 1
  # View > Header & Footer: typing goes into the header; leaving and saving keeps it.
  xdotool key alt+v; sleep 0.5; xdotool key h; sleep 1
  xdotool type 'Head line'; sleep 0.5
  xwd -root -silent >header.xwd
  xdotool key alt+v; sleep 0.5; xdotool key h; sleep 0.5
  xdotool type '!'; sleep 0.3
  xdotool key ctrl+s; sleep 1
  # A second start hands its document over and leaves.
  timeout 5 '$k' '$work/second.rtf'; echo \$? >second.rc
  sleep 1
  xdotool getwindowname \$w >caption.txt
  kill \$p 2>/dev/null
  wait \$p" >"$work/run.log" 2>&1

text=$("$k" -dls --convert-to txt --outdir "$work" "$work/doc.rtf" >/dev/null 2>&1 && cat "$work/doc.txt")
check "Up after typing in a new paragraph reaches the line above" grep -qx 'Helo wrld speling#' <<<"$text"
check "the new paragraph keeps its text (capitalised as a sentence)" grep -qx 'New words' <<<"$text"
at=$(grep -n '@' <<<"$text" | cut -d: -f1)
check "Page Down moves the caret a screen down" [ "${at:-0}" -gt 8 ]
check "typing in header editing goes into the header" grep -q 'header.*Head line' "$work/doc.rtf"
check "leaving header editing gives the caret back to the body" grep -q '@!' <<<"$text"
check "Go To opens" [ -s "$work/goto.txt" ]
check "a second start exits at once" [ "$(cat "$work/second.rc" 2>/dev/null)" = 0 ]
check "the handed-over document is active" grep -q 'second.rtf' "$work/caption.txt"
check "the page shows text, waves only under wrong words" python3 "$here/window_pixels.py" "$work/page.xwd"
[ $fail = 0 ] || tail -20 "$work/run.log"
exit $fail
