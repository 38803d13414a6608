#!/usr/bin/env bash
# Without any display the game must refuse to start with a message, not crash or run unseen.
# Usage: no_display.sh RUSHLINE
set -u
rushline=$(realpath "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/rushline-nodisplay.XXXXXX")
trap 'rm -rf "$work"' EXIT

env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
    timeout 60 "$rushline" --frames 5 --data-dir "$work" >"$work/out" 2>"$work/err"
rc=$?
cat "$work/out"
cat "$work/err"
status=0
if [ "$rc" -eq 0 ]; then
    echo "FAIL: rushline exited 0 without a display"
    status=1
elif [ "$rc" -eq 124 ]; then
    echo "FAIL: rushline hung without a display"
    status=1
elif [ "$rc" -ge 128 ]; then
    echo "FAIL: rushline died with status $rc (signal $((rc - 128)))"
    status=1
fi
if ! grep -q 'cannot open the game window: .' "$work/err"; then
    echo "FAIL: no message on stderr saying why the window could not open"
    status=1
fi
if grep -q '^frames ' "$work/out"; then
    echo "FAIL: frames ran without a window"
    status=1
fi
[ "$status" -eq 0 ] && echo "PASS (exit $rc)"
exit "$status"
