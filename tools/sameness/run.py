#!/usr/bin/env python3
"""Runs a fixed set of headless games and keeps everything they write.

    tools/sameness/run.py BUILD OUT        play the set with BUILD/dunvel into OUT
    tools/sameness/run.py --compare A B    list the files that differ; 1 if any

A change that means to alter no behaviour (a refactor) plays the set with the
tree before it and the tree after it and compares: the scene dumps, progress
records and screenshots must be byte for byte the same. The set walks every
screen through the scripts the tests use, plays the game scripts, and drives
seeded random touches from three saves (new, halfway, everything open), so a
run reaches the shop, help, bonus boards and the result screens too.
"""
import filecmp
import os
import random
import sqlite3
import subprocess
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))

SAVES = {
    "new": None,
    "halfway": {"cross": "true", "crossNum": "13,6,0,0", "crossScore": "",
                "missionScore": "0,0,0,0", "toolNum": "1,0,2,0"},
    "open": {"cross": "true", "crossNum": "13,13,13,12", "crossScore": "",
             "missionScore": "0,0,0,0", "toolNum": "3,3,3,3"},
}

# (name, script, extra arguments, save)
SCRIPTED = [
    ("first_run", "tests/screens/scripts/first_run.script", ["--seed", "7"], None),
    ("mission_cleared", "tests/screens/scripts/mission_cleared.script", ["--seed", "7"],
     {"cross": "true", "crossNum": "12,0,0,0", "crossScore": "", "missionScore": "0,0,0,0",
      "toolNum": "0,0,0,0"}),
    ("bonus_door", "tests/screens/scripts/bonus_door.script", ["--seed", "7", "--play", "2-7"], None),
    ("bottle_hint", "tests/screens/scripts/bottle_hint.script", ["--seed", "7", "--play", "1-2"],
     {"cross": "true", "crossNum": "1,0,0,0", "crossScore": "", "missionScore": "0,0,0,0",
      "toolNum": "0,0,0,0"}),
    ("win_1_1", "tests/game/scripts/win_1_1.txt", ["--play", "1-1"], None),
    ("waste_three", "tests/game/scripts/waste_three.txt", ["--play", "1-1"], None),
    ("trail_and_pause", "tests/game/scripts/trail_and_pause.txt",
     ["--play", "1-1", "--bottles", "2,2,2"], None),
    ("wide_1_1", "tests/game/scripts/wide_1_1.txt", ["--play", "1-1", "--window", "1040x480"], None),
    ("shot_home", "packaging/screenshot-home.txt", [], None),
    ("shot_level", "packaging/screenshot-level.txt", ["--play", "3-12"], None),
]


def random_script(seed, steps=360):
    """Taps, drags and pinches at random, with a dump every few steps.

    No Esc and nothing near the home screen's close button: either ends the
    game on the home screen and with it the run.
    """
    r = random.Random(seed)

    def near_close(x, y):
        return abs(x - 680) < 50 and abs(y - 60) < 50

    def point():
        while True:
            x, y = r.uniform(0, 800), r.uniform(0, 480)
            if not near_close(x, y):
                return x, y

    lines = ["wait 1.5"]
    for i in range(steps):
        x, y = point()
        what = r.random()
        if what < 0.55:
            lines.append("tap %.1f %.1f" % (x, y))
        elif what < 0.8:
            lines.append("drag %.1f %.1f %.1f %.1f %.2f" % (
                x, y, *point(), r.uniform(0.1, 0.8)))
        else:
            while True:
                dx, dy = r.uniform(20, 120), r.uniform(-40, 40)
                k = r.uniform(0.5, 1.8)
                ends = [(x - dx, y - dy), (x + dx, y + dy), (x - dx * k, y - dy * k),
                        (x + dx * k, y + dy * k)]
                if not any(near_close(*e) for e in ends):
                    break
                x, y = point()
            lines.append("pinch " + " ".join("%.1f %.1f" % e for e in ends))
        lines.append("wait %.2f" % r.choice([0.1, 0.3, 0.6, 1.0, 2.5]))
        if i % 30 == 29:
            lines.append("dump tree-%03d.json" % i)
            lines.append("screenshot shot-%03d.png" % i)
            lines.append("state state-%03d.json" % i)
    lines += ["state end.json", "dump end.json", "quit"]
    return "\n".join(lines) + "\n"


def write_save(data_dir, keys):
    os.makedirs(data_dir, exist_ok=True)
    if not keys:
        return
    db = sqlite3.connect(os.path.join(data_dir, "settings.db"))
    db.execute("CREATE TABLE IF NOT EXISTS settings "
               "(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)")
    db.executemany("INSERT OR REPLACE INTO settings VALUES (?, ?)", sorted(keys.items()))
    db.commit()
    db.close()


def play(build, out, name, script_text, extra, save):
    work = os.path.join(out, name)
    os.makedirs(work, exist_ok=True)
    data = os.path.join(work, "data")
    write_save(data, save)
    with open(os.path.join(work, "run.script"), "w") as f:
        f.write(script_text)
    args = [os.path.join(build, "dunvel"), "--headless", "--no-notice",
            "--assets", os.path.join(build, "assets"), "--data-dir", data,
            "--script", "run.script"] + extra
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    with open(os.path.join(work, "log.txt"), "w") as log:
        code = subprocess.call(args, cwd=work, stdout=log, stderr=subprocess.STDOUT, env=env)
    # The save itself holds SQLite's page bookkeeping; the records the
    # scripts write ("state") are the comparable form of it.
    for f in os.listdir(data):
        os.remove(os.path.join(data, f))
    os.rmdir(data)
    with open(os.path.join(work, "exit.txt"), "w") as f:
        f.write("%d\n" % code)
    return code


def run_all(build, out):
    for name, path, extra, save in SCRIPTED:
        with open(os.path.join(ROOT, path)) as f:
            text = f.read()
        code = play(build, out, name, text, extra, save)
        print("%-16s exit %d" % (name, code))
    for i, (save_name, save) in enumerate(SAVES.items()):
        for seed in (1, 2):
            name = "random_%s_%d" % (save_name, seed)
            code = play(build, out, name, random_script(seed * 100 + i), ["--seed", str(seed)], save)
            print("%-16s exit %d" % (name, code))


def compare(a, b):
    differ, only = [], []
    for top, _, files in os.walk(a):
        for f in files:
            pa = os.path.join(top, f)
            pb = os.path.join(b, os.path.relpath(pa, a))
            if not os.path.exists(pb):
                only.append(os.path.relpath(pa, a))
            elif not filecmp.cmp(pa, pb, shallow=False):
                differ.append(os.path.relpath(pa, a))
    for top, _, files in os.walk(b):
        for f in files:
            pb = os.path.join(top, f)
            if not os.path.exists(os.path.join(a, os.path.relpath(pb, b))):
                only.append(os.path.relpath(pb, b))
    total = sum(len(fs) for _, _, fs in os.walk(a))
    for p in sorted(differ):
        print("differs: %s" % p)
    for p in sorted(only):
        print("only in one: %s" % p)
    print("%d files compared, %d differ, %d in one only" % (total, len(differ), len(only)))
    return 1 if differ or only else 0


def main(argv):
    if len(argv) == 4 and argv[1] == "--compare":
        return compare(argv[2], argv[3])
    if len(argv) == 3 and not argv[1].startswith("-"):
        run_all(os.path.abspath(argv[1]), os.path.abspath(argv[2]))
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
