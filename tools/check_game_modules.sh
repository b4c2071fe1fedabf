#!/usr/bin/env bash
# The game's sub-modules include one another in one direction only, lowest first:
#   data -> rules -> audio -> battle -> ads -> ui -> shell
# (a module may include those before it, never those after). A lower module that needs the game
# above it declares a seam of its own (audio's MusicDeck, battle's BattleStage, ui's PanelHost)
# that the game manager implements.
# Above game/data nothing reads or writes the preference store itself: the saved keys are known to
# game/data/saved_state alone (a module hands it the world's store, no more).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root/game"
order=(data rules audio battle ads ui shell)
rank() {
  local i
  for i in "${!order[@]}"; do [ "${order[$i]}" = "$1" ] && { echo "$i"; return; }; done
  echo -1
}
status=0
for dir in */; do
  module=${dir%/}
  own=$(rank "$module")
  if [ "$own" -lt 0 ]; then
    echo "check_game_modules: game/$module is not in the module order (tools/check_game_modules.sh)"
    status=1
    continue
  fi
  while IFS=: read -r file line text; do
    header=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"$text")
    other=$(cut -d/ -f2 <<<"$header")
    theirs=$(rank "$other")
    [ "$theirs" -lt 0 ] && continue
    if [ "$theirs" -gt "$own" ]; then
      echo "game/$file:$line: game/$module must not include $header (game/$other comes after it)"
      status=1
    fi
  done < <(grep -rnE '^#include "game/[a-z_]+/' "$module" --include='*.h' --include='*.cpp' || true)
done
while IFS=: read -r file line _; do
  echo "game/$file:$line: only game/data reads or writes the preference store (use game/data/saved_state.h)"
  status=1
done < <(grep -rnE 'prefs\(\)[[:space:]]*\.|prefs_[[:space:]]*\.|engine/preferences\.h|Preferences[[:space:]]*&' \
           --include='*.h' --include='*.cpp' "${order[@]:1}" || true)
exit $status
