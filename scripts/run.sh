#!/usr/bin/env bash
# Builds Korvelin and starts it; arguments (switches, documents) are passed through.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/build.sh" >&2
exec "${KORVELIN_BUILD_DIR:-$top/build}/src/app/korvelin" "$@"
