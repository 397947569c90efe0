#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Publishes 5,000 and 10,000 small pictures (160x120 JPEGs, generated once into a cache folder)
# in interleaved rounds and prints the median wall time and peak memory of each, and the ratio of
# the two times: the run should stay linear (10,000 in at most twice the time of 5,000).
#
#   bench/many.sh [BUILD_DIR] [ROUNDS]   (defaults: build, 5; cache: $GALVISTA_BENCH_CACHE or
#                                        $TMPDIR/galvista-bench)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
rounds="${2:-5}"
publish="$build/bin/galvista-publish"
[ -x "$publish" ] || { echo "no $publish: build first" >&2; exit 1; }
cache="${GALVISTA_BENCH_CACHE:-${TMPDIR:-/tmp}/galvista-bench}/many"
mkdir -p "$cache/all"

/usr/bin/python3 - "$cache/all" <<'PY'
import os, sys
from PIL import Image

folder = sys.argv[1]
for k in range(10000):
    path = os.path.join(folder, f"p{k:05d}.jpg")
    if not os.path.exists(path):
        Image.new("RGB", (160, 120), (k % 256, (k // 256) % 256, 90)).save(path, quality=85)
PY
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for n in 5000 10000; do
    mkdir -p "$work/src$n"
    find "$cache/all" -name 'p*.jpg' | sort | sed -n "1,${n}p" | xargs -d '\n' ln -s -t "$work/src$n"
done
for round in $(seq "$rounds"); do
    for n in 5000 10000; do
        rm -rf "$work/out"
        /usr/bin/time -f "$n %e %M" -a -o "$work/times" "$publish" --source "$work/src$n" \
            --dest "$work/out" >/dev/null 2>&1
    done
done
/usr/bin/python3 - "$work/times" "$rounds" <<'PY'
import statistics, sys
rows = {}
for line in open(sys.argv[1]):
    n, wall, rss = line.split()
    rows.setdefault(int(n), []).append((float(wall), int(rss)))
load = " ".join(open("/proc/loadavg").read().split()[:3])
print(f"small pictures, medians of {sys.argv[2]} interleaved rounds, load average now {load}")
med = {n: (statistics.median(w for w, _ in r), statistics.median(m for _, m in r))
       for n, r in rows.items()}
for n, (wall, rss) in sorted(med.items()):
    print(f"{n:>6} pictures {wall:>7.2f} s {rss / 1024:>8.1f} MB")
print(f"10000 / 5000 time: {med[10000][0] / med[5000][0]:.2f} (asked: <= 2)")
PY
