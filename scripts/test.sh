#!/usr/bin/env bash
# Builds the project and runs the whole test suite. Tests that open windows
# need a display: without one, the suite runs under a virtual X server, kept
# from resetting itself each time its last client leaves (while it resets,
# the next test's connection is refused).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${LM_BUILD_DIR:-$top/build}
"$top/scripts/build.sh"
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 600
fi
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 600
