#!/usr/bin/env bash
# Configures (once) and builds incrementally into build/ (or $PAPERCHASE_BUILD_DIR).
# $PAPERCHASE_BUILD_TYPE: RelWithDebInfo (the default, what CI builds), Debug, Release or
# MinSizeRel; each builds with warnings as errors. A new type needs a new build directory, e.g.
#   PAPERCHASE_BUILD_TYPE=Release PAPERCHASE_BUILD_DIR=build-release scripts/build.sh
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${PAPERCHASE_BUILD_DIR:-$root/build}
type=${PAPERCHASE_BUILD_TYPE:-RelWithDebInfo}
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" ${PAPERCHASE_CMAKE_ARGS:-}
fi
cmake --build "$build" "$@"
