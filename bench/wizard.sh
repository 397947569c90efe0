#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The wizard's figures, headless (offscreen): start to the first painted page and its peak
# memory, the colour sample repainted with a 2000x2000 background JPEG at 600x300, the preview
# of a newly selected 20 MP photo, a wizard publication of the large photos side by side with
# galvista-publish, and the time from Cancel during that publication to an idle wizard.
#
#   bench/wizard.sh BUILD_DIR [PHOTOS]   (a build with -DGALVISTA_BENCH=ON; PHOTOS default: the
#                                        corpus's large photos)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
[ $# -ge 1 ] || { echo "usage: $0 BUILD_DIR [PHOTOS]" >&2; exit 2; }
build="$(cd "$1" && pwd)"
photos="${2:-$root/../shared/corpus/photos-large}"
bin="$build/bin"
tool="$bin/bench_wizard"
[ -x "$tool" ] || { echo "no $tool: configure with -DGALVISTA_BENCH=ON and build" >&2; exit 1; }
export QT_QPA_PLATFORM=offscreen
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

echo "== start to the first painted page (11 runs)"
for i in $(seq 11); do "$tool" startup "$bin" "$(date +%s%N)"; done | median | sed 's/^/median ms: /'
/usr/bin/time -f "peak memory: %M KB" "$tool" startup "$bin" "$(date +%s%N)" >/dev/null

echo "== colour sample, 2000x2000 JPEG background, 600x300"
/usr/bin/python3 -c "
from PIL import Image
im = Image.radial_gradient('L').resize((2000, 2000)).convert('RGB')
im.save('$work/background.jpg', quality=90)"
"$tool" sample-paint "$work/background.jpg" 50

echo "== preview of a newly selected 20 MP photo"
big=$(for f in "$photos"/*; do identify -format '%[fx:w*h] %i\n' "$f" 2>/dev/null; done |
      sort -rn | head -2 | cut -d' ' -f2-)
mapfile -t pictures <<<"$big"
"$tool" preview "${pictures[@]}"

echo "== publication of $(ls "$photos" | wc -l) photos: wizard vs galvista-publish (3 each, s)"
for i in 1 2 3; do
  rm -rf "$work/w" "$work/c" && mkdir -p "$work/w" "$work/c"
  w=$("$tool" publish "$bin" '###Classic' "$photos" "$work/w")
  start=$(date +%s%N)
  "$bin/galvista-publish" --source "$photos" --dest "$work/c" --style Classic >/dev/null 2>&1
  c=$(awk -v s="$start" -v e="$(date +%s%N)" 'BEGIN {printf "%.3f", (e - s) / 1e9}')
  echo "wizard $w  galvista-publish $c  ratio $(awk -v w="$w" -v c="$c" 'BEGIN {printf "%.2f", w / c}')"
done

echo "== Cancel during that publication to an idle wizard (ms)"
for delay in 300 800 1500 2500 4000; do
  rm -rf "$work/x" && mkdir -p "$work/x"
  echo "after $delay ms: $("$tool" cancel "$bin" '###Classic' "$photos" "$work/x" "$delay")"
done
