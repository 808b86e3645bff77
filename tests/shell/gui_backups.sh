#!/usr/bin/env bash
# Backups as a user meets them, under Xvfb: three saves with two copies kept
# leave two copies; View Backups opens and lists them; Backup Options stores
# a changed limit:
#   gui_backups.sh KORVELIN
set -u
k=$(realpath "$1")
. "$(dirname "$(realpath "$0")")/gui_env.sh"

printf '{\\rtf1\\ansi Backed up\\par}' >"$work/doc.rtf"
cat >"$work/k.ini" <<INI
[\\Software\\Korvelin Word Processor\\LoadSave]
CreateBackup=1
BackupFolder=$work/Backup
Backup_MaxFiles=2
Backup_SepFolders=1
INI

xvfb-run -a -s '-screen 0 1280x900x24' bash -c "
  cd '$work'
  '$k' -lsi -ssi -sfn '$work/k.ini' '$work/doc.rtf' & p=\$!
  for i in \$(seq 50); do w=\$(xdotool search --name '^Korvelin' 2>/dev/null | head -1); [ -n \"\$w\" ] && break; sleep 0.2; done
  sleep 1.5
  for n in 1 2 3; do
    xdotool windowfocus --sync \$w 2>/dev/null
    xdotool type \"x\$n\"; xdotool key ctrl+s; sleep 1.2
  done
  # View Backups from the File menu (Recent Documents submenu).
  xdotool windowfocus --sync \$w 2>/dev/null
  xdotool key alt+f; sleep 0.4; xdotool key d; sleep 0.4; xdotool key v; sleep 1.5
  xdotool search --name '^View Backups\$' >view.txt 2>/dev/null
  import -window root view.png 2>/dev/null
  xdotool key Escape; sleep 0.5
  # Backup Options: one copy kept from now on.
  xdotool windowfocus --sync \$w 2>/dev/null
  xdotool key alt+f; sleep 0.4; xdotool key d; sleep 0.4; xdotool key b; sleep 1.5
  xdotool search --name '^Backup Options\$' >options.txt 2>/dev/null
  xdotool key alt+c ctrl+a; xdotool type 1; xdotool key Return; sleep 0.5
  xdotool windowfocus --sync \$w 2>/dev/null
  xdotool key alt+f; sleep 0.4; xdotool key x; sleep 1
  xdotool key alt+n 2>/dev/null; sleep 1
  kill \$p 2>/dev/null
  wait \$p" >"$work/run.log" 2>&1

copies=$(find "$work/Backup/doc.rtf" -name 'doc *.rtf' 2>/dev/null | wc -l)
check "three saves keep two copies" [ "$copies" = 2 ]
check "View Backups opens" [ -s "$work/view.txt" ]
check "Backup Options opens" [ -s "$work/options.txt" ]
check "Backup Options stores the limit" grep -qi '^Backup_MaxFiles=1' "$work/k.ini"
[ $fail = 0 ] || tail -20 "$work/run.log"
exit $fail
