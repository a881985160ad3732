#!/usr/bin/env bash
# Installs the built app for the current user (default PREFIX ~/.local) or into a staging folder
# (DESTDIR, for packages): the executable, the desktop entry that registers the "zentrova" URL
# scheme (x-scheme-handler/zentrova, started with the URL as its only argument) and the icon.
#
#   packaging/install.sh <built executable>      environment: PREFIX, DESTDIR
set -euo pipefail
cd "$(dirname "$0")/.."

binary=${1:?usage: packaging/install.sh <built executable>}
[ -x "$binary" ] || { echo "install: $binary is missing; build it with make host" >&2; exit 1; }
PREFIX=${PREFIX:-$HOME/.local}
DESTDIR=${DESTDIR:-}
id=com.miravel.zentrova

install -D -m 0755 "$binary" "$DESTDIR$PREFIX/bin/zentrova"
strip --remove-section=.comment --remove-section=.note "$DESTDIR$PREFIX/bin/zentrova" 2>/dev/null || true
# The desktop entry names the executable by its absolute path, so the scheme works without PATH.
sed "s#^Exec=zentrova #Exec=$PREFIX/bin/zentrova #" "packaging/$id.desktop" |
  install -D -m 0644 /dev/stdin "$DESTDIR$PREFIX/share/applications/$id.desktop"
install -D -m 0644 "packaging/icons/$id.svg" "$DESTDIR$PREFIX/share/icons/hicolor/scalable/apps/$id.svg"
# Raster icons for launchers and notification servers that do not draw SVG, made from the one SVG.
if command -v rsvg-convert >/dev/null; then
  for size in 32 128 256; do
    dir="$DESTDIR$PREFIX/share/icons/hicolor/${size}x${size}/apps"
    mkdir -p "$dir"
    rsvg-convert -w "$size" -h "$size" "packaging/icons/$id.svg" -o "$dir/$id.png"
    chmod 0644 "$dir/$id.png"
  done
elif [ -n "$DESTDIR" ]; then
  echo "install: rsvg-convert (librsvg2-bin) is needed to make the PNG icons of a package" >&2
  exit 1
fi
install -D -m 0644 "packaging/$id.metainfo.xml" "$DESTDIR$PREFIX/share/metainfo/$id.metainfo.xml"

# Register the scheme handler right away when installing for real (not into a staging folder).
if [ -z "$DESTDIR" ]; then
  command -v update-desktop-database >/dev/null && update-desktop-database -q "$PREFIX/share/applications" || true
  command -v xdg-mime >/dev/null && xdg-mime default "$id.desktop" x-scheme-handler/zentrova || true
fi
echo "install: zentrova installed under $DESTDIR$PREFIX"
