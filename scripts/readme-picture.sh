#!/usr/bin/env bash
# Makes the README's picture, demo/demo.png: lmhost runs demo/picture.m on the
# demo world under a virtual X server (so the picture does not depend on the
# desktop), which captures the figure's view with CaptureFigure; ImageMagick
# turns the raw bottom-up RGB rows into a PNG.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${LM_BUILD_DIR:-$top/build}
"$top/scripts/build.sh"
cd "$top/demo"
trap 'rm -f demo-capture.rgb' EXIT
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bin/lmhost" picture.m
convert -size 640x400 -depth 8 rgb:demo-capture.rgb -flip "$top/demo/demo.png"
echo "wrote $top/demo/demo.png"
