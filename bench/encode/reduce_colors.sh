#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Reduces the 12-megapixel photos of the corpus to 256 colours with error diffusion, with the
# kit's reduction and with GraphicsMagick's -colors 256 -dither (Floyd-Steinberg), and prints
# each one's wall time and PSNR against the photo. Both read and write the same PPM files, so
# the times compare whole processes doing the same job. Run once with all cores and once on one.
#
#   bench/encode/reduce_colors.sh [BUILD_DIR]   (default: build; needs tools/install-deps.sh --bench
#                                               and a build with -DGALVISTA_BENCH=ON)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
tool="$build/bin/bench_reduce_colors"
[ -x "$tool" ] || { echo "no $tool: build with -DGALVISTA_BENCH=ON first" >&2; exit 1; }
photos="$root/../shared/corpus/photos-large"
names=("Canon EOS 450D.jpg" "Canon EOS 5D.jpg" "Nikon D90.jpg" "Oppo R7 Plus.jpg"
       "Canon EOS-1DS (after Noise Ninja).jpg")

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for i in "${!names[@]}"; do djpeg -ppm -outfile "$work/$i.ppm" "$photos/${names[$i]}"; done

seconds() { # command... -> wall seconds of the fastest of three runs
    local best=""
    for _ in 1 2 3; do
        local start end
        start=$(date +%s.%N)
        "$@" >/dev/null
        end=$(date +%s.%N)
        best=$(awk -v b="$best" -v t="$(awk -v s="$start" -v e="$end" 'BEGIN { print e - s }')" \
            'BEGIN { print (b == "" || t < b) ? t : b }')
    done
    echo "$best"
}

run() { # label, then the environment prefix for the run
    local label=$1; shift
    printf '\n%s\n%-40s %10s %10s %10s %10s\n' "$label" photo "kit s" "kit dB" "gm s" "gm dB"
    local kt=0 kp=0 gt=0 gp=0
    for i in "${!names[@]}"; do
        local in="$work/$i.ppm"
        local k g
        k=$(seconds env "$@" "$tool" reduce "$in" "$work/k.ppm" 256 8)
        g=$(seconds env "$@" gm convert "$in" -dither -colors 256 "$work/g.ppm")
        local kd gd
        kd=$("$tool" psnr "$in" "$work/k.ppm")
        gd=$("$tool" psnr "$in" "$work/g.ppm")
        printf '%-40s %10.2f %10.2f %10.2f %10.2f\n' "${names[$i]}" "$k" "$kd" "$g" "$gd"
        kt=$(awk -v a="$kt" -v b="$k" 'BEGIN { print a + b }')
        kp=$(awk -v a="$kp" -v b="$kd" 'BEGIN { print a + b }')
        gt=$(awk -v a="$gt" -v b="$g" 'BEGIN { print a + b }')
        gp=$(awk -v a="$gp" -v b="$gd" 'BEGIN { print a + b }')
    done
    awk -v n="${#names[@]}" -v kt="$kt" -v kp="$kp" -v gt="$gt" -v gp="$gp" \
        'BEGIN { printf "%-40s %10.2f %10.2f %10.2f %10.2f\n", "mean", kt / n, kp / n, gt / n, gp / n }'
}

run "all cores" OMP_NUM_THREADS="$(nproc)"
run "one core" OMP_NUM_THREADS=1 taskset -c 0
