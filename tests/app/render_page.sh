#!/usr/bin/env bash
# Draws pages with the real program and checks the images it writes.
#   render_page.sh KORVELIN DIR   (DIR holds letter.rtf)
set -euo pipefail
korvelin=$1
dir=$2
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
export HOME=$T/home XDG_CONFIG_HOME=$T/home/.config XDG_DATA_HOME=$T/home/.local/share
export QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME"
fail() { echo "FAIL: $*" >&2; exit 1; }
# Width and height of a PNG, from its header.
size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }'; }
render() { timeout 60 "$korvelin" --render-page "$@" 2>"$T/stderr" || fail "--render-page $* exited $? ($(cat "$T/stderr"))"; }
expect_size() {
  local want=$1
  shift
  render "$@" "$dir/letter.rtf" "$T/out.png"
  [[ $(size "$T/out.png") == "$want" ]] || fail "--render-page $*: $(size "$T/out.png"), not $want"
}

expect_size 816x1056 0
expect_size 816x1056 1 --zoom 100
expect_size 1632x2112 0 --zoom 200
expect_size 81x105 0 --zoom 5       # clamped to 10
expect_size 4080x5280 0 --zoom 9999  # clamped to 500
expect_size 816x1056 0 --marks --select 0:2-0:20
render 0 --zoom 150 --marks "$dir/letter.rtf" "$T/a.png"
render 0 --zoom 150 --marks "$dir/letter.rtf" "$T/b.png"
cmp -s "$T/a.png" "$T/b.png" || fail "two runs drew different images"
render 0 --draft "$dir/letter.rtf" "$T/draft.png"
# The window's text area at a given size, through the window's own code.
expect_size 640x480 0 --client 640x480
expect_size 300x1200 0 --client 300x1200 --zoom 200
render 0 --client 500x400 "$dir/letter.rtf" "$T/c1.png"
render 0 --client 500x400 "$dir/letter.rtf" "$T/c2.png"
cmp -s "$T/c1.png" "$T/c2.png" || fail "two client runs drew different images"

# Failures exit non-zero and write nothing.
for bad in "5 $dir/letter.rtf $T/x.png" "0 $T/missing.rtf $T/x.png" "0 --zoom x $dir/letter.rtf $T/x.png" \
           "0 --select 1-2 $dir/letter.rtf $T/x.png" \
           "0 --client 0x10 $dir/letter.rtf $T/x.png" "0 --client 20000x10 $dir/letter.rtf $T/x.png" "0 $dir/letter.rtf" "0 $dir/letter.rtf $T/no/such/dir/x.png"; do
  # shellcheck disable=SC2086
  if timeout 60 "$korvelin" --render-page $bad 2>/dev/null; then fail "--render-page $bad succeeded"; fi
  [[ ! -e $T/x.png ]] || fail "--render-page $bad wrote an image"
done
echo "render_page: all checks passed"
