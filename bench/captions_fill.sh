#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The captions page with a large source folder: entering the page (scan, captions file, the
# list filled, the first picture shown and painted) and moving the selection row by row.
# With a folder of its own pictures the script uses that folder instead of generated ones
# (for example the corpus's large photos, to time the preview of big JPEGs).
#
#   bench/captions_fill.sh [BUILD_DIR] [COUNT | FOLDER]   (default: build, 5000 pictures)
# Needs a build configured with -DGALVISTA_BENCH=ON. Runs headless (offscreen platform)
# unless QT_QPA_PLATFORM is set.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
what="${2:-5000}"
tool="$build/bin/bench_captions"
[ -x "$tool" ] || { echo "no $tool: configure with -DGALVISTA_BENCH=ON and build" >&2; exit 1; }
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
if [ -d "$what" ]; then
    source="$what"
else
    source="$work/pictures"
    "$tool" make "$source" "$what"
fi
echo "load average: $(uptime | sed 's/.*load average: //'), $(nproc) cores"
echo "source: $source ($(find "$source" -maxdepth 1 -type f | wc -l) files)"
"$tool" fill "$source" 5 200
