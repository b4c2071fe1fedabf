#!/usr/bin/env python3
"""The level and upgrade tables, designed here and written to assets/Configs/LevelBase.json and the
prices of assets/Configs/PlayerUpBase.json.

Every level has a formation that calls for a counter (a shield wall, archers massed behind a line,
guns at the back, a flank, a rush of blades), a boss every tenth level (the whole field filled, a
bigger budget), and the unlock levels teach the new unit (a column for the archers' arrows, massed
archers for the shield bearers, archers behind a wall for the artillery). The red army's strength
is the player's own at the upgrade step a steady player has there, times a factor per level; with
--tune the factors are found by fighting (tools/balance.py), so that an easy level is won by the
sensible player's first army on every seed with a margin, and a hard one (the bosses and a few
others) is lost by that army but won by the counter it brings after the loss.

    python3 tools/level_design.py [--tune [--levels 1-60]] [--bin ...] [--seeds 4]

Without --tune it keeps the red stats the level file has and rewrites budgets, formations, rewards
and prices (after a change of design: tune the levels it touches, then run tools/balance.py).
"""

import argparse
import json
import os
import random
import shutil
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import balance  # noqa: E402
from balance import ARCHER, ARTILLERY, INFANTRY, SHIELD  # noqa: E402

ASSETS = os.path.join(balance.ROOT, "assets")
STAT_KEYS = {INFANTRY: "BuBing", ARCHER: "GongJianShou", SHIELD: "DunPai", ARTILLERY: "PaoBing"}
COLS, ROWS = 6, 5  # the spawn grid every battlefield has: row 0 is the front (z 3), column 0 the left

# ---------------------------------------------------------------------------------------------
# Formations: rows front to back, "." an empty spawn point, 1-4 a unit type.

FORMATIONS = {
    "line": [".1111.", "......", "......", "......", "......"],
    "column": ["..11..", "..11..", "..11..", "......", "......"],
    "archers_behind": [".1111.", "..22..", "......", "......", "......"],
    "bowmen": [".1111.", ".2222.", "......", "......", "......"],
    "wall_and_bows": [".3333.", "..22..", "......", "......", "......"],
    "rush": ["111111", ".1111.", "..11..", "......", "......"],
    "flank_left": ["111...", "122...", "11....", "......", "......"],
    "guns_back": [".1111.", "..11..", "......", "..44..", "......"],
    "pincer": ["11..11", "12..21", "......", "......", "......"],
    "shield_wall": ["333333", ".2222.", "......", "......", "......"],
    "archer_mass": [".1111.", "222222", ".2222.", "......", "......"],
    "volley": ["..33..", "222222", "222222", "......", "......"],
    "flank_right": ["...111", "...221", "...312", "....44", "......"],
    "deep_column": ["..33..", "..11..", "..11..", "..22..", "..44.."],
    "horde": ["111111", "111111", "111111", ".2222.", "......"],
    "fortress": ["333333", "222222", "222222", "......", "..44.."],
    "battery": ["113311", "111111", "......", "444444", "......"],
    "crescent": ["3....3", "13..31", "112211", ".2222.", "..44.."],
    "hammer": ["333...", "111...", "1112..", "222...", "44...."],
    "boss_10": ["333333", "111111", ".2222.", "......", "......"],
    "boss": ["333333", "111111", "222222", "122221", ".4444."],
}

# Per level: the formation and what it is for. "hard": the sensible player's first army should lose
# and its counter win; "teach": the unit unlocked here wins it; the rest are "easy".
PLAN = [
    ("line", "teach"), ("column", "teach"), ("archers_behind", "easy"), ("bowmen", "teach"),
    ("rush", "easy"), ("wall_and_bows", "teach"), ("flank_left", "easy"), ("guns_back", "easy"),
    ("pincer", "easy"), ("boss_10", "hard"),
    ("archer_mass", "easy"), ("shield_wall", "easy"), ("rush", "easy"), ("flank_right", "easy"),
    ("fortress", "hard"), ("horde", "easy"), ("archer_mass", "easy"), ("crescent", "easy"),
    ("deep_column", "easy"), ("boss", "hard"),
    ("shield_wall", "easy"), ("archer_mass", "hard"), ("pincer", "easy"), ("fortress", "hard"),
    ("horde", "easy"), ("battery", "easy"), ("hammer", "easy"), ("crescent", "easy"),
    ("flank_right", "easy"), ("boss", "hard"),
    ("rush", "easy"), ("archer_mass", "easy"), ("shield_wall", "easy"), ("battery", "hard"),
    ("deep_column", "easy"), ("horde", "easy"), ("crescent", "easy"), ("hammer", "easy"),
    ("fortress", "easy"), ("boss", "hard"),
    ("flank_left", "easy"), ("archer_mass", "easy"), ("horde", "easy"), ("crescent", "hard"),
    ("shield_wall", "easy"), ("battery", "easy"), ("hammer", "hard"), ("fortress", "easy"),
    ("rush", "easy"), ("boss", "hard"),
    ("archer_mass", "easy"), ("horde", "easy"), ("crescent", "easy"), ("fortress", "hard"),
    ("battery", "easy"), ("shield_wall", "easy"), ("hammer", "easy"), ("flank_right", "easy"),
    ("deep_column", "easy"), ("boss", "hard"),
    # Past the table every level plays its last row again: an ordinary one, not the boss.
    ("crescent", "easy"),
]


def layout(name):
    rows = FORMATIONS[name]
    assert len(rows) == ROWS and all(len(r) == COLS for r in rows), name
    return ",".join("0" if c == "." else c for r in rows for c in r)


def unlock_level(t, units):
    return units[t]["UnLock"]


def fit_to_unlocks(text, level, units):
    """A type not unlocked yet for the player is not fielded by red either before then: it becomes
    infantry, so the early levels show only what the player knows."""
    out = []
    for v in text.split(","):
        t = int(v)
        out.append(str(INFANTRY if t > 0 and unlock_level(t, units) > level else t))
    return ",".join(out)


# ---------------------------------------------------------------------------------------------
# The economy


def upgrade_price(row):
    """The price of gold-upgrade row `row`: 40 for the first two, then +6.5% a row, +2% past row 40 so
    the last rows stay within reach of the last level's reward."""
    if row <= 3:
        return 40
    if row <= 40:
        return 5 * round(40 * 1.065 ** (row - 3) / 5)
    return 5 * round(40 * 1.065 ** 37 * 1.02 ** (row - 40) / 5)


def budget(level, kind):
    base = 8 + round(44 * ((level - 1) / 59) ** 0.9)
    return base + (round(base * 0.25) if kind == "hard" and level % 10 == 0 else 0)


def victory_gold(level):
    """About half an upgrade: a purchase every one to three wins."""
    if level == 1:
        return 40  # the first upgrade right after the first victory
    return 5 * round(25 * 1.036 ** (level - 1) / 5)


def defeat_gold(level):
    """A little: losing over and over is no way to buy strength."""
    return 5 * max(1, round(victory_gold(level) * 0.15 / 5))


def steady_steps(last):
    """The upgrade step a player who wins every level and buys whenever it can has at each level."""
    gold, g, out = 0, 1, {}
    for level in range(1, last + 1):
        while gold >= upgrade_price(g + 1):
            gold -= upgrade_price(g + 1)
            g += 1
        out[level] = g
        gold += victory_gold(level)
    return out


# ---------------------------------------------------------------------------------------------
# Writing the files


def player_pairs(upgrades, step):
    row = upgrades[min(step, max(upgrades))]
    return {t: tuple(float(v) for v in row[key].split(",")[:2]) for t, key in STAT_KEYS.items()}


def stat_text(hp, atk):
    return f"{max(1, round(hp))},{max(0.1, round(atk, 1)):.1f}"


def read_factors(levels, upgrades, steps):
    """The factor each level of the file has over the player's stats at its steady step."""
    out = {}
    for L, row in levels.items():
        hp = float(row["BuBing"].split(",")[0])
        out[L] = hp / player_pairs(upgrades, steps[L])[INFANTRY][0]
    return out


def level_rows(factors, units, upgrades, steps, kept=None):
    """The rows of the level file; a level in `kept` keeps the stat strings it has there (a factor
    read back from rounded numbers would drift)."""
    rows = []
    for i, (formation, kind) in enumerate(PLAN):
        L = i + 1
        mine = player_pairs(upgrades, steps[L])
        k = factors.get(L, 1.0)
        row = {"Level": L, "Power": budget(L, kind)}
        for t, key in STAT_KEYS.items():
            hp, atk = mine[t]
            row[key] = kept[L][key] if kept and L in kept else stat_text(hp * k, atk * k)
        row["GoldSucc"] = victory_gold(L)
        row["GoldFail"] = defeat_gold(L)
        row["AllPos"] = fit_to_unlocks(layout(formation), L, units)
        rows.append(row)
    return rows


def write_levels(path, rows):
    with open(path, "w", encoding="utf-8") as f:
        f.write('{\n  "LevelBase": [\n')
        f.write(",\n".join("    " + json.dumps(r, ensure_ascii=False) for r in rows))
        f.write("\n  ]\n}\n")


def write_prices(path):
    with open(path, encoding="utf-8") as f:
        rows = json.load(f)["PlayerUpBase"]
    for r in rows:
        r["Gold"] = 30 if r["GoldNumber"] == 1 else upgrade_price(r["GoldNumber"])
    with open(path, "w", encoding="utf-8") as f:
        f.write('{\n  "PlayerUpBase": [\n')
        f.write(",\n".join("    " + json.dumps(r, ensure_ascii=False) for r in rows))
        f.write("\n  ]\n}\n")


# ---------------------------------------------------------------------------------------------
# Tuning


def first_army(tables, level, rng):
    return balance.Sensible("s", "").army(tables, level, tables.level(level)["Power"], rng, 1)


def counter_army(tables, level, rng):
    return balance.Sensible("s", "").army(tables, level, tables.level(level)["Power"], rng, 2)


ARCHER_LEVEL = 2


def archers_army(tables, level, rng):
    return balance.profiles()["archers"].army(tables, level, tables.level(level)["Power"], rng, 1)


def half_line(tables, level, rng):
    n = tables.level(level)["Power"] // 2
    return balance.rows_of({INFANTRY: n}, rng)


def random_army(tables, level, rng):
    return balance.profiles()["random"].army(tables, level, tables.level(level)["Power"], rng, 1)


def outcomes(battles, tables, level, make, step, seeds):
    res = []
    for s in seeds:
        r = battles.fight(level, make(tables, level, random.Random(s * 7919 + level)), step, s)
        won = r["outcome"] == "victory"
        res.append(r["lan_left"] / max(r["placed"], 1) if won else -1.0)
    return res


def easy_margin(level):
    """What the sensible player's first army keeps of itself on an easy level: a gentle start, then
    close fights (a careless army loses them)."""
    if level <= 5:
        return 0.5
    if level <= 10:
        return 0.4 - 0.03 * (level - 6)
    return 0.22 - 0.1 * (level - 11) / 49


def tune_level(level, kind, binary, work, steps, seeds, rounds):
    """The factor for one level, in its own copy of the assets (each level its own file)."""
    folder = tempfile.mkdtemp(prefix=f"tf_level{level}_", dir=work)
    assets = os.path.join(folder, "assets")
    shutil.copytree(ASSETS, assets, ignore=shutil.ignore_patterns("Audios", "UI"))
    os.symlink(os.path.join(ASSETS, "Audios"), os.path.join(assets, "Audios"))
    os.symlink(os.path.join(ASSETS, "UI"), os.path.join(assets, "UI"))
    units = balance.Tables(ASSETS).units
    upgrades = balance.Tables(ASSETS).by_total
    path = os.path.join(assets, "Configs", "LevelBase.json")

    def at(k):
        write_levels(path, level_rows({level: k}, units, upgrades, steps))
        # A new table: the battles fought on the last one say nothing about it.
        return balance.Tables(assets), balance.Battles(binary, assets)

    def highest(ok):
        lo, hi = 0.1, 6.0
        for _ in range(rounds):
            mid = (lo * hi) ** 0.5
            if ok(*at(mid)):
                lo = mid
            else:
                hi = mid
        return lo

    step = steps[level]
    margin = easy_margin(level)
    if kind != "hard":
        k = highest(lambda t, b: min(outcomes(b, t, level, first_army, step, seeds)) >= margin)
        if level > 10:
            # A careless army loses it: harder, while the first army still wins every seed.
            k_random = highest(lambda t, b: sum(m >= 0 for m in outcomes(b, t, level, random_army, step,
                                                                          seeds + [s + 10 for s in seeds]))
                               > len(seeds) // 2)
            if k_random > k:
                k_close = highest(lambda t, b: min(outcomes(b, t, level, first_army, step, seeds)) >= 0.08)
                print(f"level {level}: a careless army wins up to x{k_random:.2f}, the first army by 0.08 up to "
                      f"x{k_close:.2f} (x{k:.2f} by the margin)", flush=True)
                k = min(k_random * 1.02, k_close)
        if level == 1:
            # The first battle is won by a player who draws half of the budget.
            k = min(k, highest(lambda t, b: min(outcomes(b, t, level, half_line, step, seeds)) >= 0))
        if kind == "teach" and level == ARCHER_LEVEL:
            # The archers' level is won by archers alone too.
            k = min(k, highest(lambda t, b: min(outcomes(b, t, level, archers_army, step, seeds)) >= 0.3))
        return level, k, f"first army wins by {margin:.2f}"
    # The counter must win every seed with a small margin; the first army must lose most seeds.
    k_counter = highest(lambda t, b: min(outcomes(b, t, level, counter_army, step, seeds)) >= 0.1)
    k_first = highest(lambda t, b: sum(m >= 0 for m in outcomes(b, t, level, first_army, step, seeds))
                      > len(seeds) // 4)
    if k_first < k_counter:
        k = (k_first * k_counter) ** 0.5
        return level, k, f"first army loses above x{k_first:.2f}, the counter wins up to x{k_counter:.2f}"
    return level, k_counter, f"NO GAP: first army wins up to x{k_first:.2f}, the counter up to x{k_counter:.2f}"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--tune", action="store_true")
    ap.add_argument("--levels")
    ap.add_argument("--bin")
    ap.add_argument("--seeds", type=int, default=4)
    ap.add_argument("--rounds", type=int, default=9)
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 4)
    args = ap.parse_args()

    tables = balance.Tables(ASSETS)
    last = len(PLAN)
    steps = steady_steps(last)
    factors = read_factors(tables.levels, tables.by_total, steps)
    write_prices(os.path.join(ASSETS, "Configs", "PlayerUpBase.json"))
    tables = balance.Tables(ASSETS)
    tuned = set()
    if args.tune:
        binary = balance.find_binary(args.bin)
        chosen = range(1, last + 1)
        if args.levels:
            a, _, b = args.levels.partition("-")
            chosen = range(int(a), int(b or a) + 1)
        work = tempfile.mkdtemp(prefix="tf_design_")
        seeds = list(range(1, args.seeds + 1))
        try:
            with ThreadPoolExecutor(max_workers=args.jobs) as pool:
                done = pool.map(lambda L: tune_level(L, PLAN[L - 1][1], binary, work, steps, seeds, args.rounds),
                                chosen)
                for L, k, why in done:
                    factors[L] = k
                    tuned.add(L)
                    print(f"level {L:2d} {PLAN[L - 1][0]:14s} step {steps[L]:2d} x{k:.3f}  {why}", flush=True)
        finally:
            shutil.rmtree(work, ignore_errors=True)
    kept = {L: row for L, row in tables.levels.items() if L not in tuned}
    write_levels(os.path.join(ASSETS, "Configs", "LevelBase.json"),
                 level_rows(factors, tables.units, tables.by_total, steps, kept))
    print("level_design: wrote Configs/LevelBase.json and the prices of Configs/PlayerUpBase.json")


if __name__ == "__main__":
    main()
