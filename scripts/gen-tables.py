#!/usr/bin/env python3
"""Writes the three upgrade tables under assets/tables/.

Upgrades go back to level 1 after every win (except in slide-levels mode), so
prices are set against one level's coin reward (800 and up): a fresh player
can afford a few steps of one track. Slide-levels mode keeps upgrades for
good, so its prices are steeper.
"""
import json
import os

LEVELS = 30
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "tables")


def price(level, base, growth):
    # Round to 5 coins so labels read cleanly.
    return int(round(base * growth ** (level - 1) / 5.0)) * 5


def size_value(level):
    # Hole scale: 0.12 at the start, +0.01 a level (0.41 at level 30).
    return round(0.12 + 0.01 * (level - 1), 2)


def time_value(level):
    # Seconds: +2 s a level up to 50 s, then +1 s.
    return 30 + 2 * min(level - 1, 10) + max(0, level - 11)


def power_value(level):
    # Percent of extra power: +4 % a level up to 40 %, then +2 %.
    return 4 * min(level - 1, 10) + 2 * max(0, level - 11)


def table(value, base, growth):
    rows = []
    for level in range(1, LEVELS + 1):
        cost = price(level, base, growth)
        rows.append({"cost": cost, "value": value(level),
                     "slideLevelsCost": price(level, base * 2.5, growth), "slideLevelsValues": 0})
    return {"upgradeInfo": rows}


def write(name, data):
    lines = ",\n".join("    " + json.dumps(r) for r in data["upgradeInfo"])
    with open(os.path.join(ROOT, name + ".json"), "w") as f:
        f.write('{\n  "upgradeInfo": [\n' + lines + "\n  ]\n}\n")


if __name__ == "__main__":
    os.makedirs(ROOT, exist_ok=True)
    write("upgrade_size", table(size_value, 100, 1.15))
    write("upgrade_time", table(time_value, 80, 1.14))
    write("upgrade_power", table(power_value, 90, 1.15))
