#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor with the given files.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)

bash "$ROOT/scripts/install-deps.sh"

export CCACHE_BASEDIR=$ROOT
export CCACHE_NOHASHDIR=1
BUILD=${CORVELLE_BUILD_DIR:-$ROOT/build-run}

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCORVELLE_BUILD_TESTS=OFF -DCORVELLE_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j"$(nproc)"

exec "$BUILD/bin/dravon" "$@"
