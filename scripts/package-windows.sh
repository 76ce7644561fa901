#!/usr/bin/env bash
# Builds the Windows downloads into build/windows/package/:
#   Velmora-<version>-win64.zip        the program, velmora-cli, a short read-me (English, Japanese), the license
#   Velmora-<version>-win64-setup.exe  a per-user installer made with NSIS, a
#                                      64-bit program as Velmora is (the test
#                                      command installs and removes it under wine)
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/build-windows.sh

version=$(sed -n 's/^ *VERSION \([0-9.]*\)$/\1/p' CMakeLists.txt | head -n 1)
out=build/windows/package
exe=build/windows/bin/Velmora.exe
rm -rf "$out"
mkdir -p "$out/zip"

x86_64-w64-mingw32-strip -o "$out/zip/Velmora.exe" "$exe"
x86_64-w64-mingw32-strip -o "$out/zip/velmora-cli.exe" build/windows/bin/velmora-cli.exe
sed 's/$/\r/' packaging/windows/README.txt > "$out/zip/README.txt"
sed 's/$/\r/' packaging/windows/README.ja.txt > "$out/zip/README.ja.txt"
sed 's/$/\r/' LICENSE > "$out/zip/LICENSE.txt"
(cd "$out/zip" && zip -q -X "../Velmora-$version-win64.zip" Velmora.exe velmora-cli.exe README.txt README.ja.txt LICENSE.txt)

makensis -V2 -DVERSION="$version" -DEXE="$PWD/$out/zip/Velmora.exe" -DCLI="$PWD/$out/zip/velmora-cli.exe" -DLICENSE="$PWD/$out/zip/LICENSE.txt" \
    -DREADME="$PWD/$out/zip/README.txt" -DREADME_JA="$PWD/$out/zip/README.ja.txt" \
    -DICON="$PWD/packaging/icons/velmora.ico" -DOUTFILE="$PWD/$out/Velmora-$version-win64-setup.exe" \
    packaging/windows/velmora.nsi

# The program needs only what Windows ships.
tests/windows/check-imports.sh x86_64-w64-mingw32-objdump "$out/zip/Velmora.exe"
tests/windows/check-imports.sh x86_64-w64-mingw32-objdump "$out/zip/velmora-cli.exe"

ls -l "$out"/*.zip "$out"/*.exe
