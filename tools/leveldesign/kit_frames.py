"""Builders of the frame missions (autumn and winter): posts of blocks, walls,
decks on thin legs, pens under lintels, towers and dominoes, all laid by hand.

A change here moves the pieces of every level that calls it, in both
missions: re-record those levels' solutions (tools/solve) afterwards.
"""
from outlines import OUTLINES


def hand_built(v):
    # No finishing merlons: a level of these missions is complete as drawn.
    v.battlements = lambda budget: 0


def rock(v, o, x, yb, num, static=True):
    """An outlined piece resting on yb; returns the height of its top."""
    pts = OUTLINES[o][0]
    v.shaped(o, x, yb, num, static=static)
    return yb + max(y for _, y in pts) - min(y for _, y in pts)


def post(v, x, yb, w, h, seg=1, mat=None):
    """A post of `seg` blocks of equal height (the last takes the rest)."""
    each = h // seg // 2 * 2
    for i in range(seg):
        yb = v.wood(w, each if i < seg - 1 else h - each * (seg - 1), x, yb, mat=mat)
    return yb


def wall(v, x, yb, cols, rows, bw=20, bh=40, mat=None):
    """Blocks in `cols` columns side by side, `rows` high, centred on x."""
    x0 = x - (cols - 1) * bw // 2
    for c in range(cols):
        post(v, x0 + c * bw, yb, bw, rows * bh, rows, mat)
    return yb + rows * bh


def stilts(v, x, yb, cow, h, span=None, leg=12, deck=16, seg=1):
    """A cow on a deck carried by two thin legs: a leg knocked away drops it."""
    half = (span or {1: 70, 2: 62, 3: 56}[cow]) // 2
    post(v, x - half, yb, leg, h, seg)
    post(v, x + half, yb, leg, h, seg)
    top = v.wood(2 * half + leg + 8, deck, x, yb + h)
    v.cow(cow, x, top)
    return top


def frame(v, x, yb, cow, h=None, pw=20, lintel=20, over=10, seg=1, mat=None):
    """A cow between two posts of `seg` blocks under a lintel."""
    inner = {1: 84, 2: 74, 3: 68}[cow]
    h = h or {1: 120, 2: 104, 3: 92}[cow]
    off = inner // 2 + pw // 2
    v.cow(cow, x, yb)
    post(v, x - off, yb, pw, h, seg, mat)
    post(v, x + off, yb, pw, h, seg, mat)
    return v.wood(inner + 2 * pw + 2 * over, lintel, x, yb + h, mat=mat)


def tower(v, x, yb, sizes, mat=None):
    """Blocks stacked on one another, (w, h) from the bottom up."""
    for w, h in sizes:
        yb = v.wood(w, h, x, yb, mat=mat)
    return yb


def dominoes(v, x0, yb, n, step, w=14, h=80, mat=None):
    """Planks on end in a row: the first one pushed takes the rest down."""
    for i in range(n):
        v.wood(w, h, x0 + i * step, yb, mat=mat)
    return yb + h
