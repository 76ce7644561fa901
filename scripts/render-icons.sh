#!/usr/bin/env bash
# Renders the application icon from its SVG source into the PNG sizes the
# desktop asks for. The PNGs are kept in the repository; run this after
# changing packaging/icons/velmora.svg.
set -euo pipefail
cd "$(dirname "$0")/../packaging/icons"

if ! command -v rsvg-convert >/dev/null; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    apt-get install -y --no-install-recommends librsvg2-bin
fi
for size in 16 24 32 48 256; do
    rsvg-convert --width "$size" --height "$size" velmora.svg --output "velmora-$size.png"
done
