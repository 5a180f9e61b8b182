"""Builders of the deck missions (spring and summer): decks on stacked legs
rows of upright blocks, and a cow up on a column.

A change here moves the pieces of every level that calls it, in both
missions: re-record those levels' solutions (tools/solve) afterwards.
"""
G = 340


def stilts(v, x, yb, h, span, deck=None, w=20):
    """A deck on two legs of stacked blocks, `span` apart; returns the deck's top."""
    v.post(x - span // 2, yb, h, w)
    v.post(x + span // 2, yb, h, w)
    return v.wood(deck or span + w + 40, 20, x, yb + h)


def dominoes(v, x0, n, step=40, w=20, h=80, yb=G):
    """Upright blocks close enough that each one falling knocks on the next."""
    for i in range(n):
        v.wood(w, h, x0 + i * step, yb)


def perch(v, x, cow, h=120):
    """A cow up on a column at the back: a lob brings her down, and no throw
    that flies low through the front can also reach her."""
    t = v.column(x, G, h // 40, 40, 40)
    t = v.wood(60, 20, x, t)
    v.cow(cow, x, t)
