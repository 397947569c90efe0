#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Publishes the same small pictures (160x120 JPEGs, generated once into a cache folder) once as
# one flat folder and once as 100 albums of equal size with --albums, in interleaved rounds,
# and prints the median wall time and peak memory of each and the ratio of the two times
# (asked: albums <= 1.1 x flat, peak memory <= 64 MB).
#
#   bench/albums.sh [BUILD_DIR] [ROUNDS] [PICTURES]   (defaults: build, 3, 10000; cache:
#                                   $GALVISTA_BENCH_CACHE or $TMPDIR/galvista-bench)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
rounds="${2:-3}"
pictures="${3:-10000}"
albums=100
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
mkdir -p "$work/flat" "$work/albums"
k=0
while read -r picture; do
    ln -s "$picture" "$work/flat/"
    album="$work/albums/album $((k % albums))"
    mkdir -p "$album"
    ln -s "$picture" "$album/"
    k=$((k + 1))
done < <(find "$cache/all" -name 'p*.jpg' | sort | sed -n "1,${pictures}p")
for round in $(seq "$rounds"); do
    for kind in flat albums; do
        rm -rf "$work/out"
        extra=()
        [ "$kind" = albums ] && extra=(--albums)
        /usr/bin/time -f "$kind %e %M" -a -o "$work/times" "$publish" --source "$work/$kind" \
            --dest "$work/out" "${extra[@]}" >/dev/null 2>&1
    done
done
/usr/bin/python3 - "$work/times" "$rounds" "$pictures" <<'PY'
import statistics, sys
rows = {}
for line in open(sys.argv[1]):
    kind, wall, rss = line.split()
    rows.setdefault(kind, []).append((float(wall), int(rss)))
load = " ".join(open("/proc/loadavg").read().split()[:3])
print(f"{sys.argv[3]} small pictures, medians of {sys.argv[2]} interleaved rounds, "
      f"load average now {load}")
med = {k: (statistics.median(w for w, _ in r), statistics.median(m for _, m in r))
       for k, r in rows.items()}
for kind in ("flat", "albums"):
    wall, rss = med[kind]
    print(f"{kind:>7} {wall:>7.2f} s {rss / 1024:>8.1f} MB")
print(f"albums / flat time: {med['albums'][0] / med['flat'][0]:.2f} (asked: <= 1.1)")
PY
