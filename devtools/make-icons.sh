#!/bin/sh
# Draws the program's icon and one icon per character file type into data/icons/hicolor, the
# layout the desktop's icon theme uses (so the same tree is installed as it is and copied by
# the file associations). Needs ImageMagick; run again after changing the colours or the types.
set -eu
cd "$(dirname "$0")/.."
out=data/icons/hicolor
sizes="16 32 48 64 128 256"
font=DejaVu-Sans-Bold
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Everything is drawn at 256 pixels and scaled down.
square() { # colour-top colour-bottom file
  convert -size 256x256 "gradient:$1-$2" -alpha set \
    \( -size 256x256 xc:none -fill white -draw "roundrectangle 8,8 247,247 44,44" \) \
    -compose DstIn -composite "$3"
}

square '#3a5ccc' '#6a2b9a' "$work/app.png"
convert "$work/app.png" \
  -fill '#ff9a2e' -draw "polygon 40,206 216,206 200,226 56,226" \
  -font "$font" -pointsize 190 -fill white -gravity center -annotate +0-8 M \
  "$work/app.png"

# extension, top colour, bottom colour
types="sff #2e8b57 #1d5e3a
act #c0392b #7b241c
snd #d68910 #935116
air #2471a3 #154360
cmd #7d3c98 #4a235a
cns #17a589 #0e6251
def #5d6d7e #2c3e50
st #ca6f1e #873600"

echo "$types" | while read -r ext top bottom; do
  square "$top" "$bottom" "$work/$ext.png"
  # A folded corner marks a file, and the extension names its kind.
  convert "$work/$ext.png" \
    -fill 'rgba(255,255,255,0.35)' -draw "polygon 180,8 247,75 180,75" \
    -font "$font" -pointsize "$([ ${#ext} -le 2 ] && echo 120 || echo 84)" -fill white \
    -gravity center -annotate +0+10 "$(echo "$ext" | tr a-z A-Z)" \
    "$work/$ext.png"
done

for size in $sizes; do
  mkdir -p "$out/${size}x${size}/apps" "$out/${size}x${size}/mimetypes"
  convert "$work/app.png" -filter Lanczos -resize "${size}x${size}" -strip \
    "$out/${size}x${size}/apps/morvane.png"
  for ext in sff act snd air cmd cns def st; do
    convert "$work/$ext.png" -filter Lanczos -resize "${size}x${size}" -strip \
      "$out/${size}x${size}/mimetypes/application-x-mugen-$ext.png"
  done
done
