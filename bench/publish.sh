#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Publishes the large photos of the corpus (thumbnails within 100x100, full-size copies within
# 800x800, JPEG quality 75) and does the same job with vipsthumbnail (two calls) and, when it is
# installed, GraphicsMagick; the floor is decoding each photo once at 1/4 scale with djpeg,
# spread over all cores. The tools run side by side in interleaved rounds; the medians of wall
# time, CPU time and peak memory are printed with the ratios to vipsthumbnail and to the floor,
# then the PSNR of the full-size copies against a Lanczos-3 downscale of the full decode.
#
#   bench/publish.sh [BUILD_DIR] [ROUNDS]   (defaults: build, 5; needs tools/install-deps.sh --bench)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
rounds="${2:-5}"
photos="$root/../shared/corpus/photos-large"
publish="$build/bin/galvista-publish"
[ -x "$publish" ] || { echo "no $publish: build first" >&2; exit 1; }
command -v vipsthumbnail >/dev/null || { echo "no vipsthumbnail: tools/install-deps.sh --bench" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mapfile -t files < <(find "$photos" -maxdepth 1 -type f \( -iname '*.jpg' -o -iname '*.jpeg' \) | sort)
mkdir -p "$work/src"
# The publisher takes a folder: link the photos into one that holds nothing else.
for f in "${files[@]}"; do ln -s "$f" "$work/src/"; done
cores="$(nproc)"

measure() { # name command... -> appends "name<TAB>wall<TAB>cpu<TAB>maxrss_kb" to $work/times
    local name=$1; shift
    /usr/bin/time -f "%e %U %S %M" -o "$work/t" "$@" >/dev/null 2>"$work/err" || {
        echo "$name failed:" >&2; cat "$work/err" >&2; exit 1; }
    read -r wall user sys rss <"$work/t"
    awk -v n="$name" -v w="$wall" -v u="$user" -v s="$sys" -v r="$rss" \
        'BEGIN { print n "\t" w "\t" u + s "\t" r }' >>"$work/times"
}

for round in $(seq "$rounds"); do
    rm -rf "$work/ours" "$work/vips" "$work/gm"
    mkdir -p "$work/vips" "$work/gm"
    sync
    measure galvista-publish "$publish" --source "$work/src" --dest "$work/ours" --thumb 100x100 \
        --max 800x800 --quality 75
    measure vipsthumbnail bash -c 'vipsthumbnail -s 800x800 -o "$0/%s.jpg[Q=75]" "$@" &&
        vipsthumbnail -s 100x100 -o "$0/thn_%s.jpg[Q=75]" "$@"' "$work/vips" "${files[@]}"
    if command -v gm >/dev/null; then
        measure graphicsmagick bash -c 'out=$0; for f; do b=$(basename "${f%.*}");
            gm convert -size 1600x1600 "$f" -auto-orient -resize 800x800 -quality 75 "$out/$b.jpg";
            gm convert -size 200x200 "$f" -auto-orient -thumbnail 100x100 -quality 75 "$out/thn_$b.jpg";
            done' "$work/gm" "${files[@]}"
    fi
    measure "djpeg-1/4 (floor)" bash -c 'printf "%s\0" "$@" |
        xargs -0 -P"$0" -n1 sh -c '\''djpeg -scale 1/4 "$0" >/dev/null'\''' "$cores" "${files[@]}"
done

/usr/bin/python3 - "$work" "$rounds" "${files[@]}" <<'PY'
import os, statistics, sys
from PIL import Image, ImageOps

work, rounds, files = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
try:
    import numpy as np
except ImportError:
    np = None

def psnr(path, source):
    out = Image.open(path).convert("RGB")
    ref = ImageOps.exif_transpose(Image.open(source)).convert("RGB")
    ref = ref.resize(out.size, Image.LANCZOS)
    diff = np.asarray(out, dtype=np.float64) - np.asarray(ref, dtype=np.float64)
    mse = np.mean(diff * diff)
    return 99.0 if mse == 0 else 10 * np.log10(255.0 ** 2 / mse)

def mean_psnr(folder, lower):
    if np is None or not os.path.isdir(folder):
        return float("nan"), 0
    values = []
    for f in files:
        base = os.path.splitext(os.path.basename(f))[0]
        path = os.path.join(folder, (base.lower() if lower else base) + ".jpg")
        if os.path.exists(path):
            values.append(psnr(path, f))
    return (sum(values) / len(values), len(values)) if values else (float("nan"), 0)

ours = os.path.join(work, "ours")
pages = [d for d in os.listdir(ours) if os.path.isdir(os.path.join(ours, d))]
quality = {
    "galvista-publish": mean_psnr(os.path.join(ours, pages[0]), True),
    "vipsthumbnail": mean_psnr(os.path.join(work, "vips"), False),
    "graphicsmagick": mean_psnr(os.path.join(work, "gm"), False),
}
rows = {}
for line in open(os.path.join(work, "times")):
    name, wall, cpu, rss = line.rstrip("\n").split("\t")
    rows.setdefault(name, []).append((float(wall), float(cpu), int(rss)))
med = {n: tuple(statistics.median(v[i] for v in r) for i in range(3)) for n, r in rows.items()}
vips, floor = med["vipsthumbnail"][0], med["djpeg-1/4 (floor)"][0]
load = " ".join(open("/proc/loadavg").read().split()[:3])
print(f"{len(files)} photos, thumbnails 100x100, full-size 800x800, quality 75, {os.cpu_count()} "
      f"cores, medians of {rounds} interleaved rounds, load average now {load}")
print(f"{'tool':<20}{'wall s':>8}{'cpu s':>8}{'max RSS MB':>12}{'PSNR dB':>9}{'files':>7}"
      f"{'wall/vips':>11}{'wall/floor':>12}")
for name, (wall, cpu, rss) in med.items():
    p, n = quality.get(name, (float("nan"), 0))
    print(f"{name:<20}{wall:>8.2f}{cpu:>8.2f}{rss / 1024:>12.1f}{p:>9.2f}{n:>7}"
          f"{wall / vips:>11.2f}{wall / floor:>12.2f}")
PY
