#!/bin/sh
# The window benchmarks on big programs, each pinned to one core and to two,
# and a table of their figures, each beside its reference from the same run:
# Replace All and the first Replace beside the engine's pass and a key typed
# there, a colour mode, a zoom and a tool chosen late in a replay beside a
# step there, the backplot opened from its menu, Save beside SciTE's, DNC >
# Send beside the preparation alone, General Analysis's progress and an APT
# CL conversion into a window beside their engines, the editor's start
# beside SciTE's, and what the process holds after each big window closed
# beside what it held while the window stood. A progress is judged by what
# reaches the screen (the display's damage and cursor extensions), not by
# its window's visible flag.
#
#   bench/run_window_figures.sh [build folder]     (default: build-rel)
#
# Builds the benchmarks it runs in the folder (RelWithDebInfo, configured
# when it is new; BUILD_JOBS, default 4; SKIP_BUILD=1 leaves it as it is),
# then runs them: 11 minutes on a machine busy with other builds (the 100 MB
# program is made once, in the temporary folder, by the first case). The cores: ONE_CORE (default 6) and TWO_CORES (default
# 6,7); keep them free of other work while it runs. The X server runs on the
# same cores, as it would on a machine of that size. The JSON of each run and
# the table are left in OUT (default: a new folder in the temporary folder).
# ONLY=<part of a benchmark name> runs the benchmarks whose name holds it.
set -eu

BUILD=${1:-build-rel}
ONE_CORE=${ONE_CORE:-6}
TWO_CORES=${TWO_CORES:-6,7}
OUT=${OUT:-$(mktemp -d "${TMPDIR:-/tmp}/window-figures.XXXXXX")}
ONLY=${ONLY:-}
HERE=$(cd "$(dirname "$0")" && pwd)

BENCHES="bench_replace_all_window bench_backplot_big_window bench_editor_start \
  bench_window_memory bench_save_beside_scite bench_dnc_send_window bench_analysis_window \
  bench_conversion_window"
if [ "${SKIP_BUILD:-}" = "" ]; then
  [ -f "$BUILD/build.ninja" ] ||
    cmake -S "$HERE/.." -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >&2
  # shellcheck disable=SC2086
  cmake --build "$BUILD" -j "${BUILD_JOBS:-4}" --target dravon $BENCHES >&2
fi
BIN=$(cd "$BUILD/bin" && pwd)

mkdir -p "$OUT"
for bench in $BENCHES; do
  [ -x "$BIN/$bench" ] || { echo "missing $BIN/$bench: build it first" >&2; exit 1; }
done

run() { # cores tag bench [benchmark filter]
  cores=$1 tag=$2 bench=$3 filter=${4:-.}
  case "$bench $filter" in *"$ONLY"*) ;; *) return 0 ;; esac
  echo "== $bench ($filter) on cores $cores" >&2
  # A failed case is in its JSON with its error; the others still run.
  taskset -c "$cores" xvfb-run -a -s "-screen 0 1600x1200x24 -noreset" \
    env QT_QPA_PLATFORM=xcb "$BIN/$bench" --benchmark_filter="$filter" \
    --benchmark_out="$OUT/$bench-$tag.json" --benchmark_out_format=json >&2 || true
}

START=$(date +%s)
for pin in "$ONE_CORE:1" "$TWO_CORES:2"; do
  cores=${pin%:*} tag=${pin##*:}
  run "$cores" "$tag" bench_replace_all_window
  run "$cores" "$tag" bench_backplot_big_window 'BM_BackplotLateInReplay|BM_BackplotFromMenu'
  run "$cores" "$tag" bench_save_beside_scite
  run "$cores" "$tag" bench_dnc_send_window
  run "$cores" "$tag" bench_analysis_window 100MB_program
  run "$cores" "$tag" bench_conversion_window ConversionIntoAWindow/apt
  run "$cores" "$tag" bench_editor_start
  run "$cores" "$tag" bench_window_memory
done
echo "(the benchmarks took $(( $(date +%s) - START )) s)" >&2

python3 "$HERE/window_figures_table.py" "$OUT" | tee "$OUT/table.txt"
echo "(JSON and table in $OUT)" >&2
