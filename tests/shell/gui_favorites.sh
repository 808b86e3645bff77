#!/usr/bin/env bash
# Favorites as a user meets them, under Xvfb: a link in the favorites folder
# shows in File > Favorites and opens its document; Add to Favorites adds the
# active document:
#   gui_favorites.sh KORVELIN
set -u
k=$(realpath "$1")
. "$(dirname "$(realpath "$0")")/gui_env.sh"

printf '{\\rtf1\\ansi Favorite\\par}' >"$work/fav.rtf"
printf '{\\rtf1\\ansi Other\\par}' >"$work/other.rtf"
mkdir -p "$XDG_DATA_HOME/korvelin/Favorites"
ln -s "$work/fav.rtf" "$XDG_DATA_HOME/korvelin/Favorites/fav link"

xvfb-run -a -s '-screen 0 1280x900x24' bash -c "
  cd '$work'
  '$k' -dls '$work/other.rtf' & p=\$!
  for i in \$(seq 50); do w=\$(xdotool search --name '^Korvelin' 2>/dev/null | head -1); [ -n \"\$w\" ] && break; sleep 0.2; done
  sleep 1.5
  xdotool windowfocus --sync \$w 2>/dev/null
  # Add to Favorites (the first item), then the link made before: Add, Organize, the list.
  xdotool key alt+f; sleep 0.4; xdotool key f; sleep 0.4; xdotool key Return; sleep 0.8
  xdotool windowfocus --sync \$w 2>/dev/null
  xdotool key alt+f; sleep 0.4; xdotool key f; sleep 0.4; xdotool key Down Down Return; sleep 1.5
  xdotool getwindowname \$w >caption.txt
  kill \$p 2>/dev/null
  wait \$p" >"$work/run.log" 2>&1

check "a favorite opens its document" grep -q 'fav.rtf' "$work/caption.txt"
check "Add to Favorites links the active document" \
  [ "$(readlink "$XDG_DATA_HOME/korvelin/Favorites/other.rtf")" = "$work/other.rtf" ]
[ $fail = 0 ] || { cat "$work/caption.txt"; ls -la "$XDG_DATA_HOME/korvelin/Favorites"; tail -20 "$work/run.log"; }
exit $fail
