#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes Stylescope's preview pictures: publishes samples/ with every shipped style, photographs
# the main page, an index or list page and a picture page with headless chromium, and writes
# them, scaled to what the preview controls show, into styles/$$$Previews as
# "<style>-1-main.jpg", "<style>-2-index.jpg" and "<style>-3-picture.jpg". Re-run it whenever a
# style changes, and commit the pictures.
#
#   tools/make-style-previews.sh [BUILD_DIR]   (default build; needs bin/galvista-publish)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
publish="$build/bin/galvista-publish"
[ -x "$publish" ] || { echo "no $publish: build the target galvista-publish first" >&2; exit 1; }
command -v chromium >/dev/null || { echo "chromium is needed" >&2; exit 1; }
command -v convert >/dev/null || { echo "imagemagick's convert is needed" >&2; exit 1; }

previews="$root/styles/\$\$\$Previews"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$previews"

# One page at 1080 x 720, shrunk to 360 x 240: the 3:2 box the previews fit pictures into.
# Reduced motion, so no fade-in is caught half-way.
shoot() { # page output
    chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --mute-audio --force-prefers-reduced-motion \
        --user-data-dir="$work/profile" --window-size=1080,720 --virtual-time-budget=3000 \
        --screenshot="$work/shot.png" "file://$1" >/dev/null 2>&1
    convert "$work/shot.png" -resize 360x240 -strip -interlace none -quality 82 "$2"
}

first_of() { # folder names...: the first that exists
    local folder="$1"
    shift
    for name in "$@"; do
        [ -f "$folder/$name" ] && { echo "$folder/$name"; return; }
    done
    echo "no page among: $*" >&2
    return 1
}

for style_dir in "$root"/styles/'###'*/; do
    folder="$(basename "$style_dir")"
    stem="${folder%.*}"
    [ "$stem" != "$folder" ] || stem="$folder"
    style="${stem:3}"
    out="$work/out/$style"
    main="$("$publish" --source "$root/samples" --dest "$out" --style "$style_dir" \
        --title "Summer in the hills" --name "Sample gallery" \
        --commentary "Walks, towns and the odd breakfast." --max 1024x768 2>/dev/null)"
    pages="$(dirname "$(find "$out" -mindepth 2 -maxdepth 2 -name 'imagepage1.htm' \
        -o -mindepth 2 -maxdepth 2 -name 'largepage1.htm' | head -1)")"
    rm -f "$previews/$style"-[123]-*.jpg
    shoot "$main" "$previews/$style-1-main.jpg"
    shoot "$(first_of "$pages" indexpage1.htm listpage.htm smallpage1.htm)" \
        "$previews/$style-2-index.jpg"
    shoot "$(first_of "$pages" imagepage2.htm largepage2.htm imagepage1.htm largepage1.htm)" \
        "$previews/$style-3-picture.jpg"
    echo "$style: $(cd "$previews" && ls "$style"-[123]-*.jpg | tr '\n' ' ')"
done

# Each style's name must find its own pictures only: no name may be part of another.
for a in "$root"/styles/'###'*/; do
    for b in "$root"/styles/'###'*/; do
        na="$(basename "$a")"; na="${na:3}"; nb="$(basename "$b")"; nb="${nb:3}"
        if [ "$na" != "$nb" ] && [[ "$nb" == *"$na"* ]]; then
            echo "warning: style \"$na\" also matches the pictures of \"$nb\"" >&2
        fi
    done
done
