#!/usr/bin/env bash
# Builds the Debian package in build/release/package and checks it and the
# metadata as a distribution would (lintian, appstreamcli, desktop-file-validate).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup-deps.sh run
missing=()
for p in lintian appstream desktop-file-utils dpkg-dev file gzip; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

cmake --preset release
cmake --build build/release --parallel "$(nproc)"
(cd build/release && cpack)
deb=$(ls build/release/package/velmora_*.deb)
desktop-file-validate packaging/io.github.velmora.velmora.desktop
appstreamcli validate --pedantic --no-net packaging/io.github.velmora.velmora.metainfo.xml
lintian --no-tag-display-limit "$deb"
echo "built $deb"
