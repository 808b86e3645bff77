#!/usr/bin/env bash
# The window measured from outside under Xvfb (run by hand, not in CI):
#   bench/window_outside.sh KORVELIN DOCUMENT
# Prints the time until the page shows text, the resident memory and the CPU
# used while idle once paginated, and the time a second start takes to hand
# its document over.
set -u
k=$(realpath "$1")
doc=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/.config XDG_DATA_HOME=$work/.local/share \
  XDG_RUNTIME_DIR=$work/run XDG_STATE_HOME=$work/state
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
printf '{\\rtf1\\ansi Second\\par}' >"$work/second.rtf"
xvfb-run -a -s '-screen 0 1280x900x24' bash -c "
  start=\$(date +%s%N)
  '$k' -dls '$doc' & p=\$!
  # Until the page has dark text pixels.
  for i in \$(seq 400); do
    xwd -root -silent >'$work/s.xwd' 2>/dev/null
    python3 '$here/../tests/shell/window_pixels.py' --any-text '$work/s.xwd' 2>/dev/null && break
    sleep 0.02
  done
  shown=\$(date +%s%N)
  echo \"text shown after \$(( (shown - start) / 1000000 )) ms\"
  sleep 5
  echo \"resident memory \$(awk '/VmRSS/ { print int(\$2 / 1024) }' /proc/\$p/status) MB\"
  t0=\$(awk '{ print \$14 + \$15 }' /proc/\$p/stat); sleep 10; t1=\$(awk '{ print \$14 + \$15 }' /proc/\$p/stat)
  echo \"idle CPU \$(( (t1 - t0) * 100 / (10 * \$(getconf CLK_TCK)) )) % (over 10 s)\"
  h0=\$(date +%s%N); '$k' '$work/second.rtf'; h1=\$(date +%s%N)
  echo \"hand-over \$(( (h1 - h0) / 1000000 )) ms\"
  kill \$p; wait \$p" 2>/dev/null
