#!/usr/bin/env bash
# Builds the fuzz targets with clang, AddressSanitizer and UBSan into build/fuzz (or
# $PAPERCHASE_FUZZ_BUILD_DIR), then runs each from its seed corpus.
#
#   fuzz/run.sh [--seconds S | --runs N] [TARGET...]
#
# Default: 60 seconds of each target. `--runs N` runs N inputs
# from a fixed seed and the seed corpus alone (what the test suite does: repeatable). New corpus
# entries go to the build folder, never to fuzz/corpus; a fault's input is saved as <build>/artifacts/<target>-crash-...
# Exit 77 when clang or its libFuzzer runtime is missing, so that CTest counts a skip.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${PAPERCHASE_FUZZ_BUILD_DIR:-$root/build/fuzz}
limit=(-max_total_time=60)
corpus=corpus
if [ "${1:-}" = "--seconds" ]; then
    limit=(-max_total_time="$2")
    shift 2
elif [ "${1:-}" = "--runs" ]; then
    # From the seeds alone, so that a run does the same whatever earlier runs found.
    limit=(-runs="$2" -seed=1)
    corpus=repeatable
    shift 2
fi
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(fuzz_action_map fuzz_input_script fuzz_map_loader fuzz_map_scene fuzz_nav_cache
    fuzz_occlusion_cache fuzz_picture fuzz_host_dispatch fuzz_settings fuzz_net_messages)

if ! command -v clang++ >/dev/null; then
    echo "fuzz: clang++ is not installed; skipped"
    exit 77
fi
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf '#include <cstddef>\n#include <cstdint>\nextern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n' \
    >"$probe/probe.cpp"
if ! clang++ -fsanitize=fuzzer "$probe/probe.cpp" -o "$probe/probe" 2>"$probe/log"; then
    echo "fuzz: clang++ cannot link libFuzzer (Debian: libclang-rt-dev); skipped"
    cat "$probe/log"
    exit 77
fi

if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
        -DPAPERCHASE_FUZZ=ON >"$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
fi
# A few jobs only: the machine is shared, and the default build may be running beside it.
cmake --build "$build" -j "${PAPERCHASE_FUZZ_JOBS:-4}" --target "${targets[@]}"

mkdir -p "$build/artifacts"
for target in "${targets[@]}"; do
    name=${target#fuzz_}
    seeds=("$root/fuzz/corpus/$name")
    [ "$name" = action_map ] && seeds+=("$root/assets/input")
    [ "$name" = map_loader ] && seeds+=("$root/assets/maps")
    [ "$name" = map_scene ] && seeds+=("$root/fuzz/corpus/map_loader")
    [ "$corpus" = repeatable ] && rm -rf "$build/$corpus/$name"
    mkdir -p "$build/$corpus/$name"
    echo "fuzz: $target ${limit[*]}"
    # A fault exits 1: libFuzzer's own code for it, 77, is what CTest counts as a skip.
    "$build/fuzz/$target" "${limit[@]}" -error_exitcode=1 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -dict="$root/fuzz/$name.dict" -artifact_prefix="$build/artifacts/$target-" \
        "$build/$corpus/$name" "${seeds[@]}"
done
