#!/usr/bin/env bash
# Runs the game for a fixed number of frames in a window on a private X server: it must exit
# cleanly, print its summary and leave the console's settings in the data folder it was given.
# Usage: frames.sh RUSHLINE FRAMES
set -u
rushline=$(realpath "$1")
frames=$2
. "$(dirname "$0")/xvfb.sh"
start_xvfb

mkdir "$work/data" "$work/cwd"
cd "$work/cwd" || exit 1
timeout 120 "$rushline" --frames "$frames" --data-dir "$work/data" >"$work/out" 2>"$work/err"
rc=$?
cat "$work/out"
cat "$work/err"
status=0
if [ "$rc" -ne 0 ]; then
    echo "FAIL: rushline exited with $rc"
    status=1
fi
if ! grep -Eq "^frames $frames, simulated [0-9]+\.[0-9]+ s, wall [0-9]+\.[0-9]+ s$" "$work/out"; then
    echo "FAIL: no summary line for $frames frames"
    status=1
fi
if ! grep -q 'OpenGL' "$work/err"; then
    echo "FAIL: the game did not report its OpenGL context"
    status=1
fi
# ImGui writes its settings when it shuts down, so this also shows the shutdown ran.
if [ ! -s "$work/data/imgui.ini" ]; then
    echo "FAIL: no imgui.ini in the data folder"
    status=1
fi
if [ -n "$(ls -A "$work/cwd")" ]; then
    echo "FAIL: the game wrote into its working folder: $(ls -A "$work/cwd")"
    status=1
fi
[ "$status" -eq 0 ] && echo "PASS"
exit "$status"
