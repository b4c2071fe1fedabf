#!/usr/bin/env bash
# Levels of every sound under assets/Audios/ (peak and RMS in dBFS, length) as sox measures them
# after decoding, and for the looping music the jump across the seam against the largest jump
# anywhere inside the loop.
set -euo pipefail
cd "$(dirname "$0")/.."
printf '%-14s %9s %9s %8s\n' file peak_dB rms_dB seconds
for f in assets/Audios/*.ogg; do
  stats=$(sox "$f" -n stats 2>&1)
  peak=$(awk '/^Pk lev dB/ {print $4}' <<<"$stats")
  rms=$(awk '/^RMS lev dB/ {print $4}' <<<"$stats")
  len=$(soxi -D "$f")
  printf '%-14s %9s %9s %8.3f\n' "$(basename "$f" .ogg)" "$peak" "$rms" "$len"
done
for f in assets/Audios/bgm_*.ogg; do
  sox "$f" -t raw -e signed -b 16 -c 1 - | python3 -c '
import sys, struct
raw = sys.stdin.buffer.read()
s = struct.unpack("<%dh" % (len(raw) // 2), raw)
inner = sorted(abs(s[i + 1] - s[i]) for i in range(len(s) - 1))
seam = abs(s[0] - s[-1])
print("%-14s seam jump %5d, inside: median %4d, 99.9%% %5d, max %5d (of 32768)" % (
    sys.argv[1], seam, inner[len(inner) // 2], inner[int(len(inner) * 0.999)], inner[-1]))' "$(basename "$f" .ogg)"
done
