#!/usr/bin/env python3
"""Simulated players fight the levels through `tinyfront battle`, one level after another as a player
does: a lost level is tried again with the gold it paid, upgrades are bought by the player's own
rule, and every try is drawn a little differently (its own seed: another battlefield, another hand).
The profiles:

    sensible   a mix (shield bearers in front, infantry, archers, artillery at the back); buys every
               upgrade it can pay; after a loss it looks at the red army and brings its counter;
               never watches an advert
    infantry   infantry only; buys when it can; when stuck it takes the free video upgrade
    archers    archers only; the same rules
    frugal     the sensible army, but never upgrades (and watches no advert)
    random     a random legal army (random types, anywhere on its half); buys when it can; video
               upgrades when stuck

It reports wins, losses per level, tries to pass, gold over time and margins, writes
docs/balance.md with a plot of the tries per level (docs/balance_tries.svg), and with --check fails
unless the target bands of docs/balance.md hold.

    python3 tools/balance.py [--bin build/release/app/tinyfront] [--assets DIR] [--check]
                             [--profiles sensible,infantry,...] [--runs N] [--out FILE] [--quiet]

The module is also the library of tools/level_design.py and of the balance test.
"""

import argparse
import json
import math
import os
import random
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from dataclasses import dataclass, field

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INFANTRY, ARCHER, SHIELD, ARTILLERY = 1, 2, 3, 4
NAMES = {INFANTRY: "infantry", ARCHER: "archers", SHIELD: "shields", ARTILLERY: "artillery"}
# The part of the player's half a finger reaches on the phone's screen (the ground runs from -6.5 to
# 6.5 across and the player's half ends at z 1.2).
HALF_X = (-5.6, 5.6)
HALF_Z = (-8.5, 1.0)
# Tries at one level after which the simulation moves a player on to the next (so the later levels
# are measured too); a real one would have changed its army or watched more adverts.
GIVE_UP = 12
# A stuck player (more than this many tries) is one the bands talk about; past it the players who
# watch adverts take the free video upgrade before every other try.
STUCK = 4


# ---------------------------------------------------------------------------------------------
# The tables


class Tables:
    """The four configuration files of an assets folder, looked up as the game does: a level past the
    last row plays the last row, an upgrade count past the last row gets the last row."""

    def __init__(self, assets=None):
        self.assets = assets or os.path.join(ROOT, "assets")
        self.levels = {r["Level"]: r for r in self._load("LevelBase")}
        self.units = {r["ID"]: r for r in self._load("BingLockBase")}
        rows = self._load("PlayerUpBase")
        self.by_total = {r["TNumber"]: r for r in rows}
        self.by_gold = {r["GoldNumber"]: r for r in rows}
        self.last_level = max(self.levels)

    def _load(self, name):
        with open(os.path.join(self.assets, "Configs", name + ".json"), encoding="utf-8") as f:
            return json.load(f)[name]

    def level(self, level):
        return self.levels[min(level, self.last_level)]

    def price(self, gold_number):
        """The price of the next gold upgrade for a gold-upgrade count (the row after it)."""
        key = min(gold_number + 1, max(self.by_gold))
        return self.by_gold[key]["Gold"]

    def cost(self, t):
        return self.units[t]["Power"]

    def unlocked(self, level):
        return [t for t in sorted(self.units) if self.units[t]["UnLock"] <= level]

    def red(self, level):
        """The red army of a level: (type, x, z) per occupied spawn point (all battlefields share them)."""
        out = []
        for i, v in enumerate(self.level(level)["AllPos"].split(",")):
            t = int(v)
            if t > 0:
                out.append((t, -5 + 2 * (i % 6), 3 + 2 * (i // 6)))
        return out

    def red_share(self, level):
        red = self.red(level)
        return {t: sum(1 for s in red if s[0] == t) / max(len(red), 1) for t in NAMES}


# ---------------------------------------------------------------------------------------------
# The battle command


def find_binary(given=None):
    if given:
        return given
    found = []
    for dirpath, _, files in os.walk(os.path.join(ROOT, "build")):
        if "tinyfront" in files and dirpath.endswith("app"):
            path = os.path.join(dirpath, "tinyfront")
            found.append((os.path.getmtime(path), path))
    if not found:
        sys.exit("balance: no tinyfront under build/; build it (tools/build.sh release) or pass --bin")
    return max(found)[1]


class Battles:
    """Fights through the game's own battle command; the same arguments give the same battle, so
    each is fought once."""

    def __init__(self, binary, assets=None):
        self.binary = binary
        self.assets = assets
        self.fought = 0
        self._seen = {}

    def fight(self, level, soldiers, upgrade, seed):
        blue = ";".join(f"{t}@{x:.2f},{z:.2f}" for t, x, z in soldiers)
        key = (level, blue, upgrade, seed)
        if key in self._seen:
            return self._seen[key]
        cmd = [self.binary, "battle", "--level", str(level), "--blue", blue, "--upgrade", str(upgrade),
               "--seed", str(seed)]
        if self.assets:
            cmd += ["--assets", self.assets]
        r = subprocess.run(cmd, capture_output=True, text=True, cwd=ROOT)
        if r.returncode != 0:
            sys.exit(f"balance: tinyfront battle --level {level} ... failed ({r.returncode}): {r.stderr.strip()}")
        result = json.loads(r.stdout)
        self.fought += 1
        self._seen[key] = result
        return result


# ---------------------------------------------------------------------------------------------
# Drawing an army


def counts_by_share(budget, tables, level, shares, caps=None):
    """Soldiers per type: each type its share of the budget (capped), infantry the rest, then what
    still fits of the cheapest types. Only unlocked types."""
    unlocked = tables.unlocked(level)
    caps = caps or {}
    counts = {t: 0 for t in unlocked}
    left = budget
    for t, share in shares:
        if t not in unlocked or t == INFANTRY:
            continue
        n = min(int(budget * share) // tables.cost(t), caps.get(t, 99), left // tables.cost(t))
        counts[t] += n
        left -= n * tables.cost(t)
    if INFANTRY in unlocked:
        n = left // tables.cost(INFANTRY)
        counts[INFANTRY] += n
        left -= n * tables.cost(INFANTRY)
    for t in sorted(unlocked, key=tables.cost):
        while left >= tables.cost(t):
            counts[t] += 1
            left -= tables.cost(t)
    return {t: n for t, n in counts.items() if n > 0}


def rows_of(counts, rng, order=(SHIELD, INFANTRY, ARCHER, ARTILLERY), centre=0.0, spacing=1.6, width=7,
            hand=0.3):
    """Rows across the player's half, front first, as a finger draws them: each soldier off its
    ideal spot by up to `hand`."""
    placed = []
    z = -0.4
    for t in order:
        n = counts.get(t, 0)
        while n > 0:
            row = min(n, width)
            left = centre - spacing * (row - 1) / 2
            for k in range(row):
                x = left + spacing * k + rng.uniform(-hand, hand)
                zz = z + rng.uniform(-hand, hand)
                placed.append((t, clamp(x, *HALF_X), clamp(zz, HALF_Z[0], HALF_Z[1])))
            n -= row
            z -= 1.7
    return placed


def clamp(v, lo, hi):
    return max(lo, min(hi, v))


def standard_shares():
    return [(SHIELD, 0.25), (ARCHER, 0.3), (ARTILLERY, 0.15)]


def counter_shares(tables, level):
    """What a thinking player brings after losing to this red army."""
    share = tables.red_share(level)
    if share[SHIELD] >= 0.15:  # a wall: stones crack it, their own shields hold it; arrows glance off
        return [(SHIELD, 0.45), (ARTILLERY, 0.45)], {ARTILLERY: 8}
    if share[ARCHER] >= 0.3:  # massed archers: shields take their arrows, blades behind them
        return [(SHIELD, 0.45), (ARCHER, 0.3), (ARTILLERY, 0.15)], {ARTILLERY: 3}
    if share[ARTILLERY] >= 0.15:  # guns at the back: a fast mass of blades before they reload
        return [(SHIELD, 0.15), (ARCHER, 0.15), (ARTILLERY, 0.15)], {ARTILLERY: 3}
    # a mass of blades: a line to hold them, arrows through their ranks
    return [(SHIELD, 0.3), (ARCHER, 0.45)], {}


def red_centre(tables, level):
    red = tables.red(level)
    return sum(x for _, x, _ in red) / max(len(red), 1)


# ---------------------------------------------------------------------------------------------
# The profiles


@dataclass
class Profile:
    name: str
    what: str
    buys: float = 1.0  # the chance that it buys the gold upgrades it can pay, at home before a battle
    videos: bool = False  # takes the free video upgrade before each try once stuck
    last: int = 60  # the last level it plays

    def army(self, tables, level, budget, rng, attempt):
        raise NotImplementedError


class Sensible(Profile):
    def army(self, tables, level, budget, rng, attempt):
        if attempt == 1:
            shares, caps = standard_shares(), {ARTILLERY: 3}
            centre = 0.0
        else:  # it lost: it looks at the red army and brings the counter, facing its mass
            shares, caps = counter_shares(tables, level)
            centre = clamp(red_centre(tables, level) * 0.6, -2.0, 2.0)
        counts = counts_by_share(budget, tables, level, shares, caps)
        return rows_of(counts, rng, centre=centre)


class OneType(Profile):
    def __init__(self, name, what, bing_type, **kw):
        super().__init__(name, what, **kw)
        self.bing_type = bing_type

    def army(self, tables, level, budget, rng, attempt):
        # Before its type is unlocked it has only infantry.
        t = self.bing_type if self.bing_type in tables.unlocked(level) else INFANTRY
        return rows_of({t: budget // tables.cost(t)}, rng)


class RandomArmy(Profile):
    """Strokes of a finger anywhere on its half, each of a random type and length, a soldier every
    1.6 units along it; it stops when it feels like it, somewhere between half and all of the budget."""

    def army(self, tables, level, budget, rng, attempt):
        types = tables.unlocked(level)
        placed, left = [], budget
        stop = budget - rng.uniform(0.5, 1.0) * budget
        while left > stop:
            fits = [t for t in types if tables.cost(t) <= left]
            if not fits:
                break
            t = rng.choice(fits)
            x, z = rng.uniform(*HALF_X), rng.uniform(*HALF_Z)
            heading = rng.uniform(0, 2 * math.pi)
            for _ in range(rng.randint(1, 6)):
                if tables.cost(t) > left or left <= stop:
                    break
                left -= tables.cost(t)
                placed.append((t, clamp(x, *HALF_X), clamp(z, *HALF_Z)))
                x += 1.6 * math.cos(heading)
                z += 1.6 * math.sin(heading)
        return placed


def profiles():
    return {
        p.name: p
        for p in (
            Sensible("sensible", "a mix, shields in front; buys when it can; brings the counter after a loss; "
                     "no adverts", last=60),
            OneType("infantry", "infantry only; buys when it can; video upgrades when stuck", INFANTRY,
                    videos=True, last=30),
            OneType("archers", "archers only; buys when it can; video upgrades when stuck", ARCHER, videos=True,
                    last=30),
            Sensible("frugal", "the sensible army, but never upgrades and watches no advert", buys=0,
                     last=15),
            RandomArmy("random", "a random legal army (half to all of the budget); buys what it can pay every "
                       "other visit home, at random; no adverts", buys=0.5, last=30),
        )
    }


# ---------------------------------------------------------------------------------------------
# Playing


@dataclass
class Try:
    level: int
    attempt: int
    won: bool
    upgrade: int  # the upgrade step it fought at
    gold: int  # gold after the reward
    margin: float  # blue soldiers left / placed after a victory; red left / red placed after a defeat
    seconds: float
    placed: int


@dataclass
class Run:
    profile: str
    seed: int
    tries: list = field(default_factory=list)
    bought: list = field(default_factory=list)  # the number of wins when each gold upgrade was bought
    videos: int = 0
    gave_up: list = field(default_factory=list)  # levels it lost GIVE_UP times and was moved on from

    def tries_at(self, level):
        return sum(1 for t in self.tries if t.level == level)

    def passed(self, level):
        return any(t.level == level and t.won for t in self.tries)

    def levels(self):
        return sorted({t.level for t in self.tries})


def play(profile, tables, battles, base_seed=1, last=None):
    """One player through levels 1..last; every try's seed is its own."""
    run = Run(profile.name, base_seed)
    gold, g, d, wins = 0, 1, 0, 0
    rng_buy = random.Random(base_seed * 31 + 7)
    for level in range(1, (last or profile.last) + 1):
        row = tables.level(level)
        for attempt in range(1, GIVE_UP + 1):
            if profile.buys and rng_buy.random() < profile.buys:
                while gold >= tables.price(g):
                    gold -= tables.price(g)
                    g += 1
                    run.bought.append(wins)
            if profile.videos and attempt > STUCK and (attempt - STUCK) % 2 == 1:
                d += 1
                run.videos += 1
            seed = base_seed * 1_000_003 + level * 101 + attempt
            rng = random.Random(seed)
            soldiers = profile.army(tables, level, row["Power"], rng, attempt)
            r = battles.fight(level, soldiers, g + d, seed)
            won = r["outcome"] == "victory"
            gold += row["GoldSucc"] if won else row["GoldFail"]
            reds = max(len(tables.red(level)), 1)
            margin = r["lan_left"] / max(r["placed"], 1) if won else r["hong_left"] / reds
            run.tries.append(Try(level, attempt, won, g + d, gold, round(margin, 3), r["seconds"], r["placed"]))
            if won:
                wins += 1
                break
        else:
            run.gave_up.append(level)
    return run


# ---------------------------------------------------------------------------------------------
# The bands


def lost_once(run, levels):
    return [L for L in levels if run.tries_at(L) > 1]


def stuck_levels(run, levels):
    return [L for L in levels if run.tries_at(L) > STUCK]


def counter_passes(tables, battles, level, upgrade):
    """Would the sensible player, with the units the one-type player leaves out, pass this level at
    this upgrade step within two tries (its first army or the counter it brings after a loss)?"""
    sensible = profiles()["sensible"]
    for seed in (level, level + 1000):
        for attempt in (1, 2):
            soldiers = sensible.army(tables, level, tables.level(level)["Power"], random.Random(seed), attempt)
            if battles.fight(level, soldiers, upgrade, seed)["outcome"] == "victory":
                return True
    return False


@dataclass
class Band:
    profile: str
    text: str
    measured: str
    ok: bool


def bands(runs, tables, battles):
    out = []
    by = {}
    for r in runs:
        by.setdefault(r.profile, []).append(r)
    for run in by.get("sensible", []):
        early = lost_once(run, range(1, 21))
        reached = [L for L in range(21, 61) if run.tries_at(L)]
        late = lost_once(run, reached)
        share = len(late) / max(len(reached), 1)
        worst = max((run.tries_at(L) for L in run.levels()), default=0)
        passed_all = all(run.passed(L) for L in range(1, 61))
        out.append(Band("sensible", "loses 2 to 5 of levels 1-20 at least once", f"{len(early)} {early}",
                        2 <= len(early) <= 5))
        out.append(Band("sensible", "loses 15 to 30% of levels 21-60 at least once",
                        f"{len(late)} of {len(reached)} ({share:.0%})", 0.15 <= share <= 0.30 and len(reached) == 40))
        out.append(Band("sensible", "never more than 4 tries at a level, passes 1-60", f"at most {worst} tries",
                        worst <= STUCK and passed_all))
        gaps = [b - a for a, b in zip(run.bought, run.bought[1:])]
        per = sum(gaps) / max(len(gaps), 1)
        out.append(Band("sensible", "buys an upgrade every 1 to 3 wins on average", f"every {per:.1f} wins",
                        1.0 <= per <= 3.0))
    for name in ("infantry", "archers"):
        for run in by.get(name, []):
            stuck = stuck_levels(run, range(1, 31))
            # At the step it first fought there, the sensible player's counter army wins.
            countered = [L for L in stuck
                         if counter_passes(tables, battles, L, next(t.upgrade for t in run.tries if t.level == L))]
            out.append(Band(name, "stuck (more than 4 tries) on 3 or more levels of 1-30 that the sensible mix passes",
                            f"stuck on {stuck}, countered {countered}", len(countered) >= 3))
    for run in by.get("frugal", []):
        first_five = all(run.passed(L) for L in range(1, 6))
        stuck = [L for L in range(1, 13) if run.tries_at(L) > STUCK]
        out.append(Band("frugal", "passes level 5, is stuck by level 12",
                        f"passed 1-5: {'yes' if first_five else 'no'}; stuck on {stuck or 'none'}",
                        first_five and bool(stuck)))
    for run in by.get("random", []):
        late = [t for t in run.tries if t.level > 10]
        won = sum(t.won for t in late)
        share = won / max(len(late), 1)
        out.append(Band("random", "wins under 30% of its tries after level 10",
                        f"{won} of {len(late)} ({share:.0%})", bool(late) and share < 0.30))
    return out


# ---------------------------------------------------------------------------------------------
# The report


COLOURS = {"sensible": "#2b7bd6", "infantry": "#d68a2b", "archers": "#3aa55b", "frugal": "#8a5cc2",
           "random": "#c24545"}


def svg_plot(runs, last):
    """Tries per level by profile, one line each; a given-up level is drawn at the give-up mark."""
    w, h, left, bottom, top, right = 760, 310, 40, 30, 22, 110
    top_tries = GIVE_UP
    sx = (w - left - right) / max(last - 1, 1)
    sy = (h - top - bottom) / top_tries

    def px(level, tries):
        return left + (level - 1) * sx, h - bottom - tries * sy

    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}" '
             'font-family="sans-serif" font-size="11">',
             f'<rect width="{w}" height="{h}" fill="white"/>']
    for tries in range(0, top_tries + 1, 2):
        x0, y = px(1, tries)
        parts.append(f'<line x1="{left}" y1="{y:.1f}" x2="{w - right}" y2="{y:.1f}" stroke="#e4e4e4"/>')
        parts.append(f'<text x="{left - 6}" y="{y + 4:.1f}" text-anchor="end">{tries}</text>')
    x0, y4 = px(1, STUCK)
    parts.append(f'<line x1="{left}" y1="{y4:.1f}" x2="{w - right}" y2="{y4:.1f}" stroke="#999" '
                 'stroke-dasharray="4 3"/>')
    parts.append(f'<text x="{w - right - 4}" y="{y4 - 4:.1f}" text-anchor="end" fill="#777">stuck above</text>')
    for level in range(10, last + 1, 10):
        x, y = px(level, 0)
        parts.append(f'<line x1="{x:.1f}" y1="{top}" x2="{x:.1f}" y2="{h - bottom}" stroke="#f0f0f0"/>')
    for level in [1] + list(range(10, last + 1, 10)):
        x, y = px(level, 0)
        parts.append(f'<text x="{x:.1f}" y="{h - bottom + 14}" text-anchor="middle">{level}</text>')
    parts.append(f'<text x="{(w - right + left) / 2:.0f}" y="{h - 2}" text-anchor="middle">level</text>')
    parts.append(f'<text x="{left - 6}" y="{top - 10}" fill="#555">tries</text>')
    seen = set()
    for i, run in enumerate(runs):
        if run.profile in seen:
            continue
        seen.add(run.profile)
        pts = " ".join("%.1f,%.1f" % px(L, run.tries_at(L)) for L in run.levels())
        colour = COLOURS.get(run.profile, "#444")
        parts.append(f'<polyline fill="none" stroke="{colour}" stroke-width="1.6" points="{pts}"/>')
        ly = top + 14 + 16 * len(seen)
        parts.append(f'<line x1="{w - right + 10}" y1="{ly - 4}" x2="{w - right + 28}" y2="{ly - 4}" '
                     f'stroke="{colour}" stroke-width="2"/>')
        parts.append(f'<text x="{w - right + 32}" y="{ly}">{run.profile}</text>')
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def formation_of(tables, level):
    red = tables.red(level)
    counts = {t: sum(1 for s in red if s[0] == t) for t in NAMES}
    return ", ".join(f"{n} {NAMES[t]}" for t, n in counts.items() if n)


def write_report(path, runs, band_list, tables, profs, battles_fought):
    svg_name = os.path.splitext(os.path.basename(path))[0] + "_tries.svg"
    last = max(max((r.levels() or [1])[-1] for r in runs), 2)
    with open(os.path.join(os.path.dirname(path), svg_name), "w", encoding="utf-8") as f:
        f.write(svg_plot(runs, last))
    first = {}
    for r in runs:
        first.setdefault(r.profile, r)
    lines = ["# Balance", "",
             "Measured by `python3 tools/balance.py` (the levels are made by `python3 tools/level_design.py`):",
             "simulated players fight the levels in order through `tinyfront battle`, as a player does. A lost",
             "level is tried again with the gold its defeat paid; upgrades are bought at home by the player's",
             "own rule; every try has its own seed (another battlefield, the soldiers drawn a little off their",
             f"spots). A player who loses {GIVE_UP} times at one level is moved on to the next (`x`). "
             f"{battles_fought} battles.", "",
             "| profile | plays |", "| --- | --- |"]
    lines += [f"| {p.name} | {p.what}; levels 1-{p.last} |" for p in profs]
    lines += ["", "## Design", "",
              "- Counters (the unit table's damage multipliers): arrows cut through blades (infantry takes",
              "  2.4x from arrows) but glance off shields (0.3x); shields hold blades (0.6x from infantry, 1.2x",
              "  to it); stones crack walls (2x on shields) and reach the archers behind them, whom they aim",
              "  at first; blades that reach archers cut them down (1.6x).",
              "- Formations (`tools/level_design.py`): a shield wall, archers massed behind a line, guns at",
              "  the back, flanks, a horde of blades, a fortress (shields, two rows of archers, guns); a boss",
              "  every tenth level fills the field at a quarter more budget. Level 2 is a column for the",
              "  archers' arrows, level 4 archers for the shield bearers, level 6 archers behind a wall for",
              "  the artillery; red fields nothing the player has not unlocked.",
              "- Strength: red has the player's own stats at the upgrade step a steady player has there, times",
              "  a factor per level found by fighting: an easy level is won by the sensible player's first army",
              "  on every seed with a margin (a half at first, a fifth by level 11, an eighth by 60), and past",
              "  level 10 a careless army loses it; a hard level (the bosses, 15, 22, 24, 34, 44, 47, 54) is lost",
              "  by that army and won by the counter. Level 1 is won by half of its budget drawn in a line.",
              "- Economy: a victory pays about half an upgrade (a purchase every one to three wins), a defeat",
              "  a sixth of a victory; upgrade prices rise 6.5% a row to row 40, then 2% so the last rows stay",
              "  within reach of the last level's reward. Every level past the table plays its last row (61, an",
              "  ordinary level, not the boss) again, and gets easier as the player goes on upgrading.",
              "  The gold bonus (the next price, every 31 s, for a video) and the video upgrade are help: the",
              "  sensible player uses neither.",
              "", "## Target bands (checked by `python3 tools/balance.py --check`)", "",
              "| profile | band | measured | |", "| --- | --- | --- | --- |"]
    lines += [f"| {b.profile} | {b.text} | {b.measured} | {'ok' if b.ok else '**FAILS**'} |" for b in band_list]
    lines += ["", "## Tries per level", "", f"![tries per level by profile]({svg_name})", "",
              "| profile | levels passed | tries | wins | losses | stuck (> 4 tries) | videos | gold upgrades | "
              "gold at the end |", "| --- | ---: | ---: | ---: | ---: | --- | ---: | ---: | ---: |"]
    for name, run in first.items():
        wins = sum(t.won for t in run.tries)
        lines.append(f"| {name} | {sum(run.passed(L) for L in run.levels())} | {len(run.tries)} | {wins} | "
                     f"{len(run.tries) - wins} | {stuck_levels(run, run.levels()) or '-'} | {run.videos} | "
                     f"{len(run.bought)} | {run.tries[-1].gold if run.tries else 0} |")
    names = list(first)
    lines += ["", "Per level: the red army, then for each profile the tries it took (`x` gave up, `-` not "
              "reached), with the upgrade step of its last try and its margin (blue soldiers left of those "
              "placed, on the winning try) for the sensible player, and its gold after the level.", "",
              "| level | budget | red army | win / loss gold | " + " | ".join(names) +
              " | sensible step, margin, gold |",
              "| ---: | ---: | --- | ---: | " + " | ".join("---:" for _ in names) + " | --- |"]
    for L in range(1, last + 1):
        row = tables.level(L)
        cells = []
        for name in names:
            run = first[name]
            n = run.tries_at(L)
            cells.append("-" if not n else (str(n) if run.passed(L) else "x"))
        s = first.get("sensible")
        extra = ""
        if s and s.tries_at(L):
            t = [t for t in s.tries if t.level == L][-1]
            extra = f"{t.upgrade}, {t.margin:.0%} left, {t.gold}" if t.won else f"{t.upgrade}, lost, {t.gold}"
        lines.append(f"| {L} | {row['Power']} | {formation_of(tables, L)} | {row['GoldSucc']} / {row['GoldFail']} | "
                     + " | ".join(cells) + f" | {extra} |")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


# ---------------------------------------------------------------------------------------------


def play_all(profs, tables, battles, runs_each, jobs):
    work = [(p, k + 1) for p in profs for k in range(runs_each)]
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        return list(pool.map(lambda w: play(w[0], tables, battles, base_seed=w[1]), work))


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--bin")
    ap.add_argument("--assets", help="the assets folder (default: this checkout's)")
    ap.add_argument("--profiles", default=",".join(profiles()))
    ap.add_argument("--runs", type=int, default=1, help="players per profile, each with its own seeds")
    ap.add_argument("--jobs", type=int, default=max(2, os.cpu_count() or 2))
    ap.add_argument("--out", help="the report (default docs/balance.md; none with --check unless given)")
    ap.add_argument("--check", action="store_true", help="fail unless every band holds")
    args = ap.parse_args(argv)

    tables = Tables(args.assets)
    battles = Battles(find_binary(args.bin), args.assets)
    every = profiles()
    unknown = [n for n in args.profiles.split(",") if n not in every]
    if unknown:
        sys.exit(f"balance: --profiles: unknown profile {unknown[0]!r} (known: {', '.join(every)})")
    profs = [every[n] for n in args.profiles.split(",")]
    runs = play_all(profs, tables, battles, args.runs, args.jobs)
    band_list = bands(runs, tables, battles)
    out = args.out or (None if args.check else os.path.join(ROOT, "docs", "balance.md"))
    if out:
        write_report(out, runs, band_list, tables, profs, battles.fought)
    for b in band_list:
        print(f"balance: {'ok  ' if b.ok else 'FAIL'} {b.profile}: {b.text}: {b.measured}")
    print(f"balance: {battles.fought} battles" + (f" -> {os.path.relpath(out, ROOT)}" if out else ""))
    if args.check and not all(b.ok for b in band_list):
        sys.exit(1)


if __name__ == "__main__":
    main()
