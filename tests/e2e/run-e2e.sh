#!/usr/bin/env bash
# Runs every end-to-end test (tests/e2e/*.e2e.test.ts) with Node's test runner, one file at a
# time: they share the local platform's port and the display. Needs a display and a session bus:
# `make test` runs it inside scripts/test-session.
set -euo pipefail
cd "$(dirname "$0")/../.."
shopt -s nullglob
files=(tests/e2e/*.e2e.test.ts)
[ "${#files[@]}" -gt 0 ] || { echo "run-e2e: no end-to-end tests"; exit 0; }
exec node --import tsx --test --test-concurrency=1 --test-timeout=900000 "${files[@]}"
