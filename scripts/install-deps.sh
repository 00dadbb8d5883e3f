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
  locales
)

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi

# A locale whose decimal separator is a comma, for the tests that check that
# numbers are read and written the same whatever the locale (without it they
# are skipped). Made from the locale sources of the locales package.
german_locale() {
  locale -a 2>/dev/null | grep -qix 'de_DE.utf8' && return 0
  [ -e /usr/share/i18n/locales/de_DE ] || return 0
  # Never asks for a password: the build runs this script every time.
  local as=()
  [ "$(id -u)" -eq 0 ] || as=(sudo -n)
  "${as[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8 2>/dev/null || echo "note: no de_DE.UTF-8 locale (its tests are skipped)"
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  german_locale
  exit 0
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
german_locale
