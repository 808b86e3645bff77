#!/usr/bin/env bash
# Printing as a user does it, under Xvfb: File | Print... with four pages per
# sheet to the "Print to File (PDF)" printer gives a quarter of the sheets,
# and File | Export to PDF... writes every page.
#   gui_print.sh KORVELIN
set -u
k=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/.config XDG_DATA_HOME=$work/.local/share XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
fail=0
{
  printf '{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs24 '
  for i in 1 2 3 4 5 6 7; do printf 'Page %d of eight.\\par\\page ' $i; done
  printf 'Page 8 of eight.\\par}'
} >"$work/eight.rtf"

xvfb-run -a -s '-screen 0 1280x900x24' bash -c "
  waitwin() { for i in \$(seq 100); do xdotool search --name \"\$1\" >/dev/null 2>&1 && break; sleep 0.2; done; sleep 0.5; }
  waitfile() { for i in \$(seq 100); do [ -s \"\$1\" ] && break; sleep 0.2; done; sleep 1; }
  '$k' -dls -ssi -sfn '$work/k.ini' '$work/eight.rtf' & p=\$!
  for i in \$(seq 50); do w=\$(xdotool search --name '^Korvelin' 2>/dev/null | head -1); [ -n \"\$w\" ] && break; sleep 0.2; done
  sleep 2
  xdotool windowfocus --sync \$w
  xdotool key ctrl+p
  waitwin '^Print\$'
  xdotool key alt+n End; sleep 0.3      # the printer: Print to File (PDF)
  xdotool key alt+h Down Down; sleep 0.3  # Pages per sheet: 4 pages
  xdotool key Return                    # OK, then the file name
  waitwin '^Print to File\$'
  xdotool key ctrl+a; xdotool type '$work/sheets.pdf'; xdotool key Return
  waitfile '$work/sheets.pdf'
  xdotool windowfocus --sync \$w
  xdotool key alt+f; sleep 1; xdotool key t
  waitwin '^Export to PDF\$'
  xdotool key ctrl+a; xdotool type '$work/pages.pdf'; xdotool key Return
  waitfile '$work/pages.pdf'
  xdotool windowfocus --sync \$w
  xdotool key alt+f; sleep 0.5; xdotool key x; sleep 1
  for i in \$(seq 25); do kill -0 \$p 2>/dev/null || break; sleep 0.2; done
  kill \$p 2>/dev/null
  wait \$p" >/dev/null 2>&1

pages() { pdfinfo "$1" 2>/dev/null | sed -n 's/^Pages: *//p'; }
if [ "$(pages "$work/sheets.pdf")" != 2 ]; then
  echo "FAILED: four pages per sheet: $(pages "$work/sheets.pdf") sheets, want 2"
  fail=1
elif ! pdftotext "$work/sheets.pdf" - | grep -q 'Page 8 of eight.'; then
  echo "FAILED: the last page is not on the second sheet"
  fail=1
fi
if [ "$(pages "$work/pages.pdf")" != 8 ]; then
  echo "FAILED: Export to PDF: $(pages "$work/pages.pdf") pages, want 8"
  fail=1
fi
exit $fail
