#!/usr/bin/env bash
# Endurance runs: the autoplay bot plays chase rounds from the menu (menu, loading, round, game
# over, restart, round after round), and a sandbox run places, fights and clears crowds again and
# again, both headless at a fixed frame time and as fast as the machine goes. Each run must end
# normally, log no error or exception, and hold still: its memory, live objects and sound sources
# may not keep growing from the first quarter of the run to the last.
#
#   scripts/soak.sh                 # 2 hours of chase and 1 hour of sandbox, in game time
#   scripts/soak.sh --short         # 12 and 4 minutes (what ./test runs)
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
    --short) chase_minutes=12 sandbox_minutes=4 ;;
    --chase-minutes) chase_minutes=$2; shift ;;
    --sandbox-minutes) sandbox_minutes=$2; shift ;;
    *) echo "soak: unknown option $1" >&2; exit 2 ;;
    esac
    shift
done
[ -x "$game" ] || { echo "soak: $game is not built (scripts/build.sh)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A sandbox session: every 40 s, ten nextbots of mixed skins and eight allies, a fight, a clear.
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
        t=$((t + 40))
    done
}

# Runs the game in the background, sampling its resident memory (kB) once a wall second.
soak_run() {
    local name=$1
    shift
    local log=$work/$name.log rss=$work/$name.rss
    local start=$SECONDS
    "$game" --headless --dt 0.05 --resource-log 30 --data-dir "$work/$name-data" "$@" >"$log" 2>&1 &
    local pid=$!
    while kill -0 "$pid" 2>/dev/null; do
        awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null >>"$rss" || true
        sleep 1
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
    # First quarter against last quarter: medians of memory, objects and sound sources.
    python3 - "$name" "$rss" "$log" <<'EOF'
import re, statistics, sys
name, rss_file, log_file = sys.argv[1:4]
def quarters(values):
    n = len(values)
    if n < 8:
        return None
    return statistics.median(values[n // 8 : n // 4 + 1]), statistics.median(values[-(n // 4) :])
rss = [int(x) for x in open(rss_file).read().split()]
objects, sources = [], []
for line in open(log_file, errors="replace"):
    m = re.search(r"Resources: (\d+) objects, (\d+) sound sources", line)
    if m:
        objects.append(int(m.group(1)))
        sources.append(int(m.group(2)))
failed = False
# Memory may settle (caches, allocator): 10 % and 8 MB of slack. Counts: 10 % and a few.
for label, values, slack, floor in (("memory kB", rss, 1.10, 8192), ("objects", objects, 1.10, 50),
                                    ("sound sources", sources, 1.10, 8)):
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
soak_run chase --autoplay --seed 5 --seconds $((chase_minutes * 60)) || status=1
soak_run sandbox --scene sandbox --autoplay --seed 6 --seconds "$sandbox_seconds" --input "$work/sandbox.txt" ||
    status=1
exit $status
