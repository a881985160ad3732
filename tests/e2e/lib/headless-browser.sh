#!/usr/bin/env bash
# The "system browser" of end-to-end tests: signs the demo user in (or confirms a sign-out) at the
# local platform headlessly. A temporary XDG configuration registers this script for http(s) URLs.
# Test hooks: $ZENTROVA_BROWSER_LOG receives its output; $ZENTROVA_BROWSER_COOKIES names a cookie
# file kept between runs, so that a sign-out ends the session of the earlier sign-in.
set -uo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
cd "$repo" || exit 1
args=()
[ -n "${ZENTROVA_BROWSER_COOKIES:-}" ] && args+=(--cookie-jar "$ZENTROVA_BROWSER_COOKIES")
if [ -n "${ZENTROVA_BROWSER_LOG:-}" ]; then
  exec node --import tsx tests/e2e/lib/headless-signin.ts "${args[@]}" "$@" >>"$ZENTROVA_BROWSER_LOG" 2>&1
fi
exec node --import tsx tests/e2e/lib/headless-signin.ts "${args[@]}" "$@"
