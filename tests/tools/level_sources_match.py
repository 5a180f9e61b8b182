#!/usr/bin/env python3
"""The files in assets/levels are what tools/leveldesign composes: runs the
composer afresh in a scratch copy of the tree and compares every file, so a
hand edit of a level file, or a composer change whose output was not written
back, is caught here rather than lost at the next regeneration."""
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    have = os.path.join(root, "assets", "levels")
    with tempfile.TemporaryDirectory(prefix="dunvel-levels-") as tmp:
        shutil.copytree(os.path.join(root, "tools", "leveldesign"),
                        os.path.join(tmp, "tools", "leveldesign"),
                        ignore=shutil.ignore_patterns("__pycache__"))
        subprocess.run([sys.executable, os.path.join(tmp, "tools", "leveldesign", "design.py")],
                       check=True, stdout=subprocess.DEVNULL)
        made = os.path.join(tmp, "assets", "levels")
        names = sorted(set(os.listdir(made)) | set(os.listdir(have)))
        differ = [n for n in names
                  if not (os.path.isfile(os.path.join(made, n)) and os.path.isfile(os.path.join(have, n))
                          and filecmp.cmp(os.path.join(made, n), os.path.join(have, n), shallow=False))]
    if differ:
        print("assets/levels differs from what tools/leveldesign composes: " + " ".join(differ))
        print("run: python3 tools/leveldesign/design.py")
        return 1
    print("%d level sources match tools/leveldesign" % len(names))
    return 0


if __name__ == "__main__":
    sys.exit(main())
