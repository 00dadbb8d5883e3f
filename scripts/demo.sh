#!/usr/bin/env bash
# Builds the project and runs the main job: the command-line host lmhost runs
# the bundled demo program on the bundled demo world, and a remote client
# (demo/remote.py) reads the world over HTTP and drives it over LMP while the
# figure is up. Without a display the demo runs under a virtual X server.
# The servers take HttpPort and LmPort (8123 and 8124 unless those are taken).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${LM_BUILD_DIR:-$top/build}
"$top/scripts/build.sh"
cd "$top/demo"

port() {  # the port asked for when it is free, another free one otherwise
  python3 - "$1" "$2" <<'PY'
import socket, sys
want, kind = int(sys.argv[1]), socket.SOCK_STREAM if sys.argv[2] == "tcp" else socket.SOCK_DGRAM
s = socket.socket(socket.AF_INET, kind)
try:
    s.bind(("", want))
except OSError:
    s.bind(("", 0))
print(s.getsockname()[1])
PY
}
http=$(port 8123 tcp)
lmp=$(port 8124 udp)
echo "serving on http://localhost:$http/ (the world list) and LMP on udp port $lmp while the figure is up"

run=("$build/bin/lmhost" -k --pref "HttpPort=$http" --pref "LmPort=$lmp" demo.m)
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  run=(xvfb-run -a -s "-screen 0 1280x1024x24" "${run[@]}")
fi
python3 remote.py "$http" "$lmp" &
remote=$!
status=0
KALDOR_PREFERENCES= "${run[@]}" || status=$?
wait "$remote" || status=$?
exit "$status"
