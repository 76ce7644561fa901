#!/usr/bin/env bash
# Installs the Debian 12 packages Velmora needs, and only the missing ones.
#   setup-deps.sh run     building and running the window
#   setup-deps.sh bench   that, and Google Benchmark
#   setup-deps.sh windows the Windows build (mingw-w64) and wine to run it
#   setup-deps.sh test    everything the test command uses (the default)
set -euo pipefail

run_packages=(
  build-essential g++ cmake ninja-build pkg-config
  libicu-dev zlib1g-dev libdeflate-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-qpa-plugins libqt6svg6 qt6-translations-l10n
  qt6-tools-dev qt6-l10n-tools gettext
  fonts-noto-cjk
)
windows_packages=(
  cmake ninja-build bzip2 unicode-data
  g++-mingw-w64-x86-64-posix googletest libz-mingw-w64-dev
  wine64 wine
  nsis zip
  locales python3
)
bench_packages=(libbenchmark-dev xvfb xauth convmv time "${windows_packages[@]}")
test_packages=(
  unicode-data bzip2
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-dev llvm clang-tidy
  xvfb xauth x11-utils xdotool imagemagick dbus-daemon desktop-file-utils
  bindfs fuse3 libfuse3-dev exfat-fuse exfatprogs
  dpkg-dev file python3
  zip unzip 7zip libarchive-tools
  zsh fish groff-base
  systemd
  "${windows_packages[@]}"
)

packages=("${run_packages[@]}")
case "${1:-test}" in
  run) ;;
  windows) packages=("${windows_packages[@]}") ;;
  bench) packages+=("${bench_packages[@]}") ;;
  test) packages+=("${test_packages[@]}") ;;
  *) echo "usage: $0 [run|bench|windows|test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The languages the tests speak to the programs (wine takes the user's
# language, and the file names' encoding, from the locale): generated once.
if [ "${1:-test}" != run ] && [ "${1:-test}" != bench ]; then
  wanted=(ja_JP.UTF-8 ko_KR.UTF-8 en_US.UTF-8 de_DE.UTF-8)
  generate=()
  for l in "${wanted[@]}"; do
    if ! locale -a 2>/dev/null | grep -qx "${l%.UTF-8}.utf8"; then generate+=("$l"); fi
  done
  if [ ${#generate[@]} -gt 0 ]; then
    for l in "${generate[@]}"; do
      $SUDO sed -i "s/^# *\(${l} UTF-8\)/\1/" /etc/locale.gen
      grep -qx "${l} UTF-8" /etc/locale.gen || echo "${l} UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
    done
    $SUDO locale-gen
  fi
fi
