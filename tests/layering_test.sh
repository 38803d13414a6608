#!/usr/bin/env bash
# The layering check that runs in every build: the real tree passes, and a tree with wrong
# includes (a game file with an SDL header, a base file with a race header, an angled
# include reading upward, an engine base file with an engine one, a scene file with the
# engine's app, a folder of no layer)
# fails, naming each offending file.
# Usage: layering_test.sh REPO
set -u
repo=$(realpath "$1")
check="$repo/cmake/CheckLayering.cmake"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() {
    echo "FAIL: $*"
    status=1
}

cmake -DROOT="$repo/src" -P "$check" >"$work/real.out" 2>&1 || {
    cat "$work/real.out"
    fail "the real tree breaks the layering"
}

mk() {  # mk FILE LINE...
    mkdir -p "$(dirname "$work/bad/src/$1")"
    local f=$1
    shift
    printf '%s\n' "$@" >"$work/bad/src/$f"
}
mk game/race/GamePlay.h '#include "game/base/GameEvents.h"' '#include "game/track/LevelRoot.h"'
mk game/base/GameEvents.h '#include <string_view>' '#include "engine/scene/Component.h"'
mk game/vehicles/Car.cpp '#include <SDL.h>' '#include "game/vehicles/Car.h"'
mk game/base/Clock.h '#include "game/race/GamePlay.h"'
mk game/track/Road.h '#include <game/race/GameCore.h>'
mk game/camera/Follow.cpp '#  include "game/ui/UIManager.h"'
mk engine/base/Log.h '#include "engine/app/Engine.h"'
mk engine/physics/Body.cpp '#include <btBulletDynamicsCommon.h>'
mk math/Vec.h '#include "engine/base/Log.h"'
mk engine/scene/World.cpp '#include "engine/scene/Component.h"' '#include "engine/app/Engine.h"'
mk game/gadgets/Gadget.h '#include "game/base/GameEvents.h"'

if cmake -DROOT="$work/bad/src" -P "$check" >"$work/bad.out" 2>&1; then
    fail "a tree with upward includes passed"
fi
for expected in \
    'src/game/vehicles/Car.cpp: includes the device library header <SDL.h>' \
    'src/game/base/Clock.h: includes "game/race/GamePlay.h"' \
    'src/game/track/Road.h: includes "game/race/GameCore.h"' \
    'src/game/camera/Follow.cpp: includes "game/ui/UIManager.h"' \
    'src/engine/base/Log.h: includes "engine/app/Engine.h"' \
    'src/math/Vec.h: includes "engine/base/Log.h"' \
    'src/engine/scene/World.cpp: includes "engine/app/Engine.h"' \
    'src/game/gadgets/Gadget.h: its folder has no place'; do
    grep -qF "$expected" "$work/bad.out" || fail "not reported: $expected"
done
for allowed in 'game/race/GamePlay.h' 'src/game/base/GameEvents.h' 'engine/physics/Body.cpp'; do
    if grep -qF "src/$allowed:" "$work/bad.out" || grep -qF "$allowed:" "$work/bad.out"; then
        fail "an allowed include was reported: $allowed"
    fi
done
[ $status -eq 0 ] && echo "layering check ok"
[ $status -eq 0 ] || cat "$work/bad.out"
exit $status
