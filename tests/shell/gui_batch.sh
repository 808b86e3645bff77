#!/usr/bin/env bash
# Batch conversion as a user runs it, under Xvfb: File > Save Special >
# Batch Conversion, a folder of corpus RTF files (one in a sub-folder, and a
# broken DOCX) to DOCX in another folder; one DOCX per readable file and a
# report naming the failure.
#   gui_batch.sh KORVELIN CORPUS_DIR
set -u
k=$(realpath "$1")
corpus=${KORVELIN_CORPUS:-$2}
. "$(dirname "$(realpath "$0")")/gui_env.sh"
if [[ ! -d $corpus/docs/rtf ]]; then
  [[ -z ${CI:-} ]] || { echo "corpus not found at $corpus"; exit 1; }
  echo "corpus not found at $corpus"
  exit 77
fi

mkdir -p "$work/in/sub" "$work/out"
mapfile -t docs < <(ls -S "$corpus"/docs/rtf/*.rtf | tail -6)
cp "${docs[@]:0:5}" "$work/in/"
cp "${docs[5]}" "$work/in/sub/"
printf 'PK\003\004broken' >"$work/in/broken.docx"

xvfb-run -a -s '-screen 0 1280x900x24' bash -c "
  cd '$work'
  '$k' -dls & p=\$!
  for i in \$(seq 50); do w=\$(xdotool search --name '^Korvelin' 2>/dev/null | head -1); [ -n \"\$w\" ] && break; sleep 0.2; done
  sleep 1.5
  xdotool windowfocus --sync \$w 2>/dev/null
  xdotool key alt+f; sleep 0.4; xdotool key l; sleep 0.4; xdotool key a
  for i in \$(seq 50); do d=\$(xdotool search --name '^Batch Conversion\$' 2>/dev/null | head -1); [ -n \"\$d\" ] && break; sleep 0.2; done
  xdotool windowfocus --sync \$d 2>/dev/null; sleep 0.3
  xdotool type '$work/in'
  xdotool key alt+o Home Down Down  # Rich Text Format, MS Word DOC, MS Word DOCX
  xdotool key alt+t; xdotool type '$work/out'
  xdotool key Return
  for i in \$(seq 150); do r=\$(xdotool search --name '^Batch Conversion Report\$' 2>/dev/null | head -1); [ -n \"\$r\" ] && break; sleep 0.2; done
  xdotool windowfocus --sync \$r 2>/dev/null; sleep 0.3
  xdotool key ctrl+a ctrl+c; sleep 0.3
  xclip -o -selection clipboard >report.txt
  xdotool key Escape
  kill \$p 2>/dev/null
  wait \$p" >"$work/run.log" 2>&1

n=$(find "$work/out" -name '*.docx' | wc -l)
check "one DOCX per readable file (found $n)" [ "$n" = 6 ]
check "the sub-folder is kept" [ "$(find "$work/out/sub" -name '*.docx' | wc -l)" = 1 ]
check "the DOCX files open" "$k" --statistics "$work/out/sub/"*.docx
check "the report counts the files" grep -q '^Converted: 6, skipped: 0, failed: 1' "$work/report.txt"
check "the report names the failed file" grep -q '^Failed: .*broken.docx' "$work/report.txt"
[ $fail = 0 ] || { cat "$work/report.txt"; tail -20 "$work/run.log"; }
exit $fail
