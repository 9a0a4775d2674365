#!/usr/bin/env bash
# Installs the Debian packages that the build, the program and the tests need.
# Packages already present are skipped; runs as root or through sudo.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev libgl-dev libjpeg62-turbo-dev
  libgtest-dev libgmock-dev
  faketime fonts-dejavu-core
  libinih-dev
  qt6-translations-l10n
  xvfb openbox xdotool x11-utils
  imagemagick
  dpkg-dev file desktop-file-utils systemd groff-base
  # the Windows stand-in configurator and the end-to-end test under wine
  mingw-w64 wine wine64
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "setup: these packages are missing and there is no root access: ${missing[*]}" >&2
  exit 1
fi
echo "setup: installing ${missing[*]}"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
# One line per package as it is set up: a fresh machine takes minutes here.
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" |
  grep --line-buffered -E '^(Setting up|E:|W:)' || [ "${PIPESTATUS[0]}" -eq 0 ]
