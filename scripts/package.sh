#!/usr/bin/env bash
# Builds the program and its Debian package into build/package/ (or
# $KORVELIN_BUILD_DIR/package); install it with `apt install ./build/package/korvelin_*.deb`.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${KORVELIN_BUILD_DIR:-$top/build}
"$top/scripts/build.sh"
cd "$build"
cpack --config "$build/CPackConfig.cmake" -B "$build/package" >/dev/null
ls "$build"/package/korvelin_*.deb
