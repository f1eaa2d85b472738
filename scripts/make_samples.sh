#!/usr/bin/env bash
# Makes the sample pictures and music under resources/samples/ that scripts/run.sh shows.
# Its output is kept in the repository; run it again only to change the samples.
#
# Pictures, each in its own dominant colour with a line of text saying what it shows:
#   iris.bmp             violet   BMP, 24-bit, 256x192
#   poppy.dib            red      DIB (a BMP named .dib), 8-bit palette, 320x240
#   night.gif            blue     GIF, 360x270
#   forest/moss.jpg      green    JPEG in a subfolder, 480x360
#   wheat-1600x1200.jpg  yellow   JPEG larger than the 640x480 screen
#   upright-exif6.jpg    teal     JPEG stored sideways with EXIF orientation 6: upright only
#                                 when the orientation is applied
#   夕焼け.jpg            orange   JPEG with a Japanese file name and Japanese text
#   lake.heic, leaf.webp, sky.png      photos of today's kinds (see below)
# Music, in music/: melody.wav, minuet.mid, bells.mp3 and samples.m3u naming the three.
set -euo pipefail
cd "$(dirname "$0")/.."

out=resources/samples
helpers=scripts/samples
font=$(fc-match -f '%{file}' 'IPAGothic:lang=ja')
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

rm -rf "$out"
mkdir -p "$out/forest" "$out/music"

# caption FILE POINTSIZE TEXT...: a line of white text with a dark shadow, near the bottom.
caption() {
  local file=$1 size=$2 text=$3
  convert "$file" -font "$font" -pointsize "$size" -gravity south \
    -fill '#0008' -annotate +2+$((size / 2 - 2)) "$text" \
    -fill white -annotate +0+$((size / 2)) "$text" "$file"
}

# iris.bmp: violet petals on a violet gradient.
convert -size 256x192 gradient:'#d8b8f0-#4a1470' \
  -fill '#9b4fd6' -draw 'ellipse 128,80 30,52 0,360' -draw 'ellipse 128,80 52,30 0,360' \
  -fill '#f3d250' -draw 'circle 128,80 128,92' "$work/iris.png"
caption "$work/iris.png" 16 'iris.bmp  BMP 24-bit'
convert "$work/iris.png" -type TrueColor -compress None BMP3:"$out/iris.bmp"

# poppy.dib: red poppies on a red field, stored with a 256-colour palette.
convert -size 320x240 gradient:'#ff8a80-#8b0000' \
  -fill '#e01010' -draw 'circle 100,100 100,150' -draw 'circle 220,120 220,160' \
  -fill '#200000' -draw 'circle 100,100 100,114' -draw 'circle 220,120 220,131' "$work/poppy.png"
caption "$work/poppy.png" 18 'poppy.dib  DIB 8-bit palette'
convert "$work/poppy.png" -colors 256 -type Palette -compress None BMP3:"$out/poppy.dib"

# night.gif: moon and stars on a deep blue sky.
convert -size 360x270 gradient:'#0a1a5c-#3a6ad8' \
  -fill '#f4f1c9' -draw 'circle 280,70 280,110' -fill '#1a2f80' -draw 'circle 262,58 262,96' \
  -fill white -draw 'point 40,40' -draw 'circle 80,60 80,62' -draw 'circle 150,30 150,32' \
  -draw 'circle 200,90 200,91' -draw 'circle 60,130 60,132' -draw 'circle 320,170 320,171' \
  "$work/night.png"
caption "$work/night.png" 18 'night.gif  GIF'
convert "$work/night.png" -colors 64 "$out/night.gif"

# forest/moss.jpg: green fir trees.
convert -size 480x360 gradient:'#b8e6a0-#1f5a1a' -fill '#0f3d12' \
  -draw 'polygon 90,300 150,120 210,300' -draw 'polygon 200,300 270,80 340,300' \
  -draw 'polygon 330,300 380,160 430,300' "$work/moss.png"
caption "$work/moss.png" 20 'forest/moss.jpg  JPEG in a subfolder'
convert "$work/moss.png" -strip -quality 80 "$out/forest/moss.jpg"

# wheat-1600x1200.jpg: a yellow field under a pale sun, larger than the screen.
convert -size 1600x1200 gradient:'#fff6b0-#c89a00' \
  -fill '#fffbe0' -draw 'circle 1250,300 1250,450' \
  -fill '#a07800' -draw 'rectangle 0,900 1600,1200' "$work/wheat.png"
caption "$work/wheat.png" 64 'wheat-1600x1200.jpg  larger than the screen'
convert "$work/wheat.png" -strip -quality 70 "$out/wheat-1600x1200.jpg"

# upright-exif6.jpg: drawn upright, stored turned a quarter to the left, tagged orientation 6
# (turn a quarter to the right to show), so it stands upright only when the tag is applied.
convert -size 360x270 gradient:'#a0f0e8-#00696b' -fill '#004040' \
  -draw 'polygon 180,30 240,110 205,110 205,190 155,190 155,110 120,110' "$work/upright.png"
caption "$work/upright.png" 18 'EXIF orientation 6: this side up'
convert "$work/upright.png" -rotate -90 -strip -quality 80 "$out/upright-exif6.jpg"
python3 "$helpers/set_exif.py" "$out/upright-exif6.jpg" orientation 6

# 夕焼け.jpg (sunset): an orange sky with the sun going down, Japanese text.
convert -size 440x330 gradient:'#ffcf70-#d2460a' \
  -fill '#fff0a0' -draw 'circle 220,250 220,300' \
  -fill '#5a1e05' -draw 'rectangle 0,250 440,330' "$work/sunset.png"
caption "$work/sunset.png" 22 '夕焼け.jpg  日本語のファイル名'
convert "$work/sunset.png" -strip -quality 80 "$out/夕焼け.jpg"

# Photos of today's kinds, two of them dated as a camera dates them (EXIF DateTimeOriginal):
#   lake.heic  blue    HEIC, taken 2024:05:03 (its EXIF carried over from the JPEG it is made of)
#   leaf.webp  green   WebP, taken 2023:10:21
#   sky.png    cyan    PNG, as a screenshot is: no date
convert -size 640x480 gradient:'#bfe4ff-#1d4e89' -fill '#2f5f3a' \
  -draw 'polygon 0,300 160,150 300,300' -draw 'polygon 220,300 420,110 640,300' \
  -fill '#3d7cc0' -draw 'rectangle 0,300 640,480' "$work/lake.png"
caption "$work/lake.png" 24 'lake.heic  HEIC, taken 2024-05-03'
convert "$work/lake.png" -strip -quality 90 "$work/lake.jpg"
python3 "$helpers/set_exif.py" "$work/lake.jpg" date "2024:05:03 10:11:12"
heif-enc -q 60 -o "$out/lake.heic" "$work/lake.jpg" >/dev/null
convert -size 400x300 gradient:'#e4f5c8-#3f7d20' -fill '#2d6a12' \
  -draw 'ellipse 200,140 120,60 0,360' -stroke '#c8e6a0' -draw 'line 90,140 310,140' \
  "$work/leaf.png"
caption "$work/leaf.png" 18 'leaf.webp  WebP, taken 2023-10-21'
convert "$work/leaf.png" -strip -quality 90 "$work/leaf.jpg"
python3 "$helpers/set_exif.py" "$work/leaf.jpg" date "2023:10:21 15:30:00"
cwebp -quiet -q 80 -metadata exif "$work/leaf.jpg" -o "$out/leaf.webp"
convert -size 480x270 gradient:'#e0fbff-#1aa6c0' -fill '#ffffff' \
  -draw 'roundrectangle 40,40 200,100 20,20' -draw 'roundrectangle 260,80 440,140 20,20' \
  "$work/sky.png"
caption "$work/sky.png" 18 'sky.png  PNG'
convert "$work/sky.png" -strip "$out/sky.png"

# Music: a WAV melody, a MIDI tune, an MP3 of bells, and a play list naming them.
python3 "$helpers/make_wav.py" "$out/music/melody.wav" melody 16000
python3 "$helpers/make_midi.py" "$out/music/minuet.mid"
python3 "$helpers/make_wav.py" "$work/bells.wav" bells 22050
lame --quiet -m m -b 32 "$work/bells.wav" "$out/music/bells.mp3"
cat > "$out/music/samples.m3u" <<'M3U'
# Vellora-DX sample play list: the three pieces of this folder
melody.wav
minuet.mid
bells.mp3
M3U

du -ab "$out" | sort -k2
