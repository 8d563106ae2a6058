#!/usr/bin/env python3
"""Writes the shipped levels, data/levels/01.json .. 120.json, from the plan
below, with level_check in the loop.

The plan is eight acts of fifteen levels. The first act teaches the moves;
every later act opens with a short level that brings in one new idea (with a
one-line hint the first time it appears) and then mixes it with what came
before. From the second act on, levels 7 and 14 of each act are hard and the
level after each is easier.

The maker proposes every level from its plan (staircase of stages, holes in
rows, plugs on the shelf, the act's idea), then runs the built level_check on
what it wrote: the solver must prove each level winnable (and the hammer
safe), and the autoplay bot's human model must take the time the level's role
asks for (a share of the 120 s countdown, see ROLE_SECONDS). A level that
fails is proposed again, with another seed or more or fewer plugs, until it
passes or the passes run out; what passes ships, and the report's figures are
what the README's table shows.

Each level's "stars" (the countdown seconds a win may use for three stars and
for two) come from the same median time: three stars within 1.5 times the
median, two within 2.5 times, rounded up to whole seconds, at least 10 and
20 s and at most 110 s (the rule of StarThresholdsForMedian in
game/levels/level_records.h).

    python3 tools/level_maker/make_levels.py [--level-check PATH] [--passes N] [--jobs N]

Run it from anywhere after building level_check (build/release/app/level_check).
"""

import argparse
import json
import math
import os
import random
import shutil
import subprocess
import tempfile
from concurrent.futures import ThreadPoolExecutor

COLORS = ["#8CDBCC", "#BDB3F2", "#FCCC9E", "#F5B3C8", "#A8D8F0", "#D5E8A0", "#F2D98C"]
# Shapes a player mixes up at a glance are kept apart early on (the bot's human model
# charges for them too): the order brings new shapes in one at a time.
SHAPE_ORDER = ["Cube", "Circle", "Star", "Hearth", "Plus", "Hexagon", "Elips", "Octagon"]

# Socket places on a 3.4 x 2.0 platform: one row, or two rows.
ROWS = {
    1: [(0.0, 0.0)],
    2: [(-0.9, 0.0), (0.9, 0.0)],
    3: [(-1.1, 0.0), (0.0, 0.0), (1.1, 0.0)],
    4: [(-0.9, -0.45), (0.9, -0.45), (-0.9, 0.45), (0.9, 0.45)],
    5: [(-1.1, -0.45), (0.0, -0.45), (1.1, -0.45), (-0.55, 0.45), (0.55, 0.45)],
    6: [(-1.1, -0.45), (0.0, -0.45), (1.1, -0.45), (-1.1, 0.45), (0.0, 0.45), (1.1, 0.45)],
}

SWAY = {"type": "SineMoveAnimation", "speed": 0.22, "startPos": [-0.35, 0, 0], "endPos": [0.35, 0, 0]}
SWING = {"type": "RotateAnimation", "speed": 0.18, "offset": 0.0, "from": [0, 0, -7], "to": [0, 0, 7]}
SPIN = {"type": "SimpleRotator", "rotationSpeed": [0, 0, 24]}

# The stages a level's camera shows at once; a taller stack steps down as stages drop.
VISIBLE_STAGES = 5

# Seconds of the 120 s countdown the median person should take, by role: a
# teaching level under a quarter, an ordinary one 35-70 %, a hard one leaving
# 5-25 s. The maker aims inside each band (the middle figure) and accepts
# anything within it.
ROLE_SECONDS = {
    "teaching": (4.0, 16.0, 28.0),
    "easy": (43.0, 50.0, 62.0),
    "ordinary": (43.0, 62.0, 83.0),
    "hard": (96.0, 102.0, 114.0),
}

# The acts after the first: the idea each brings in, the hint its first level
# shows, and the level-file fields that turn it on (see data/levels/README.md).
ACTS = [
    {"idea": "tower", "hint": "The stack steps down as each stage drops",
     "introduces": "a tall stack that steps down as stages drop"},
    {"idea": "holding", "hint": "No fit? Park a plug on a purple spot",
     "introduces": "a holding tray whose places take one plug each"},
    {"idea": "locks", "hint": "Fill the other holes to open a padlock",
     "introduces": "locked sockets that open when their stage is otherwise full"},
    {"idea": "hidden", "hint": "A ? plug shows its shape when a stage drops",
     "introduces": "mystery plugs revealed when a stage drops"},
    {"idea": "ice", "hint": "Each plug you seat cracks the ice",
     "introduces": "frozen plugs that thaw as plugs are seated"},
    {"idea": "piles", "hint": "Only a pile's top plug comes off: park it",
     "introduces": "plugs piled so only the top one can be taken"},
    {"idea": "spin", "hint": "Spinning stage: let go as the hole comes by",
     "introduces": "spinning stages"},
]

# The first act: one level per row, what it asks (plugs per stage, shelf places,
# motions) and, for the levels that bring in an idea, the idea and its hint.
# A stage is given by its shapes, or by how many sockets it has (shapes drawn from the act's pool).
ACT_ONE = [
    ([["Cube", "Circle"]], 0, {}, "drag a plug into its hole", None),
    ([["Star", "Hearth", "Star"]], 0, {}, "one shape fits several holes", None),
    ([["Circle", "Plus"], ["Hexagon", "Elips"]], 0, {}, "a second stage waits behind the first", None),
    ([3, 2], 0, {}, None, None),
    ([2, 2, 2], 0, {}, None, None),
    ([3, 2, 3], 4, {}, "the shelf has fewer places than the level has plugs",
     "The shelf is short: plugs wait their turn"),
    ([3, 3, 2], 5, {}, None, None),
    ([2, 3, 3], 4, {}, None, None),
    ([3, 2, 3], 5, {1: SWAY}, "a sliding stage", "Moving stage! Drop the plug on its hole"),
    ([3, 3, 3], 5, {0: SWAY}, None, None),
    ([4, 3, 3], 5, {1: SWAY}, None, None),
    ([3, 3, 4], 5, {2: SWING}, "a swinging stage", None),
    ([3, 3, 2, 3], 5, {0: SWAY, 3: SWING}, None, None),
    ([3, 4, 4], 5, {1: SWAY}, None, None),
    ([3, 2, 3, 3], 5, {0: SWAY, 3: SWING}, None, None),
]

LEVELS_PER_ACT = 15
HARD_IN_ACT = (7, 14)


def role_of(act, j):
    """The role of level j (1..15) of an act: teaching, hard, easy (after a hard one) or ordinary."""
    if act == 1 or j == 1:
        return "teaching"
    if j in HARD_IN_ACT:
        return "hard"
    if j - 1 in HARD_IN_ACT:
        return "easy"
    return "ordinary"


def plan_for(number, available):
    """What level `number` (from 1) asks of the player, before it is laid out."""
    act = (number - 1) // LEVELS_PER_ACT + 1
    j = (number - 1) % LEVELS_PER_ACT + 1
    plan = {"number": number, "act": act, "j": j, "role": role_of(act, j), "ideas": set(), "hint": None,
            "introduces": None}
    if act == 1:
        per_stage, slots, motions, introduces, hint = ACT_ONE[j - 1]
        plan.update(per_stage=list(per_stage), slots=slots, motions=dict(motions), introduces=introduces,
                    hint=hint, shapes=min(3 + j // 2, 8))
        return plan
    acts_open = ACTS[: act - 1]
    idea = acts_open[-1]["idea"]
    known = [a["idea"] for a in acts_open if a["idea"] in available]
    if j == 1:
        plan["introduces"] = acts_open[-1]["introduces"]
        plan["hint"] = acts_open[-1]["hint"]
    # The act's own idea in most of its levels; older ideas come back now and then.
    rng = random.Random(7000 + number)
    ideas = set()
    # The act's idea in its first levels and every fifth one, so a player dipping in sees it.
    if idea in available and (j <= 3 or j % 5 == 0 or rng.random() < 0.75):
        ideas.add(idea)
    for old in known:
        if old not in (idea, "tower") and rng.random() < 0.3:
            ideas.add(old)
    # A teaching level shows its one idea alone.
    plan["ideas"] = {idea} & set(available) if j == 1 else ideas
    plan["shapes"] = 8
    return plan


def progresses(stages, order, slots):
    """The shelf never fills with plugs that no open socket takes (no holding tray)."""
    shelf = order[:slots] if slots else list(order)
    queue = order[len(shelf):]
    for stage in stages:
        open_ = list(stage)
        while open_:
            for i, shape in enumerate(shelf):
                if shape in open_:
                    open_.remove(shape)
                    if queue:
                        shelf[i] = queue.pop(0)
                    else:
                        shelf.pop(i)
                    break
            else:
                return False
    return True


def winnable_with_holding(stages, order, slots, holding):
    """Whether some line of moves wins with a holding tray of `holding` single-use places."""
    memo = {}

    def key(stage, open_, shelf, held, spent, nxt):
        return (stage, tuple(sorted(open_)), tuple(sorted(shelf)), tuple(sorted(held)), spent, nxt)

    def solve(stage, open_, shelf, held, spent, nxt):
        if not open_:
            stage += 1
            if stage == len(stages):
                return True
            open_ = list(stages[stage])
        k = key(stage, open_, shelf, held, spent, nxt)
        if k in memo:
            return memo[k]
        memo[k] = False
        result = False
        for shape in set(shelf):
            if shape in open_:
                s2 = list(shelf)
                s2.remove(shape)
                n2 = nxt
                if n2 < len(order):
                    s2.append(order[n2])
                    n2 += 1
                o2 = list(open_)
                o2.remove(shape)
                if solve(stage, o2, s2, held, spent, n2):
                    result = True
                    break
        if not result:
            for shape in set(held):
                if shape in open_:
                    h2 = list(held)
                    h2.remove(shape)
                    o2 = list(open_)
                    o2.remove(shape)
                    if solve(stage, o2, shelf, h2, spent + 1, nxt):
                        result = True
                        break
        if not result and len(held) + spent < holding:
            for shape in set(shelf):
                s2 = list(shelf)
                s2.remove(shape)
                n2 = nxt
                if n2 < len(order):
                    s2.append(order[n2])
                    n2 += 1
                if solve(stage, open_, s2, held + [shape], spent, n2):
                    result = True
                    break
        memo[k] = result
        return result

    first = slots if slots else len(order)
    return solve(0, list(stages[0]), list(order[:first]), [], 0, first)


def plug_order(stages, slots, rng, decoys, holding=0):
    """Stage by stage, with plugs of later stages mixed in early as decoys. With a
    holding tray the order is one the shelf alone cannot serve, so parking matters."""
    order = [shape for stage in stages for shape in stage]
    for attempt in range(600):
        trial = list(order)
        pulls = decoys + (attempt // 100 if holding else 0)
        for _ in range(pulls):
            if len(trial) <= len(stages[0]):
                break
            src = rng.randrange(len(stages[0]), len(trial))
            dst = rng.randrange(0, max(1, src))
            trial.insert(dst, trial.pop(src))
        for i in range(len(trial) - 1):
            if rng.random() < 0.5:
                trial[i], trial[i + 1] = trial[i + 1], trial[i]
        if not holding:
            if progresses(stages, trial, slots):
                return trial
        elif not progresses(stages, trial, slots) and winnable_with_holding(stages, trial, slots, holding):
            return trial
    if holding:
        return None
    return order if progresses(stages, order, slots) else None


def split_stages(plugs, per_stage_max, rng, max_stages=None):
    """Socket counts per stage summing to `plugs`, each 2..per_stage_max, varied."""
    if max_stages and plugs > (max_stages - 1) * per_stage_max:
        # As many full stages as it takes, the rest spread over them.
        base, extra = divmod(plugs, max_stages)
        return [base + (1 if k < extra else 0) for k in range(max_stages)]
    counts = []
    left = plugs
    while left > 0:
        if left <= per_stage_max:
            n = left
        else:
            n = rng.randint(max(2, per_stage_max - 2), per_stage_max)
            if left - n == 1:
                n -= 1
        counts.append(n)
        left -= n
    return counts


def lay_out(plan, plugs, seed, tower_field):
    """One proposal for a level of `plugs` plugs, or None when no plug order works."""
    rng = random.Random(seed)
    number, act, role = plan["number"], plan["act"], plan["role"]
    ideas = plan["ideas"]
    pool = SHAPE_ORDER[: plan["shapes"]]
    motions = {}
    if act == 1:
        counts = list(plan["per_stage"])
        slots = plan["slots"]
        motions = dict(plan["motions"])
        holding = 0
    else:
        per_stage_max = 6 if role in ("hard", "ordinary") else 5
        if role == "teaching":
            per_stage_max = 3
        if not tower_field:
            # Without the stepping stack the camera shows five stages at most.
            plugs = min(plugs, VISIBLE_STAGES * per_stage_max)
        counts = split_stages(plugs, per_stage_max, rng, None if tower_field else VISIBLE_STAGES)
        if role == "teaching" and plan["introduces"] and "tower" in ideas:
            # The tall stack's first level: small stages, more of them than the view holds.
            counts = [1] * max(plugs, VISIBLE_STAGES + 2)
        tall = bool(tower_field) and ("tower" in ideas or len(counts) > VISIBLE_STAGES)
        slots = 4 if role == "teaching" else rng.choice([4, 5, 5])
        holding = 0
        # The level after a hard one gives the player a breather: no holding tray to plan.
        if "holding" in ideas and role != "easy":
            holding = 2 if role == "teaching" else rng.choice([2, 3])
            slots = 3 if role == "teaching" else rng.choice([3, 4])
        # Moving stages: about a third of them from the second act on.
        for k in range(len(counts)):
            if rng.random() < 0.3 + 0.02 * act:
                motions[k] = SWAY
        if "piles" in ideas and role != "easy":
            holding = max(holding, 2)
            slots = min(slots, 4)
        if "spin" in ideas:
            motions[len(counts) - 1] = SPIN
        elif rng.random() < 0.4:
            motions[len(counts) - 1] = SWING
        plan = dict(plan, tall=tall)
    shapes = [list(c) if isinstance(c, list) else [rng.choice(pool) for _ in range(c)] for c in counts]
    decoys = 0 if number <= 2 else min(1 + number // 6, 4)
    order = plug_order(shapes, slots, rng, decoys, holding) if len(shapes) > 1 else [s for st in shapes for s in st]
    if order is None:
        return None
    data = {"name": "Level %d" % number, "act": act}
    if role == "hard":
        data["hard"] = True
    data["managerPosition"] = [0, 0, -3]
    out_stages = []
    for k, stage_shapes_ in enumerate(shapes):
        stage = {
            "depth": round(0.6 * k, 2),
            "height": round(0.96 * k, 2),
            "size": [3.4, 2.0],
            "color": COLORS[(number + k) % len(COLORS)],
            "sockets": [{"shape": s, "position": list(p)} for s, p in zip(stage_shapes_, ROWS[len(stage_shapes_)])],
        }
        if k in motions:
            motion = motions[k]
            # A swinging or spinning stage dips its corners; below another stage that
            # can wedge a plug under it, so only the top stage of a stack turns.
            if motion is not SWAY and k != len(shapes) - 1:
                motion = SWAY
            stage["motion"] = dict(motion)
            if stage["motion"]["type"] == "RotateAnimation":
                stage["motion"]["offset"] = round(0.7 * k, 2)
        out_stages.append(stage)
    data["stages"] = out_stages
    shown = slots if slots else len(order)
    plugs_out = []
    for i, shape in enumerate(order):
        plug = {"shape": shape}
        if not slots:
            plug["position"] = [round((i - (shown - 1) / 2) * 0.84, 2), -2.0, -1.25]
        plugs_out.append(plug)
    data["plugs"] = plugs_out
    tray = {"position": [0, -2.36, -1.25], "size": [5.2, 1.2]}
    if slots:
        tray["slots"] = slots
    if holding:
        # The holding tray stands left of the shelf (0.2 apart, its places
        # 0.84 apart with 0.15 to its rim): the shelf is as wide as its places
        # need and the pair is centred.
        shelf_width = round(slots * 0.84 + 0.56, 2)
        holding_width = (holding - 1) * 0.84 + 0.7 + 0.3
        total = shelf_width + 0.2 + holding_width
        tray["position"][0] = round(-total / 2 + holding_width + 0.2 + shelf_width / 2, 2)
        tray["size"][0] = shelf_width
    data["tray"] = tray
    if holding:
        data["holding"] = {"places": holding}
    if plan.get("tall"):
        tower_field(data)
    apply_ideas(data, ideas, rng, role)
    if plan["hint"]:
        data["hint"] = plan["hint"]
    return data


def mark_locks(data, rng, role):
    """A padlock on one socket of some stages (never every socket of one)."""
    stages = data["stages"]
    # The front stage always carries one, so the level shows its padlocks from the start.
    chosen = [0]
    if role != "teaching":
        chosen += [k for k in range(1, len(stages)) if rng.random() < (0.45 if role == "hard" else 0.35)]
    for k in chosen:
        sockets = stages[k]["sockets"]
        if len(sockets) >= 2:
            sockets[rng.randrange(len(sockets))]["locked"] = True


def front_shapes(data):
    return {socket["shape"] for socket in data["stages"][0]["sockets"]}


def shown_at_start(data):
    """How many plugs stand on the shelf as the level starts."""
    return data["tray"].get("slots") or len(data["plugs"])


def mark_hidden(data, rng, role):
    """A few plugs for stages further back stand on the shelf as mystery plugs;
    on a teaching level they are on the shelf from the start."""
    plugs = data["plugs"]
    front = front_shapes(data)
    shown = shown_at_start(data)
    later = [i for i, plug in enumerate(plugs) if plug["shape"] not in front]
    if role == "teaching":
        # Bring two plugs of the back stages onto the shelf at the start.
        waiting = [i for i in later if i >= shown]
        for place, i in zip(range(shown - 1, -1, -1), waiting[:2]):
            if plugs[place]["shape"] in front:
                plugs[place], plugs[i] = plugs[i], plugs[place]
        later = [i for i in range(shown) if plugs[i]["shape"] not in front]
    count = 2 if role == "teaching" else rng.randint(2, 4)
    for i in sorted(rng.sample(later, min(count, len(later)))):
        plugs[i]["hidden"] = True


def mark_ice(data, rng, role):
    """A few plugs frozen for one to three seats (two for a teaching level, on
    the shelf from the start)."""
    plugs = data["plugs"]
    limit = shown_at_start(data) if role == "teaching" else len(plugs)
    free = [i for i in range(limit) if not plugs[i].get("hidden")]
    count = 2 if role == "teaching" else rng.randint(2, 4)
    for i in sorted(rng.sample(free, min(count, len(free)))):
        plugs[i]["ice"] = 2 if role == "teaching" else rng.randint(1, 3)


def mark_piles(data, rng, role):
    """Plugs for stages further back stand on top of plugs the front stages need,
    so the one wanted is under one that is not (one pile on a teaching level)."""
    plugs = data["plugs"]
    shown = shown_at_start(data)
    front = front_shapes(data)
    covered = lambda i: plugs[i].get("hidden") or plugs[i].get("ice")
    # Digging a needed plug out means parking the one on it: without a holding
    # tray the plug on top is one the front stage needs, the one under it waits.
    dig = bool(data.get("holding"))
    bottoms = [i for i in range(shown) if (plugs[i]["shape"] in front) == dig and not covered(i)]
    tops = [i for i in range(len(plugs))
            if i not in bottoms and (plugs[i]["shape"] in front) != dig and not covered(i)]
    count = 1 if role == "teaching" else rng.randint(1, 3)
    for bottom in rng.sample(bottoms, min(count, len(bottoms))):
        if not tops:
            break
        top = tops.pop(rng.randrange(len(tops)))
        plugs[top]["on"] = bottom
        plugs[top].pop("position", None)


# How each idea after the tower and the holding tray marks a level's file.
IDEA_FIELDS = {"locks": mark_locks, "hidden": mark_hidden, "ice": mark_ice, "piles": mark_piles}


def apply_ideas(data, ideas, rng, role):
    for idea in sorted(ideas):
        mark = IDEA_FIELDS.get(idea)
        if mark:
            mark(data, rng, role)


# The ideas the game has today; the acts of the others are played with what is there.
AVAILABLE = {"tower", "holding", "locks", "hidden", "ice", "piles", "spin"}


def steps_down(data):
    data["stack"] = {"steps": True}


TOWER_FIELD = steps_down


def star_thresholds(median):
    """[threeStarSeconds, twoStarSeconds] for a level whose median player takes `median` seconds."""
    three = max(10, math.ceil(1.5 * median))
    two = min(max(20, math.ceil(2.5 * median)), 110)
    return [min(three, two), two]


def report_rows(level_check, data_dir, first, last):
    """level_check's verdict and report rows for levels first..last (catalogue positions)."""
    run = subprocess.run([level_check, "--data-dir", data_dir, "--report", "--levels", "%d..%d" % (first, last)],
                         capture_output=True, text=True)
    problems = set()
    rows = {}
    column = None
    position = first - 1
    for line in run.stdout.splitlines():
        if line.startswith("data/"):
            position += 1
            if line.endswith("PROBLEMS"):
                problems.add(position)
            continue
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if column is None:
            if "human (s)" in cells:
                column = {name: cells.index(name) for name in cells}
        elif len(cells) >= len(column) and cells[0].isdigit():
            n = int(cells[0])
            human = cells[column["human (s)"]]
            lost, played = cells[column["slow lost"]].split("/")
            human_lost = int(cells[column["human lost"]].split("/")[0])
            rows[n] = {"median": None if human == "not won" else float(human), "slow_lost": int(lost),
                       "slow_played": int(played), "human_lost": human_lost, "line": line}
    return problems, rows, run.stdout


def run_report(level_check, data_dir, numbers, jobs):
    """level_check's verdicts and rows for the levels `numbers`, one run per level, `jobs` at once."""
    problems, rows = set(), {}
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        for p, r, _ in pool.map(lambda n: report_rows(level_check, data_dir, n, n), numbers):
            problems |= p
            rows.update(r)
    return problems, rows


def fits(role, row):
    low, _, high = ROLE_SECONDS[role]
    # Every person at the median pace wins, a hard level too (level_check refuses it otherwise).
    if row is None or row["median"] is None or row["human_lost"]:
        return False
    if not (low <= row["median"] <= high):
        return False
    if role == "hard" and 3 * row["slow_lost"] < row["slow_played"]:
        return False
    return True


def write(root, name, data):
    with open(os.path.join(root, name), "w") as f:
        json.dump(data, f, indent=2)
        f.write("\n")


def write_catalogue(root, names, plans, loop_start):
    catalogue_path = os.path.join(root, "config", "levels.json")
    with open(catalogue_path) as f:
        catalogue = json.load(f)
    catalogue["levelPrefabs"] = names
    catalogue["loopStartIndex"] = loop_start
    catalogue["introductionLevels"] = [names[s["number"] - 1] for s in plans if s["introduces"]]
    with open(catalogue_path, "w") as f:
        json.dump(catalogue, f, indent=2)
        f.write("\n")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Writes data/levels/ from the level plan.")
    parser.add_argument("--level-check", default=os.path.join(here, "..", "..", "build", "release", "app",
                                                              "level_check"),
                        help="the level_check that proves the levels and times them")
    parser.add_argument("--passes", type=int, default=6, help="rounds of proposing the levels that fail")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 4, help="level_check runs at once")
    parser.add_argument("--levels", type=int, default=LEVELS_PER_ACT * (len(ACTS) + 1))
    args = parser.parse_args()
    if not os.path.exists(args.level_check):
        raise SystemExit("make_levels: no level_check at %s (build it first: it proves and times every level)"
                         % args.level_check)
    root = os.path.normpath(os.path.join(here, "..", "..", "data"))
    plans = [plan_for(n, AVAILABLE) for n in range(1, args.levels + 1)]
    # Plugs to start from: the middle of each role's band at about 2.4 s a plug.
    plugs = {}
    for s in plans:
        if s["act"] == 1:
            plugs[s["number"]] = sum(n if isinstance(n, int) else len(n) for n in s["per_stage"])
        else:
            plugs[s["number"]] = max(4, round(ROLE_SECONDS[s["role"]][1] / 2.4))
    seeds = {s["number"]: 1000 + s["number"] for s in plans}
    # The levels are written into a copy of the data folder until they all pass.
    work = tempfile.mkdtemp(prefix="levels-")
    try:
        shutil.copytree(root, os.path.join(work, "data"))
        data_dir = os.path.join(work, "data") + "/"
        for name in os.listdir(os.path.join(data_dir, "levels")):
            if name.endswith(".json"):
                os.remove(os.path.join(data_dir, "levels", name))
        names = ["levels/%02d.json" % s["number"] for s in plans]
        levels = {}
        pending = [s["number"] for s in plans]
        rows = {}
        refusals = {}
        for attempt in range(args.passes):
            for n in pending:
                plan = plans[n - 1]
                data = None
                for tries in range(40):
                    data = lay_out(plan, plugs[n], seeds[n], TOWER_FIELD)
                    if data is not None:
                        break
                    seeds[n] += 1
                if data is None:
                    raise SystemExit("make_levels: level %d: no layout of %d plugs works" % (n, plugs[n]))
                levels[n] = data
                write(data_dir, names[n - 1], data)
            write_catalogue(data_dir, names, plans, LEVELS_PER_ACT)
            problems, measured = run_report(args.level_check, data_dir, pending, args.jobs)
            rows.update(measured)
            checked, pending = pending, []
            for n in checked:
                s = plans[n - 1]
                if n in problems:
                    seeds[n] += 101
                    refusals[n] = refusals.get(n, 0) + 1
                    own = ACTS[s["act"] - 2]["idea"] if s["act"] > 1 else None
                    if refusals[n] >= (3 if own != "holding" else 8):
                        # The solver keeps refusing this plan (mostly the hammer stranding a
                        # long holding-tray level): the level goes without the tray, and
                        # later without the ideas of earlier acts.
                        s["ideas"].discard("holding")
                    if refusals[n] >= 6:
                        s["ideas"] = {idea for idea in s["ideas"] if idea == own}
                    pending.append(n)
                    continue
                row = rows.get(n)
                if s["act"] == 1 or fits(s["role"], row):
                    continue
                pending.append(n)
                if row is None or row["median"] is None:
                    seeds[n] += 101
                    continue
                low, aim, high = ROLE_SECONDS[s["role"]]
                per_plug = row["median"] / max(1, len(levels[n]["plugs"]))
                wanted = max(4, min(60, round(aim / per_plug)))
                if row["human_lost"] and wanted >= plugs[n]:
                    # Some person at the median pace ran out of time: fewer plugs.
                    wanted = plugs[n] - 2
                if wanted == plugs[n]:
                    seeds[n] += 101
                plugs[n] = wanted
            print("make_levels: pass %d: %d of %d levels still off their role" %
                  (attempt + 1, len(pending), len(plans)))
            if not pending:
                break
        # Ship what passed; the stars come from the times just measured.
        for name in os.listdir(os.path.join(root, "levels")):
            if name.endswith(".json"):
                os.remove(os.path.join(root, "levels", name))
        for s in plans:
            n = s["number"]
            data = levels[n]
            row = rows.get(n)
            ordered = {}
            for key, value in data.items():
                ordered[key] = value
                if key == "managerPosition" and row and row["median"]:
                    ordered["stars"] = star_thresholds(row["median"])
            write(root, names[n - 1], ordered)
        write_catalogue(root, names, plans, LEVELS_PER_ACT)
        for n in pending:
            print("make_levels: level %d ships off its role (%s): %s" % (n, plans[n - 1]["role"],
                                                                         rows.get(n, {}).get("line", "no row")))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
