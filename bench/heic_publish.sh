#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Publishes a folder of 12 MP HEIC photos as phones make them (HEVC, a Display P3 profile, a
# 320-pixel thumbnail item) with thumbnails within 100x100 and full-size copies within 800x800,
# and does the same job with vipsthumbnail (two calls over the same libheif, converting to sRGB
# as we do). The photos are made once from the large corpus photos with heif-enc and kept in
# the cache folder. The tools run side by side in interleaved rounds; medians of wall time, CPU
# time and peak memory are printed with the ratio to vipsthumbnail.
#
#   bench/heic_publish.sh [BUILD_DIR] [ROUNDS] [PHOTOS]   (defaults: build, 5, 12)
#   needs tools/install-deps.sh --bench (heif-enc, vipsthumbnail, python3-pil)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
rounds="${2:-5}"
count="${3:-12}"
photos="$root/../shared/corpus/photos-large"
profile_source="$root/../shared/corpus/modern/icc/display-p3-v4_iphone_gainmap.jpg"
publish="$build/bin/galvista-publish"
[ -x "$publish" ] || { echo "no $publish: build first" >&2; exit 1; }
for tool in heif-enc vipsthumbnail /usr/bin/python3; do
    command -v "$tool" >/dev/null || { echo "no $tool: tools/install-deps.sh --bench" >&2; exit 1; }
done

cache="${XDG_CACHE_HOME:-$HOME/.cache}/galvista-bench/heic-12mp"
mkdir -p "$cache"
mapfile -t sources < <(find "$photos" -maxdepth 1 -type f \( -iname '*.jpg' -o -iname '*.jpeg' \) |
    sort | head -n "$count")
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# 12 MP (4032x3024 or its portrait), upright, tagged Display P3 like a phone's photo.
for f in "${sources[@]}"; do
    name="$(basename "${f%.*}" | tr -c 'A-Za-z0-9\n' '_').heic"
    [ -s "$cache/$name" ] && continue
    /usr/bin/python3 - "$f" "$profile_source" "$work/in.png" <<'PY'
import sys
from PIL import Image, ImageOps
source, profile_source, out = sys.argv[1:]
image = ImageOps.exif_transpose(Image.open(source)).convert("RGB")
long_edge, short_edge = 4032, 3024
size = (long_edge, short_edge) if image.width >= image.height else (short_edge, long_edge)
image = ImageOps.fit(image, size, Image.LANCZOS)
image.save(out, icc_profile=Image.open(profile_source).info["icc_profile"], compress_level=1)
PY
    heif-enc -q 85 -t 320 -o "$cache/$name" "$work/in.png" >/dev/null
done
mapfile -t files < <(find "$cache" -maxdepth 1 -type f -name '*.heic' | sort | head -n "$count")
mkdir -p "$work/src"
for f in "${files[@]}"; do ln -s "$f" "$work/src/"; done

measure() { # name command... -> appends "name<TAB>wall<TAB>cpu<TAB>maxrss_kb" to $work/times
    local name=$1; shift
    /usr/bin/time -f "%e %U %S %M" -o "$work/t" "$@" >/dev/null 2>"$work/err" || {
        echo "$name failed:" >&2; cat "$work/err" >&2; exit 1; }
    read -r wall user sys rss <"$work/t"
    awk -v n="$name" -v w="$wall" -v u="$user" -v s="$sys" -v r="$rss" \
        'BEGIN { print n "\t" w "\t" u + s "\t" r }' >>"$work/times"
}

for round in $(seq "$rounds"); do
    rm -rf "$work/ours" "$work/vips"
    mkdir -p "$work/vips"
    measure galvista-publish "$publish" --source "$work/src" --dest "$work/ours" --thumb 100x100 \
        --max 800x800 --quality 75
    measure vipsthumbnail bash -c 'vipsthumbnail -s 800x800 --export-profile srgb \
            -o "$0/%s.jpg[Q=75]" "$@" &&
        vipsthumbnail -s 100x100 --export-profile srgb -o "$0/thn_%s.jpg[Q=75]" "$@"' \
        "$work/vips" "${files[@]}"
done

/usr/bin/python3 - "$work" "$rounds" "${#files[@]}" <<'PY'
import os, statistics, sys
work, rounds, count = sys.argv[1], int(sys.argv[2]), sys.argv[3]
rows = {}
for line in open(os.path.join(work, "times")):
    name, wall, cpu, rss = line.rstrip("\n").split("\t")
    rows.setdefault(name, []).append((float(wall), float(cpu), int(rss)))
med = {n: tuple(statistics.median(v[i] for v in r) for i in range(3)) for n, r in rows.items()}
vips = med["vipsthumbnail"][0]
load = " ".join(open("/proc/loadavg").read().split()[:3])
print(f"{count} HEIC photos of 12 MP (Display P3, 320-pixel thumbnail item), thumbnails 100x100, "
      f"full-size 800x800, quality 75, {os.cpu_count()} cores, medians of {rounds} interleaved "
      f"rounds, load average now {load}")
print(f"{'tool':<20}{'wall s':>8}{'cpu s':>8}{'max RSS MB':>12}{'wall/vips':>11}")
for name, (wall, cpu, rss) in med.items():
    print(f"{name:<20}{wall:>8.2f}{cpu:>8.2f}{rss / 1024:>12.1f}{wall / vips:>11.2f}")
PY
