#!/usr/bin/env python3
"""Lays out the browser site: the staged data split into packs, every file
that may change named by its content, and the page and service worker told
the names.

The home screen and the menus need only the start pack, fetched before the
game starts; each mission's backgrounds, level sheets and bonus boards come
in a pack of their own after the first frame (or at once when the mission is
opened), and the music last. A file named NAME.HASH.EXT never changes, so a
host may keep it for a year; index.html, sw.js and the web app manifest keep
their names and are revalidated.

Usage: site.py GAME_BUILD_DIR STAGE_DIR PAGE_DIR OUT_DIR
  STAGE_DIR/pack: the files the game reads under /assets; STAGE_DIR/site:
  files beside the page, outside the packs (the whole fonts).
"""
import base64
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys

MISSIONS = list(range(1, 5))
# Order of the background fetch: what every level needs, the missions in the
# order they are played, the sharper pictures of the menus, then the music
# (looked for only once the pictures are in).
ORDER = (["play", "mission1", "help"] + [f"mission{m}" for m in MISSIONS[1:]] + ["sharp", "music"]
         + [f"music{m}" for m in MISSIONS])
# Pictures only a level and its overlays show (the game screen, pause,
# results, bonus boards, tool exchange in a level).
PLAY = re.compile(r"(baby_body|ban|bao|bottle\d?|btn_fail_replay|btn_pic|btn_stop|btn_stop_(help|link\d|menu|restart|sound2?)"
                  r"|cow\d|cow_win|hands?|hand\d+s?|hide_p\d|highscore|jiang\d|pao|pao\d?s|pao_stone|point|score"
                  r"|score_plate|tool_big\d|tool_plate(_down)?|winHide_bg2?|win_(cross|mission)_(bg|weibo)|wp\d"
                  r"|fail_bg|guai\d+|part1_health\d)(@2x)?\.(png|jpg|plist)$")


def pack_of(path):
    """The pack a staged file goes into ('start' for what the menus need)."""
    name = os.path.basename(path)
    # A new player opens the first mission only; the others' cards (and the
    # final one) come with their missions.
    m = re.match(r"mission_pass(\d)\.jpg$", name)
    if m and m.group(1) != "1":
        return f"mission{min(int(m.group(1)), 4)}"
    if path.startswith("solutions/"):
        m = re.match(r"(\d)-\d+\.txt$", name)
        return f"mission{m.group(1)}" if m else "start"
    if name in ("start.mp3", "success.mp3", "fail.mp3"):
        return "music"
    m = re.match(r"(?:mission|pass)(\d)\.mp3$", name)
    if m:
        return f"music{m.group(1)}"
    for pattern in (r"mission(\d)_(?:bg|sky)\.", r"wood(\d)_\d+(?:@2x)?\.(?:png|plist)$",
                    r"hide_cross(?:_bg|_front|_guai)?(\d)_", r"fail_bg(\d)\."):
        m = re.match(pattern, name)
        if m:
            return f"mission{m.group(1)}"
    if PLAY.match(name):
        return "play"
    if re.match(r"help\d\.jpg$|tool_help\.png$", name):
        return "help"
    # The menus draw these where the screen is dense, and their plain
    # pictures until they come.
    if "@2x." in name:
        return "sharp"
    return "start"


def without_names(wasm):
    """The wasm less its function-name section (a sixth of it), which the
    link keeps with a source map; the map still names our own lines."""
    def leb(i):
        value, shift = 0, 0
        while True:
            b = wasm[i]
            i += 1
            value |= (b & 0x7F) << shift
            shift += 7
            if b < 0x80:
                return value, i
    out, i = bytearray(wasm[:8]), 8
    while i < len(wasm):
        start = i
        kind = wasm[i]
        size, body = leb(i + 1)
        end = body + size
        name = b""
        if kind == 0:
            length, at = leb(body)
            name = wasm[at:at + length]
        if name != b"name":
            out += wasm[start:end]
        i = end
    return bytes(out)


def digest(data):
    return hashlib.sha256(data).hexdigest()


def hashed_name(name, data):
    base, ext = os.path.splitext(name)
    return f"{base}.{digest(data)[:12]}{ext}"


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__.split("\n\n")[-1])
    game, stage, page, out = (os.path.abspath(a) for a in sys.argv[1:])
    nxt = out + ".next"
    shutil.rmtree(nxt, ignore_errors=True)
    os.makedirs(nxt)
    written = {}  # site name -> bytes, of the files the service worker precaches

    def put(name, data, precache=True):
        with open(os.path.join(nxt, name), "wb") as f:
            f.write(data)
        if precache:
            written[name] = data
        return name

    def put_hashed(name, data, precache=True):
        return put(hashed_name(name, data), data, precache)

    # The packs: a pack is its files one after the other; the page gets the
    # list of names and sizes.
    files = {}
    pack_root = os.path.join(stage, "pack")
    for root, _, names in os.walk(pack_root):
        for n in sorted(names):
            rel = os.path.relpath(os.path.join(root, n), pack_root)
            files.setdefault(pack_of(rel), []).append(rel)
    packs = {}
    for name in ["start"] + ORDER:
        entries = []
        blob = bytearray()
        for rel in sorted(files.get(name, [])):
            with open(os.path.join(pack_root, rel), "rb") as f:
                data = f.read()
            entries.append([rel, len(data)])
            blob += data
        if not entries:
            continue
        url = put_hashed(f"{name}.pack", bytes(blob), precache=name == "start")
        packs[name] = {"url": url, "bytes": len(blob), "files": entries}

    wasm = put_hashed("dunvel.wasm", without_names(open(os.path.join(game, "dunvel.wasm"), "rb").read()))
    script = put_hashed("dunvel.js", open(os.path.join(game, "dunvel.js"), "rb").read())
    source_map = os.path.join(game, "dunvel.wasm.map")
    if os.path.exists(source_map):
        # Asked for only by a debugger, under the name the wasm gives it.
        shutil.copy(source_map, os.path.join(nxt, "dunvel.wasm.map"))

    icon_svg = open(os.path.join(page, "icon.svg"), "rb").read()
    icons = {"icon.svg": put_hashed("icon.svg", icon_svg)}
    for size in (192, 512):
        png = subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), os.path.join(page, "icon.svg")],
                             check=True, capture_output=True).stdout
        icons[f"icon-{size}.png"] = put_hashed(f"icon-{size}.png", png)
    manifest = open(os.path.join(page, "manifest.webmanifest"), encoding="utf-8").read()
    for plain, named in icons.items():
        manifest = manifest.replace(f'"{plain}"', f'"{named}"')
    put("manifest.webmanifest", manifest.encode())

    # Files beside the page (the whole fonts) are fetched when needed and
    # kept by the worker once fetched.
    extra = os.path.join(stage, "site")
    if os.path.isdir(extra):
        shutil.copytree(extra, nxt, dirs_exist_ok=True)

    # The notice beside the page, the host's to rewrite (index.html's NOTICE).
    shutil.copy(os.path.join(page, "notice.txt"), os.path.join(nxt, "notice.txt"))

    site = {"wasm": wasm, "packs": packs, "order": ORDER}
    html = open(os.path.join(page, "index.html"), encoding="utf-8").read()
    # The loading screen's picture comes with the page: the big files the
    # page asks for at once would hold it back.
    icon_data = "data:image/svg+xml;base64," + base64.b64encode(icon_svg).decode()
    for key, value in {"@SCRIPT@": script, "@WASM@": wasm, "@START@": packs["start"]["url"],
                       "@ICON_DATA@": icon_data, "@ICON@": icons["icon.svg"],
                       "@SITE@": json.dumps(site, separators=(",", ":"))}.items():
        if key not in html:
            sys.exit(f"site.py: index.html has no {key}")
        html = html.replace(key, value)
    put("index.html", html.encode())

    version = digest(b"".join(digest(written[n]).encode() for n in sorted(written)))[:16]
    # The worker checks each file it takes from the browser's cache against
    # these digests: what the page has just fetched is used, anything else
    # (an older copy) is fetched again.
    precache = {n: digest(written[n]) for n in sorted(written)}
    later = [p["url"] for n, p in packs.items() if n != "start"]
    worker = open(os.path.join(page, "sw.js"), encoding="utf-8").read()
    worker = (worker.replace("@VERSION@", version).replace("@PRECACHE@", json.dumps(precache, indent=1))
              .replace("@LATER@", json.dumps(later)))
    put("sw.js", worker.encode(), precache=False)

    shutil.rmtree(out, ignore_errors=True)
    os.rename(nxt, out)
    start = packs["start"]["bytes"]
    print(f"-- site in {out} (version {version}; start pack {start} bytes, "
          + ", ".join(f"{n} {p['bytes']}" for n, p in packs.items() if n != "start") + ")")


if __name__ == "__main__":
    main()
