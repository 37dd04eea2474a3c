#!/bin/sh
# real_window.sh PLAYROOM PNG_COMPARE WORKDIR
# Starts playroom in a real window on a virtual X display, waits for the
# window and checks its size, grabs its picture and compares it with the
# driver's screenshot of the same frame, then closes it. Exit 77 (skipped)
# only when Xvfb is missing.
set -u
playroom=$1
compare=$2
work=$3

if ! command -v Xvfb >/dev/null 2>&1; then
    echo "real_window: skipped: Xvfb is not installed (scripts/setup installs xvfb)"
    exit 77
fi
for tool in xdotool xwininfo timeout; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "real_window: $tool is missing (scripts/setup installs it)"
        exit 1
    fi
done

rm -rf "$work"
mkdir -p "$work"
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
now_ms() { echo $(($(date +%s%N) / 1000000)); }

xvfb_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT
# A signal (a closed pipe, Ctrl-C, a test timeout) ends the script through
# its exit, so that the virtual display is not left behind.
trap 'exit 1' HUP INT PIPE TERM

# Without a display the window cannot open: a clear message, not a crash.
env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 "$playroom" >/dev/null 2>"$work/nodisplay.err"
rc=$?
if [ "$rc" -eq 0 ] || ! grep -q "no display" "$work/nodisplay.err"; then
    fail "without a display: exit $rc, said: $(cat "$work/nodisplay.err")"
fi

# A free display number, chosen by the server itself.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.err" &
xvfb_pid=$!
i=0
while [ ! -s "$work/display" ] && [ $i -lt 100 ]; do
    sleep 0.1
    i=$((i + 1))
done
if [ ! -s "$work/display" ]; then
    echo "FAIL: Xvfb did not start: $(cat "$work/xvfb.err")"
    exit 1
fi
DISPLAY=":$(cat "$work/display")"
export DISPLAY
SDL_AUDIODRIVER=dummy
export SDL_AUDIODRIVER

# In a sanitizer build, the display's own libraries (D-Bus, the GL driver)
# keep a few allocations past exit; the backend's leaks are checked by
# window_tests, which need no display.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    PLAYROOM_REPORT_FIRST_FRAME=1 "$playroom" >"$work/out" 2>"$work/err" &
app_pid=$!

win=$(timeout 20 xdotool search --sync --name '^Playroom$' 2>/dev/null | head -n 1)
if [ -z "$win" ]; then
    echo "FAIL: no window named Playroom appeared; playroom said: $(cat "$work/err")"
    exit 1
fi
echo "window $win on $DISPLAY"

size=$(xwininfo -id "$win" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
[ "$size" = "540x960" ] || fail "the window is $size, not 540x960"

i=0
while ! grep -q "first frame drawn" "$work/err" && [ $i -lt 100 ]; do
    sleep 0.1
    i=$((i + 1))
done
grep -q "first frame drawn" "$work/err" || fail "no frame was drawn: $(cat "$work/err")"
drawn=$(now_ms)

# The splash stays still for its first two seconds: long enough to grab it
# and compare it with the driver's picture of the same frame.
if command -v import >/dev/null 2>&1; then
    sleep 0.3
    import -window "$win" "$work/window.png" 2>"$work/import.err"
    grabbed=$(now_ms)
    printf 'frames 1\nscreenshot %s\n' "$work/driver.png" |
        "$playroom" --headless --size 540x960 --script - >"$work/driver.out" 2>&1 ||
        fail "the driver's screenshot failed: $(cat "$work/driver.out")"
    if [ ! -s "$work/window.png" ]; then
        fail "could not grab the window: $(cat "$work/import.err")"
    elif [ $((grabbed - drawn)) -gt 1500 ]; then
        echo "note: the grab came too late to show the splash; not compared"
    elif ! "$compare" "$work/window.png" "$work/driver.png"; then
        fail "the window and the driver's screenshot differ (see $work)"
    fi
else
    echo "note: ImageMagick's import is not installed; the window's picture is not compared"
fi

kill -TERM "$app_pid"
i=0
while kill -0 "$app_pid" 2>/dev/null && [ $i -lt 50 ]; do
    sleep 0.1
    i=$((i + 1))
done
if kill -0 "$app_pid" 2>/dev/null; then
    fail "playroom did not stop when asked to"
else
    wait "$app_pid"
    rc=$?
    [ "$rc" -eq 0 ] || fail "playroom stopped with exit code $rc"
fi
app_pid=""
grep -q "log: A" "$work/out" || fail "the splash did not start: $(cat "$work/out")"

[ "$failures" -eq 0 ] && echo "real_window: ok"
[ "$failures" -eq 0 ]
