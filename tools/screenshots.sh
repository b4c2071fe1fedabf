#!/usr/bin/env bash
# Regenerates docs/screenshots/ with the real program, offscreen:
#   start_sceneN.png        the start view of battlefield N at 540x1080
#   start_sceneN_9x20.png   the same on a 9:20 phone (486x1080)
#   fight_sceneN_T.png      a level-8 fight (all four unit types on the blue side) T seconds in, as the player sees it
#   fight_level8/           every second of one whole fight, to watch it frame by frame
#   ui_*.png                every screen of the game loop (tools/panel_screenshots.sh)
# Usage: tools/screenshots.sh [path-to-tinyfront]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ $# -ge 1 ]; then
  bin="$1"
else
  "$root/tools/build.sh" release tinyfront >/dev/null
  bin="$root/build/release/app/tinyfront"
fi
out="$root/docs/screenshots"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

level=8
# The level's 14 power: artillery, two shield bearers, two archers, two infantry, on the blue half.
blue="4@0,-8;3@-2,-4;3@2,-4;2@-3,-6.5;2@3,-6.5;1@-1,-3;1@1,-3"
fight_seconds=(0 3 6 10)

# Only what this script writes: the browser's web_*.png and the replay pictures stay.
mkdir -p "$out"
rm -rf "$out"/start_scene*.png "$out"/fight_scene*.png "$out/fight_level$level" "$out"/ui_*.png

# A fresh player (level 1) for every start view; the battlefield follows from the seed.
start_run() {  # seed script-file [extra options...]
  local seed=$1 script=$2; shift 2
  rm -f "$work/prefs.json"
  "$bin" --assets "$root/assets" --prefs "$work/prefs.json" --seed "$seed" --script "$script" "$@" \
    >"$work/run.log" 2>&1 || { cat "$work/run.log" >&2; return 1; }
}

echo "screenshots: finding a seed for each battlefield" >&2
declare -A start_seed=() fight_seed=()
found_start=0 found_fight=0
printf 'wait 3\ndump %s\n' "$work/dump.json" >"$work/probe.txt"
for seed in $(seq 1 80); do
  [ $found_start -eq 6 ] && break
  start_run "$seed" "$work/probe.txt" --headless
  n=$(grep -o '"game_scene": *"scene[0-9]"' "$work/dump.json" | grep -o '[0-9]"$' | tr -d '"' || true)
  if [ -n "$n" ] && [ -z "${start_seed[$n]:-}" ]; then start_seed[$n]=$seed; found_start=$((found_start + 1)); fi
done
for seed in $(seq 1 80); do
  [ $found_fight -eq 6 ] && break
  n=$("$bin" battle --assets "$root/assets" --level $level --blue "$blue" --seed "$seed" 2>/dev/null |
      grep -o '"battlefield": *[0-9]' | grep -o '[0-9]$' || true)
  if [ -n "$n" ] && [ -z "${fight_seed[$n]:-}" ]; then fight_seed[$n]=$seed; found_fight=$((found_fight + 1)); fi
done

for n in 1 2 3 4 5 6; do
  seed=${start_seed[$n]:-}
  if [ -z "$seed" ]; then echo "screenshots: no seed reached battlefield $n" >&2; exit 1; fi
  printf 'wait 3\nscreenshot %s\n' "$out/start_scene$n.png" >"$work/start.txt"
  start_run "$seed" "$work/start.txt" --offscreen
  printf 'wait 3\nscreenshot %s\n' "$out/start_scene${n}_9x20.png" >"$work/start.txt"
  start_run "$seed" "$work/start.txt" --offscreen --window 486x1080

  seed=${fight_seed[$n]:-}
  if [ -z "$seed" ]; then echo "screenshots: no battle seed reached battlefield $n" >&2; exit 1; fi
  rm -rf "$work/shots"
  "$bin" battle --assets "$root/assets" --level $level --blue "$blue" --seed "$seed" --offscreen \
    --shots "$work/shots" >"$work/battle.json" ||
    { echo "screenshots: the battle on battlefield $n (seed $seed) failed" >&2; exit 1; }
  for t in "${fight_seconds[@]}"; do
    f=$(printf '%s/shot_%03d.png' "$work/shots" "$t")
    [ -f "$f" ] && cp "$f" "$out/fight_scene${n}_$(printf '%02d' "$t").png"
  done
  if [ "$n" = 1 ]; then
    mkdir -p "$out/fight_level$level"
    cp "$work/shots"/*.png "$out/fight_level$level/"
    cp "$work/battle.json" "$out/fight_level$level/result.json"
  fi
  echo "screenshots: battlefield $n (start seed ${start_seed[$n]}, battle seed $seed): $(cat "$work/battle.json")" >&2
done
"$root/tools/panel_screenshots.sh" "$bin" 540x1080 "$out"
echo "screenshots: written to $out" >&2
