#!/usr/bin/env bash
# Builds a Debian package of the app from a built executable: build/zentrova_<version>_<arch>.deb.
# The maintainer address is a placeholder in the project's own test domain (see the README) until
# the package has a real maintainer.
#
#   packaging/package.sh <built executable>
set -euo pipefail
cd "$(dirname "$0")/.."

binary=${1:?usage: packaging/package.sh <built executable>}
version=$(sed -n 's/^project(zentrova_host VERSION \([0-9.]*\).*/\1/p' host/CMakeLists.txt)
arch=$(dpkg --print-architecture)
stage=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$stage" "$work"' EXIT

DESTDIR="$stage" PREFIX=/usr packaging/install.sh "$binary" >/dev/null
docs="$stage/usr/share/doc/zentrova"
install -D -m 0644 packaging/copyright "$docs/copyright"
gzip -9n <packaging/changelog >"$docs/changelog.gz" && chmod 0644 "$docs/changelog.gz"
install -d -m 0755 "$stage/usr/share/man/man1"
gzip -9n <packaging/zentrova.1 >"$stage/usr/share/man/man1/zentrova.1.gz"
chmod 0644 "$stage/usr/share/man/man1/zentrova.1.gz"

# Run-time dependencies as the shared libraries the executable links against say.
mkdir -p "$work/debian"
printf 'Source: zentrova\n\nPackage: zentrova\nArchitecture: any\n' >"$work/debian/control"
depends=$(cd "$work" && dpkg-shlibdeps -O -e "$stage/usr/bin/zentrova" 2>/dev/null |
  sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "package: dpkg-shlibdeps found no dependencies" >&2; exit 1; }
# libcurl (with the first HTTP request) and libcrypto (with the first use of data protection) are
# loaded when first needed, not linked, so no linker record names them: the package does. libcurl
# 7.85 brought the protocol options the HTTP client sets; libcrypto.so.3 is in libssl3.
depends="$depends, libcurl4 (>= 7.85.0), libssl3 (>= 3.0.0)"
installed_size=$(du -sk --exclude=DEBIAN "$stage" | cut -f1)

mkdir -p "$stage/DEBIAN"
cat >"$stage/DEBIAN/control" <<CONTROL
Package: zentrova
Version: $version
Architecture: $arch
Maintainer: Zentrova developers <maintainers@zentrova.test>
Installed-Size: $installed_size
Depends: $depends
Section: net
Priority: optional
Homepage: https://zentrova.test/
Description: desktop client of the Miravel AI-agents platform
 Sign in with a Miravel ID, browse the catalog of agents, launch an agent into
 a project with the variables and secrets of its integrations, and chat with
 agents whose answers stream in with their reasoning and tool steps.
CONTROL
(cd "$stage" && find usr -type f -print0 | sort -z | xargs -0 md5sum >DEBIAN/md5sums)
out="build/zentrova_${version}_${arch}.deb"
dpkg-deb --root-owner-group -Zxz --build "$stage" "$out" >/dev/null
echo "package: $out"
