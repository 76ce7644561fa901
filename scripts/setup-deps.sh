#!/usr/bin/env bash
# Installs every package Velmora needs to build, test and run on Debian 12.
# Idempotent: only missing packages are installed.
set -euo pipefail

packages=(
  build-essential g++ cmake ninja-build pkg-config
  libicu-dev unicode-data
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-qpa-plugins libqt6svg6
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-dev llvm
  fonts-noto-cjk
  xvfb xauth x11-utils xdotool imagemagick
  bindfs fuse3 qt6-translations-l10n
  dpkg-dev file bzip2
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
