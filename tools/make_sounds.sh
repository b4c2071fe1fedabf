#!/usr/bin/env bash
# Regenerates the game's sounds under assets/Audios/ from tools/soundgen (our own synthesis), then
# prints their levels. Needs g++, vorbis-tools (oggenc) and sox; the game itself needs none of them.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O2 -Wall -Wextra -o "$work/soundgen" tools/soundgen/synth.cpp tools/soundgen/scores.cpp
mkdir -p "$work/wav" assets/Audios
"$work/soundgen" "$work/wav"
for wav in "$work"/wav/*.wav; do
  name=$(basename "$wav" .wav)
  # Music at a lower quality than the short sounds: it is long, and quieter under the jingles.
  quality=4
  case "$name" in bgm_*) quality=2 ;; esac
  oggenc -Q -q "$quality" --serial 1 -o "assets/Audios/$name.ogg" "$wav"
done
tools/sound_levels.sh
