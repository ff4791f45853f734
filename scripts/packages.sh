#!/usr/bin/env bash
# The one list of Debian packages the game, its tests and CI need, and the installer that
# brings in only what is missing. Sourced by ./run, ./test and .ci/run.

PAPERCHASE_BUILD_PACKAGES=(
    cmake ninja-build ccache pkg-config g++ clang-format
    libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libpng-dev libjpeg-dev libepoxy-dev
    libbullet-dev librecast-dev libopenal-dev libsndfile1-dev
    libglm-dev nlohmann-json3-dev libsqlite3-dev libspdlog-dev libcli11-dev
    libtinygltf-dev libmeshoptimizer-dev libdraco-dev libssl-dev libenet-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-wqy-microhei
)
# Only the tests need these: a virtual X server for the window tests, clang with its libFuzzer
# runtime for the short fuzz runs, and a JDK for the JNI host transport's tests (javac, jni.h,
# libjvm; without it the build leaves them out).
PAPERCHASE_TEST_PACKAGES=(xvfb xauth clang libclang-rt-dev openjdk-17-jdk-headless)

paperchase_install_missing() {
    local missing=()
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing missing packages: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get update -q || return 1
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}
