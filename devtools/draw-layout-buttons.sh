#!/bin/bash
# Draws the 15 button pictures of an HTML export layout with ImageMagick:
#   draw-layout-buttons.sh FOLDER BACKGROUND ARROW_DISC ARROW_EDGE
# The pictures are drawn over the layout's move-list background (BACKGROUND) so their soft
# edges blend with the page; that colour is then made transparent in the GIF.
set -euo pipefail
out=$1 bg=$2 disc=$3 edge=$4
mkdir -p "$out"
font=DejaVu-Sans-Bold

button() {  # NAME LETTER FILL STROKE
  convert -size 29x25 "xc:$bg" -fill "$3" -stroke "$4" -strokewidth 1.5 \
    -draw "ellipse 14,12 12.5,10.5 0,360" -fill white -stroke none -font $font -pointsize 14 \
    -gravity center -annotate +0+0 "$2" -transparent "$bg" "$out/$1"
}
button ButX.gif X '#e04848' '#7a1c1c'
button ButY.gif Y '#e3b23c' '#7a5a10'
button ButZ.gif Z '#3fa34d' '#1d5224'
button ButA.gif A '#4a7be0' '#1c3570'
button ButB.gif B '#2fb3c4' '#135962'
button ButC.gif C '#9b5fd6' '#4a2470'
convert -size 30x30 "xc:$bg" -fill '#5c6370' -stroke '#2b2f36' -strokewidth 1.5 \
  -draw "roundrectangle 2,2 27,27 7,7" -fill white -stroke none -font $font -pointsize 12 \
  -gravity center -annotate +0+0 'ST' -transparent "$bg" "$out/ButS.gif"

arrow() {  # NAME ANGLE (0 points forward, to the right)
  convert -size 20x20 "xc:$bg" -fill "$disc" -stroke "$edge" -strokewidth 1 \
    -draw "circle 10,10 10,1.5" \
    \( -size 20x20 xc:none -fill white -stroke none \
       -draw "polygon 4,8.5 10,8.5 10,5 16,10 10,15 10,11.5 4,11.5" \
       -virtual-pixel transparent -distort SRT "10,10 1 $2 10,10" \) \
    -composite -transparent "$bg" "$out/$1"
}
arrow F.gif 0
arrow DF.gif 45
arrow d.gif 90
arrow DB.gif 135
arrow B.gif 180
arrow Ub.gif 225
arrow U.gif 270
arrow UF.gif 315
