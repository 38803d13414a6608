# Shared by the window tests: a private Xvfb server for this test only, and the exit code that
# CTest reports as skipped.
SKIP=77

work=$(mktemp -d "${TMPDIR:-/tmp}/rushline-window.XXXXXX")
xvfb_pid=
cleanup() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# Tests may run in parallel, so the server picks a free display number itself and reports it.
start_xvfb() {
    if ! command -v Xvfb >/dev/null 2>&1; then
        echo "SKIPPED: Xvfb is not installed (Debian package xvfb), so no window can be opened"
        exit "$SKIP"
    fi
    Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$work/display" \
        >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        if grep -q '^[0-9]' "$work/display" 2>/dev/null; then break; fi
        if ! kill -0 "$xvfb_pid" 2>/dev/null; then break; fi
        sleep 0.1
    done
    if ! grep -q '^[0-9]' "$work/display" 2>/dev/null; then
        echo "FAIL: Xvfb did not start:"
        cat "$work/xvfb.log"
        exit 1
    fi
    export DISPLAY=":$(head -n1 "$work/display")"
    export LIBGL_ALWAYS_SOFTWARE=1
    # Only the X server above: no Wayland session and no driver forced from outside.
    unset WAYLAND_DISPLAY SDL_VIDEODRIVER
    # In sanitizer builds: the X, D-Bus and Mesa libraries keep allocations past exit that are
    # not ours to free; the game's own memory is checked by the headless tests.
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
    echo "Xvfb on $DISPLAY"
}
