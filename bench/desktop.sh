#!/bin/sh
# bench/desktop.sh [BUILD_DIR]  (run by hand; a Release build gives the real figures)
# The desktop's figures, each the median of several runs:
#   - exec to the window mapped and to its first frame, by the X server's
#     events (MapNotify, then DamageNotify: bench/xstart.c), beside a bare
#     SDL window (bench/bare_sdl.c) started in the same run, interleaved
#     (targets 30 ms and 50 ms)
#   - peak memory of the window through the splash into the menu, and of
#     the headless driver taking a screenshot of the menu (target 60 MB)
#   - the whole headless process with one frame (target 100 ms)
# Uses the display in DISPLAY, or a virtual one (Xvfb) when there is none.
# The per-frame figures are Google Benchmarks: build/bench/playroom_bench.
set -u
build=${1:-build}
playroom=$build/playroom
runs=${RUNS:-9}
[ -x "$playroom" ] || { echo "no $playroom; build first"; exit 1; }

now_ns() { date +%s%N; }
median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
# A signal (a closed pipe, Ctrl-C, a test timeout) ends the script through
# its exit, so that the virtual display is not left behind.
trap 'exit 1' HUP INT PIPE TERM

if [ -z "${DISPLAY:-}" ]; then
    command -v Xvfb >/dev/null 2>&1 || { echo "no DISPLAY and no Xvfb"; exit 1; }
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
    xvfb_pid=$!
    i=0
    while [ ! -s "$work/display" ] && [ $i -lt 200 ]; do
        sleep 0.05
        i=$((i + 1))
    done
    [ -s "$work/display" ] || { echo "Xvfb did not start"; exit 1; }
    DISPLAY=":$(cat "$work/display")"
    export DISPLAY
fi
SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export SDL_AUDIODRIVER

# Starts the window, waits for its first frame; prints milliseconds from
# just before the start to that frame. Leaves the process in $pid.
start_window() {
    : >"$work/err"
    t0=$(now_ns)
    PLAYROOM_REPORT_FIRST_FRAME=1 "$playroom" >/dev/null 2>"$work/err" &
    pid=$!
    while ! grep -q "first frame drawn" "$work/err"; do
        kill -0 "$pid" 2>/dev/null || { echo "playroom ended: $(cat "$work/err")" >&2; exit 1; }
        sleep 0.005
    done
    t1=$(sed -n 's/.*first frame drawn at \([0-9]*\) ns.*/\1/p' "$work/err")
    echo $(((t1 - t0) / 1000000))
}
stop_window() {
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}

here=$(dirname "$0")
cc -O2 -o "$work/xstart" "$here/xstart.c" -lXdamage -lX11 || { echo "cannot build bench/xstart.c (libx11-dev, libxdamage-dev)"; exit 1; }
# shellcheck disable=SC2046
cc -O2 -o "$work/bare_sdl" "$here/bare_sdl.c" $(pkg-config --cflags --libs sdl2) || exit 1
i=0
while [ $i -lt "$runs" ]; do
    "$work/xstart" "$work/bare_sdl" >>"$work/bare" || echo "bare SDL window: no map" >&2
    "$work/xstart" "$playroom" >>"$work/app" 2>/dev/null || echo "playroom: no map" >&2
    i=$((i + 1))
done
echo "exec to the window mapped: $(cut -d' ' -f1 "$work/app" | median) ms, bare SDL window $(cut -d' ' -f1 "$work/bare" | median) ms (median of $runs, interleaved; target 30)"
echo "exec to the first frame in the window: $(cut -d' ' -f2 "$work/app" | median) ms, bare SDL window $(cut -d' ' -f2 "$work/bare" | median) ms (target 50)"

start_window >/dev/null
sleep 4  # the splash, then the menu with its banner and popup
hwm=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
stop_window
echo "peak memory, window through splash into the menu: $((hwm / 1024)) MB (target 60)"

printf 'frames 1\nwait 2.5\nscreenshot %s\n' "$work/menu.png" >"$work/menu"
/usr/bin/time -f "%M" -o "$work/rss" "$playroom" --headless --seed 1 --script "$work/menu" >/dev/null 2>&1
echo "peak memory, headless splash and menu with a screenshot: $(($(cat "$work/rss") / 1024)) MB (target 60)"
echo "(every scene drawn in one process: BM_EveryScenePeakMemory in build/bench/playroom_bench)"

printf 'frames 1\n' >"$work/one"
i=0
while [ $i -lt "$runs" ]; do
    t0=$(now_ns)
    "$playroom" --headless --script "$work/one" >/dev/null
    t1=$(now_ns)
    echo $(((t1 - t0) / 1000000)) >>"$work/headless"
    i=$((i + 1))
done
echo "headless process with one frame: $(median <"$work/headless") ms (median of $runs; target 100)"
