#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD

bash scripts/install-deps.sh

# ccache hits across fresh clones in other folders.
export CCACHE_BASEDIR=$ROOT
export CCACHE_NOHASHDIR=1
BUILD=${CORVELLE_BUILD_DIR:-$ROOT/build}
JOBS=$(nproc)

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug
cmake --build "$BUILD" -j"$JOBS"

cd "$BUILD"
# Window tests need a display: one Xvfb server serves the whole run.
xvfb-run -a -s "-screen 0 1600x1200x24 -noreset" ctest --output-on-failure -j"$JOBS"
