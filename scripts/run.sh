#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor with the given files.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)

bash "$ROOT/scripts/install-deps.sh"

export CCACHE_BASEDIR=$ROOT
export CCACHE_NOHASHDIR=1
BUILD=${CORVELLE_BUILD_DIR:-$ROOT/build-run}

# Quiet when it works; a failed configure shows what it said.
if ! CONFIGURE_OUTPUT=$(cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCORVELLE_BUILD_TESTS=OFF -DCORVELLE_BUILD_BENCH=OFF 2>&1); then
  printf '%s\n' "$CONFIGURE_OUTPUT" >&2
  echo "run.sh: configuring the build in $BUILD failed" >&2
  exit 1
fi
cmake --build "$BUILD" -j"$(nproc)"

exec "$BUILD/bin/dravon" "$@"
