#!/usr/bin/env bash
# Play together on loopback: a dedicated server on yellow_rooms with N headless clients (8 by
# default), then the clients' bytes a second down and up (medians after the first 5 s, from the
# trace's net field) and the server's CPU time a frame against the same round played
# single-player. CPU a frame is the difference between a long and a short run over the frames
# between them, so that the start (sounds, faces, the nav mesh) is left out. A process paced to the
# clock sleeps between frames and finds its caches cold on a busy machine, so the fair ratio is
# the paced server with players against the paced server without; the unpaced single-player
# frame is given beside it.
#   scripts/net-bench.sh [CLIENTS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
game=${PAPERCHASE_BUILD_DIR:-$root/build}/paperchase
clients=${1:-8}
short=15
long=45
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
port=$((27100 + RANDOM % 500))

cpu() { awk '{print $1 + $2}' "$1"; }

serve() { # SECONDS CLIENTS: the server's CPU seconds for a round of that length with the clients in it
    local seconds=$1 clients=$2
    /usr/bin/time -f "%U %S" -o "$work/time-serve-$seconds" "$game" --headless --serve "$port" \
        --scene yellow_rooms --seconds "$seconds" --data-dir "$work/server-$seconds" >/dev/null 2>&1 &
    sleep 1
    for i in $(seq 1 "$clients"); do
        "$game" --headless --connect "127.0.0.1:$port" --scene menu --seconds "$((seconds - 2))" \
            --trace "$work/client-$seconds-$i.jsonl" --data-dir "$work/client-$seconds-$i" >/dev/null 2>&1 &
    done
    wait
    cpu "$work/time-serve-$seconds"
}

alone() { # SECONDS: CPU seconds of as many frames single-player (unpaced)
    local seconds=$1
    /usr/bin/time -f "%U %S" -o "$work/time-alone-$seconds" "$game" --headless --scene yellow_rooms \
        --frames $((seconds * 60)) --data-dir "$work/alone-$seconds" >/dev/null 2>&1
    cpu "$work/time-alone-$seconds"
}

median() { # FIELD FILE
    jq -s "[.[] | select(.unscaledTime > 5) | .net.$1] | sort | .[length/2|floor]" "$2"
}

frame() { awk -v a="$1" -v b="$2" -v f=$(((long - short) * 60)) 'BEGIN{print (a-b)/f*1e6}'; }
emptyFrame=$(frame "$(serve $long 0)" "$(serve $short 0)")
servedFrame=$(frame "$(serve $long "$clients")" "$(serve $short "$clients")")
aloneFrame=$(frame "$(alone $long)" "$(alone $short)")
down=$(median bytesIn "$work/client-$long-1.jsonl")
up=$(median bytesOut "$work/client-$long-1.jsonl")
echo "| play together, yellow_rooms, $clients clients: bytes a second per client down / up | $down / $up | <= 16384 / 4096 | median over a ${long} s round after its first 5 s; ENet's own bytes included, UDP/IP headers not |"
echo "| play together: the server's CPU a frame, $clients players / none (both paced to the clock) | $(awk -v a="$servedFrame" -v b="$emptyFrame" 'BEGIN{printf "%.2f", a/b}') | <= 1.15 | $(printf %.0f "$servedFrame") vs $(printf %.0f "$emptyFrame") us a frame |"
echo "| play together: the server's CPU a frame, $clients players / the same round single-player, unpaced | $(awk -v a="$servedFrame" -v b="$aloneFrame" 'BEGIN{printf "%.2f", a/b}') | <= 1.15 | $(printf %.0f "$servedFrame") vs $(printf %.0f "$aloneFrame") us a frame |"
