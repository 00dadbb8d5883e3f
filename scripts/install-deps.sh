#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the demo and the tests need, when
# they are missing (apt-get as root, through sudo otherwise).
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  libwxgtk3.2-dev libmozjs-102-dev
  libpng-dev libjpeg62-turbo-dev zlib1g-dev
  libgl1-mesa-dev libglu1-mesa-dev
  xvfb xauth python3 curl wrk
  ffmpeg imagemagick
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
