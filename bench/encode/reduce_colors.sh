#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Reduces the 12-megapixel photos of the corpus to 256 colours with error diffusion, with the
# kit's reduction and with GraphicsMagick's -colors 256 -dither (Floyd-Steinberg), and prints
# each one's wall time and PSNR against the photo. Both read and write the same PPM files, so
# the times compare whole processes doing the same job. Runs once on all cores and once on one.
#
#   bench/encode/reduce_colors.sh [BUILD_DIR]   (default: build; needs tools/install-deps.sh
#                                               --bench and a build with -DGALVISTA_BENCH=ON)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
source "$here/timing.sh"
for tool in bench_reduce_colors bench_psnr; do
    [ -x "$build/bin/$tool" ] || { echo "no $build/bin/$tool: build with -DGALVISTA_BENCH=ON" >&2; exit 1; }
done
photos="$root/../shared/corpus/photos-large"
names=("Canon EOS 450D.jpg" "Canon EOS 5D.jpg" "Nikon D90.jpg" "Oppo R7 Plus.jpg"
       "Canon EOS-1DS (after Noise Ninja).jpg")

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for i in "${!names[@]}"; do djpeg -ppm -outfile "$work/$i.ppm" "$photos/${names[$i]}"; done

run() { # label, then the environment for every run
    local label=$1; shift
    printf '\n%s\n%-40s %10s %10s %10s %10s\n' "$label" photo "kit s" "kit dB" "gm s" "gm dB"
    : >"$work/rows"
    for i in "${!names[@]}"; do
        local in="$work/$i.ppm" k g
        k=$(best_of_three env "$@" "$build/bin/bench_reduce_colors" "$in" "$work/k.ppm" 256 8)
        g=$(best_of_three env "$@" gm convert "$in" -dither -colors 256 "$work/g.ppm")
        table_row "${names[$i]}" "$k" "$("$build/bin/bench_psnr" "$in" "$work/k.ppm")" \
            "$g" "$("$build/bin/bench_psnr" "$in" "$work/g.ppm")" | tee -a "$work/rows"
    done
    table_mean "$work/rows"
}

run "all cores" OMP_NUM_THREADS="$(nproc)"
run "one core" OMP_NUM_THREADS=1 taskset -c 0
