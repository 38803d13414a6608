#!/usr/bin/env bash
# A short render benchmark of a race in a window: it must finish, print its summary line and
# stay within the draw call budget of a race frame. Timings are printed, never judged.
# Usage: bench_render.sh RUSHLINE FRAMES MAX_DRAW_CALLS
set -u
rushline=$(realpath "$1")
frames=$2
budget=$3
. "$(dirname "$0")/xvfb.sh"
start_xvfb

mkdir -p "$work/data"
timeout 240 "$rushline" --bench-render "$frames" --seed 7 --data-dir "$work/data" \
    >"$work/out" 2>"$work/err"
rc=$?
cat "$work/out"
status=0
if [ "$rc" -ne 0 ]; then
    echo "FAIL: rushline exited with $rc"
    tail -n 5 "$work/err"
    status=1
fi
line=$(grep -E '^bench-render: [0-9]+x[0-9]+ frames [0-9]+ median [0-9.]+ ms p95 [0-9.]+ ms draw calls [0-9]+ triangles [0-9]+$' "$work/out")
if [ -z "$line" ]; then
    echo "FAIL: no bench-render summary line"
    status=1
else
    calls=$(sed -E 's/.* draw calls ([0-9]+) .*/\1/' <<<"$line")
    counted=$(sed -E 's/.* frames ([0-9]+) .*/\1/' <<<"$line")
    if [ "$counted" -ne "$frames" ]; then
        echo "FAIL: $counted frames timed, $frames asked for"
        status=1
    fi
    if [ "$calls" -gt "$budget" ]; then
        echo "FAIL: $calls draw calls in a race frame; the budget is $budget"
        status=1
    fi
    if [ "$calls" -lt 2 ]; then
        echo "FAIL: $calls draw calls: the race scene was not drawn"
        status=1
    fi
fi
[ "$status" -eq 0 ] && echo "PASS"
exit "$status"
