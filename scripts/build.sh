#!/usr/bin/env bash
# Configures (once) and builds incrementally into build/ (or $PAPERCHASE_BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${PAPERCHASE_BUILD_DIR:-$root/build}
type=${PAPERCHASE_BUILD_TYPE:-RelWithDebInfo}
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" ${PAPERCHASE_CMAKE_ARGS:-}
fi
cmake --build "$build" "$@"
