#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop needs:
# the program runs from there and finds its data, the desktop entry, metadata
# and MIME definitions validate, and a copy of the program and its data in one
# folder with a "Korvelin.ini" runs in portable mode.
# Usage: install.sh BUILD_DIR
set -uo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
mkdir -p "$HOME"
prefix=$work/prefix
fail=0
check() {  # description, then a command that must succeed
  local what=$1
  shift
  if ! "$@"; then
    echo "FAILED: $what"
    fail=1
  fi
}

if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  exit 1
fi
for f in bin/korvelin share/korvelin/Hyphenation.dat share/korvelin/Spellcheck/en-US.zlx \
         share/applications/korvelin.desktop share/icons/hicolor/scalable/apps/korvelin.svg \
         share/metainfo/org.korvelin.Korvelin.metainfo.xml share/mime/packages/korvelin.xml; do
  check "installed $f" test -s "$prefix/$f"
done
check "desktop entry validates" desktop-file-validate "$prefix/share/applications/korvelin.desktop"
check "metadata validates" appstreamcli validate --no-net --explain \
  "$prefix/share/metainfo/org.korvelin.Korvelin.metainfo.xml"
check "MIME definitions are well-formed" xmllint --noout "$prefix/share/mime/packages/korvelin.xml"
check "icon is well-formed" xmllint --noout "$prefix/share/icons/hicolor/scalable/apps/korvelin.svg"

# Every format the program opens is in the desktop entry.
types=$(grep '^MimeType=' "$prefix/share/applications/korvelin.desktop")
for t in application/rtf application/msword \
         application/vnd.openxmlformats-officedocument.wordprocessingml.document \
         application/vnd.oasis.opendocument.text application/x-mswrite text/plain \
         application/x-korvelin-cod application/x-korvelin-project; do
  check "desktop entry opens $t" grep -q "[=;]$t;" <<<"$types"
done

# The MIME database built from our definitions knows COD and projects by name.
mime=$work/mime
mkdir -p "$mime/packages" && cp "$prefix/share/mime/packages/korvelin.xml" "$mime/packages/"
if update-mime-database "$mime" >/dev/null 2>&1; then
  check "*.cod glob" grep -q 'application/x-korvelin-cod:\*\.cod' "$mime/globs"
  check "*.kdpr glob" grep -q 'application/x-korvelin-project:\*\.kdpr' "$mime/globs"
else
  echo "FAILED: update-mime-database"
  fail=1
fi

hyphenated() {  # program: the data beside it gives hyphens
  local out
  out=$("$1" --hyphenate 1033 international 2>&1)
  [[ "$out" == *-* ]] || { echo "$out"; return 1; }
}
check "installed program runs" "$prefix/bin/korvelin" --version
check "installed program finds its data" hyphenated "$prefix/bin/korvelin"

# Portable: program and data side by side, settings beside them.
portable=$work/stick/Korvelin
mkdir -p "$portable"
cp "$prefix/bin/korvelin" "$portable/" && cp -r "$prefix/share/korvelin/." "$portable/"
: >"$portable/Korvelin.ini"
check "portable program finds its data" hyphenated "$portable/korvelin"
exit $fail
