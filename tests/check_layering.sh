#!/usr/bin/env bash
# The game logic talks to the engine layer only, the engine never reaches into the game, and
# only the executable knows the run modes of the harness.
set -u
src="$1/src"
status=0
bad=$(grep -rn -E '#include\s*[<"](SDL|GL/|epoxy|AL/|al\.h|alc\.h|btBullet|Bullet|bullet|LinearMath|BulletCollision|BulletDynamics|imgui)' "$src/game" "$src/math" 2>/dev/null)
if [ -n "$bad" ]; then
  echo "game or math code includes a device library header:"
  echo "$bad"
  status=1
fi
bad=$(grep -rn -E '#include\s*"(game|content|harness|main)/' "$src/engine" "$src/math" 2>/dev/null)
if [ -n "$bad" ]; then
  echo "engine or math code includes game, content, harness or main headers:"
  echo "$bad"
  status=1
fi
bad=$(grep -rn -E '#include\s*"(content|harness|main)/' "$src/game" 2>/dev/null)
if [ -n "$bad" ]; then
  echo "game code includes content, harness or main headers:"
  echo "$bad"
  status=1
fi
# The product's content knows nothing of the run modes; the harness drives the game, never main.
bad=$(grep -rn -E '#include\s*"(harness|main)/' "$src/content" 2>/dev/null)
if [ -n "$bad" ]; then
  echo "content code includes harness or main headers:"
  echo "$bad"
  status=1
fi
bad=$(grep -rn -E '#include\s*"main/' "$src/harness" 2>/dev/null)
if [ -n "$bad" ]; then
  echo "harness code includes main headers:"
  echo "$bad"
  status=1
fi
[ $status -eq 0 ] && echo "layering ok"
exit $status
