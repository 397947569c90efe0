#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Publishes the large photos of the corpus (thumbnails within 100x100, full-size copies within
# 800x800, JPEG quality 75) and does the same job with vipsthumbnail and GraphicsMagick, side by
# side; djpeg -scale 1/4 over the same files is the floor. Prints wall time, CPU time, peak memory
# and the PSNR of the full-size copies against a Lanczos-3 downscale of the full decode.
#
#   bench/publish.sh [BUILD_DIR]      (default: build; needs tools/install-deps.sh --bench)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
photos="$root/../shared/corpus/photos-large"
publish="$build/bin/galvista-publish"
[ -x "$publish" ] || { echo "no $publish: build first" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mapfile -t files < <(find "$photos" -maxdepth 1 -type f \( -iname '*.jpg' -o -iname '*.jpeg' \) | sort)
mkdir -p "$work/vips" "$work/gm" "$work/src"
# The publisher takes a folder: link the photos into one that holds nothing else.
for f in "${files[@]}"; do ln -s "$f" "$work/src/"; done

measure() { # name command... -> appends "name wall cpu maxrss_kb" to $work/times
    local name=$1; shift
    sync
    /usr/bin/time -f "%e %U %S %M" -o "$work/t" "$@" >/dev/null 2>"$work/err" || {
        echo "$name failed:" >&2; cat "$work/err" >&2; exit 1; }
    read -r wall user sys rss <"$work/t"
    awk -v n="$name" -v w="$wall" -v u="$user" -v s="$sys" -v r="$rss" 'BEGIN { print n, w, u + s, r }' >>"$work/times"
}

measure galvista-publish "$publish" --source "$work/src" --dest "$work/ours" --thumb 100x100 \
    --max 800x800 --quality 75
measure vipsthumbnail bash -c 'vipsthumbnail -s 800x800 -o "$0/%s.jpg[Q=75]" "$@" &&
    vipsthumbnail -s 100x100 -o "$0/thn_%s.jpg[Q=75]" "$@"' "$work/vips" "${files[@]}"
measure graphicsmagick bash -c 'out=$0; for f; do b=$(basename "${f%.*}");
    gm convert -size 1600x1600 "$f" -auto-orient -resize 800x800 -quality 75 "$out/$b.jpg";
    gm convert -size 200x200 "$f" -auto-orient -thumbnail 100x100 -quality 75 "$out/thn_$b.jpg";
    done' "$work/gm" "${files[@]}"
measure "djpeg-1/4 (floor)" bash -c 'for f; do djpeg -scale 1/4 "$f"; done' "${files[@]}"

/usr/bin/python3 - "$work" "${files[@]}" <<'PY'
import os, sys
import numpy as np
from PIL import Image, ImageOps

work, files = sys.argv[1], sys.argv[2:]
pages = [d for d in os.listdir(os.path.join(work, "ours")) if os.path.isdir(os.path.join(work, "ours", d))]
ours_dir = os.path.join(work, "ours", pages[0])

def psnr(path, source):
    out = Image.open(path).convert("RGB")
    ref = ImageOps.exif_transpose(Image.open(source)).convert("RGB")
    ref = ref.resize(out.size, Image.LANCZOS)
    diff = np.asarray(out, dtype=np.float64) - np.asarray(ref, dtype=np.float64)
    mse = np.mean(diff * diff)
    return 99.0 if mse == 0 else 10 * np.log10(255.0 ** 2 / mse)

def mean_psnr(folder, lower):
    values = []
    for f in files:
        base = os.path.splitext(os.path.basename(f))[0]
        path = os.path.join(folder, (base.lower() if lower else base) + ".jpg")
        if os.path.exists(path):
            values.append(psnr(path, f))
    return (sum(values) / len(values), len(values)) if values else (float("nan"), 0)

quality = {
    "galvista-publish": mean_psnr(ours_dir, True),
    "vipsthumbnail": mean_psnr(os.path.join(work, "vips"), False),
    "graphicsmagick": mean_psnr(os.path.join(work, "gm"), False),
}
rows = [line.rsplit(" ", 3) for line in open(os.path.join(work, "times"))]
vips_wall = next(float(r[1]) for r in rows if r[0] == "vipsthumbnail")
print(f"{len(files)} photos, thumbnails 100x100, full-size 800x800, quality 75, {os.cpu_count()} cores")
print(f"{'tool':<20}{'wall s':>8}{'cpu s':>8}{'max RSS MB':>12}{'PSNR dB':>9}{'files':>7}{'wall/vips':>11}")
for name, wall, cpu, rss in rows:
    p, n = quality.get(name, (float("nan"), 0))
    print(f"{name:<20}{float(wall):>8.2f}{float(cpu):>8.2f}{int(rss) / 1024:>12.1f}{p:>9.2f}{n:>7}"
          f"{float(wall) / vips_wall:>11.2f}")
PY
