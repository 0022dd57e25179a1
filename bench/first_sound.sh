#!/usr/bin/env bash
# Starts the null sink and the loopback icecast of the tests, runs bench_first_sound against
# them and stops them again.
#   bench/first_sound.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
state=$(mktemp -d)
trap 'python3 tests/fixtures/fixturectl.py --state "$state" stop icecast >/dev/null 2>&1 || true;
      python3 tests/fixtures/fixturectl.py --state "$state" stop pulse >/dev/null 2>&1 || true;
      rm -rf "$state"' EXIT
python3 tests/fixtures/fixturectl.py --state "$state" start pulse
python3 tests/fixtures/fixturectl.py --state "$state" start icecast
set -a
. "$state/pulse.env"
. "$state/icecast.env"
set +a
QT_QPA_PLATFORM=offscreen "$build/bench/bench_first_sound"
