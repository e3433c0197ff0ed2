#!/usr/bin/env bash
# Renders the program icons from their SVG sources in packaging/icons/: the
# PNG sizes of the hicolor icon theme (packaging/icons/<size>/<name>.png) and
# the Windows icon (packaging/icons/<name>.ico, 16 to 256 pixels). The results
# are kept in the repository; run this after changing an SVG.
# Needs librsvg2-bin (rsvg-convert) and icoutils (icotool).
set -euo pipefail
cd "$(dirname "$0")/../packaging/icons"
for name in plintar drevlin; do
  for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "${size}x${size}"
    rsvg-convert -w "$size" -h "$size" "$name.svg" -o "${size}x${size}/$name.png"
  done
  # 256 pixels stored as PNG inside the icon, as Windows expects.
  icotool -c -o "$name.ico" \
    16x16/$name.png 24x24/$name.png 32x32/$name.png 48x48/$name.png 64x64/$name.png \
    128x128/$name.png -r 256x256/$name.png
done
