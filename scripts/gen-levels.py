#!/usr/bin/env python3
"""Writes the level patterns of every folder the level catalogue can ask for.

    scripts/gen-levels.py            write assets/levels/<folder>/Level_<suffix>.json
    scripts/gen-levels.py --check    also play every pattern with a simple bot
                                     and fail when an early level is not winnable

Sizes and scores come from assets/prefabs/*.json, so changing a weapon there
and running this again keeps the levels honest. Output is deterministic: each
pattern has its own fixed seed.

The ground is 6 x 10 units (x -3..3, z -5..5); the hole starts at the origin.
Small weapons lie near the start and bigger ones further out, so a player who
eats outward grows into the next size as they go.
"""
import argparse
import json
import math
import os
import random
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(HERE, "..", "assets")
BASE_SEED = 20240611

WEAPONS = ["Bullet", "ShotgunShell", "Shuriken", "Grenade", "CherryBomb", "Pistol",
           "Landmine", "Uzi", "JerryCan", "C4", "Nuke"]
# Shrink factor per weapon kind when new item sizes are on (applied by the spawners).
NEW_SIZE_FACTOR = [1, 1, 0.73, 0.78, 0.8, 0.645, 0.58, 0.6, 0.7, 0.85, 0.975]

HALF_X, HALF_Z = 3.0, 5.0
START_CLEAR = 0.35  # nothing but the first small items this close to the start

# Weapons per pattern of the normal progression, by weapon row (Bullet .. Nuke),
# and how many buildings and props shape the streets.
NORMAL = [
    # B   SS  Sh  G   CB  P   L   U   J   C4  N    bld props
    ([24, 20, 10, 8,  5,  4,  0,  0,  0,  0,  0], 2, 14),
    ([24, 20, 10, 8,  6,  4,  2,  1,  0,  0,  0], 3, 16),
    ([22, 18, 10, 8,  6,  5,  3,  2,  0,  0,  0], 4, 18),
    ([20, 18, 10, 8,  6,  5,  4,  3,  2,  0,  0], 4, 20),
    ([20, 16, 10, 8,  6,  6,  4,  4,  2,  1,  0], 5, 22),
    ([18, 16, 10, 8,  7,  6,  5,  4,  3,  2,  0], 5, 24),
    ([18, 16, 10, 8,  7,  6,  5,  5,  3,  2,  1], 6, 26),
    ([16, 14, 10, 8,  8,  7,  6,  5,  4,  3,  1], 6, 28),
    ([16, 14, 10, 8,  8,  7,  6,  6,  4,  3,  2], 7, 30),
    ([16, 14, 10, 8,  8,  8,  7,  6,  5,  4,  2], 7, 32),
]
TUTORIAL = [10, 12, 4, 0, 0, 0, 0, 0, 0, 0, 0]
BONUS_ITEMS = [("GoldCoin", 36), ("CoinStack", 24), ("CashBundle", 12), ("MoneyBag", 8),
               ("GoldBar", 4), ("GoldSafe", 2)]

# Props by the hole size that swallows them; later levels use the bigger ones too.
PROPS_EARLY = ["SodaCan", "TrafficCone", "Hydrant", "Mailbox", "TrashBin", "StreetLamp"]
PROPS_LATE = ["Bench", "TreeSmall", "TreeMedium", "Car", "TreeLarge", "Van"]
BUILDINGS_EARLY = ["HouseSmall", "House", "Shop"]
BUILDINGS_LATE = ["Apartment", "Office", "Warehouse"]

# Scene values the bot needs (assets/scene/level.json and the hole's defaults).
THRESHOLDS = [16, 56, 84, 117, 154, 196, 238, 280, 322, 364]
UPGRADE_SCALES = [0.12, 0.16, 0.25, 0.35]
SIZE_UP = 0.08
FALL_DELAY = 0.35  # seconds from the pull to the score


# ---------------------------------------------------------------- templates

def load_templates():
    out = {}
    folder = os.path.join(ASSETS, "prefabs")
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".json"):
            continue
        with open(os.path.join(folder, name)) as f:
            for t in json.load(f)["templates"]:
                info = {"kind": t["kind"]}
                phys = t.get("physics")
                if phys:
                    if phys["shape"] == "box":
                        sx, _, sz = phys["size"]
                        info["radius"] = 0.5 * math.hypot(sx, sz)
                    else:
                        info["radius"] = phys["radius"]
                    info["size"] = phys.get("size", [2 * info.get("radius", 0)] * 3)
                if t["kind"] == "weapon":
                    w = t["weapon"]
                    info["score"] = w.get("CollectibleScore", 0)
                    info["row"] = WEAPONS.index(w["type"])
                    info["bonus"] = w.get("isBonusItem", False)
                if t["kind"] == "spawner":
                    info["row"] = WEAPONS.index(t["weaponType"])
                out[t["name"]] = info
    for row, n in enumerate(WEAPONS):  # a spawner is its weapon, scaled
        spawner = out.get("Spawner_" + n)
        if spawner:
            spawner.update(score=out[n]["score"], radius=out[n]["radius"] * NEW_SIZE_FACTOR[row],
                           size=out[n]["size"])
    return out


# ---------------------------------------------------------------- layout

class Layout:
    def __init__(self, rng, templates):
        self.rng = rng
        self.t = templates
        self.rects = []    # buildings: (x0, z0, x1, z1)
        self.circles = []  # items: (x, z, r)
        self.placements = []

    def free(self, x, z, r, margin=0.02):
        if abs(x) > HALF_X - r - 0.05 or abs(z) > HALF_Z - r - 0.05:
            return False
        for (x0, z0, x1, z1) in self.rects:
            if x0 - r - margin < x < x1 + r + margin and z0 - r - margin < z < z1 + r + margin:
                return False
        for (cx, cz, cr) in self.circles:
            if (cx - x) ** 2 + (cz - z) ** 2 < (cr + r + margin) ** 2:
                return False
        return True

    def put(self, name, x, z, rot=0.0, scale=1.0, r=None):
        r = self.t[name].get("radius", 0.05) * scale if r is None else r
        self.circles.append((x, z, r))
        p = {"template": name, "position": [round(x, 3), 0, round(z, 3)], "rotationY": round(rot, 1),
             "scale": scale, "active": True}
        self.placements.append(p)

    def walls(self):
        for x in (-3.1, 3.1):
            self.placements.append({"template": "BorderWallLong", "position": [x, 0, 0], "rotationY": 0,
                                    "scale": 1, "active": True})
        for z in (-5.1, 5.1):
            self.placements.append({"template": "BorderWallShort", "position": [0, 0, z], "rotationY": 0,
                                    "scale": 1, "active": True})

    def buildings(self, count, pool):
        placed = 0
        for _ in range(400):
            if placed >= count:
                break
            name = self.rng.choice(pool)
            sx, _, sz = self.t[name]["size"]
            rot = self.rng.choice([0, 90])
            if rot == 90:
                sx, sz = sz, sx
            # Blocks hug the long sides and leave a street down the middle.
            side = self.rng.choice([-1, 1])
            x = side * (HALF_X - sx / 2 - self.rng.uniform(0.15, 0.6))
            z = self.rng.uniform(-HALF_Z + sz / 2 + 0.2, HALF_Z - sz / 2 - 0.2)
            rect = (x - sx / 2, z - sz / 2, x + sx / 2, z + sz / 2)
            if abs(z) < 1.6 + sz / 2 and abs(x) < 1.2 + sx / 2:
                continue
            if any(not (rect[2] + 0.5 < o[0] or o[2] + 0.5 < rect[0] or rect[3] + 0.5 < o[1] or o[3] + 0.5 < rect[1])
                   for o in self.rects):
                continue
            self.rects.append(rect)
            self.placements.append({"template": name, "position": [round(x, 3), 0, round(z, 3)],
                                    "rotationY": rot, "scale": 1, "active": True})
            placed += 1

    def cluster(self, name, count, ring_min, ring_max):
        """Places `count` items of one kind in a tidy patch: a grid, a line or a ring."""
        r = self.t[name]["radius"]
        gap = 2 * r + max(0.03, r * 0.6)
        shape = self.rng.choice(["grid", "line", "ring"]) if count >= 4 else "grid"
        for _ in range(300):
            d = self.rng.uniform(ring_min, ring_max)
            a = self.rng.uniform(0, 2 * math.pi)
            cx, cz = d * math.sin(a), d * math.cos(a) * (HALF_Z / HALF_X) ** 0.5
            offsets = self.shape_offsets(shape, count, gap)
            turn = self.rng.uniform(0, math.pi)
            pts = [(cx + ox * math.cos(turn) - oz * math.sin(turn), cz + ox * math.sin(turn) + oz * math.cos(turn))
                   for ox, oz in offsets]
            if all(self.free(x, z, r) and math.hypot(x, z) >= START_CLEAR * (ring_min > 0) for x, z in pts):
                rot = self.rng.choice([0, 45, 90, 135])
                for x, z in pts:
                    self.put(name, x, z, rot + self.rng.uniform(-10, 10))
                return count
        return self.scatter(name, count, ring_min, ring_max + 1.0)

    @staticmethod
    def shape_offsets(shape, count, gap):
        if shape == "line":
            return [((i - (count - 1) / 2) * gap, 0) for i in range(count)]
        if shape == "ring":
            rad = max(gap * count / (2 * math.pi), gap)
            return [(rad * math.cos(2 * math.pi * i / count), rad * math.sin(2 * math.pi * i / count))
                    for i in range(count)]
        cols = max(1, int(math.ceil(math.sqrt(count))))
        rows = int(math.ceil(count / cols))
        return [((i % cols - (cols - 1) / 2) * gap, (i // cols - (rows - 1) / 2) * gap) for i in range(count)]

    def scatter(self, name, count, ring_min, ring_max, scale=1.0):
        r = self.t[name]["radius"] * scale
        placed = 0
        for _ in range(count * 200):
            if placed >= count:
                break
            x = self.rng.uniform(-HALF_X, HALF_X)
            z = self.rng.uniform(-HALF_Z, HALF_Z)
            d = math.hypot(x, z)
            if not (ring_min <= d <= ring_max) or not self.free(x, z, r, 0.04):
                continue
            self.put(name, x, z, self.rng.uniform(0, 360), scale)
            placed += 1
        return placed


def ring_for_row(row):
    # Small weapons near the start, big ones out towards the far corners.
    lo = 0.3 + 0.3 * row
    return lo, min(lo + 2.6, 5.5)


def split(count, row):
    """Cluster sizes for `count` weapons of a row: small ones in big patches."""
    size = [5, 5, 4, 4, 3, 3, 2, 2, 2, 1, 1][row]
    out = []
    while count > 0:
        n = min(size, count)
        out.append(n)
        count -= n
    return out


def weapon_template(row, spawners):
    return ("Spawner_" + WEAPONS[row]) if spawners else WEAPONS[row]


def build_level(rng, templates, counts, n_buildings, n_props, stage, spawners=False):
    lay = Layout(rng, templates)
    lay.walls()
    late = stage >= 0.5
    lay.buildings(n_buildings, BUILDINGS_EARLY + (BUILDINGS_LATE if late else []))
    for row in range(len(WEAPONS) - 1, -1, -1):  # big first: they need the most room
        lo, hi = ring_for_row(row)
        for n in split(counts[row], row):
            lay.cluster(weapon_template(row, spawners), n, lo, hi)
    props = PROPS_EARLY + PROPS_LATE[:2 + int(stage * (len(PROPS_LATE) - 2) + 0.5)]
    for i in range(n_props):
        name = props[i % len(props)]
        lay.scatter(name, 1, 0.6, 6.0)
    return lay.placements


def build_tutorial(rng, templates):
    lay = Layout(rng, templates)
    lay.walls()
    # A line of bullets straight ahead leads into a ring of shells, then shurikens.
    for i in range(TUTORIAL[0]):
        lay.put("Bullet", 0, 0.25 + 0.11 * i, 90)
    for i in range(TUTORIAL[1]):
        a = 2 * math.pi * i / TUTORIAL[1]
        lay.put("ShotgunShell", 0.45 * math.sin(a), 1.9 + 0.45 * math.cos(a), math.degrees(a))
    for i in range(TUTORIAL[2]):
        lay.put("Shuriken", -0.3 + 0.2 * i, 2.9, 0)
    for name, x, z in [("SodaCan", 0.35, 0.5), ("SodaCan", -0.35, 0.7), ("TrafficCone", 0.4, 1.1),
                       ("TrafficCone", -0.4, 1.3), ("SodaCan", 0.2, 2.6), ("TrafficCone", -0.6, 2.4)]:
        lay.put(name, x, z, rng.uniform(0, 360))
    return lay.placements


def build_bonus(rng, templates):
    lay = Layout(rng, templates)
    lay.walls()
    lay.buildings(3, BUILDINGS_EARLY)
    for i, (name, count) in enumerate(BONUS_ITEMS):
        lo, hi = 0.3 + 0.55 * i, 1.5 + 0.55 * i
        per = max(1, 8 - i)
        while count > 0:
            n = min(per, count)
            lay.cluster(name, n, lo, hi)
            count -= n
    for i in range(14):
        lay.scatter((PROPS_EARLY + PROPS_LATE[:3])[i % 9], 1, 0.8, 6.0)
    return lay.placements


# ---------------------------------------------------------------- folders

def slower_recipe(k):
    """Twenty patterns ramping as the first ten do over half the distance."""
    f = (k - 1) * (len(NORMAL) - 1) / 19.0
    a, b = NORMAL[int(f)], NORMAL[min(int(f) + 1, len(NORMAL) - 1)]
    t = f - int(f)
    counts = [int(round(x + (y - x) * t)) for x, y in zip(a[0], b[0])]
    return counts, int(round(a[1] + (b[1] - a[1]) * t)), int(round(a[2] + (b[2] - a[2]) * t))


def new_sizes_recipe(k):
    # Smaller items: a few more of the big ones fit on the ground.
    counts, b, p = NORMAL[k - 1]
    counts = list(counts)
    for row in range(5, 11):
        if counts[row]:
            counts[row] += 1
    return counts, b, p


FOLDERS = {
    "levelPatterns": {"count": 10, "recipe": lambda k: NORMAL[k - 1], "spawners": False},
    "LevelPatternsNewItemsSizes": {"count": 10, "recipe": new_sizes_recipe, "spawners": True},
    "LevelPatternsSlide": {"count": 10, "recipe": lambda k: NORMAL[k - 1], "spawners": False, "slide": True},
    "levelPatterns Slower": {"count": 20, "recipe": slower_recipe, "spawners": False},
}


def slide_settings(suffix):
    if suffix in ("0", "bonus"):
        return 1, 0
    k = int(suffix)
    # The size track never starts below this level; the weapon of row k is unlocked at the end.
    return max(1, k - 1), k - 1


def seed_for(folder, suffix):
    return BASE_SEED ^ zlib.crc32((folder + "/" + suffix).encode())


def generate(templates):
    out = {}
    for folder, cfg in FOLDERS.items():
        suffixes = ["0"] + [str(k) for k in range(1, cfg["count"] + 1)] + ["bonus"]
        for suffix in suffixes:
            rng = random.Random(seed_for(folder, suffix))
            if suffix == "0":
                placements = build_tutorial(rng, templates)
            elif suffix == "bonus":
                placements = build_bonus(rng, templates)
            else:
                k = int(suffix)
                counts, b, p = cfg["recipe"](k)
                placements = build_level(rng, templates, counts, b, p, (k - 1) / max(1, cfg["count"] - 1),
                                         cfg["spawners"])
            mini, unlock = slide_settings(suffix) if cfg.get("slide") else (1, 0)
            out[(folder, suffix)] = {"placements": placements, "miniSizeUpgrade": mini,
                                     "weaponToUnlockAtTheEol": unlock}
    return out


def write(levels):
    for (folder, suffix), data in levels.items():
        path = os.path.join(ASSETS, "levels", folder)
        os.makedirs(path, exist_ok=True)
        lines = ",\n".join("    " + json.dumps(p) for p in data["placements"])
        text = ('{\n  "placements": [\n' + lines + "\n  ],\n"
                + '  "miniSizeUpgrade": %d,\n  "weaponToUnlockAtTheEol": %d\n}\n'
                % (data["miniSizeUpgrade"], data["weaponToUnlockAtTheEol"]))
        with open(os.path.join(path, "Level_%s.json" % suffix), "w") as f:
            f.write(text)


# ---------------------------------------------------------------- bot check

def scene_values():
    with open(os.path.join(ASSETS, "scene", "level.json")) as f:
        return json.load(f)


def table(name):
    with open(os.path.join(ASSETS, "tables", name + ".json")) as f:
        return [e["value"] for e in json.load(f)["upgradeInfo"]]


def weapons_of(placements, templates):
    items = []
    for p in placements:
        t = templates[p["template"]]
        if "score" in t and p.get("active", True):
            items.append({"x": p["position"][0], "z": p["position"][2], "r": t["radius"] * p["scale"],
                          "score": t["score"]})
    return items


def play(items, target, start_scale, seconds, power_pct, base_speed, hole_speed, tutorial=False):
    """A bot that steers to the nearest weapon it can swallow. Returns the time
    the target was reached, or None."""
    scale = start_scale
    level = 1 + sum(1 for u in UPGRADE_SCALES if start_scale >= u)
    speed = base_speed * hole_speed + 0.1 * (level - 1)
    x = z = 0.0
    power = total = 0.0
    threshold_beyond = 300 * 1.4
    left = [dict(i) for i in items]
    falling = []
    t, dt = 0.0, 0.02
    while t < seconds:
        t += dt
        for f in [f for f in falling if f[0] <= t]:
            falling.remove(f)
            v = f[1] * (1 + power_pct / 100.0)
            total += v
            power += v
            T = THRESHOLDS[level - 1] if level <= len(THRESHOLDS) else threshold_beyond
            if power > T:
                threshold_beyond = T + 150 if level <= len(THRESHOLDS) else T + 100
                power = 1
                speed += 0.1
                if level > len(UPGRADE_SCALES):
                    scale += SIZE_UP
                else:
                    # The table's next size, skipping sizes the hole already has.
                    while level <= len(UPGRADE_SCALES) and UPGRADE_SCALES[level - 1] < scale:
                        level += 1
                    scale = UPGRADE_SCALES[level - 1] if level <= len(UPGRADE_SCALES) else scale + SIZE_UP
                level += 1
        if total >= target and (not tutorial or not left):
            return t
        fits = [i for i in left if i["r"] < 0.5 * scale * 0.97]
        for i in [i for i in fits if (i["x"] - x) ** 2 + (i["z"] - z) ** 2 <= (scale / 2.3) ** 2]:
            left.remove(i)
            falling.append((t + FALL_DELAY, i["score"]))
        fits = [i for i in left if i["r"] < 0.5 * scale * 0.97]
        if not fits:
            if not falling and total < target:
                return None
            continue
        goal = min(fits, key=lambda i: (i["x"] - x) ** 2 + (i["z"] - z) ** 2)
        dx, dz = goal["x"] - x, goal["z"] - z
        d = math.hypot(dx, dz)
        step = min(d, speed * dt)
        if d > 1e-9:
            x += dx / d * step
            z += dz / d * step
    return None


def check(levels, templates):
    sv = scene_values()
    sizes, times, powers = table("upgrade_size"), table("upgrade_time"), table("upgrade_power")
    req = sv["powerRequiredList"]
    ok = True
    print("%-28s %6s %5s %6s %8s %8s" % ("pattern", "S", "goal", "size", "default", "upgraded"))
    for (folder, suffix), data in levels.items():
        items = weapons_of(data["placements"], templates)
        S = sum(i["score"] for i in items)
        if S < 100:
            print("%s/Level_%s: weapons sum to %d, below 100" % (folder, suffix, S))
            ok = False
        if suffix == "0":
            target, k = S, 0
        elif suffix == "bonus":
            target, k = S * 6 // 10, 3
        else:
            k = int(suffix)
            target = req[min(k, len(req)) - 1] * (S // 100)
        # What a player can afford by pattern k: about one size level and one
        # time level per pattern (halved in slower progression).
        per = 0.5 if "Slower" in folder else 1.0
        up = int(k * per)
        mini = data["miniSizeUpgrade"] - 1
        start = sizes[min(max(up, mini), len(sizes) - 1)] if suffix != "bonus" else sizes[sv["bonusLevelHoleSizeLevels"][0]]
        seconds = 99999 if suffix == "0" else 30
        default = play(items, target, max(sizes[0], sizes[mini]) if suffix != "bonus" else start, seconds, 0,
                       sv["speed"], sv["holeSpeed"], suffix == "0")
        upgraded = play(items, target, start, times[min(up, len(times) - 1)], powers[min(up // 2, len(powers) - 1)],
                        sv["speed"], sv["holeSpeed"], suffix == "0")
        fmt = lambda v: "-" if v is None else "%.1fs" % v
        print("%-28s %6d %5d %6.2f %8s %8s" % (folder + "/" + suffix, S, target, start, fmt(default), fmt(upgraded)))
        early = suffix in (("1", "2", "3", "4", "5") if "Slower" in folder else ("0", "1", "2", "3"))
        if early and default is None:
            print("  not winnable with the default upgrades in 30 s")
            ok = False
        if upgraded is None and suffix != "bonus":
            print("  not winnable even with the upgrades a player has by then")
            ok = False
    return ok


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--check", action="store_true", help="play every pattern with a bot")
    ap.add_argument("--no-write", action="store_true", help="do not write the files")
    args = ap.parse_args()
    templates = load_templates()
    levels = generate(templates)
    if not args.no_write:
        write(levels)
    if args.check and not check(levels, templates):
        sys.exit(1)


if __name__ == "__main__":
    main()
