#!/usr/bin/env bash
# Configures and builds the project into build/ (or $KORVELIN_BUILD_DIR).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
build=${KORVELIN_BUILD_DIR:-$top/build}
if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${KORVELIN_BUILD_TYPE:-RelWithDebInfo} "$@"
fi
cmake --build "$build" --parallel "$(nproc)"
