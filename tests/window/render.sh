#!/usr/bin/env bash
# Draws a race on an empty road from the chase camera on a private X server and looks at the
# pictures: a road ahead, the player's car in the middle, and another sky once the scenery first
# changed (the headless run on the same seed says when). The shots and their reports stay in SHOT_DIR.
# Also: the screenshot options refuse bad combinations, and an unwritable file is an error.
# Usage: render.sh RUSHLINE CHECKER SHOT_DIR PAINT [PAINT ...]
#   PAINT: the body colour of car 0 as R,G,B fractions (render_check matches it by hue).
set -u
rushline=$(realpath "$1")
checker=$(realpath "$2")
shots=$3
shift 3
paints=()
for p in "$@"; do paints+=(--paint "$p"); done
. "$(dirname "$0")/xvfb.sh"
start_xvfb

rm -rf "$shots"
mkdir -p "$shots"
seed=7
status=0
fail() {
    echo "FAIL: $*"
    status=1
}

# Each run gets a fresh data folder, so no saved profile makes one run differ from another.
run() {
    local name=$1
    shift
    mkdir -p "$work/data-$name"
    timeout 300 "$rushline" --seed "$seed" --data-dir "$work/data-$name" "$@" \
        >"$work/$name.out" 2>"$work/$name.err"
}

shoot() {
    local name=$1 at=$2
    run "$name" --race --no-traffic --screenshot "$shots/$name.png" --at "$at" \
        --report "$shots/$name.json"
    local rc=$?
    cat "$work/$name.out"
    if [ "$rc" -ne 0 ] || [ ! -s "$shots/$name.png" ]; then
        fail "the screenshot $name at $at s was not saved (exit $rc)"
        tail -n 5 "$work/$name.err"
        return 1
    fi
    return 0
}

# When the sky first changes.
run headless --headless --race --no-traffic --seconds 300 --report "$work/headless.json"
if ! first=$("$checker" first-sky-change "$work/headless.json"); then
    fail "no change of sky in 300 s of headless racing"
fi

if shoot start 5; then
    "$checker" scene "$shots/start.png" "${paints[@]}" || fail "the picture at 5 s"
    [ "$("$checker" sky-changes "$shots/start.json")" = "0" ] ||
        fail "the sky had changed by 5 s already"
fi

if [ -n "${first:-}" ]; then
    # A second and a half later, whatever frame the change fell on.
    later=$(awk -v t="$first" 'BEGIN { printf "%.0f", t + 1.5 }')
    echo "first change of sky at $first s; second shot at $later s"
    if shoot changed "$later"; then
        changes=$("$checker" sky-changes "$shots/changed.json")
        [ "${changes:-0}" -ge 1 ] ||
            fail "the window's run had not changed its sky by $later s (headless: $first s)"
        # Mid-race the car may be changing lanes, off the middle: the road and the sky count.
        "$checker" road "$shots/changed.png" "${paints[@]}" || fail "the picture at $later s"
        [ -s "$shots/start.png" ] &&
            { "$checker" sky-changed "$shots/start.png" "$shots/changed.png" ||
                fail "the sky looks the same"; }
    fi
fi

# Without --race the game is shot: its splash, then (past the splash's second) the menus.
run splash --screenshot "$shots/splash.png" --at 0.22 || fail "no screenshot of the splash"
run menus --screenshot "$shots/menus.png" --at 2 || fail "no screenshot of the menus"

# A test advert over the landing page, once the simulated network has one: on screen when shot,
# its countdown still running, and the banner of the landing page below it.
for kind in interstitial rewarded; do
    if run "$kind" --page "$kind" --screenshot "$shots/$kind.png" --at 6 \
        --report "$shots/$kind.json"; then
        grep -q '"page_shown": true' "$shots/$kind.json" ||
            fail "the $kind advert was not on screen"
        grep -q '"kind": "banner"' "$shots/$kind.json" || fail "no banner under the $kind advert"
    else
        fail "no screenshot of the $kind advert"
    fi
done

# Usage errors exit 2 with a message; an unwritable picture exits 1 with one.
expect() {
    local want=$1 mentions=$2
    shift 2
    run refused "$@"
    local rc=$?
    if [ "$rc" -ne "$want" ] || ! grep -q -- "$mentions" "$work/refused.err"; then
        fail "rushline $* exited $rc (want $want) saying: $(head -n 1 "$work/refused.err")"
    fi
}
expect 2 "--at needs --screenshot" --at 3
expect 2 "needs --at" --screenshot "$work/x.png"
expect 2 "cannot go with --headless" --headless --screenshot "$work/x.png" --at 1
expect 2 "cannot go with --headless" --headless --bench-render 5
expect 2 "bad value '-1' for --at" --screenshot "$work/x.png" --at -1
expect 1 "cannot save the screenshot" --screenshot "$work/no/such/folder/x.png" --at 0

[ "$status" -eq 0 ] && echo "PASS (shots in $shots)"
exit "$status"
