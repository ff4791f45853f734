#!/usr/bin/env bash
# Fails, naming each file and line, when a C++ source of the project differs from what
# clang-format makes of it with the style file at the root. Run by CTest (Format.sources), so
# ./test and CI fail on a formatting diff; `clang-format -i FILE` mends one.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
command -v clang-format >/dev/null || { echo "clang-format is not installed" >&2; exit 1; }
# Names are NUL-separated, so a path with spaces or newlines is one file.
find engine game content app tests bench fuzz tools -type f \
    \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.cc' \) -print0 |
    xargs -0 -r -n 40 -P "$(nproc)" clang-format --dry-run -Werror --style=file
