#!/usr/bin/env python3
"""Composes the 52 level sources (assets/levels/M-LL.level) and outlines.txt.

Run from anywhere: python3 tools/leveldesign/design.py. Pieces are laid out
on whole-point positions in level coordinates (play field + (280, 100)); the
ground board's top is at level y 340. Pieces of one size share a frame of the
level's sheet; sizes are even so centres stay whole numbers. The woodpiles
that top every level up to its entry count go on the pad places each recipe
names. Check the result with tools/levelcheck.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import outlines  # noqa: E402
from outlines import OUTLINES, bottom  # noqa: E402

G = 340
SHRINK = 1
ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "assets", "levels")
GROUND = "ban.jpg,1193-319,0,1,-1,0,0"
COW_OUTLINE = {1: 4, 2: 5, 3: 10}
SEASON_WOOD = {1: "wood", 2: "plank", 3: "wood", 4: "ice"}
SEASON_BASE = {1: "stone", 2: "timber", 3: "stone", 4: "stone"}


class Level:
    def __init__(self, m, l):
        self.m, self.l = m, l
        self.items = []  # dicts, in table order
        self.pads = []   # (x, yb, width) places where extra crates may pile
        self.tail = None  # items from here on stay last, after any added crates
        # A level composed to its full count: no fence, merlons or woodpiles
        # are laid on, and the top-up leaves it alone.
        self.exact = False
        self.filler = 0  # pieces the top-up laid on only to reach the count

    # ---- raw pieces ----
    def wood(self, w, h, x, yb=None, cy=None, static=False, angle=0, outline=0, kind=0,
             num=None, mat=None):
        assert w % 2 == 0 and h % 2 == 0, (w, h)
        if mat is None:
            mat = "door" if kind == 50 else (SEASON_BASE[self.m] if static else SEASON_WOOD[self.m])
        y = cy if cy is not None else yb + h // 2
        top = (yb + h) if yb is not None else None
        if outline == 0 and not static:
            # Drawn a point short of its place on every side: Box2D's polygon
            # skin would otherwise push touching pieces apart while the
            # level settles.
            w, h = w - 2 * SHRINK, h - 2 * SHRINK
        self.items.append(dict(t="wood", w=w, h=h, x=x, y=y, static=static, angle=angle,
                               outline=outline, kind=kind, num=num, mat=mat))
        return top

    def shaped(self, outline, x, yb, num, static=True, angle=0, kind=0):
        """A piece with an outline, resting its outline's lowest point on yb."""
        w, h = OUTLINES[outline][1]
        return self.wood(w, h, x, cy=yb - bottom(outline), static=static, angle=angle,
                         outline=outline, num=num, kind=kind)

    def cow(self, t, x, yb, boxed=False):
        o = 0 if boxed else COW_OUTLINE[t]
        y = yb + (58 if boxed else -bottom(o))
        self.items.append(dict(t="raw", s="cow%d.png,%d-%d,0,0,2,0,%d" % (t, x, y, o)))

    def health(self, i, x, yb):
        self.items.append(dict(t="raw", s="part1_health%d.png,%d-%d,0,0,10,0,0" % (i, x, yb + 20)))

    def guai(self, i, x, y, outline=0):
        self.items.append(dict(t="raw", s="guai%d.png,%d-%d,0,1,20,0,%d" % (i, x, y, outline)))

    def pao(self, x, yb):
        """The cannon stands with its base on yb; its base runs from x-20 to x+112."""
        self.items.append(dict(t="raw", s="pao.png,%d-%d,0,0,100,0,30" % (x, yb + 69)))

    def keep_last(self):
        self.tail = len(self.items)

    def pad(self, x, yb, width):
        self.pads.append((x, yb, width))

    # ---- structures ----
    def post(self, x, yb, h, w=20, solid=False):
        """A post of stacked blocks about 40 points high each, or one piece."""
        if solid:
            return self.wood(w, h, x, yb)
        segs = [40] * (h // 40)
        rest = h - 40 * len(segs)
        if rest and segs and rest < 20:
            segs[-1] += rest
        elif rest:
            segs.append(rest)
        for s in segs:
            yb = self.wood(w, s, x, yb)
        return yb

    def beam(self, x, yb, w, h=20):
        return self.wood(w, h, x, yb)

    def cell(self, x, yb, inner, ph, over=10, post_w=20, beam_h=20, solid=False):
        """Two posts and a beam across them: a room `inner` points wide."""
        off = inner // 2 + post_w // 2
        self.post(x - off, yb, ph, post_w, solid)
        self.post(x + off, yb, ph, post_w, solid)
        return self.beam(x, yb + ph, inner + 2 * post_w + 2 * over, beam_h)

    def pen(self, x, yb, cow, floors=(), over=10, solid=False):
        """A cow in a room, with further rooms (inner, height, content) on top."""
        inner = {1: 92, 2: 82, 3: 74}[cow]
        ph = {1: 120, 2: 104, 3: 92}[cow]
        self.cow(cow, x, yb)
        top = self.cell(x, yb, inner, ph, over, post_w=30 if solid else 20, solid=solid)
        for f in floors:
            fi, fh, what = f[:3]
            solid = len(f) > 3 and f[3]
            self.content(what, x, top)
            top = self.cell(x, top, fi, fh, over, post_w=30 if solid else 20, solid=solid)
        return top

    def content(self, what, x, yb):
        if what is None:
            return
        kind, arg = what
        if kind == "cow":
            self.cow(arg, x, yb)
        elif kind == "health":
            self.health(arg, x, yb)
        elif kind == "crate":
            self.wood(arg, arg, x, yb)

    def column(self, x, yb, n, w=30, h=30):
        for _ in range(n):
            yb = self.wood(w, h, x, yb)
        return yb

    def pile(self, x, yb, n, s=30):
        """A pyramid of n crates of side s, centred on x."""
        b = 1
        while b * (b + 1) // 2 < n:
            b += 1
        row = b
        while n > 0:
            k = min(row, n)
            left = x - (k - 1) * (s) // 2
            for i in range(k):
                self.wood(s, s, left + i * (s), yb)
            n -= k
            yb += s
            row -= 1

    def bridge(self, x1, x2, yb, h, deck=20, pw=40, rail=True, block=40):
        """Two pillars of stacked blocks, a deck across them and a hand rail."""
        blocks = h // block
        for x in (x1, x2):
            t = yb
            for _ in range(blocks):
                t = self.wood(pw, block, x, t)
        top = yb + blocks * block
        top = self.wood(x2 - x1 + pw + 20, deck, (x1 + x2) // 2, top)
        if rail:
            self.wood(10, 30, x1, top)
            self.wood(10, 30, x2, top)
        return top

    def wall(self, x, yb, n, w=20, h=60):
        return self.column(x, yb, n, w, h)

    # ---- output ----
    def frames(self):
        two = self.m > 1 and not (self.m == 2 and self.l == 1)
        woods = [it for it in self.items if it["t"] == "wood"]
        fixed = {it["num"] for it in woods if it["num"] is not None}
        # Distinct looks share a frame; split shared ones when the fixed numbers
        # leave gaps, so the sheet numbers run 1..N without holes.
        groups = {}
        order = []
        for it in woods:
            if it["num"] is not None:
                continue
            key = (it["w"], it["h"], it["outline"], it["mat"])
            if key not in groups:
                groups[key] = []
                order.append(key)
            groups[key].append(it)
        buckets = [groups[k] for k in order]
        top = max(fixed) if fixed else 0
        while len(buckets) + len(fixed) < top:
            big = max(buckets, key=len)
            if len(big) < 2:
                raise SystemExit("level %d-%d: too few pieces for frame %d" % (self.m, self.l, top))
            buckets.append([big.pop()])
        free = (n for n in range(1, 100) if n not in fixed)
        for b in buckets:
            n = next(free)
            for it in b:
                it["num"] = n
        out = {}
        for it in woods:
            name = ("wood%d_%d_%02d.png" if two else "wood%d_%d_%d.png") % (self.m, self.l, it["num"])
            it["name"] = name
            frame = (it["w"], it["h"], it["outline"], it["mat"])
            assert out.get(name, frame) == frame, name
            out[name] = frame
        return out

    def text(self):
        frames = self.frames()
        lines = ["# level %d-%d" % (self.m, self.l)]
        for name in sorted(frames, key=lambda n: int(n.split("_")[2].split(".")[0])):
            w, h, o, mat = frames[name]
            lines.append("frame %s %d %d %d %s" % (name, w, h, o, mat))
        lines.append(GROUND)
        for it in self.items:
            if it["t"] == "raw":
                lines.append(it["s"])
            else:
                lines.append("%s,%d-%d,0,%d,%d,%d,%d" % (it["name"], it["x"], it["y"],
                                                        1 if it["static"] else 0, it["kind"],
                                                        it["angle"], it["outline"]))
        return "\n".join(lines) + "\n"

    def boxes(self):
        """Bounding boxes (x0, y0, x1, y1) of the solid part of every piece."""
        import math
        out = []
        for it in self.items:
            if it["t"] == "wood":
                if it["outline"]:
                    pts = OUTLINES[it["outline"]][0]
                else:
                    w, h = it["w"] / 2, it["h"] / 2
                    pts = [(-w, -h), (w, -h), (w, h), (-w, h)]
                x, y, a = it["x"], it["y"], math.radians(it["angle"])
                tag = it.get("name", "wood")
            else:
                f = it["s"].split(",")
                name = f[0]
                if name.startswith("guai"):
                    continue
                x, y = map(int, f[1].split("-"))
                o = int(f[6])
                if o:
                    pts = OUTLINES[o][0]
                else:
                    pts = [(-20, -20), (20, -20), (20, 20), (-20, 20)] if "health" in name else \
                        [(-39, -58), (39, -58), (39, 58), (-39, 58)]
                a = 0
                tag = name
            rp = [(x + px * math.cos(a) - py * math.sin(a), y + px * math.sin(a) + py * math.cos(a))
                  for px, py in pts]
            out.append((tag, min(p[0] for p in rp), min(p[1] for p in rp),
                        max(p[0] for p in rp), max(p[1] for p in rp), it))
        return out

    def overlaps(self):
        bs = self.boxes()
        bad = []
        for i in range(len(bs)):
            a = bs[i]
            if a[2] < G - 0.5:
                bad.append((a[0], "below ground"))
            for j in range(i + 1, len(bs)):
                b = bs[j]
                if a[5].get("angle") or b[5].get("angle"):
                    continue
                # The rock's top slopes below its box, so what rests on it
                # overlaps the box; levelcheck measures the real outlines.
                if a[5].get("outline") == 1 or b[5].get("outline") == 1:
                    continue
                ox = min(a[3], b[3]) - max(a[1], b[1])
                oy = min(a[4], b[4]) - max(a[2], b[2])
                if ox > 0.5 and oy > 0.5:
                    bad.append((a[0], [round(t) for t in a[1:5]], b[0], [round(t) for t in b[1:5]]))
        return bad

    def count(self):
        return 1 + len(self.items)

    # ---- finishing touches, laid on after the recipe ----
    def _solid_boxes(self):
        return [b for b in self.boxes() if not b[0].startswith("guai")]

    def _free(self, x0, y0, x1, y1):
        for b in self._solid_boxes():
            if min(x1, b[3]) - max(x0, b[1]) > 0.5 and min(y1, b[4]) - max(y0, b[2]) > 0.5:
                return False
        return y0 >= G - 0.5

    def _insert(self, build):
        """Runs build() so that its pieces land before the kept-last tail."""
        tail = self.items[self.tail:] if self.tail is not None else []
        if self.tail is not None:
            del self.items[self.tail:]
        build()
        if self.tail is not None:
            self.tail = len(self.items)
        self.items.extend(tail)

    def fence(self, budget):
        """A picket fence in front of the structure: a low throw hits it first."""
        left = int(min(b[1] for b in self._solid_boxes() if b[2] < G + 200))
        for px, pyb, pw in self.pads:
            if pyb <= G + 1:
                left = min(left, px - max(30, pw) // 2 - 2)
        right = left - 18
        n = min(budget - 1, (right - 1190) // 28)
        if n < 3:
            return 0
        x0 = right - 28 * (n - 1) - 7
        if not self._free(x0 - 8, G, right + 8, G + 56):
            return 0

        def build():
            for i in range(n):
                self.wood(14, 40, x0 + 28 * i, G)
            self.wood(28 * (n - 1) + 24, 12, x0 + 14 * (n - 1), G + 40)
        self._insert(build)
        self.filler += n + 1
        return n + 1

    def battlements(self, budget):
        """Merlons on the ends of every bare roof beam."""
        added = 0
        beams = [it for it in self.items if it["t"] == "wood" and not it["static"] and
                 it["outline"] == 0 and it["w"] >= 100 and it["h"] <= 24 and it["kind"] == 0]
        for it in beams:
            if added + 2 > budget:
                break
            top = it["y"] + (it["h"] + 2 * SHRINK) // 2
            x0 = it["x"] - (it["w"] + 2 * SHRINK) // 2
            x1 = it["x"] + (it["w"] + 2 * SHRINK) // 2
            if not self._free(x0, top, x1, top + 60):
                continue
            if any(x0 <= px <= x1 and abs(pyb - top) <= 2 for px, pyb, _ in self.pads):
                continue

            def build(x0=x0, x1=x1, top=top):
                self.wood(20, 20, x0 + 12, top)
                self.wood(20, 20, x1 - 12, top)
            self._insert(build)
            added += 2
        self.filler += added
        return added

    def capacity(self):
        return min(48 - self.count(), sum(self._pad_cap(p) for p in self.pads))

    @staticmethod
    def _pad_cap(pad):
        # Up in the structure a woodpile stays two rows high; on the ground five.
        _, yb, w = pad
        return (5 if yb <= G + 1 else 2) * max(1, w // 30)

    def fill(self, n):
        """Adds n crates on the pad places, spread evenly."""
        if n <= 0:
            return
        self.filler += n
        tail = self.items[self.tail:] if self.tail is not None else []
        if self.tail is not None:
            del self.items[self.tail:]
        assert self.pads, "level %d-%d has no pad" % (self.m, self.l)
        caps = [self._pad_cap(p) for p in self.pads]
        share = [0] * len(self.pads)
        left = n
        while left > 0:
            for i in range(len(share)):
                if left and share[i] < caps[i]:
                    share[i] += 1
                    left -= 1
            assert left == 0 or any(share[i] < caps[i] for i in range(len(share))), \
                ("pads full", self.m, self.l)
        for (x, yb, width), k in zip(self.pads, share):
            if k == 0:
                continue
            s = 30
            per_row = max(1, width // s)
            # a woodpile: full rows of crates, the last row centred
            rows = 0
            while k > 0:
                m = min(per_row, k)
                left = x - (m - 1) * (s) // 2
                for i in range(m):
                    self.wood(s, s, left + i * (s), yb)
                k -= m
                yb += s
                rows += 1
            assert rows <= 6, ("woodpile too tall", self.m, self.l, x)
        self.items.extend(tail)


from levels_spring import spring  # noqa: E402
from levels_summer import summer  # noqa: E402
from levels_autumn import autumn  # noqa: E402
from levels_winter import winter  # noqa: E402

FIXED_COUNTS = {(1, 1): 35, (2, 1): 34, (4, 13): 36}
# Levels whose structures do not stand still with fences and merlons added
# (found with tools/levelcheck); they keep their plain recipe.
PLAIN = set()
TOTAL = 1666
MISSION_TOTAL = {1: 422, 2: 373, 3: 443, 4: 428}
assert sum(MISSION_TOTAL.values()) == TOTAL


def write_if_changed(path, text):
    """Leaves an unchanged file alone, so the build does not redraw its sheet."""
    if os.path.exists(path):
        with open(path) as f:
            if f.read() == text:
                return
    with open(path, "w") as f:
        f.write(text)


def build():
    levels = []
    for m, fn in ((1, spring), (2, summer), (3, autumn), (4, winter)):
        for l in range(1, 14):
            lv = Level(m, l)
            fn(lv, l)
            room = FIXED_COUNTS.get((m, l), 44) - lv.count()
            if (m, l) in PLAIN or lv.exact:
                room = 0
            if m <= 2 and room > 0:
                room -= lv.fence(room)
            room -= lv.battlements(room)
            levels.append(lv)
    return levels


def main():
    levels = build()
    natural = sum(lv.count() for lv in levels)
    for lv in levels:
        want = FIXED_COUNTS.get((lv.m, lv.l))
        if want is not None:
            assert lv.count() == want if lv.exact else lv.count() <= want, (lv.m, lv.l, lv.count())
            lv.fill(want - lv.count())
    # Each mission keeps its own share of the entries, so reworking one
    # mission's levels never moves crates in another's.
    for m, budget in MISSION_TOTAL.items():
        mine = [lv for lv in levels if lv.m == m]
        rest = [lv for lv in mine if (lv.m, lv.l) not in FIXED_COUNTS and not lv.exact]
        extra = budget - sum(lv.count() for lv in mine)
        if extra < 0:
            raise SystemExit("mission %d: too many entries: %d over" % (m, -extra))
        # later levels of a mission take more of the extra crates
        add = {id(lv): 0 for lv in rest}
        caps = {id(lv): lv.capacity() for lv in rest}
        while extra > 0:
            moved = False
            for lv in sorted(rest, key=lambda v: (add[id(v)] / v.l, v.l)):
                if extra and add[id(lv)] < caps[id(lv)]:
                    add[id(lv)] += 1
                    extra -= 1
                    moved = True
                    break
            if not moved:
                raise SystemExit("mission %d: no room for %d more entries" % (m, extra))
        for lv in rest:
            lv.fill(add[id(lv)])
    assert sum(lv.count() for lv in levels) == TOTAL
    clash = False
    for lv in levels:
        lv.frames()
        for b in lv.overlaps():
            print("%d-%02d overlap: %s" % (lv.m, lv.l, b))
            clash = True
    os.makedirs(OUT, exist_ok=True)
    write_if_changed(os.path.join(OUT, "outlines.txt"), outlines.text())
    for lv in levels:
        assert 16 <= lv.count() <= 48, (lv.m, lv.l, lv.count())
        write_if_changed(os.path.join(OUT, "%d-%02d.level" % (lv.m, lv.l)), lv.text())
    print("natural %d, written %d entries" % (natural, TOTAL))
    for lv in levels:
        print("%d-%02d %d%s" % (lv.m, lv.l, lv.count(), " (%d top-up)" % lv.filler if lv.filler else ""))
    for m in range(1, 5):
        ms = [lv for lv in levels if lv.m == m]
        n, f = sum(lv.count() for lv in ms), sum(lv.filler for lv in ms)
        print("mission %d: %d entries, %d top-up (%.1f %%)" % (m, n, f, 100.0 * f / n))


if __name__ == "__main__":
    main()
