#!/usr/bin/env bash
# Endurance runs: the autoplay bot plays chase rounds from the menu (menu, loading, round, game
# over, restart, round after round), and a sandbox run places, fights and clears crowds again and
# again, both headless at a fixed frame time and as fast as the machine goes. Each run must end
# normally, log no error or exception, and hold still: its memory, live objects and sound sources
# may not keep growing from the second quarter of the run to the last (the first is warm-up: the
# loading, the first use of pools and caches).
#
# The sandbox's counts swing by hundreds within a cycle (a crowd placed, bodies falling, a clear),
# so its resource lines come once a cycle, each at the same moment of it: 10 s after the clear,
# when every body and effect is gone and the next crowd is not yet placed. There the counts are
# the same from cycle to cycle, and a few left behind by each cycle show within a few minutes.
#
#   scripts/soak.sh                 # 2 hours of chase and 1 hour of sandbox, in game time
#   scripts/soak.sh --short         # 12 and 8 minutes (./test runs 8 and 8)
#   scripts/soak.sh --chase-minutes 600 --sandbox-minutes 120
#
# Needs a built game (scripts/build.sh); $PAPERCHASE_BUILD_DIR picks the build folder.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
game=${PAPERCHASE_BUILD_DIR:-$root/build}/paperchase
chase_minutes=120
sandbox_minutes=60
while [ $# -gt 0 ]; do
    case "$1" in
    --short) chase_minutes=12 sandbox_minutes=8 ;;
    --chase-minutes | --sandbox-minutes)
        [ $# -ge 2 ] || { echo "soak: $1 needs a number of minutes" >&2; exit 2; }
        if [ "$1" = --chase-minutes ]; then chase_minutes=$2; else sandbox_minutes=$2; fi
        shift ;;
    *) echo "soak: unknown option $1" >&2; exit 2 ;;
    esac
    shift
done
# Enough lines for the quarters to compare: eight or more resource lines in each run.
for minutes in "$chase_minutes" "$sandbox_minutes"; do
    if ! [[ "$minutes" =~ ^[0-9]{1,6}$ ]] || [ "$((10#$minutes))" -lt 6 ] || [ "$((10#$minutes))" -gt 100000 ]; then
        echo "soak: minutes must be whole numbers from 6 to 100000, not '$minutes'" >&2
        exit 2
    fi
done
chase_minutes=$((10#$chase_minutes)) sandbox_minutes=$((10#$sandbox_minutes))
[ -x "$game" ] || { echo "soak: $game is not built (scripts/build.sh)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A sandbox session: every 40 s, ten nextbots of mixed skins and eight allies, a fight, a clear.
sandbox_cycle=40
sandbox_script() {
    local seconds=$1 t=0
    while [ "$t" -lt "$seconds" ]; do
        echo "$t.2 ui click \"Sandbox Panels/Game Panel/Spawn\""
        for i in 0 1 2 3 4 5 6 7 8 9; do
            echo "$t.3 ui click \"Sandbox Panels/Game Panel/Spawn Menu/Nextbot $i\""
        done
        for i in 0 1 0 1 0 1 0 1; do
            echo "$t.3 ui click \"Sandbox Panels/Game Panel/Spawn Menu/Ally $i\""
        done
        echo "$t.3 ui click \"Sandbox Panels/Game Panel/Spawn Menu/Box 0\""
        echo "$t.4 ui click \"Sandbox Panels/Game Panel/Spawn\""
        echo "$t.5 ui click \"Sandbox Panels/Game Panel/Start Fight\""
        echo "$((t + 30)).0 ui click \"Sandbox Panels/Game Panel/Clear\""
        t=$((t + sandbox_cycle))
    done
}

# Runs the game in the background, sampling its resident memory (kB) five times a wall second.
#   soak_run NAME INTERVAL MEMORY SLACK OBJECTS SOURCES GAME-OPTION...
# INTERVAL: seconds of game time between resource lines. How far the last quarter's median may
# stand above the first's: memory 10 % or MEMORY kB, counts SLACK times or OBJECTS (SOURCES)
# more, the larger of the two.
soak_run() {
    local name=$1 interval=$2 memory_floor=$3 slack=$4 object_floor=$5 source_floor=$6
    shift 6
    local log=$work/$name.log rss=$work/$name.rss
    local start=$SECONDS
    "$game" --headless --dt 0.05 --resource-log "$interval" --data-dir "$work/$name-data" "$@" >"$log" 2>&1 &
    local pid=$!
    while kill -0 "$pid" 2>/dev/null; do
        awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null >>"$rss" || true
        sleep 0.2
    done
    local rc=0
    wait "$pid" || rc=$?
    echo "soak: $name: exit $rc after $((SECONDS - start)) s of wall time"
    if [ "$rc" -ne 0 ]; then
        tail -20 "$log"
        return 1
    fi
    if grep -E '\] (error|exception) ' "$log" | head -5 | grep .; then
        echo "soak: $name logged errors"
        return 1
    fi
    # Second quarter against last quarter: medians of memory, objects and sound sources.
    python3 - "$name" "$rss" "$log" "$memory_floor" "$slack" "$object_floor" "$source_floor" <<'EOF'
import re, statistics, sys
name, rss_file, log_file = sys.argv[1:4]
memory_floor, count_slack, object_floor, source_floor = (float(x) for x in sys.argv[4:8])
def quarters(values):
    n = len(values)
    if n < 8:
        return None
    return statistics.median(values[n // 4 : n // 2]), statistics.median(values[-(n // 4) :])
rss = [int(x) for x in open(rss_file).read().split()]
objects, sources = [], []
for line in open(log_file, errors="replace"):
    m = re.search(r"Resources: (\d+) objects, (\d+) sound sources", line)
    if m:
        objects.append(int(m.group(1)))
        sources.append(int(m.group(2)))
# The first line comes on the first frame, before anything was ever placed or played.
objects, sources = objects[1:], sources[1:]
failed = False
# Memory may settle (caches, allocator).
for label, values, slack, floor in (("memory kB", rss, 1.10, memory_floor), ("objects", objects, count_slack, object_floor),
                                    ("sound sources", sources, count_slack, source_floor)):
    q = quarters(values)
    if q is None:
        print(f"soak: {name}: too few {label} samples ({len(values)})")
        failed = failed or label != "memory kB"
        continue
    first, last = q
    limit = max(first * slack, first + floor)
    verdict = "ok" if last <= limit else "GROWS"
    print(f"soak: {name}: {label} {first:.0f} -> {last:.0f} (limit {limit:.0f}) {verdict}")
    failed = failed or last > limit
sys.exit(1 if failed else 0)
EOF
}

sandbox_seconds=$((sandbox_minutes * 60))
sandbox_script "$sandbox_seconds" >"$work/sandbox.txt"
status=0
# Chase rounds restart the scene at no fixed period, so its lines come at any moment of a round:
# 10 % and 50 objects (8 sound sources) of slack. The maps' footprints differ by up to 15 MB (and
# 22 MB while the next one loads beside the menu), and the last quarter of a short run may be all
# one map: 24 MB of memory. A round that leaves a megabyte still shows within two hours.
soak_run chase 30 24576 1.10 50 8 --autoplay --autoplay-portals --seed 5 --seconds $((chase_minutes * 60)) || status=1
# The sandbox's lines all come at one moment of its cycle, where the counts are the same from one
# cycle to the next: 10 objects (2 sound sources) of slack, so that even one box (5 objects) left
# by each cycle shows in 8 minutes.
# The run ends just after a cycle's line, so that the last cycle is counted too.
soak_run sandbox "$sandbox_cycle" 8192 1.0 10 2 --scene sandbox --autoplay --seed 6 --seconds $((sandbox_seconds + 1)) \
    --input "$work/sandbox.txt" || status=1
exit $status
