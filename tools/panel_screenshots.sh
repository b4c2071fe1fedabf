#!/usr/bin/env bash
# Pictures of every screen of the game loop, played by touch through the real program offscreen:
#   ui_home.png, ui_home_short.png (short of gold), ui_tip.png (the tip box), ui_settings.png,
#   ui_gold_bonus.png, ui_battle_drawing.png, ui_battle_short.png (no power left: dimmed card, shaken
#   bar, the tip), ui_battle_fight.png, ui_victory.png, ui_watch.png (that battle watched again at half
#   speed, turned), ui_replays.png (the recent battles), ui_defeat.png
# Usage: tools/panel_screenshots.sh [path-to-tinyfront] [WxH] [out-dir]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ $# -ge 1 ] && [ -n "$1" ]; then
  bin="$1"
else
  "$root/tools/build.sh" release tinyfront >/dev/null
  bin="$root/build/release/app/tinyfront"
fi
size=${2:-540x1080}
out=${3:-$root/docs/screenshots}
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# run NAME GOLD SCRIPT-LINES...: a fresh player with GOLD, seed 3 (a snowy battlefield).
run() {
  local name=$1 gold=$2; shift 2
  rm -rf "$work/prefs" && mkdir -p "$work/prefs"
  printf '{"Data_Total_Gold": %d, "Data_Game_Level": 1, "Data_UpGrade_Gold_Number": 1, "Data_UpGrade_Total_Number": 1, "Data_UpGrade_adsNumber": 0, "Data_GameOver_Number": 0, "Data_audio_state": 1, "Data_vitate_state": 1}\n' \
    "$gold" >"$work/prefs/p.json"
  printf '%s\n' "$@" >"$work/$name.txt"
  "$bin" --offscreen --window "$size" --assets "$root/assets" --prefs "$work/prefs/p.json" --seed 3 \
    --script "$work/$name.txt" >"$work/$name.log" 2>&1 || { cat "$work/$name.log" >&2; return 1; }
}

# A finger stroke across the player's half: a line of infantry.
stroke=("touch-world down -6 -3" "frames 2")
for i in $(seq 1 48); do
  stroke+=("touch-world move $(python3 -c "print(round(-6 + $i * 0.25, 2))") -3" "frames 1")
done
stroke+=("touch-world up 6 -3" "wait 0.3")

run home 120 "wait 4" "screenshot $out/ui_home.png"
run short 10 "wait 4" "screenshot $out/ui_home_short.png"
# Buying with the last gold, then once more: the tip box says why not.
run tip 40 "wait 3" "tap-ui MainPanel/btn_power/btn_up" "wait 0.5" "tap-ui MainPanel/btn_power/btn_up" "wait 0.5" \
  "screenshot $out/ui_tip.png"
run settings 120 "wait 3" "tap-ui MainPanel/btn_set" "wait 0.6" "screenshot $out/ui_settings.png"
run gold 120 "wait 3" "tap-ui MainPanel/btn_totalgold" "wait 0.6" "screenshot $out/ui_gold_bonus.png"
# A drag across a quarter of the screen turns the watched battle.
w=${size%x*} h=${size#*x}
drag=("pointer down $((w / 2)) $((h * 45 / 100))" "frames 2" "pointer move $((w * 3 / 4)) $((h * 45 / 100))" "frames 2"
  "pointer up")
run victory 0 "wait 2.5" "tap-ui MainPanel/btn_stargame" "wait 1.2" "${stroke[@]}" \
  "screenshot $out/ui_battle_drawing.png" "tap-ui FirePanel/btn_stargame" "wait 3" \
  "screenshot $out/ui_battle_fight.png" "wait 22" "screenshot $out/ui_victory.png" \
  "tap-ui OverPanel/btn_replay" "wait 0.5" "tap-ui WatchPanel/btn_x05" "wait 1.5" "${drag[@]}" "wait 1" \
  "screenshot $out/ui_watch.png" "tap-ui WatchPanel/btn_back" "wait 0.5" "tap-ui OverPanel/btn_get" "wait 1.5" \
  "tap-ui MainPanel/btn_replays" "wait 0.6" "screenshot $out/ui_replays.png"
# The stroke spends nearly all the power, one more soldier the rest; the next touch finds none left.
run short_power 0 "wait 2.5" "tap-ui MainPanel/btn_stargame" "wait 1.2" "${stroke[@]}" \
  "touch-world down 0 -6" "frames 3" "touch-world up 0 -6" "frames 3" "touch-world down 3 -7" "frames 9" \
  "screenshot $out/ui_battle_short.png" "touch-world up 3 -7"
run defeat 0 "wait 2.5" "tap-ui MainPanel/btn_stargame" "wait 1.2" "touch-world down 0 -4" "frames 2" \
  "touch-world up 0 -4" "wait 0.3" "tap-ui FirePanel/btn_cx" "wait 0.3" "tap-ui FirePanel/btn_stargame" \
  "wait 2.8" "screenshot $out/ui_defeat.png"
echo "panel_screenshots: $(ls "$out"/ui_*.png | wc -l) pictures in $out" >&2
