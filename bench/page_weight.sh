#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Bytes loaded by a picture page with the styles of an earlier commit and with today's (first
# run for the screen-size copies, from 26c7404; later for the WebP versions): the large photos of the corpus are published with the wizard's default limits (thumbnails within
# 100x100, no limit on the full-size copy, JPEG quality 75) with each shipped style as it was at
# BEFORE_REF and as it is in this tree, and every picture page of each gallery is loaded in
# chromium at 390x844 @3x and 1366x900 @1x (bench/page_weight.mjs).
#
#   bench/page_weight.sh [BUILD_DIR] [BEFORE_REF]   (PAGE_WEIGHT_LIST=1: every file loaded)
#   (defaults: build, 26c7404, the last commit before the work; needs node, chromium and
#   npm ci --prefix tests/browser)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
before="${2:-26c7404}"
photos="$root/../shared/corpus/photos-large"
publish="$build/bin/galvista-publish"
[ -x "$publish" ] || { echo "no $publish: build first" >&2; exit 1; }
[ -d "$root/tests/browser/node_modules/playwright-core" ] ||
    { echo "no playwright-core: npm ci --prefix tests/browser" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src" "$work/styles-before" "$work/styles-after"
# The publisher takes a folder: link the photos into one that holds nothing else.
find "$photos" -maxdepth 1 -type f \( -iname '*.jpg' -o -iname '*.jpeg' \) -exec ln -s {} "$work/src/" \;
git -C "$root" archive "$before" styles | tar -x -C "$work/styles-before" --strip-components=1
cp -r "$root"/styles/'###'* "$work/styles-after/"

declare -A picture=([Classic]=imagepage [Frames]=imagepage [Slides]=largepage)
count="$(find "$work/src" -maxdepth 1 -type l | wc -l)"
loads=()
for label in before after; do
    for style in Classic Frames Slides; do
        "$publish" --source "$work/src" --dest "$work/galleries/$label/$style" \
            --style "$work/styles-$label/###$style" --thumb 100x100 --quality 75 \
            --title "Photos" --name "Photos" >/dev/null 2>"$work/log" ||
            { cat "$work/log" >&2; exit 1; }
        loads+=("$label:$style:${picture[$style]}:$count")
    done
done
echo "$count photos, $(du -shL "$work/src" | cut -f1) of sources"
node "$root/bench/page_weight.mjs" "$work/galleries" "${loads[@]}"
