#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Thumbnails of large photos: the kit's scaled draw (reduced JPEG decode, then resampling) against
# decoding at full size and shrinking that, in time and peak memory; and the kit's full-size
# JPEG decode against libjpeg-turbo's own djpeg, as whole processes. CPU times sit beside the
# wall-clock ones because they hold steady when other work shares the machine.
#
#   bench/kit_draw.sh [BUILD_DIR] [FILE...]   (default: build; ten 12 to 22 MP corpus photos)
# Needs a build configured with -DGALVISTA_BENCH=ON, hyperfine and djpeg
# (tools/install-deps.sh --bench).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
shift || true
tool="$build/bin/bench_kit_draw"
[ -x "$tool" ] || { echo "no $tool: configure with -DGALVISTA_BENCH=ON and build" >&2; exit 1; }
photos="$root/../shared/corpus/photos-large"
if [ $# -eq 0 ]; then
    set -- "$photos/Issue 266.jpg" "$photos/Kodak PIXPRO S-1.jpg" "$photos/Leica T (Typ 701).jpg" \
        "$photos/Kodak Easyshare M5370.jpg" "$photos/Canon Powershot A2500.JPG" \
        "$photos/Nikon D3100.jpg" "$photos/Oppo R7 Plus.jpg" "$photos/Canon EOS 5D.jpg" \
        "$photos/Canon EOS 450D.jpg" "$photos/Nikon D90.jpg"
fi
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
sum() { awk -v a="$1" -v b="$2" 'BEGIN { print a + b }'; }

echo "load average: $(uptime | sed 's/.*load average: //'), $(nproc) cores"
echo "thumbnail 100x75: scaled draw vs full decode + shrink (best of 5; ms and peak MiB)"
printf '%-34s %8s %8s %6s %8s %8s %6s %8s %8s %6s\n' file "wall" "wall" ratio "cpu" "cpu" ratio \
    "MiB" "MiB" ratio
t=(0 0 0 0 0 0)
for f in "$@"; do
    read -r sw sc sm < <("$tool" scaled 5 "$f")
    read -r fw fc fm < <("$tool" full 5 "$f")
    printf '%-34s %8.1f %8.1f %6.2f %8.1f %8.1f %6.2f %8.1f %8.1f %6.3f\n' "$(basename "$f")" \
        "$sw" "$fw" "$(ratio "$sw" "$fw")" "$sc" "$fc" "$(ratio "$sc" "$fc")" \
        "$sm" "$fm" "$(ratio "$sm" "$fm")"
    t=("$(sum "${t[0]}" "$sw")" "$(sum "${t[1]}" "$fw")" "$(sum "${t[2]}" "$sc")" \
       "$(sum "${t[3]}" "$fc")" "$(sum "${t[4]}" "$sm")" "$(sum "${t[5]}" "$fm")")
done
printf '%-34s %8.1f %8.1f %6.2f %8.1f %8.1f %6.2f %8.1f %8.1f %6.3f\n' "all" "${t[0]}" "${t[1]}" \
    "$(ratio "${t[0]}" "${t[1]}")" "${t[2]}" "${t[3]}" "$(ratio "${t[2]}" "${t[3]}")" \
    "${t[4]}" "${t[5]}" "$(ratio "${t[4]}" "${t[5]}")"

echo
echo "full-size decode, kit vs djpeg (fastest of 15 whole processes; kit also warm in one process, best of 5)"
echo "(a whole kit process also pays the kernel for zeroing the fresh memory the picture lives in)"
printf '%-34s %8s %8s %6s %10s %6s\n' file "kit" "djpeg" ratio "in-process" ratio
k=(0 0 0)
for f in "$@"; do
    json=$(mktemp)
    hyperfine -N -w 2 -r 15 --export-json "$json" \
        "$tool decode 1 '$f'" "djpeg -outfile /dev/null '$f'" >/dev/null 2>&1
    read -r kw dw < <(python3 -c '
import json, sys
r = json.load(open(sys.argv[1]))["results"]
print(r[0]["min"] * 1000, r[1]["min"] * 1000)' "$json")
    rm -f "$json"
    read -r iw _ < <("$tool" decode 5 "$f")
    printf '%-34s %8.1f %8.1f %6.2f %10.1f %6.2f\n' "$(basename "$f")" "$kw" "$dw" \
        "$(ratio "$kw" "$dw")" "$iw" "$(ratio "$iw" "$dw")"
    k=("$(sum "${k[0]}" "$kw")" "$(sum "${k[1]}" "$dw")" "$(sum "${k[2]}" "$iw")")
done
printf '%-34s %8.1f %8.1f %6.2f %10.1f %6.2f\n' "all" "${k[0]}" "${k[1]}" \
    "$(ratio "${k[0]}" "${k[1]}")" "${k[2]}" "$(ratio "${k[2]}" "${k[1]}")"
