#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the wizard's artwork from the SVG sources in this folder into gui/resources/.
# Needs rsvg-convert (librsvg2-bin), ImageMagick's convert and the Inter font (fonts-inter),
# in which the banner, logo and welcome texts are set.
set -eu
src=$(cd "$(dirname "$0")" && pwd)
out=$(dirname "$src")

python3 "$src/make_buttons.py"

mkdir -p "$out/icons" "$out/buttons"
rsvg-convert -w 16 -h 16 "$src/galvistahtml-16.svg" -o "$out/icons/galvistahtml-16.png"
rsvg-convert -w 22 -h 22 "$src/galvistahtml-22.svg" -o "$out/icons/galvistahtml-22.png"
rsvg-convert -w 24 -h 24 "$src/galvistahtml-24.svg" -o "$out/icons/galvistahtml-24.png"
for size in 32 48 64 128 256; do
    rsvg-convert -w $size -h $size "$out/galvistahtml.svg" -o "$out/icons/galvistahtml-$size.png"
done

rsvg-convert -w 440 -h 59 "$src/banner.svg" -o "$out/banner.png"
rsvg-convert -w 880 -h 118 "$src/banner.svg" -o "$out/banner@2x.png"
rsvg-convert -w 115 -h 41 "$src/logo.svg" -o "$out/logo.png"
rsvg-convert -w 230 -h 82 "$src/logo.svg" -o "$out/logo@2x.png"

# Flat colours reduce to 256 without dithering and stay crisp.
tmp=$(mktemp --suffix=.png)
trap 'rm -f "$tmp"' EXIT
for scale in 1 2; do
    name=welcome.gif
    [ $scale = 1 ] || name=welcome@${scale}x.gif
    rsvg-convert -w $((499 * scale)) -h $((250 * scale)) "$src/welcome.svg" -o "$tmp"
    convert "$tmp" -background "#14213D" -alpha remove -alpha off +dither -colors 256 "$out/$name"
done

for svg in "$src"/buttons/*.svg; do
    name=$(basename "$svg" .svg)
    rsvg-convert -w 16 -h 14 "$svg" -o "$out/buttons/$name.png"
    rsvg-convert -w 32 -h 28 "$svg" -o "$out/buttons/$name@2x.png"
done
