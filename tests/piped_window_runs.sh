#!/bin/sh
# A window-making program run piped into another process (wine prog.exe 2>&1 | tail -3)
# right after scripts/winenv is sourced, many times in a row on a fresh Wine prefix and
# under a CPU load that this script starts itself: every run must end. A run still going
# after its time is a hang: a desktop process that the program's window started holds the
# pipe to tail after the program has ended. CTest runs 20 (about a minute); more by hand.
#
# Usage: tests/piped_window_runs.sh [runs [load processes [program]]]
#   runs: 20 by default; load: busy loops, one per processor by default (0: none);
#   program: the build's tests/window_once.exe by default (a benchmark works too).
# Environment: BUILD_DIR (the build folder), RUN_TIMEOUT (seconds a run may take, 60),
#   FRESH_EACH=1 (a new prefix for every run instead of one fresh prefix for the series).
# Exit status 0 when every run ended with the program's output, 1 otherwise.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-20}
load=${2:-$(nproc)}
BUILD_DIR=${BUILD_DIR:-$root/build}
export BUILD_DIR
program=${3:-$BUILD_DIR/tests/window_once.exe}
timeout_s=${RUN_TIMEOUT:-60}
if [ ! -f "$program" ]; then
    echo "piped_window_runs: no program at $program (build first)" >&2
    exit 1
fi

scratch=$(mktemp -d)
load_pids=""
stop_load() {
    for pid in $load_pids; do
        kill "$pid" 2>/dev/null
    done
    load_pids=""
}
trap 'stop_load; rm -rf "$scratch"' EXIT
trap 'exit 130' INT TERM

i=0
while [ "$i" -lt "$load" ]; do
    sh -c 'while :; do :; done' </dev/null >/dev/null 2>&1 &
    load_pids="$load_pids $!"
    i=$((i + 1))
done

last_line=$(basename "$program")
hangs=0
failures=0
run=1
prefix="$scratch/prefix"
while [ "$run" -le "$runs" ]; do
    if [ "${FRESH_EACH:-0}" = 1 ]; then
        prefix="$scratch/prefix$run"
    fi
    start=$(date +%s)
    # The environment is set up as the scripts set it up; the piped run has its own time,
    # and the whole run a longer one, so that nothing left holding a pipe stops the series.
    out=$(WINEPREFIX="$prefix" timeout -k 5 $((timeout_s + 300)) sh -c '
        root=$1
        . "$root/scripts/winenv"
        timeout -k 5 "$2" sh -c "wine \"\$0\" 2>&1 | tail -3" "$3"
        echo "status $?"' sh "$root" "$timeout_s" "$program" 2>&1)
    end=$(date +%s)
    status=$(printf '%s\n' "$out" | sed -n 's/^status //p' | tail -1)
    if [ -z "$status" ] || [ "$status" = 124 ] || [ "$status" = 137 ]; then
        hangs=$((hangs + 1))
        verdict=hang
    elif [ "$status" != 0 ]; then
        failures=$((failures + 1))
        verdict="failed ($status)"
    elif [ "$program" = "$BUILD_DIR/tests/window_once.exe" ] &&
         ! printf '%s\n' "$out" | grep -q "window made and destroyed"; then
        failures=$((failures + 1))
        verdict="ended without the program's last line"
    else
        verdict=ended
    fi
    echo "run $run: $verdict in $((end - start)) s"
    if [ "$verdict" != ended ]; then
        printf '%s\n' "$out" | sed 's/^/    /'
    fi
    run=$((run + 1))
done
stop_load
echo "$runs runs of $last_line piped into tail under a load of $load: $hangs hangs, $failures failures"
[ "$hangs" -eq 0 ] && [ "$failures" -eq 0 ]
