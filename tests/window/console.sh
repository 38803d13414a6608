#!/usr/bin/env bash
# Plays the window from outside: the probe checks what it shows, toggles the console with the
# backquote key, resizes, minimises and refocuses the window, presses F11 and closes it; the game
# must report the pause and focus changes, exit cleanly, and open the next time at the size and
# in the fullscreen choice it was left in.
# Usage: console.sh RUSHLINE PROBE SHOT_DIR
set -u
rushline=$(realpath "$1")
probe=$2
shots=$3
. "$(dirname "$0")/xvfb.sh"
start_xvfb

rm -rf "$shots"
mkdir -p "$shots" "$work/data"
# The probe closes the window; the time limit only stops a game that ignores that.
timeout 120 "$rushline" --seconds 60 --data-dir "$work/data" >"$work/out" 2>"$work/err" &
game=$!
timeout 90 "$probe" --shots "$shots"
probe_rc=$?
wait "$game"
rc=$?
cat "$work/out"
cat "$work/err"
status=0
if [ "$probe_rc" -ne 0 ]; then
    echo "FAIL: the probe's checks failed (pictures in $shots)"
    status=1
fi
if [ "$rc" -ne 0 ]; then
    echo "FAIL: rushline exited with $rc"
    status=1
fi
if ! grep -Eq '^frames [1-9][0-9]*, ' "$work/out"; then
    echo "FAIL: no summary line after the window was closed"
    status=1
fi
# Minimised and restored, focused away and back: the game said so, in that order.
events=$(grep -E '^\[info\] Application (paused|resumed|focus lost|focus gained)$' "$work/err" |
    sed 's/^\[info\] Application //' | tr '\n' ',')
case "$events" in
    *"paused,"*"resumed,"*"focus lost,focus gained,") ;;
    *)
        echo "FAIL: expected pause, resume, focus lost, focus gained; the game logged: $events"
        status=1
        ;;
esac
# The console was shown, so its place is remembered with the player's data.
if ! grep -q '^\[Window\]\[Console\]' "$work/data/imgui.ini" 2>/dev/null; then
    echo "FAIL: the console's settings were not saved in the data folder"
    status=1
fi
# The probe left the window at 800 x 450 and asked for fullscreen: both are kept for the next
# start, which opens that way.
if ! grep -q '^\[info\] Fullscreen$' "$work/err"; then
    echo "FAIL: F11 did not switch the window to fullscreen"
    status=1
fi
for kv in '"WINDOW_WIDTH": *800' '"WINDOW_HEIGHT": *450' '"FULLSCREEN": *1'; do
    if ! grep -Eq "$kv" "$work/data/prefs.json" 2>/dev/null; then
        echo "FAIL: the preference file does not keep $kv"
        status=1
    fi
done
timeout 60 "$rushline" --frames 5 --data-dir "$work/data" >"$work/out2" 2>"$work/err2"
if ! grep -q '^\[info\] Window 800x450 (fullscreen), ' "$work/err2"; then
    echo "FAIL: the next start did not open as the window was left:"
    cat "$work/err2"
    status=1
fi
[ "$status" -eq 0 ] && echo "PASS"
exit "$status"
