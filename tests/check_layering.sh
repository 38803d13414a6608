#!/usr/bin/env bash
# The game logic talks to the engine layer only, and the engine never reaches into the game.
set -u
src="$1/src"
status=0
bad=$(grep -rn -E '#include\s*[<"](SDL|GL/|epoxy|AL/|al\.h|alc\.h|btBullet|Bullet|bullet|LinearMath|BulletCollision|BulletDynamics|imgui)' "$src/game" "$src/math" 2>/dev/null)
if [ -n "$bad" ]; then
  echo "game or math code includes a device library header:"
  echo "$bad"
  status=1
fi
bad=$(grep -rn -E '#include\s*"(game|content|main)/' "$src/engine" "$src/math" 2>/dev/null)
if [ -n "$bad" ]; then
  echo "engine or math code includes game, content or main headers:"
  echo "$bad"
  status=1
fi
bad=$(grep -rn -E '#include\s*"(content|main)/' "$src/game" 2>/dev/null)
if [ -n "$bad" ]; then
  echo "game code includes content or main headers:"
  echo "$bad"
  status=1
fi
[ $status -eq 0 ] && echo "layering ok"
exit $status
