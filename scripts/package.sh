#!/usr/bin/env bash
# Builds the two Debian packages in build/release/package, velmora-cli (the
# command line alone, for servers) and velmora (the window), and checks them
# and the metadata as a distribution would (lintian, appstreamcli,
# desktop-file-validate).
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
debs=(build/release/package/velmora_*.deb build/release/package/velmora-cli_*.deb)
desktop-file-validate packaging/io.github.velmora.velmora.desktop
appstreamcli validate --pedantic --no-net packaging/io.github.velmora.velmora.metainfo.xml
for deb in "${debs[@]}"; do
  # Lintian's warnings count as failures here, as errors do.
  lintian --tag-display-limit 0 --fail-on error,warning "$deb"
done
# The command line's package brings nothing of the desktop with it.
if dpkg-deb -f build/release/package/velmora-cli_*.deb Depends | grep -E -i 'qt|libx|libgl'; then
  echo "velmora-cli's package depends on desktop libraries" >&2
  exit 1
fi
printf 'built %s\n' "${debs[@]}"
