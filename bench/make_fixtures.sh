#!/usr/bin/env bash
# Makes the benchmarks' fixtures once, under build/bench-fixtures/ (made again when this script
# changes). Ours and the peers read the same files:
#   large.jpg hd.jpg vga.bmp picture.gif   single pictures (bench_display and run_display.sh)
#   set/folder1..4/                        60 pictures: ten 6000x4000 JPEGs, twenty 1920x1080
#                                          JPEGs, fifteen 1024x768 BMPs, fifteen 800x600 GIFs
#   tree/                                  20,000 files in 200 folders
#   large-first/                           a 6000x4000 JPEG first, then a 1920x1080 one
#   photos/                                24 MP photos alternating with their negatives
#   vga/                                   one 640x480 BMP (the wipe)
#   music/                                 what bench_music plays: WAV, MIDI, MP3, OGG, FLAC, Opus
#                                          and a CD image
#   photo12.heic photo12.webp              12 MP photos (4032x3024) of today's kinds
#   heic-first/                            the 12 MP HEIC first, then a 1920x1080 JPEG
#   mixed/                                 60 pictures: ten 12 MP HEIC, ten 6000x4000 JPEG,
#                                          twenty 1920x1080 PNG, twenty 1920x1080 WebP
set -euo pipefail
cd "$(dirname "$0")/.."
fixtures=build/bench-fixtures
[ "$fixtures/done" -nt bench/make_fixtures.sh ] && exit 0
echo "Making the fixtures under $fixtures (once)..."
rm -rf "$fixtures"
mkdir -p "$fixtures"
export QT_QPA_PLATFORM=offscreen
build/bench/bench_display --make-fixtures "$fixtures" >/dev/null 2>&1
build/bench/bench_music --make-fixtures "$fixtures/music"

# The set: the JPEGs of 24 MP spread over the cycle (every sixth picture), the others in turn
# four 1920x1080 JPEGs, three BMPs and three GIFs; fifteen pictures a folder, in name order.
picture() { build/bench/bench_display --make-picture "$@" 2>/dev/null; }
for i in $(seq -w 0 59); do
  n=$((10#$i)) folder=$fixtures/set/folder$((10#$i / 15 + 1))
  mkdir -p "$folder"
  other=$(( (n - n / 6 - 1) % 10 ))
  if [ $((n % 6)) -eq 0 ]; then picture "$folder/p$i.jpg" 6000 4000 "$n"
  elif [ $other -lt 4 ]; then picture "$folder/p$i.jpg" 1920 1080 "$n"
  elif [ $other -lt 7 ]; then picture "$folder/p$i.bmp" 1024 768 "$n"
  else
    picture "$fixtures/gif-source.bmp" 800 600 "$n"
    convert "$fixtures/gif-source.bmp" "$folder/p$i.gif"
  fi
done
rm -f "$fixtures/gif-source.bmp"

convert "$fixtures/large.jpg" -negate -quality 90 "$fixtures/large-negative.jpg"
mkdir -p "$fixtures/photos" "$fixtures/large-first" "$fixtures/vga"
for i in 0 1 2 3 4 5; do
  if [ $((i % 2)) -eq 0 ]; then ln "$fixtures/large.jpg" "$fixtures/photos/photo$i.jpg"
  else ln "$fixtures/large-negative.jpg" "$fixtures/photos/photo$i.jpg"; fi
done
ln "$fixtures/large.jpg" "$fixtures/large-first/a.jpg"
ln "$fixtures/hd.jpg" "$fixtures/large-first/b.jpg"
ln "$fixtures/vga.bmp" "$fixtures/vga/only.bmp"

# The tree: hard links of one small picture, one folder made and then linked 199 times over.
convert -size 320x240 xc:'rgb(250,250,250)' "BMP3:$fixtures/white.bmp"
mkdir -p "$fixtures/tree/folder000"
for f in $(seq -w 0 99); do ln "$fixtures/white.bmp" "$fixtures/tree/folder000/picture$f.bmp"; done
for d in $(seq -w 1 199); do cp -al "$fixtures/tree/folder000" "$fixtures/tree/folder$d"; done
# Today's kinds: two 12 MP photos encoded once each (HEVC encoding is slow), linked where the
# sets need them; the PNG and WebP pictures each of their own.
picture "$fixtures/photo12-a.png" 4032 3024 11
picture "$fixtures/photo12-b.png" 4032 3024 12
heif-enc -q 80 -o "$fixtures/photo12.heic" "$fixtures/photo12-a.png" >/dev/null
heif-enc -q 80 -o "$fixtures/photo12-b.heic" "$fixtures/photo12-b.png" >/dev/null
cwebp -quiet -q 80 "$fixtures/photo12-a.png" -o "$fixtures/photo12.webp"
rm -f "$fixtures/photo12-a.png" "$fixtures/photo12-b.png"
mkdir -p "$fixtures/heic-first" "$fixtures/mixed"
ln "$fixtures/photo12.heic" "$fixtures/heic-first/a.heic"
ln "$fixtures/hd.jpg" "$fixtures/heic-first/b.jpg"
for i in $(seq -w 0 59); do
  n=$((10#$i))
  case $((n % 6)) in
    0) ln "$fixtures/photo12$([ $((n % 12)) -eq 0 ] && echo "" || echo "-b").heic" "$fixtures/mixed/m$i.heic" ;;
    3) ln "$fixtures/large$([ $((n % 12)) -eq 3 ] && echo "" || echo "-negative").jpg" "$fixtures/mixed/m$i.jpg" ;;
    1 | 4) picture "$fixtures/mixed/m$i.png" 1920 1080 "$n" ;;
    *) picture "$fixtures/source-$i.png" 1920 1080 "$n"
       cwebp -quiet -q 80 "$fixtures/source-$i.png" -o "$fixtures/mixed/m$i.webp"
       rm -f "$fixtures/source-$i.png" ;;
  esac
done
touch "$fixtures/done"
