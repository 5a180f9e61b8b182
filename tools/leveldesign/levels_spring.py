"""Spring: farmyard pens and timber towers; big cows, open faces, first monsters.

Every level is composed to its full count (no fence, merlons or woodpiles):
each piece holds something up, holds something down, or is what falls.
"""
from kit_decks import dominoes, perch, stilts  # noqa: F401

G = 340


def spring(v, l):
    v.exact = True
    {1: l1, 2: l2, 3: l3, 4: l4, 5: l5, 6: l6, 7: l7, 8: l8, 9: l9, 10: l10, 11: l11,
     12: l12, 13: l13}[l](v)


def laid(v, outline, x, yb, num, angle):
    """A static stone with an outline, turned and resting its lowest corner on
    yb; returns the top of its box."""
    import math
    from outlines import OUTLINES
    a = math.radians(angle)
    pts = [(px * math.cos(a) - py * math.sin(a), px * math.sin(a) + py * math.cos(a))
           for px, py in OUTLINES[outline][0]]
    low = min(p[1] for p in pts)
    cy = round(yb - low)
    w, h = OUTLINES[outline][1]
    v.wood(w, h, x, cy=cy, static=True, angle=angle, outline=outline, num=num)
    return cy + round(max(p[1] for p in pts))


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
    # that takes the bridge out drops its weight into both pens. The calf in
    # the byre behind wants a throw of her own. The old gate's stone lies
    # before it as a step.
    t = laid(v, 3, 1250, G, 2, 91)
    # the turned slab's top dips a few points at its middle
    v.health(1, 1250, t - 4)
    t1 = v.pen(1460, G, 1)
    t2 = v.pen(1640, G, 1)
    v.wood(300, 20, 1550, t1)
    v.wood(40, 40, 1455, t1 + 20)
    v.wood(40, 80, 1550, t1 + 20, kind=50)
    v.cow(2, 1650, t1 + 20)
    v.health(3, 1595, t1 + 20)
    v.cow(3, 1790, G)
    v.cell(1790, G, 74, 92, solid=True)


def l8(v):
    # A stone bunker: its roof juts out over two cows and the crates walling
    # its mouth. A lob only glances off the stone, so clear the crates first,
    # then throw flat in under the roof.
    for i, (x, y) in enumerate(((650, 520), (780, 680), (930, 600), (1080, 760))):
        v.guai(4 if i % 2 else 1, x, y)
    v.wood(20, 140, 1530, G, static=True)
    v.wood(200, 20, 1440, G + 140, static=True)
    v.cow(1, 1390, G)
    v.cow(3, 1478, G)
    v.column(1322, G, 3, 30, 40)
    v.column(1292, G, 2, 30, 40)
    v.wood(30, 80, 1262, G)
    v.health(4, 1440, G + 160)
    v.pile(1375, G + 160, 3)
    v.pen(1640, G, 2, floors=[(82, 80, ("health", 2), True)], solid=True)
    v.column(1760, G, 4, 30, 40)
    v.column(1232, G, 2, 30, 40)
    v.column(1202, G, 2, 30, 40)
    v.wood(30, 30, 1494, G + 160)
    v.wood(30, 30, 1524, G + 160)


def l9(v):
    # A two-storey pen: the lower floor's posts hold the upper floor, cow and
    # all; take them out and it comes down on the cows below. The calf in
    # the shed behind needs a throw of her own: the recorded win ends with
    # the steering bottle lobbed high and turned down onto the shed.
    for x, y in ((620, 640), (760, 520), (900, 760), (1050, 620)):
        v.guai(5, x, y)
    v.post(1420, G, 120, w=30)
    v.post(1640, G, 120, w=30)
    v.cow(1, 1480, G)
    v.cow(1, 1580, G)
    t = v.wood(280, 20, 1530, G + 120)
    v.post(1430, t, 100, solid=True)
    v.post(1630, t, 100, solid=True)
    v.cow(2, 1500, t)
    v.health(2, 1570, t)
    t = v.wood(260, 20, 1530, t + 100)
    v.wood(30, 30, 1530, t)
    v.pile(1330, G, 10)
    v.cow(3, 1770, G)
    v.cell(1770, G, 74, 92, solid=True)


def l10(v):
    # The door and a cow wait behind a crate pile: a flat throw stops in the
    # crates and a long one flies over, so only a short lob drops in on them.
    v.pile(1370, G, 10)
    v.wood(80, 40, 1480, G, static=True)
    v.wood(40, 90, 1480, G + 40, kind=50)
    v.cow(1, 1570, G)
    v.column(1650, G, 3, 40, 40)
    v.column(1690, G, 3, 40, 40)
    t = v.wood(100, 20, 1670, G + 120)
    v.health(2, 1670, t)
    v.pen(1790, G, 3, floors=[(74, 60, None)])


def l11(v):
    # Two yards parted by the great rock: the near pen falls to flat
    # throws, the far one only to a lob over the rock, so no one throw
    # clears both. First throw flat until the near pen is down, then lob the
    # steering bottle over the rock and steer it down into the far pen.
    v.shaped(1, 1560, G, 1)
    v.health(3, 1535, 492)
    v.pen(1380, G, 1)
    t = v.pen(1760, G, 2, floors=[(82, 60, ("health", 2))])
    v.wood(30, 30, 1682, G)
    v.column(1290, G, 2, 30, 40)
    v.column(1846, G, 4, 30, 30)


def l12(v):
    # A lever on a stone fulcrum: a calf rides its far end in a shed whose
    # near post stands on the lever, out of reach of a flat throw. First
    # throw flat into the upper storey of the pen in front, which comes down
    # on its calf, then throw hard at the lever: it tips, the shed's post
    # goes and the roof comes down on the calf behind.
    t = v.pen(1360, G, 3, floors=[(74, 90, ("health", 2), True)], solid=True)
    v.health(4, 1360, v.wood(40, 40, 1360, t))
    v.wood(40, 40, 1640, G, static=True)
    v.wood(260, 20, 1640, G + 40)
    v.post(1750, G, 40, w=40, solid=True)
    v.cow(3, 1737, G + 60)
    # her shed stands with one post on the lever: tip it and the roof falls
    v.wood(20, 100, 1685, G + 60)
    v.wood(20, 160, 1800, G)
    v.wood(140, 20, 1742, G + 160)
    v.column(1838, G, 2, 30, 40)
    v.column(1475, G, 2, 30, 40)
    v.pile(1222, G, 10)
    v.wood(30, 30, 1640, G + 60)


def l13(v):
    # The spring fort: the two-storey cannon tower in front, its stones
    # crossing every lob, and far behind it a pen on a stone footing that
    # the tower cannot reach when it falls: bring the tower down with a flat
    # throw, then lob past the stones into the pen. The recorded win does
    # just that: a flat plain throw into the tower, a second plain one at
    # what stands of it, then the steering bottle lobbed and turned right
    # over the stones into the pen. (One steered throw that does both at
    # once also wins, for a player who finds it.)
    t = v.pen(1300, G, 2, floors=[(82, 60, ("health", 1), True)], solid=True)
    v.pao(1255, t)
    t0 = laid(v, 22, 1740, G, 1, 90)
    t = v.pen(1740, t0, 1, floors=[(92, 90, ("cow", 3), True)], solid=True)
    v.health(2, 1740, t)
    v.column(1420, G, 4, 30, 40)
    v.column(1590, G, 4, 40, 40)
    v.column(1630, t0, 4, 30, 30)
    v.column(1850 - 15, t0, 2, 30, 30)
    v.pile(1515, G, 6)
