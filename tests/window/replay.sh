#!/usr/bin/env bash
# A window and a headless run of the same race agree: on the simulated clock of a screenshot
# the window writes the report that headless writes, each run's recording replays in the other
# to the same report, and a run on the window's real clock replays headless to its report.
# Usage: replay.sh RUSHLINE
set -u
rushline=$(realpath "$1")
. "$(dirname "$0")/xvfb.sh"
start_xvfb

status=0
fail() {
    echo "FAIL: $*"
    status=1
}
race="--seed 7 --race --world 0 --car 0"
# run NAME ARGS...: the game with its own data folder; its output kept in $work/NAME.out.
run() {
    local name=$1
    shift
    mkdir -p "$work/$name.data"
    timeout 150 "$rushline" "$@" --data-dir "$work/$name.data" >"$work/$name.out" 2>&1 ||
        { tail -n 20 "$work/$name.out"; fail "$name exited with $?"; }
}
replay() {
    local name=$1
    shift
    timeout 150 "$rushline" "$@" >"$work/$name.out" 2>&1 ||
        { tail -n 20 "$work/$name.out"; fail "$name exited with $?"; }
}
same() {
    if cmp -s "$1" "$2"; then
        echo "same: $(basename "$1") $(basename "$2")"
    else
        diff "$1" "$2" | head -n 20
        fail "$3"
    fi
}

run headless --headless $race --seconds 8 --report "$work/h.json" --record "$work/h.rec"
run window $race --screenshot "$work/w.png" --at 8 --report "$work/w.json" --record "$work/w.rec"
same "$work/h.json" "$work/w.json" "the window's report differs from headless"
replay window-replayed --headless --replay "$work/w.rec" --report "$work/wr.json"
same "$work/w.json" "$work/wr.json" "the window's recording replays headless to another report"
replay headless-in-window --replay "$work/h.rec" --screenshot "$work/hr.png" --at 8 \
    --report "$work/hr.json"
same "$work/h.json" "$work/hr.json" "the headless recording replays in a window to another report"

# The real clock: every frame's reading is in the recording, and the replay runs on it.
run real $race --frames 90 --report "$work/real.json" --record "$work/real.rec"
grep -q '^clock real$' "$work/real.rec" || fail "the window's real clock is not recorded"
replay real-replayed --headless --replay "$work/real.rec" --report "$work/realr.json"
same "$work/real.json" "$work/realr.json" "a run on the real clock replays to another report"

[ "$status" -eq 0 ] && echo "PASS"
exit "$status"
