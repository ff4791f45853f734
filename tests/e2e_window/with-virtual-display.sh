#!/usr/bin/env bash
# with-virtual-display.sh WxH COMMAND [ARG...]: runs COMMAND under a virtual X server of its own
# (Xvfb, a 24-bit screen of W x H pixels) and exits with COMMAND's status.
#
# Xvfb picks the display number itself (-displayfd) and takes it with its lock file in /tmp, so
# window tests run from several checkouts at once never start on the same number. `xvfb-run -a`
# looks for a free number first and starts the server after, and two runs that look at once
# both take the same one and one fails.
set -uo pipefail
if [ $# -lt 2 ] || ! [[ $1 =~ ^[1-9][0-9]*x[1-9][0-9]*$ ]]; then
    echo "usage: $0 WxH COMMAND [ARG...]" >&2
    exit 64
fi
size=$1
shift
dir=$(mktemp -d /tmp/paperchase-display.XXXXXX) || exit 1
server=
cleanup() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null
        wait "$server" 2>/dev/null
    fi
    rm -rf "$dir"
}
trap cleanup EXIT
mkfifo "$dir/display" || exit 1
# The server writes its number to fd 3 once it takes connections.
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$dir/display" 2>"$dir/server.log" &
server=$!
if ! read -r -t 60 number <"$dir/display" || ! [[ $number =~ ^[0-9]+$ ]]; then
    echo "$0: the virtual X server did not start:" >&2
    cat "$dir/server.log" >&2
    exit 1
fi
DISPLAY=":$number" "$@"
