"""Spring: farmyard pens and timber towers; big cows, open faces, first monsters.

Every level is composed to its full count (no fence, merlons or woodpiles):
each piece holds something up, holds something down, or is what falls.
"""
G = 340


def spring(v, l):
    v.exact = True
    {1: l1, 2: l2, 3: l3, 4: l4, 5: l5, 6: l6, 7: l7, 8: l8, 9: l9, 10: l10, 11: l11,
     12: l12, 13: l13}[l](v)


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


def l1(v):
    # Pens on stilts: a hit anywhere on a leg brings its cow down.
    t = stilts(v, 1340, G, 160, 80, deck=140)
    v.pen(1340, t, 1)
    t = stilts(v, 1510, G, 120, 80, deck=140)
    v.pen(1510, t, 1, solid=True)
    v.cell(1680, G, 40, 60)
    v.health(1, 1680, 420)


def l2(v):
    # Cows on crate towers: hit a tower high and it comes down, cow and all,
    # the near one across the pen between them.
    v.column(1420, G, 6, 40, 40)
    v.column(1460, G, 6, 40, 40)
    t = v.wood(100, 20, 1440, G + 240)
    v.cow(2, 1440, t)
    v.pen(1570, G, 1)
    v.column(1700, G, 4, 40, 40)
    v.cow(3, 1700, G + 160)


def l3(v):
    # The front pen falls to any straight throw; the back pen hides in the
    # rock's lee under a second storey, so it wants a lob or the front pen
    # thrown against it. The monsters are the tool bottle's prize.
    for x, y in ((700, 520), (820, 650), (950, 560), (1070, 700)):
        v.guai(1, x, y)
    v.shaped(1, 1713, G, 6)
    v.cell(1420, G, 92, 120)
    v.cow(1, 1420, G, boxed=True)
    t = v.cell(1575, G, 92, 120)
    v.cow(1, 1575, G, boxed=True)
    v.cell(1575, t, 92, 80)
    v.health(3, 1700, 493)


def l4(v):
    # A loaded roof whose far end rests on one thin prop beside the cow:
    # knock the prop out and the load comes down on her. The door rides the
    # roof's near end.
    top = v.post(1440, G, 200, w=40)
    v.post(1590, G, 200)
    v.wood(240, 20, 1480, top)
    v.wood(60, 40, 1390, top + 20, kind=50)
    v.wood(40, 40, 1560, top + 20)
    v.cow(1, 1530, G)
    t = v.pen(1690, G, 1, floors=[(92, 100, ("cow", 2))])
    v.health(2, 1690, t)


def l5(v):
    # A cow on a stone plinth: knock her off the edge and the drop frees her;
    # the pen behind takes what falls.
    for x, y in ((640, 600), (780, 480), (900, 720), (1040, 560)):
        v.guai(2, x, y)
    t = v.wood(100, 160, 1420, G, static=True)
    v.cow(2, 1420, t)
    v.wall(1330, G, 2, 20, 60)
    t = v.pen(1600, G, 1, floors=[(92, 80, ("health", 2))])
    v.column(1700, G, 4, 30, 40)
    t = v.wood(60, 20, 1700, G + 160)
    v.health(4, 1700, t)
    v.cow(3, 1760, G)


def l6(v):
    # A domino run: the first block knocks the row over, the last pushes the
    # cow off the ledge. The pen behind needs a throw of its own.
    for x, y in ((620, 700), (760, 560), (900, 640), (1060, 480)):
        v.guai(3, x, y)
    dominoes(v, 1276, 3, step=36, w=20, h=140)
    v.shaped(2, 1440, G, 12)
    v.cow(1, 1418, G + 60)
    v.column(1470, G + 60, 3, 20, 40)
    v.pen(1620, G, 1, floors=[(92, 80, ("health", 3))])
    perch(v, 1770, 3)


def l7(v):
    # A gatehouse: the door stands on the bridge between two towers; a throw
    # that takes the bridge out drops its weight into both pens. Behind a
    # stone wall a cow waits on a column that only a lob over it reaches.
    v.health(1, 1330, G)
    t1 = v.pen(1460, G, 1)
    t2 = v.pen(1640, G, 1)
    v.wood(300, 20, 1550, t1)
    v.wood(40, 80, 1550, t1 + 20, kind=50)
    v.cow(2, 1650, t1 + 20)
    v.health(3, 1595, t1 + 20)
    v.shaped(3, 1738, G, 2)
    perch(v, 1805, 3)


def l8(v):
    # A cow in a bunker walled in front by crates: clear the crates first,
    # then throw flat into it. A stone wall stands between the bunker and
    # the pen at the back, which falls only to a lob over it.
    for i, (x, y) in enumerate(((650, 520), (780, 680), (930, 600), (1080, 760))):
        v.guai(4 if i % 2 else 1, x, y)
    v.post(1350, G, 120, 20)
    v.post(1500, G, 120, 20)
    v.wood(180, 20, 1425, G + 120)
    v.wood(20, 240, 1538, G, static=True)
    v.cow(1, 1425, G)
    v.column(1320, G, 4, 30, 40)
    v.wood(30, 80, 1290, G)
    t = v.pen(1640, G, 1, floors=[(92, 120, ("cow", 2), True)])
    v.health(4, 1640, t)
    perch(v, 1790, 3)


def l9(v):
    # A stone wall parts the yard: the front pen falls to a flat throw, the
    # pen behind the wall only to a lob, and the cannon riding it sends its
    # stones across the lob's line.
    for x, y in ((620, 640), (760, 520), (900, 760), (1050, 620)):
        v.guai(5, x, y)
    v.wood(40, 300, 1500, G, static=True)
    v.pen(1370, G, 1, floors=[(92, 80, None)])
    t = v.pen(1650, G, 1, floors=[(92, 60, ("health", 1), True)], solid=True)
    v.pao(1605, t)
    perch(v, 1790, 3, h=160)


def l10(v):
    # The door sits low on a block behind a crate pile: only a short lob
    # finds it. The cannon rides a two-storey fort that must fall to free its
    # cows, and a stone wall parts the fort from the pens behind, which only
    # lobs over it reach.
    v.wood(80, 40, 1310, G)
    v.wood(40, 90, 1310, G + 40, kind=50)
    v.wood(20, 260, 1578, G, static=True)
    t = v.pen(1480, G, 1, floors=[(92, 100, ("cow", 2), True)], solid=True)
    v.pao(1435, t)
    v.pen(1660, G, 2, floors=[(82, 60, None)])
    v.health(2, 1660, G + 124)
    perch(v, 1790, 3)
    v.wood(40, 80, 1250, G)


def l11(v):
    # Two yards parted by the great rock: the near pen falls to a flat
    # throw, the far one only to a lob over the rock, so no one throw
    # clears both.
    v.shaped(1, 1560, G, 1)
    v.health(3, 1535, 492)
    v.pen(1380, G, 1, floors=[(92, 100, None)])
    t = v.pen(1760, G, 2, floors=[(82, 60, ("health", 2))])


def l12(v):
    # A stone pillar splits the yard: the cannon tower on one side, the
    # loaded pen on the other and a cow perched at the back, so no one throw
    # reaches all three cows.
    v.wood(20, 220, 1556, G, static=True)
    t = v.pen(1460, G, 1, floors=[(92, 100, ("crate", 40), True)], solid=True)
    v.pao(1415, t)
    t = v.pen(1653, G, 1, floors=[(92, 80, ("health", 4), True)], solid=True)
    v.column(1653, t, 2, 40, 40)
    v.wall(1340, G, 2, 30, 40)
    v.wall(1310, G, 2, 30, 40)
    perch(v, 1790, 3, h=240)


def l13(v):
    # The spring fort, split by a stone wall taller than any flat throw: the
    # cannon tower in the front yard falls to a throw straight in, the pen
    # and the perched cow behind the wall only to lobs over it, and the
    # cannon's stones cross the lob's rising line.
    v.shaped(22, 1560, G, 1)
    t = v.pen(1420, G, 2, floors=[(82, 90, ("health", 1), True), (82, 60, None, True)],
              solid=True)
    v.pao(1375, t)
    v.wall(1300, G, 5, 30, 40)
    t2 = v.pen(1680, G, 1, floors=[(92, 100, ("health", 2))], solid=True)
    v.column(1680, t2, 2, 40, 40)
    perch(v, 1800, 3, h=200)
