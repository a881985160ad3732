#!/usr/bin/env bash
# Builds the Debian package and checks it as a user's machine would take it: lintian (pedantic,
# errors and warnings fail), the AppStream metainfo validated, the expected files present, and the
# package unpacked into a throw-away root whose executable answers --version.
#
#   packaging/check-package.sh <built executable>
set -euo pipefail
cd "$(dirname "$0")/.."

binary=${1:?usage: packaging/check-package.sh <built executable>}
deb=$(packaging/package.sh "$binary" | sed -n 's/^package: //p')
[ -f "$deb" ] || { echo "check-package: no package was built" >&2; exit 1; }

status=0
fail() { echo "check-package: $*" >&2; status=1; }

lintian_status=0
report=$(lintian --pedantic --fail-on error,warning "$deb" 2>&1) || lintian_status=$?
report=$(grep -v 'running with root privileges' <<<"$report" || true)
[ -z "$report" ] || echo "$report"
[ "$lintian_status" -eq 0 ] || fail "lintian found errors or warnings (see above)"

appstreamcli validate --no-net --pedantic packaging/com.miravel.zentrova.metainfo.xml >/dev/null ||
  fail "the AppStream metainfo does not validate (appstreamcli validate --no-net packaging/*.metainfo.xml)"

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for want in ./usr/bin/zentrova ./usr/share/applications/com.miravel.zentrova.desktop \
  ./usr/share/metainfo/com.miravel.zentrova.metainfo.xml \
  ./usr/share/icons/hicolor/scalable/apps/com.miravel.zentrova.svg \
  ./usr/share/icons/hicolor/32x32/apps/com.miravel.zentrova.png \
  ./usr/share/icons/hicolor/128x128/apps/com.miravel.zentrova.png \
  ./usr/share/icons/hicolor/256x256/apps/com.miravel.zentrova.png \
  ./usr/share/doc/zentrova/copyright ./usr/share/man/man1/zentrova.1.gz; do
  grep -qxF "$want" <<<"$contents" || fail "the package lacks $want"
done
grep -q '^MimeType=x-scheme-handler/zentrova;' <(dpkg-deb --fsys-tarfile "$deb" |
  tar -xOf - ./usr/share/applications/com.miravel.zentrova.desktop) ||
  fail "the desktop entry does not register the zentrova scheme"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
version=$("$root/usr/bin/zentrova" --version) || fail "the installed executable failed on --version"
expected="Zentrova $(dpkg-deb -f "$deb" Version)"
[ "$version" = "$expected" ] || fail "--version printed '$version', expected '$expected'"

if [ "$status" -eq 0 ]; then echo "check-package: $deb passed (lintian, AppStream, contents, --version)"; fi
exit $status
