#!/bin/sh
# bench/driver.sh [BUILD_DIR]  (run by hand)
# The headless driver on scripts far past any real one: the time to queue
# 20,000 and 100,000 taps (it should grow in proportion), and the time, peak
# memory and output size of one 100 MB line that is an error (the error
# quotes it cut short).
set -u
build=${1:-build}
playroom=$build/playroom
[ -x "$playroom" ] || { echo "no $playroom; build first"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 1' HUP INT PIPE TERM

seconds() {
    start=$(date +%s%N)
    "$@" >"$work/out" 2>&1
    end=$(date +%s%N)
    awk -v ns=$((end - start)) 'BEGIN {printf "%.2f", ns / 1e9}'
}

for taps in 20000 100000; do
    awk -v n=$taps 'BEGIN {for (i = 0; i < n; i++) print "tap 10 10"; print "frames 1"}' \
        >"$work/taps.txt"
    echo "$taps taps queued: $(seconds "$playroom" --headless --script "$work/taps.txt") s"
done

awk 'BEGIN {printf "frames "; for (i = 0; i < 1048576; i++) printf "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"; print ""}' \
    >"$work/long.txt"
if command -v /usr/bin/time >/dev/null 2>&1; then
    /usr/bin/time -f "%e s, peak %M KB" -o "$work/time" "$playroom" --headless \
        --script "$work/long.txt" >"$work/out" 2>&1
    echo "a 100 MB line: $(tail -n 1 "$work/time"), $(wc -c <"$work/out") bytes of output"
else
    echo "a 100 MB line: $(seconds "$playroom" --headless --script "$work/long.txt") s," \
        "$(wc -c <"$work/out") bytes of output"
fi
