#!/usr/bin/env python3
"""Tunes the red army's strength per level (the four stat pairs of Configs/LevelBase, hit points
and attack scaled together) against the sensible army of tools/balance.py at the steady
player's upgrade step. For each level it finds the strongest red army over which the sensible
army still wins every seed with at least the level's target margin (blue soldiers left / placed).
The targets fall from 0.75 at the first level to 0.2 at the last, slowly at first: a gentle
start, then rising difficulty. A level whose layout brings many soldiers may so get weaker ones
than the level before: the difficulty rises, not every number. Only numbers in the file change,
and budgets, layouts and rewards stay; run tools/balance.py after it to record and check.

    python3 tools/balance_tune.py [--bin ...] [--seeds 1,2] [--rounds 8] [--dry-run]
"""

import argparse
import os
import re
import shutil
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import balance  # noqa: E402

LEVEL_FILE = os.path.join("Configs", "LevelBase.json")
STAT_KEYS = ("BuBing", "GongJianShou", "DunPai", "PaoBing")


def parse_pair(text):
    hp, atk = text.split(",")[:2]
    return float(hp), float(atk)


def format_pair(hp, atk):
    return f"{max(1, round(hp))},{max(0.1, round(atk, 1)):.1f}"


def scaled(row, k):
    return {key: format_pair(*(v * k for v in parse_pair(row[key]))) for key in STAT_KEYS}


def write_stats(path, stats):
    """Rewrites only the four stat strings on each level's line, so the file keeps its layout."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    for i, line in enumerate(lines):
        m = re.search(r'"Level":\s*(\d+)', line)
        if not m or int(m.group(1)) not in stats:
            continue
        for key, value in stats[int(m.group(1))].items():
            line = re.sub(r'("%s":\s*")[^"]*(")' % key, lambda g: g.group(1) + value + g.group(2), line, count=1)
        lines[i] = line
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--bin")
    ap.add_argument("--seeds", default="1,2")
    ap.add_argument("--rounds", type=int, default=8)
    ap.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 4) // 2))
    ap.add_argument("--dry-run", action="store_true", help="print the factors, leave the file alone")
    args = ap.parse_args()

    binary = balance.find_binary(args.bin)
    seeds = [int(s) for s in args.seeds.split(",")]
    rows = {r["Level"]: r for r in balance.load("LevelBase")}
    units = {r["ID"]: r for r in balance.load("BingLockBase")}
    steps = max(r["TNumber"] for r in balance.load("PlayerUpBase"))
    levels = sorted(rows)
    last = levels[-1]

    work = tempfile.mkdtemp(prefix="tf_balance_")
    try:
        assets = os.path.join(work, "assets")
        shutil.copytree(os.path.join(balance.ROOT, "assets"), assets)

        def margin(level):
            soldiers = balance.lines(balance.sensible_mix(rows[level]["Power"], units, level))
            worst = 1.0
            for seed in seeds:
                r = balance.fight(binary, level, soldiers, balance.steady_upgrade(level, steps), seed, assets)
                if r["outcome"] != "victory":
                    return -1.0
                worst = min(worst, r["lan_left"] / max(r["placed"], 1))
            return worst

        # Bisection on a log scale, every level in the same file each round.
        lo = {L: 0.25 for L in levels}
        hi = {L: 4.0 for L in levels}
        for _ in range(args.rounds):
            mid = {L: (lo[L] * hi[L]) ** 0.5 for L in levels}
            write_stats(os.path.join(assets, LEVEL_FILE), {L: scaled(rows[L], mid[L]) for L in levels})
            with ThreadPoolExecutor(max_workers=args.jobs) as pool:
                got = dict(zip(levels, pool.map(margin, levels)))
            for L in levels:
                if got[L] >= balance.target(L, last):
                    lo[L] = mid[L]
                else:
                    hi[L] = mid[L]
            print("tune: round done", flush=True)

        stats = {L: scaled(rows[L], lo[L]) for L in levels}
        for L in levels:
            print(f"level {L}: x{lo[L]:.3f} (target margin {balance.target(L, last):.2f}) {stats[L]}")
        if not args.dry_run:
            write_stats(os.path.join(balance.ROOT, "assets", LEVEL_FILE), stats)
            print("tune: wrote", LEVEL_FILE)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
