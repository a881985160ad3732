#!/usr/bin/env bash
# Builds a Debian package of the app from a built executable: build/zentrova_<version>_<arch>.deb.
#
#   packaging/package.sh <built executable>
set -euo pipefail
cd "$(dirname "$0")/.."

binary=${1:?usage: packaging/package.sh <built executable>}
version=$(sed -n 's/^project(zentrova_host VERSION \([0-9.]*\).*/\1/p' host/CMakeLists.txt)
arch=$(dpkg --print-architecture)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

DESTDIR="$stage" PREFIX=/usr packaging/install.sh "$binary" >/dev/null
mkdir -p "$stage/DEBIAN"
cat >"$stage/DEBIAN/control" <<CONTROL
Package: zentrova
Version: $version
Architecture: $arch
Maintainer: Miravel <support@miravel.ai>
Depends: libwebkit2gtk-4.1-0, libgtk-3-0, libcurl4, libbrotli1, libsecret-1-0, libssl3
Section: net
Priority: optional
Description: Desktop client of the Miravel AI-agents platform
 Sign in with a Miravel ID, browse the agent catalog and chat with agents.
CONTROL
out="build/zentrova_${version}_${arch}.deb"
dpkg-deb --root-owner-group --build "$stage" "$out" >/dev/null
echo "package: $out"
