#!/usr/bin/env bash
# Builds the game, its engine and its headless tests for the phone's processor (64-bit ARM)
# with Debian's cross toolchain and the arm64 builds of the same libraries, then runs the
# headless test suite under user-mode emulation. Works from a fresh Debian machine: it adds the
# arm64 architecture and installs what is missing (with sudo when not root).
#
#   scripts/cross-arm64.sh [-j N] [extra ctest arguments]
#
# Builds into build-arm64/ (or $PAPERCHASE_CROSS_BUILD_DIR). The window tests need a display
# and a GPU driver under emulation, the short fuzz runs need clang's arm64 runtime, and the JVM
# tests an arm64 JDK: those are not built here.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${PAPERCHASE_CROSS_BUILD_DIR:-$root/build-arm64}
jobs=4
if [ "${1:-}" = "-j" ] && [ -n "${2:-}" ]; then
    jobs=$2
    shift 2
fi
source "$root/scripts/packages.sh"

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)

# Multiarch: arm64 packages install beside the build machine's own.
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    echo "Adding the arm64 architecture to dpkg"
    "${sudo[@]}" dpkg --add-architecture arm64
    "${sudo[@]}" apt-get update -q
fi

# Architecture-independent packages (headers only) install as they are; the others as their
# arm64 builds. Build tools (cmake, ninja, pkg-config, the fonts) stay the machine's own.
cross=()
for p in "${PAPERCHASE_BUILD_PACKAGES[@]}"; do
    case "$p" in
    cmake | ninja-build | ccache | pkg-config | g++ | clang-format | fonts-*) cross+=("$p") ;;
    *)
        if apt-cache show --no-all-versions "$p" 2>/dev/null | grep -q '^Architecture: all'; then
            cross+=("$p")
        else
            cross+=("$p:arm64")
        fi
        ;;
    esac
done
paperchase_install_missing crossbuild-essential-arm64 qemu-user-static "${cross[@]}"

start=$(date +%s)
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-/work} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake" -DPAPERCHASE_JNI=OFF
fi
# Everything but the window tests (and the JVM tests, off above).
targets=(paperchase)
while IFS= read -r target; do
    [ "$target" = test_e2e_window ] || targets+=("$target")
done < <(cmake --build "$build" --target help | sed -n 's/^\(test_[a-z0-9_]*\): .*/\1/p' | sort -u)
cmake --build "$build" -j "$jobs" --target "${targets[@]}"
built=$(date +%s)

aarch64-linux-gnu-readelf -h "$build/paperchase" | grep -q AArch64 || {
    echo "error: $build/paperchase is not an arm64 program" >&2
    exit 1
}
# CTest starts the test programs through the emulator (the toolchain file), but programs that a
# test starts itself go through the kernel, which runs no arm64 program here (no binfmt_misc
# handler: registering one would change the whole machine, not this build). The end-to-end
# tests find the game through PAPERCHASE_BINARY_DIR, so the game is reached through a stand-in
# that starts it under the emulator. Left out: the map generator's tests, which call the
# generator by its built path, and the test-folder test, which starts its own test program
# again (/proc/self/exe): neither can be redirected.
emulated="$build/emulated"
mkdir -p "$emulated"
printf '#!/bin/sh\nexec %s "%s" "$@"\n' "$(command -v qemu-aarch64-static)" "$build/paperchase" >"$emulated/paperchase"
chmod +x "$emulated/paperchase"
export PAPERCHASE_BINARY_DIR="$emulated"
cd "$build"
# Targets left unbuilt (the window tests) show as *_NOT_BUILT placeholders.
skip='Fuzz\.|_NOT_BUILT'
if [ ! -e /proc/sys/fs/binfmt_misc/qemu-aarch64 ]; then
    skip+='|MapGenerator\.Regenerates|TestFolders\.GoWithTheTestProcess'
fi
status=0
ctest -j "$jobs" --output-on-failure -E "$skip" "$@" || status=$?
done_at=$(date +%s)
echo "arm64: build $((built - start)) s, tests under emulation $((done_at - built)) s"
exit $status
