#!/usr/bin/env bash
# The start benchmark in a window: the game starts as a player starts it, stops by itself after
# the first frame of the landing page and prints when that was. The landing page comes after
# the main scene is up, and not before the splash has had its second; the times are printed,
# never judged.
# Usage: bench_start.sh RUSHLINE
set -u
rushline=$(realpath "$1")
. "$(dirname "$0")/xvfb.sh"
start_xvfb

timeout 60 "$rushline" --bench-start --data-dir "$work/data" --report "$work/report.json" \
    >"$work/out" 2>"$work/err"
rc=$?
cat "$work/out"
if [ "$rc" -ne 0 ]; then
    echo "FAIL: rushline exited with $rc (124: it did not stop at the landing page)"
    tail -n 5 "$work/err"
    exit 1
fi
line=$(grep -E '^bench-start: landing page after [0-9.]+ s \(engine made at [0-9.]+ s, main scene up at [0-9.]+ s\)$' "$work/out")
if [ -z "$line" ]; then
    echo "FAIL: no bench-start summary line"
    exit 1
fi
read -r landing engine main < <(sed -E 's/.* after ([0-9.]+) s .* at ([0-9.]+) s, .* at ([0-9.]+) s\)/\1 \2 \3/' <<<"$line")
# The splash covers the landing page for at least half a second after the engine is made.
if ! awk -v l="$landing" -v e="$engine" -v m="$main" \
    'BEGIN { exit !(e > 0 && m >= e && l >= m && l - e >= 0.5) }'; then
    echo "FAIL: the times are out of order: engine $engine s, main scene $main s, landing $landing s"
    exit 1
fi
reported=$(sed -nE 's/.*"start_landing_seconds": ([0-9.e+-]+).*/\1/p' "$work/report.json")
if ! awk -v r="${reported:-x}" -v l="$landing" 'BEGIN { d = r - l; exit !(r != "x" && d < 0.0006 && d > -0.0006) }'; then
    echo "FAIL: the report does not hold the landing time:"
    cat "$work/report.json"
    exit 1
fi
echo "PASS"
