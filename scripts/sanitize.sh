#!/usr/bin/env bash
# Builds the project with the address and undefined-behaviour sanitizers in
# ./build-san (or $LM_SANITIZE_BUILD_DIR) and runs the whole suite there,
# under a virtual X server when there is no display. Arguments go to ctest
# (e.g. -R Viewer to run some tests only).
#
# Any sanitizer report fails its test: undefined behaviour aborts the
# program, and a leak fails it unless it lies in one of the window system's
# libraries listed in tests/lsan-third-party.supp.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${LM_SANITIZE_BUILD_DIR:-$top/build-san}
jobs=${LM_JOBS:-8}
"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLM_SANITIZE=ON -DLM_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs"
# Undefined behaviour is reported with its stack and stops the program.
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
run=(ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 1200 "$@")
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "${run[@]}"
fi
exec "${run[@]}"
