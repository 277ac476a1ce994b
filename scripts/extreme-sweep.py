#!/usr/bin/env python3
"""Every integer entry of the save, the preferences and the tuning set to its
type's minimum and maximum, one bot run each on the sanitizer build.

A row fails when the game exits with an error, a sanitizer reports, or a
balance or a count the game wrote ends below zero.

    scripts/extreme-sweep.py [--binary build/asan/gulpora] [--seconds 240] [--jobs 4]
"""
import argparse
import concurrent.futures
import copy
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LIMITS = {"int": (-2**31, 2**31 - 1), "long": (-2**63, 2**63 - 1)}
BALANCES = ("CoinsOwned", "DiamondsOwned")
COUNTERS = ("GameSessions", "attempts", "attemptsAtLastIS", "TotalNumberOfRvsWatched", "TotalNumberOfISWatched",
            "NormalRewardMultiplierRVsWatched", "SuperMultiplierCount", "RatingLevelsCompleted",
            "SessionsWithoutUpgrade", "UnlockPlays")
REPORT = re.compile(r"runtime error|AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer")


def tuning_ints():
    keys = []
    with open(os.path.join(ROOT, "src/services/TuningVariables.def")) as f:
        for line in f:
            m = re.match(r'GP_TUNING\w*\(int,\s*\w+,\s*"([^"]+)"', line)
            if m:
                keys.append(m.group(1))
    return keys


def run(binary, seconds, save_dir, tuning=None):
    cmd = [binary, "--headless", "--bot", "--seconds", str(seconds), "--save-dir", save_dir]
    if tuning is not None:
        path = os.path.join(save_dir, "tuning.json")
        with open(path, "w") as f:
            json.dump(tuning, f)
        cmd += ["--tuning", path]
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0", UBSAN_OPTIONS="print_stacktrace=1")
    return subprocess.run(cmd, capture_output=True, text=True, env=env, timeout=max(600, seconds * 10))


def base_files(binary, seconds):
    """A player some way in: the files one bot run leaves behind."""
    d = tempfile.mkdtemp(prefix="gulpora-sweep-base-")
    r = run(binary, seconds, d)
    if r.returncode != 0:
        sys.exit("the base run failed:\n" + r.stderr[-2000:])
    with open(os.path.join(d, "save.json")) as f:
        save = json.load(f)
    with open(os.path.join(d, "prefs.json")) as f:
        prefs = json.load(f)
    shutil.rmtree(d)
    return save, prefs


def rows(save, prefs):
    for key, entry in sorted(save["entries"].items()):
        for kind, (lo, hi) in LIMITS.items():
            if kind in entry:
                for v in (lo, hi):
                    yield ("save", key, kind, v)
        if key in BALANCES:
            for v in LIMITS["long"]:
                yield ("save", key, "string", v)
    for key in sorted(prefs.get("ints", {})):
        for v in LIMITS["int"]:
            yield ("prefs", key, "int", v)
    for key in tuning_ints():
        for v in LIMITS["int"]:
            yield ("tuning", key, "int", v)


def negatives(save_dir, preset):
    """Balances and counts the game wrote below zero (an untouched preset is the player's)."""
    bad = []
    with open(os.path.join(save_dir, "save.json")) as f:
        entries = json.load(f)["entries"]
    for key in COUNTERS + BALANCES:
        e = entries.get(key, {})
        for kind in ("int", "long", "string"):
            if kind not in e:
                continue
            try:
                v = int(e[kind])
            except (TypeError, ValueError):
                continue
            if v < 0 and preset != (key, v):
                bad.append("%s=%d" % (key, v))
    with open(os.path.join(save_dir, "prefs.json")) as f:
        day = json.load(f).get("ints", {}).get("CurrentDay", 0)
    if day < 0 and preset != ("CurrentDay", day):
        bad.append("CurrentDay=%d" % day)
    return bad


def sweep_row(binary, seconds, save, prefs, row):
    where, key, kind, value = row
    d = tempfile.mkdtemp(prefix="gulpora-sweep-")
    try:
        s, p, tuning = copy.deepcopy(save), copy.deepcopy(prefs), None
        if where == "save":
            s["entries"][key] = {kind: str(value) if kind == "string" else value}
        elif where == "prefs":
            p["ints"][key] = value
        else:
            tuning = {key: value}
        with open(os.path.join(d, "save.json"), "w") as f:
            json.dump(s, f)
        with open(os.path.join(d, "prefs.json"), "w") as f:
            json.dump(p, f)
        try:
            r = run(binary, seconds, d, tuning)
        except (OSError, subprocess.TimeoutExpired) as e:
            return row, ["could not run: %s" % e]
        problems = []
        if r.returncode != 0:
            problems.append("exit %d" % r.returncode)
        m = REPORT.search(r.stderr)
        if m:
            line = r.stderr[m.start():].splitlines()[0]
            problems.append(line[:200])
        if os.path.exists(os.path.join(d, "save.json")):
            problems += negatives(d, (key, value))
        return row, problems
    finally:
        shutil.rmtree(d, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--binary", default=os.path.join(ROOT, "build/asan/gulpora"))
    ap.add_argument("--seconds", type=int, default=240)
    ap.add_argument("--base-seconds", type=int, default=120, help="play before the sweep, for the base save")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--only", default="", help="run the rows whose key contains this")
    a = ap.parse_args()
    save, prefs = base_files(a.binary, a.base_seconds)
    todo = [r for r in rows(save, prefs) if a.only in r[1]]
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        for row, problems in pool.map(lambda r: sweep_row(a.binary, a.seconds, save, prefs, r), todo):
            where, key, kind, value = row
            status = "FAIL " + "; ".join(problems) if problems else "ok"
            failed += bool(problems)
            print("%-6s %-44s %-6s %21d  %s" % (where, key, kind, value, status), flush=True)
    print("%d rows, %d failed" % (len(todo), failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
