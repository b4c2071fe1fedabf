#!/usr/bin/env python3
"""Fights every level twice through `tinyfront battle`: once with a sensible army (the level's whole
budget spent on a mix of the unlocked types, drawn in lines on the player's half, at the upgrade
step a steady player has there: one step per level won) and once with a careless one (three
infantry bunched in a corner). Writes the measured table to docs/balance.md and, with --check,
fails when a sensible army loses or a careless one wins.

    python3 tools/balance.py [--bin build/<release>/app/tinyfront] [--levels 1-60] [--seeds 1,2] [--check]

A release build of tinyfront runs the sweep in about ten seconds; a debug one takes minutes.
"""

import argparse
import json
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
NAMES = {1: ("infantry", "infantry"), 2: ("archer", "archers"), 3: ("shield bearer", "shield bearers"),
         4: ("artillery", "artillery")}


def load(name, assets=None):
    with open(os.path.join(assets or os.path.join(ROOT, "assets"), "Configs", name + ".json"), encoding="utf-8") as f:
        return json.load(f)[name]


def find_binary(given):
    if given:
        return given
    build = os.path.join(ROOT, "build")
    found = []
    for dirpath, _, files in os.walk(build):
        if "tinyfront" in files and dirpath.endswith("app"):
            path = os.path.join(dirpath, "tinyfront")
            found.append((os.path.getmtime(path), path))
    if not found:
        sys.exit("balance: no tinyfront under build/; build it or pass --bin")
    return max(found)[1]


def sensible_mix(budget, units, level):
    """Counts per type: shields in front, infantry to fill, archers behind, a little artillery."""
    unlocked = {t: u for t, u in units.items() if u["UnLock"] <= level}
    cost = {t: u["Power"] for t, u in unlocked.items()}
    counts = {t: 0 for t in unlocked}
    left = budget
    shares = [(4, 0.2), (2, 0.3), (3, 0.25)]
    for t, share in shares:
        if t not in unlocked:
            continue
        n = int(budget * share) // cost[t]
        if t == 4:
            n = min(n, 3)
        n = min(n, left // cost[t])
        counts[t] += n
        left -= n * cost[t]
    # The rest in infantry; what infantry cannot use buys whatever still fits.
    counts[1] += left // cost[1]
    left -= (left // cost[1]) * cost[1]
    for t in sorted(cost, key=lambda t: cost[t]):
        while left >= cost[t]:
            counts[t] += 1
            left -= cost[t]
    return {t: n for t, n in counts.items() if n > 0}


def lines(counts):
    """Rows across the player's half: shields, then infantry, archers, artillery at the back."""
    placed = []
    z = -0.5
    for t in (3, 1, 2, 4):
        n = counts.get(t, 0)
        while n > 0:
            row = min(n, 7)
            width = 1.6 * (row - 1)
            for k in range(row):
                placed.append((t, round(-width / 2 + 1.6 * k, 2), z))
            n -= row
            z -= 1.7
    return placed


def careless():
    return [(1, -5.0, -9.0), (1, -4.6, -8.6), (1, -5.0, -8.2)]


def blue_arg(soldiers):
    return ";".join(f"{t}@{x},{z}" for t, x, z in soldiers)


def target(level, last):
    """The margin aimed at: falls from 0.75 at the first level to 0.2 at the last, slowly at first."""
    return 0.75 - 0.55 * ((level - 1) / max(last - 1, 1)) ** 1.5


def steady_upgrade(level, steps):
    """The upgrade step of a player who buys about one step per level won."""
    return min(level, steps)


def describe(counts):
    return ", ".join(f"{n} {NAMES[t][n > 1]}" for t, n in sorted(counts.items()))


def fight(binary, level, soldiers, upgrade, seed, assets=None):
    cmd = [binary, "battle", "--level", str(level), "--blue", blue_arg(soldiers), "--upgrade", str(upgrade),
           "--seed", str(seed)]
    if assets:
        cmd += ["--assets", assets]
    r = subprocess.run(cmd, capture_output=True, text=True, cwd=ROOT)
    if r.returncode != 0:
        sys.exit(f"balance: {' '.join(cmd)} failed ({r.returncode}): {r.stderr.strip()}")
    return json.loads(r.stdout)


def parse_levels(text, last):
    if "-" in text:
        a, b = text.split("-", 1)
        return list(range(int(a), int(b or last) + 1))
    return [int(x) for x in text.split(",")]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--bin")
    ap.add_argument("--levels")
    ap.add_argument("--seeds", default="1,2")
    ap.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 4) // 2))
    ap.add_argument("--out", default=os.path.join(ROOT, "docs", "balance.md"))
    ap.add_argument("--check", action="store_true")
    args = ap.parse_args()

    binary = find_binary(args.bin)
    levels_cfg = {r["Level"]: r for r in load("LevelBase")}
    units = {r["ID"]: r for r in load("BingLockBase")}
    steps = max(r["TNumber"] for r in load("PlayerUpBase"))
    levels = parse_levels(args.levels, max(levels_cfg)) if args.levels else sorted(levels_cfg)
    seeds = [int(s) for s in args.seeds.split(",")]

    jobs = []
    for level in levels:
        budget = levels_cfg[level]["Power"]
        upgrade = steady_upgrade(level, steps)
        counts = sensible_mix(budget, units, level)
        for seed in seeds:
            jobs.append((level, "sensible", lines(counts), upgrade, seed))
            jobs.append((level, "careless", careless(), upgrade, seed))
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        results = list(pool.map(lambda j: fight(binary, j[0], j[2], j[3], j[4]), jobs))

    by = {}
    for job, result in zip(jobs, results):
        by.setdefault((job[0], job[1]), []).append(result)

    bad = []
    rows = []
    for level in levels:
        budget = levels_cfg[level]["Power"]
        counts = sensible_mix(budget, units, level)
        s = by[(level, "sensible")]
        c = by[(level, "careless")]
        wins = sum(r["outcome"] == "victory" for r in s)
        careless_wins = sum(r["outcome"] == "victory" for r in c)
        placed = s[0]["placed"]
        left = min(r["lan_left"] for r in s)
        secs = max(r["seconds"] for r in s)
        margin = f"{left}/{placed} left, {secs:.1f} s" if wins == len(s) else f"lost {len(s) - wins} of {len(s)}"
        careless_text = "lost" if careless_wins == 0 else f"won {careless_wins} of {len(c)}"
        rows.append(f"| {level} | {budget} | {steady_upgrade(level, steps)} | {describe(counts)} | {margin} | "
                    f"{target(level, max(levels_cfg)):.2f} | {careless_text} |")
        if wins != len(s):
            bad.append(f"level {level}: the sensible army lost {len(s) - wins} of {len(s)}")
        if careless_wins:
            bad.append(f"level {level}: the careless army won {careless_wins} of {len(c)}")

    os.makedirs(os.path.dirname(args.out), exist_ok=True)
    with open(args.out, "w", encoding="utf-8") as f:
        f.write("# Balance\n\n")
        f.write("Measured by `python3 tools/balance.py` with `tinyfront battle`, seeds "
                f"{', '.join(map(str, seeds))}\n(the seed picks the battlefield). Every level is fought by a\n"
                "sensible army (the whole budget on a mix of the unlocked types, drawn in lines on the\n"
                "player's half: shield bearers in front, infantry, archers, artillery at the back) at the\n"
                "upgrade step of a steady player (one step per level won, so step = level), and by a\n"
                "careless one (three infantry bunched in the far corner). The margin is the fewest blue\n"
                "soldiers left of those placed, and the longest fight, over the seeds. The red armies'\n"
                "stats are tuned by `python3 tools/balance_tune.py` so that each level's margin stays at or\n"
                "above its target, which falls from 0.75 to 0.2: a gentle start, then rising difficulty.\n\n")
        f.write("| level | budget | upgrade | sensible army | margin | target | careless army |\n")
        f.write("| ---: | ---: | ---: | --- | --- | ---: | --- |\n")
        f.write("\n".join(rows) + "\n")
        if bad:
            f.write("\nOpen problems:\n\n" + "\n".join(f"- {b}" for b in bad) + "\n")
    print(f"balance: {len(levels)} levels, {len(jobs)} battles -> {os.path.relpath(args.out, ROOT)}")
    for b in bad:
        print("balance: " + b)
    if args.check and bad:
        sys.exit(1)


if __name__ == "__main__":
    main()
