#!/bin/sh
# Draws the application icon (a framed landscape picture with a music note over a night-blue
# tile) with ImageMagick at 256 pixels and writes the smaller sizes into resources/: 32 and 64 for
# the program's windows, and every size of the desktop's hicolor icon theme for the install.
set -eu
cd "$(dirname "$0")/../resources"
convert -size 256x256 xc:none \
  -fill '#1d3a6b' -draw 'roundrectangle 8,8 247,247 40,40' \
  -fill '#2f5fa8' -draw 'roundrectangle 8,8 247,140 40,40' \
  -fill '#f4f1e8' -draw 'rectangle 34,46 206,190' \
  -fill '#8fd0f0' -draw 'rectangle 46,58 194,178' \
  -fill '#ffd23f' -draw 'circle 160,90 160,108' \
  -fill '#3f9b4a' -draw 'polygon 46,178 100,100 140,150 160,128 194,178' \
  -fill '#2d7a38' -draw 'polygon 46,178 100,100 116,178' \
  -fill '#ffffff' -stroke '#1d3a6b' -strokewidth 6 \
  -draw 'ellipse 176,214 24,18 0,360' \
  -draw 'rectangle 194,120 206,212' \
  -draw 'polygon 194,120 236,136 236,160 206,146' \
  vellora-dx-256.png
for size in 16 32 48 64 128; do
  convert vellora-dx-256.png -filter Lanczos -resize ${size}x${size} vellora-dx-${size}.png
done
# The Windows icon: the small sizes as 32-bit bitmaps and 256 as an 8-bit RGBA PNG, which is
# what Windows' icon loader reads.
convert vellora-dx-16.png vellora-dx-32.png vellora-dx-48.png vellora-dx-64.png \
  vellora-dx-256.png -depth 8 -define png:color-type=6 windows/vellora-dx.ico
