#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Gapmender's figure: a folder of 10,000 files with three blanks each, cleaned on tmpfs
# (/dev/shm) through the dialog (status shown as the user sees it, headless) and through the
# cleaner alone. Five runs of each on a fresh folder; the median is the figure (goal: 2 s).
#
#   bench/gapmender.sh BUILD_DIR   (a build with -DGALVISTA_BENCH=ON)
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
tool="$(cd "$1" && pwd)/bin/bench_gapmender"
[ -x "$tool" ] || { echo "no $tool: configure with -DGALVISTA_BENCH=ON and build" >&2; exit 1; }
export QT_QPA_PLATFORM=offscreen
work="$(mktemp -d /dev/shm/gapmender-bench-XXXXXX)"
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

fill() {
    rm -rf "$work/photos" && mkdir "$work/photos"
    (cd "$work/photos" && seq -f "photo %05g of day.jpg" 1 10000 | xargs -d '\n' touch)
}

for how in dialog core; do
    echo "== $how: 10,000 files, 30,000 blanks"
    for i in 1 2 3 4 5; do
        fill
        "$tool" "$how" "$work/photos"
    done | tee "$work/$how.txt" | sed 's/^/  /'
    remaining="$(find "$work/photos" -name '* *' | wc -l)"
    echo "  median: $(cut -d' ' -f1 "$work/$how.txt" | sort -n | sed -n 3p) ms; names left with blanks: $remaining"
done
