#!/usr/bin/env bash
# Builds the project and runs the main job: the command-line host lmhost runs
# the bundled demo program on the bundled demo world. Without a display the
# demo runs under a virtual X server.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${LM_BUILD_DIR:-$top/build}
"$top/scripts/build.sh"
cd "$top/demo"
run=("$build/bin/lmhost" -k demo.m)
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "${run[@]}"
fi
exec "${run[@]}"
