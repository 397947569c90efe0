#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Publishes 1,000 generated 2-megapixel photos with --update into an empty destination (a first
# run), then changes one photo, adds one and updates the publication in place. Interleaved
# rounds; prints the median wall time of each and their ratio: the update should take at most
# 5 % of the first publication's time.
#
#   bench/update.sh [BUILD_DIR] [ROUNDS] [PHOTOS]   (defaults: build, 3, 1000; photos are
#                                   generated once into $GALVISTA_BENCH_CACHE or $TMPDIR/galvista-bench)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
rounds="${2:-3}"
count="${3:-1000}"
publish="$build/bin/galvista-publish"
[ -x "$publish" ] || { echo "no $publish: build first" >&2; exit 1; }
cache="${GALVISTA_BENCH_CACHE:-${TMPDIR:-/tmp}/galvista-bench}/update"
mkdir -p "$cache"

# 1632 x 1224 (2 MP): noise over a gradient, so that each photo decodes and encodes like one;
# each takes its own window of one larger noise field, so that no two are alike.
/usr/bin/python3 - "$cache" "$((count + 2))" <<'PY'
import os, sys
from PIL import Image

folder, count = sys.argv[1], int(sys.argv[2])
width, height = 1632, 1224
field = None
gradient = Image.linear_gradient("L").resize((width, height))
for k in range(count):
    path = os.path.join(folder, f"photo{k:05d}.jpg")
    if os.path.exists(path):
        continue
    if field is None:
        field = Image.effect_noise((width + 512, height + 512), 48)
    x, y = (k * 37) % 512, (k * 101) % 512
    noise = field.crop((x, y, x + width, y + height))
    other = field.crop((511 - x, 511 - y, 511 - x + width, 511 - y + height))
    Image.merge("RGB", (noise, gradient, other)).save(path, quality=88)
PY

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
measure() { # name command... -> appends "name<TAB>wall" to $work/times
    local name=$1; shift
    /usr/bin/time -f "%e" -o "$work/t" "$@" >/dev/null 2>"$work/err" || {
        echo "$name failed:" >&2; cat "$work/err" >&2; exit 1; }
    printf '%s\t%s\n' "$name" "$(cat "$work/t")" >>"$work/times"
}

for round in $(seq "$rounds"); do
    rm -rf "$work/src" "$work/out"
    mkdir -p "$work/src"
    for k in $(seq 0 $((count - 1))); do
        ln -s "$cache/$(printf 'photo%05d.jpg' "$k")" "$work/src/"
    done
    sync
    measure first "$publish" --source "$work/src" --dest "$work/out" --update
    # One photo changed (another picture under its name), one added.
    changed="$work/src/$(printf 'photo%05d.jpg' $((count / 2)))"
    rm "$changed"
    cp "$cache/$(printf 'photo%05d.jpg' "$count")" "$changed"
    ln -s "$cache/$(printf 'photo%05d.jpg' $((count + 1)))" "$work/src/added.jpg"
    sync
    measure update "$publish" --source "$work/src" --dest "$work/out" --update
    [ -f "$work/out/sources/added.jpg" ] || { echo "the update did not publish the new photo" >&2; exit 1; }
    [ ! -e "$work/out/sources[1]" ] || { echo "the update made a new publication" >&2; exit 1; }
done

awk -F'\t' -v photos="$count" '
    { t[$1] = t[$1] " " $2 }
    function median(list,   a, n, i, j, x) {
        n = split(list, a, " ")
        for (i = 2; i <= n; i++) { x = a[i]; for (j = i - 1; j >= 1 && a[j] > x; j--) a[j + 1] = a[j]; a[j + 1] = x }
        return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    END {
        first = median(t["first"]); update = median(t["update"])
        printf "%d photos, medians of %d rounds\n", photos, split(t["first"], z, " ")
        printf "first publication  %8.2f s\n", first
        printf "update (1 changed, 1 added) %8.2f s  = %.2f %% of the first (goal: at most 5 %%)\n",
               update, (first > 0 ? 100 * update / first : 0)
    }' "$work/times"
