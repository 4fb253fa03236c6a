#!/usr/bin/env bash
# Draws the program icon (an atom model with a pocket calculator in front of it, 32x32, 16
# colours, on the silver of the dialogs) and writes it as XPM, which is C source that
# platform/program_icon.cpp compiles in; and the desktop's icons, on a transparent ground.
# Run it again after changing the drawing: resources/make_icon.sh
set -euo pipefail
cd "$(dirname "$0")"
drawing=$(mktemp --suffix=.png)
trap 'rm -f "$drawing"' EXIT

convert -size 128x128 xc:none \
  -fill none -stroke '#0000ff' -strokewidth 5 \
  -draw "translate 50,46 ellipse 0,0 44,15 0,360" \
  -draw "translate 50,46 rotate 60 ellipse 0,0 44,15 0,360" \
  -draw "translate 50,46 rotate -60 ellipse 0,0 44,15 0,360" \
  -stroke none -fill '#ff0000' -draw "circle 50,46 60,46" \
  -fill '#ffff00' -draw "circle 94,46 101,46" -draw "circle 28,8 35,8" -draw "circle 28,84 35,84" \
  -fill '#000000' -draw "roundrectangle 62,50 124,126 8,8" \
  -fill '#808080' -draw "roundrectangle 66,54 120,122 6,6" \
  -fill '#008000' -draw "rectangle 72,60 114,76" \
  -fill '#00ff00' -draw "rectangle 76,64 110,72" \
  -fill '#ffffff' \
  -draw "rectangle 72,84 82,92" -draw "rectangle 88,84 98,92" -draw "rectangle 104,84 114,92" \
  -draw "rectangle 72,98 82,106" -draw "rectangle 88,98 98,106" -draw "rectangle 104,98 114,106" \
  -draw "rectangle 72,112 82,118" -draw "rectangle 88,112 98,118" \
  -fill '#ff0000' -draw "rectangle 104,112 114,118" \
  "$drawing"
convert "$drawing" -background '#c0c0c0' -flatten -alpha off -filter Box -resize 32x32 +dither \
  -colors 16 valdron_icon.png

# The desktop's icon theme wants the picture in several sizes; each is scaled from the drawing,
# not from the 16-colour 32 by 32 icon of the window.
for size in 16 24 32 48 64 128; do
  mkdir -p "icons/${size}x${size}"
  convert "$drawing" -filter Lanczos -resize "${size}x${size}" -depth 8 -strip \
    "icons/${size}x${size}/valdron.png"
done

convert valdron_icon.png xpm:- |
  sed -e 's/^static .*\[\] = {/static const char* const kValdronIconXpm[] = {/' >valdron_icon.xpm
