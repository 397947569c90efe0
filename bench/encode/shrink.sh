#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Shrinks 24-bit 4000 x 3000 pictures (the centres of the corpus's large photos) to 800 x 600
# with the kit's filter and with GraphicsMagick's -filter Lanczos -resize 800x600, both on one
# core, and prints each one's wall time and PSNR against the exact area average (5 x 5 blocks).
# Both read and write the same PPM files, so the times compare whole processes.
#
#   bench/encode/shrink.sh [BUILD_DIR]   (default: build; needs tools/install-deps.sh --bench
#                                        and a build with -DGALVISTA_BENCH=ON)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
source "$here/timing.sh"
for tool in bench_shrink bench_psnr; do
    [ -x "$build/bin/$tool" ] || { echo "no $build/bin/$tool: build with -DGALVISTA_BENCH=ON" >&2; exit 1; }
done
photos="$root/../shared/corpus/photos-large"
names=("Kodak Easyshare M5370.jpg" "Kodak PIXPRO S-1.jpg" "Leica T (Typ 701).jpg"
       "Nikon D3100.jpg" "Canon Powershot A2500.JPG")

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for i in "${!names[@]}"; do
    djpeg -ppm -outfile "$work/full.ppm" "$photos/${names[$i]}"
    "$build/bin/bench_shrink" crop "$work/full.ppm" "$work/$i.ppm" 4000 3000
    "$build/bin/bench_shrink" area "$work/$i.ppm" "$work/$i.ref.ppm" 800 600
done
rm -f "$work/full.ppm"

printf '%-40s %10s %10s %10s %10s\n' "photo (one core)" "kit s" "kit dB" "gm s" "gm dB"
: >"$work/rows"
for i in "${!names[@]}"; do
    in="$work/$i.ppm"
    k=$(best_of_three taskset -c 0 "$build/bin/bench_shrink" shrink "$in" "$work/k.ppm" 800 600)
    g=$(best_of_three env OMP_NUM_THREADS=1 taskset -c 0 gm convert "$in" -filter Lanczos \
        -resize 800x600 "$work/g.ppm")
    table_row "${names[$i]}" "$k" "$("$build/bin/bench_psnr" "$work/$i.ref.ppm" "$work/k.ppm")" \
        "$g" "$("$build/bin/bench_psnr" "$work/$i.ref.ppm" "$work/g.ppm")" | tee -a "$work/rows"
done
table_mean "$work/rows"
