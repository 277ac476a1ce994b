#!/usr/bin/env python3
"""Plays the bot on the tutorial and levels 1-5, with and without advert fill,
and prints one row per run: the first level's outcome, when it ended, the
percent of the target reached, the coins of its reward, and where the player
stood after SECONDS of play.

Usage: scripts/bot-table.py [GULPORA_BINARY] [SECONDS]
Compare two builds by running it on each and diffing the output.
"""
import json
import os
import subprocess
import sys
import tempfile

binary = sys.argv[1] if len(sys.argv) > 1 else "build/release/gulpora"
seconds = sys.argv[2] if len(sys.argv) > 2 else "150"


def run(level, ads):
    with tempfile.TemporaryDirectory() as d:
        save = os.path.join(d, "save")
        os.makedirs(save, mode=0o700)
        if level > 0:
            entries = {"level": {"int": level}, "TutorialLevelComplete": {"bool": True}}
            with open(os.path.join(save, "save.json"), "w") as f:
                json.dump({"format": "gulpora-save", "version": 1, "entries": entries}, f)
        events = os.path.join(d, "e.jsonl")
        subprocess.run([binary, "--headless", "--bot", "--seconds", seconds, "--ads", ads, "--save-dir", save,
                        "--events", events], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        rows = [json.loads(l) for l in open(events)]
        with open(os.path.join(save, "save.json")) as f:
            final = json.load(f)["entries"]
    outcome, end, percent, reward, started = "-", "-", "-", 0, 0
    for e in rows:
        if e["type"] == "level_started":
            started += 1
            if started > 1:
                break
        if e["type"] in ("level_completed", "level_failed") and outcome == "-":
            outcome, end = e["type"][6:], "%.2f" % e["t"]
        if e["type"] == "design" and ":PercentCompleted_" in e["name"] and percent == "-":
            percent = e["name"].rsplit("_", 1)[1]
        if e["type"] == "resource" and e["flow"] == "Source" and e["currency"] == "Coins" and outcome != "-":
            reward += e["amount"]
    level_now = final.get("level", {}).get("int", 0)
    coins = next(iter(final.get("CoinsOwned", {"int": 0}).values()))
    return [str(level), ads, outcome, end, percent, str(reward), str(level_now), str(coins), str(len(rows))]


print("| start | ads | first outcome | at s | percent | reward coins | level after | coins after | events |")
print("|---|---|---|---|---|---|---|---|---|")
for level in range(6):
    for ads in ("fill", "nofill"):
        print("| " + " | ".join(run(level, ads)) + " |")
