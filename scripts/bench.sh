#!/usr/bin/env bash
# The performance suite: runs the benches in bench/ and the game itself headless, and prints one
# table (Markdown) of what docs/performance.md records. Build first (scripts/build.sh); the
# benches come from build/ (or $PAPERCHASE_BUILD_DIR). Takes about five minutes on a quiet
# machine; nothing else should run meanwhile.
#
#   scripts/bench.sh            medians of 3 repetitions (BENCH_REPS=N for another count)
#   scripts/bench.sh --quick    one repetition each, for a look
#
# Needs python3 (reads the benches' JSON) and /usr/bin/time (peak memory).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${PAPERCHASE_BUILD_DIR:-$root/build}
reps=${BENCH_REPS:-3}
if [ "${1:-}" = "--quick" ]; then
    reps=1
fi
for tool in python3 /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "bench.sh: $tool is missing" >&2; exit 1; }
done
for binary in paperchase bench/bench_ai_chase bench/bench_physics bench/bench_sandbox_fight \
    bench/bench_render_submission bench/bench_scene_load; do
    [ -x "$build/$binary" ] || { echo "bench.sh: $build/$binary is missing; run scripts/build.sh" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Google Benchmark runs, medians of the repetitions as JSON.
gbench() { # name filter
    local name=$1 filter=$2
    echo "running $name ($filter, $reps repetitions)" >&2
    "$build/bench/$name" --benchmark_filter="$filter" --benchmark_repetitions="$reps" \
        --benchmark_report_aggregates_only=true --benchmark_out_format=json \
        --benchmark_out="$work/$name.json" >/dev/null 2>"$work/$name.err" ||
        { cat "$work/$name.err" >&2; exit 1; }
}
gbench bench_ai_chase 'BM_ChaseLevel'
gbench bench_physics 'BM_StageAgainstBare'
gbench bench_sandbox_fight '.'
gbench bench_render_submission 'BM_ChaseMapView|BM_ChaseMapPlay|BM_OcclusionBake'

# A chase round played by the autoplay bot, headless: wall seconds and peak memory.
for map in yellow_rooms yard office supermarket school car_park subway mall; do
    for ((i = 1; i <= reps; i++)); do
        echo "running an autoplay round of $map ($i of $reps)" >&2
        data="$work/data-$map-$i"
        /usr/bin/time -f "%e %M" -o "$work/round-$map-$i" "$build/paperchase" --headless --scene "$map" \
            --autoplay --seconds 250 --seed "$i" --data-dir "$data" >/dev/null 2>&1
    done
done

# Start to playable (nav mesh included), in fresh processes: a headless start straight into the
# map, without and with the nav mesh cache; and as a window does it, the map loaded behind a
# running scene (the menu) after the window's start made the skins and sounds, with a new and
# with a filled cache.
for map in yellow_rooms yard office supermarket school car_park subway mall; do
    cache="$work/cache-$map"
    "$build/bench/bench_scene_load" "$map" --cache "$cache" >/dev/null 2>&1 # fills the cache
    for ((i = 1; i <= 5; i++)); do
        echo "running scene loads of $map ($i of 5)" >&2
        "$build/bench/bench_scene_load" "$map" 2>/dev/null >>"$work/load-$map-cold"
        "$build/bench/bench_scene_load" "$map" --cache "$cache" 2>/dev/null >>"$work/load-$map-cached"
        "$build/bench/bench_scene_load" "$map" --cache "$work/new-$map-$i" --background --window-start \
            2>/dev/null >>"$work/load-$map-background-new"
        "$build/bench/bench_scene_load" "$map" --cache "$cache" --background --window-start 2>/dev/null \
            >>"$work/load-$map-background"
    done
done

python3 - "$work" "$reps" <<'EOF'
import json, os, platform, statistics, sys

work, reps = sys.argv[1], sys.argv[2]

def medians(name):
    with open(os.path.join(work, name + ".json")) as f:
        data = json.load(f)
    out = {}
    for b in data["benchmarks"]:
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        out[b.get("run_name", b["name"])] = b
    return out

def pairs(path):
    rows = []
    with open(path) as f:
        for line in f:
            rows.append(dict(kv.split("=", 1) for kv in line.split()))
    return rows

def med(values):
    return statistics.median(values)

rows = []
def row(what, value, goal="", note=""):
    rows.append((what, value, goal, note))

chase = medians("bench_ai_chase")
for n in (300, 1000):
    b = next((v for k, v in chase.items() if k.startswith(f"BM_ChaseLevel/{n}/")), None)
    if b:
        row(f"crowd chase, {n} nextbots: ours / bare crowd update", f"{b['ratio']:.3f}", "",
            f"{b['ours_med_us']:.0f} vs {b['bare_med_us']:.0f} us; p99/median {b['ours_p99/med']:.2f} vs "
            f"{b['bare_p99/med']:.2f}; {b['allocs/frame']:.0f} allocations a frame")

physics = medians("bench_physics")
# Ours and bare stepped in turn in one process, the same number of steps each.
stage = next((v for k, v in physics.items() if k.startswith("BM_StageAgainstBare")), None)
if stage and "ratio" in stage:
    row("physics: our stage / bare Bullet, interleaved", f"{stage['ratio']:.3f}", "<= 1.05",
        f"{stage['ours_med_us']:.0f} vs {stage['bare_med_us']:.0f} us a step")

for k, b in medians("bench_sandbox_fight").items():
    if "ratio" in b:
        row(f"sandbox battle, {k.split('/')[1] if '/' in k else k} nextbots against as many allies: "
            "ours / (bare crowd + bare physics)",
            f"{b['ratio']:.3f}", "<= 1.2",
            f"{b['ours_med_us'] / 1000:.1f} ms a frame (goal < 16.7); p99/median {b['ours_p99/med']:.2f}; "
            f"{b['allocs/frame']:.1f} allocations a frame")

for k, b in medians("bench_render_submission").items():
    kind, _, name = k.partition("/")
    if kind == "BM_ChaseMapView":
        # Captures are named MAP (quality 2, the phone's default) or MAP_qN.
        map_name, _, level = name.partition("_q")
        level = level or "2"
        row(f"render submission, {map_name}, quality {level}: draw calls, shadow passes included "
            "(median, most of 8 headings)",
            f"{b['drawCalls_med']:.1f}, {b['drawCalls_max']:.0f}", {"2": "<= 30", "5": "<= 45"}.get(level, ""),
            f"building a frame: {b['real_time']:.1f} {b['time_unit']} CPU; {b.get('shadowCalls_med', 0):.1f} "
            f"shadow calls; {b['culled_med']:.0f} renderers culled")
    elif kind == "BM_ChaseMapPlay":
        map_name, _, level = name.partition("_q")
        level = level or "2"
        row(f"render in play, {map_name}, quality {level}: draw calls a frame over 8 s of shots, a blast and "
            "deaths, shadow passes included (median, 95th percentile, most)",
            f"{b['drawCalls_med']:.0f}, {b['drawCalls_p95']:.0f}, {b['drawCalls_max']:.0f}",
            {"2": "95th <= 30", "5": "95th <= 45"}.get(level, ""),
            f"building a frame: {b['build_us']:.1f} us CPU")
    elif kind == "BM_OcclusionBake":
        map_name = name
        row(f"ambient occlusion bake, {map_name} (off the frame thread)",
            f"{b['real_time']:.0f} {b['time_unit']}", "",
            f"triangles {b['triangles_before']:.0f} before, {b['triangles_after']:.0f} after the splitting")

for m in ("yellow_rooms", "yard", "office", "supermarket", "school", "car_park", "subway", "mall"):
    runs = []
    for i in range(1, int(reps) + 1):
        with open(os.path.join(work, f"round-{m}-{i}")) as f:
            wall, rss = f.read().split()[-2:]
            runs.append((float(wall), int(rss)))
    wall = med([r[0] for r in runs])
    row(f"autoplay round, {m}: real time / wall time (250 s round)", f"{250.0 / wall:.0f}x", ">= 500x",
        f"{wall:.2f} s wall, start included")
    row(f"peak memory of a chase round, {m}", f"{max(r[1] for r in runs) / 1024:.0f} MB", "<= 150 MB",
        "maximum resident set of the autoplay round")

for m in ("yellow_rooms", "yard", "office", "supermarket", "school", "car_park", "subway", "mall"):
    cold = pairs(os.path.join(work, f"load-{m}-cold"))
    cached = pairs(os.path.join(work, f"load-{m}-cached"))
    background = pairs(os.path.join(work, f"load-{m}-background"))
    fresh = pairs(os.path.join(work, f"load-{m}-background-new"))
    row(f"headless start straight into {m} to playable (nav mesh built / from the cache)",
        f"{med([float(r['playable']) for r in cold]):.0f} / {med([float(r['playable']) for r in cached]):.0f} ms",
        "<= 1000 ms", "median of 5 fresh processes, everything made on the spot")
    row(f"start button to playable {m}, as a window loads it (nav mesh built / from the cache)",
        f"{med([float(r['playable']) for r in fresh]):.0f} / {med([float(r['playable']) for r in background]):.0f} ms",
        "<= 1000 ms",
        f"median of 5; the window's start made skins and sounds first, "
        f"{med([float(r['warmUp']) for r in background]):.0f} ms before its first frame")
    row(f"start button to ambient occlusion shown, {m}, as a window loads it (baked / from the cache)",
        f"{med([float(r['occlusion']) for r in fresh]):.0f} / {med([float(r['occlusion']) for r in background]):.0f} ms",
        "", "median of 5; the map is playable before, its surfaces plain until then")
    row(f"longest frame while {m} loads in the background (nav mesh built / from the cache)",
        f"{max(float(r['longestFrame']) for r in fresh):.0f} / "
        f"{max(float(r['longestFrame']) for r in background):.0f} ms", "<= 100 ms",
        "the longest of 5 loads each")

cpu = "?"
try:
    with open("/proc/cpuinfo") as f:
        cpu = next(l.split(":", 1)[1].strip() for l in f if l.startswith("model name"))
except (OSError, StopIteration):
    pass
print(f"Machine: {cpu}, {os.cpu_count()} cores, {platform.system()} {platform.release()}; "
      f"medians of {reps} repetitions")
print()
print("| measure | value | goal | notes |")
print("|---|---|---|---|")
for what, value, goal, note in rows:
    print(f"| {what} | {value} | {goal} | {note} |")
EOF
