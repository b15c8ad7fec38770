#!/usr/bin/env bash
# `cmake --install` into a fresh folder puts the programs, the desktop entry, the icons and the
# AppStream description in place, and the desktop's own validators accept the two files.
# usage: install_check.sh BUILD_DIR PREFIX
set -euo pipefail
BUILD=$1
PREFIX=$2
rm -rf "$PREFIX"
cmake --install "$BUILD" --prefix "$PREFIX" >/dev/null
fail() { echo "install_check: $*" >&2; exit 1; }
for file in bin/tolvana bin/tolvana-cli bin/tolvana-relaunch lib/tolvana/libtolvana-webengine.so lib/tolvana/libtolvana-output.so lib/tolvana/libtolvana-network.so \
            share/applications/pl.tolvana.Tolvana.desktop share/metainfo/pl.tolvana.Tolvana.metainfo.xml \
            share/icons/hicolor/scalable/apps/pl.tolvana.Tolvana.svg; do
  [[ -e "$PREFIX/$file" ]] || fail "$file is not installed"
done
for size in 16 24 32 48 64 128 256; do
  png="$PREFIX/share/icons/hicolor/${size}x${size}/apps/pl.tolvana.Tolvana.png"
  [[ -s "$png" ]] || fail "no ${size}px icon"
  file "$png" | grep -q "PNG image data, $size x $size" || fail "the ${size}px icon is $(file -b "$png")"
done
desktop=$PREFIX/share/applications/pl.tolvana.Tolvana.desktop
grep -qx 'Categories=Office;Finance;' "$desktop" || fail "categories"
grep -qx 'MimeType=x-scheme-handler/faktura;' "$desktop" || fail "the faktura:// handler"
desktop-file-validate "$desktop"
appstreamcli validate --no-net --explain "$PREFIX/share/metainfo/pl.tolvana.Tolvana.metainfo.xml"
echo "install_check: passed"
