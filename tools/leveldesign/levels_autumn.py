"""Autumn: wooden frames on stone footings; the split bottle's mission.

Every piece is placed by hand with a part in its level's puzzle, so autumn
and winter take neither merlons nor woodpiles (see `hand_built`).
"""
from kit_frames import hand_built, rock, post, wall, stilts, frame, tower, dominoes  # noqa: F401
from outlines import OUTLINES  # noqa: F401

G = 340


def autumn(v, l):
    hand_built(v)
    {1: l1, 2: l2, 3: l3, 4: l4, 5: l5, 6: l6, 7: l7, 8: l8, 9: l9, 10: l10, 11: l11,
     12: l12, 13: l13}[l](v)


# ---- the levels ----

def l1(v):
    # Four cows on stands of their own: any stand hit comes down, and a
    # stand falling takes its neighbour with it. The rock takes flat throws.
    rock(v, 13, 1220, G, 2)
    for x, h, seg in ((1300, 40, 1), (1520, 60, 2)):
        t = post(v, x, G, 24, h, seg)
        t = v.wood(60, 14, x, t)
        v.cow(3, x, t)
    stilts(v, 1410, G, 3, 130, span=50, leg=14, seg=3)
    stilts(v, 1635, G, 3, 170, span=50, leg=14, seg=4)


def l2(v):
    # A stone ramp before the pen: a low throw skids up it and strikes the
    # pen's foot, and the gable on its roof comes down on the cow.
    rock(v, 14, 1330, G, 9)
    t = frame(v, 1440, G, 1, h=120, pw=14, lintel=16, seg=3)
    v.wood(60, 60, 1440, cy=t, outline=15, angle=-45, num=12)
    v.wood(20, 20, 1384, t)
    v.wood(20, 20, 1496, t)
    t = frame(v, 1590, G, 3, h=92, pw=14, lintel=16, seg=2)
    v.cow(3, 1590, t)
    t = frame(v, 1730, G, 2, h=104, pw=16, lintel=16, seg=3)
    v.health(1, 1730, t)
    v.wood(30, 30, 1682, t)
    v.wood(30, 30, 1778, t)

def l3(v):
    # A heavy block waits on a ledge at the top of a stone chute: knock it
    # off and it tumbles down the slope into the pens.
    for i, (x, y) in enumerate(((640, 700), (780, 540), (930, 660), (1080, 500))):
        v.guai(11 - i, x, y)
    t = tower(v, 1290, G, [(60, 76), (60, 74)])
    t = v.wood(54, 54, 1290, t)
    v.wood(36, 36, 1290, t)
    # The chute's top runs from just past the ledge down to a hand above the
    # ground; its centre lies half its thickness below that line.
    v.wood(238, 16, 1424, cy=G + 75, static=True, angle=-35)
    t = frame(v, 1582, G, 3, h=92, pw=20, lintel=16, seg=2)
    v.health(2, 1582, t)
    v.wood(20, 20, 1530, t)
    v.wood(20, 20, 1634, t)
    t = frame(v, 1715, G, 2, h=104, pw=20, lintel=16, seg=2)
    v.cow(3, 1715, t)
    v.wood(20, 20, 1658, t)
    v.wood(20, 20, 1772, t)
    v.cow(3, 1805, G)
    v.wood(16, 30, 1846, G)


def l4(v):
    # A stone mound hides the ground floors: lob over it to the cow upstairs.
    # The door stands in the dip behind the mound, where only a short steep
    # throw lands.
    rock(v, 14, 1330, G, 9)
    rock(v, 16, 1420, G, 8)
    v.wood(40, 80, 1490, G, kind=50)
    v.health(4, 1600, G)
    post(v, 1553, G, 20, 104, 3)
    post(v, 1647, G, 20, 104, 3)
    t = v.wood(134, 16, 1600, G + 104)
    v.cow(2, 1600, t)
    post(v, 1553, t, 20, 104, 1)
    post(v, 1647, t, 20, 104, 1)
    v.wood(134, 16, 1600, t + 104)
    # A wall parts the two pens: each wants its own lob.
    wall(v, 1677, G, 1, 7, 20, 30)
    # The back pen's cow lives upstairs, over an empty room.
    post(v, 1706, G, 20, 92)
    post(v, 1794, G, 20, 92)
    t = v.wood(128, 16, 1750, G + 92)
    v.cow(3, 1750, t)
    post(v, 1706, t, 20, 92, 3)
    post(v, 1794, t, 20, 92, 3)
    t = v.wood(128, 16, 1750, t + 92)
    v.shaped(17, 1750, t, 10, static=False)


def l5(v):
    # The cannon on its shelf fires across the line to the pens: throw
    # between its stones, or bring the shelf down first.
    for i, (x, y) in enumerate(((600, 640), (740, 520), (890, 720), (1040, 600))):
        v.guai(12 - i, x, y)
    rock(v, 1, 1720, G, 7)
    post(v, 1420, G, 24, 100, 2)
    post(v, 1510, G, 24, 100, 2)
    t = v.wood(140, 20, 1465, G + 100)
    v.pao(1420, t)
    frame(v, 1300, G, 3, h=92, pw=16, lintel=16, seg=3)
    t = frame(v, 1600, G, 2, h=104, pw=20, lintel=20, seg=3)
    v.health(2, 1600, t)


def l6(v):
    # Three pens share their posts: knock one out and two lintels fall in.
    for i, (x, y) in enumerate(((620, 560), (760, 700), (910, 600), (1060, 760))):
        v.guai(1 + i, x, y)
    v.cow(2, 1500, G)
    v.cow(2, 1620, G)
    v.cow(2, 1740, G)
    for x in (1440, 1560, 1680, 1800):
        post(v, x, G, 14, 110, 4)
    t = v.wood(120, 20, 1500, G + 110)
    v.wood(120, 20, 1620, G + 110)
    v.wood(120, 20, 1740, G + 110)
    v.health(1, 1500, t)


def l7(v):
    # A domino run: the first plank on the stone sill knocks the row down,
    # through the door, onto the pen behind it; the cow on the far roof is
    # the easy one.
    rock(v, 18, 1320, G, 4)
    dominoes(v, 1268, G + 50, 7, 20, 12, 90)
    v.wood(40, 80, 1430, G, kind=50)
    t = frame(v, 1530, G, 3, h=92, pw=24, lintel=16, seg=2)
    v.health(1, 1530, t)
    post(v, 1484, t, 24, 60, 1)
    post(v, 1576, t, 24, 60, 1)
    t = v.wood(136, 16, 1530, t + 60)
    v.wood(60, 30, 1530, t)
    # A stone kerb between the pens: the run's rubble stops at it, the roof
    # cow wants a lob of its own.
    v.wood(40, 40, 1620, G, static=True)
    v.health(2, 1710, G)
    post(v, 1663, G, 20, 104, 3)
    post(v, 1757, G, 20, 104, 3)
    t = v.wood(134, 16, 1710, G + 104)
    v.cow(2, 1710, t)


def l8(v):
    # A heavy roof on tall posts over a cow on a stone block: knock a post
    # away and the roof comes down on it.
    for i, (x, y) in enumerate(((620, 600), (760, 740), (900, 520), (1050, 680))):
        v.guai(5 + i, x, y)
    t = rock(v, 19, 1520, G, 6)
    v.cow(3, 1530, t)
    post(v, 1450, G, 20, 200, 5)
    post(v, 1600, G, 20, 200, 5)
    t = v.wood(190, 30, 1525, G + 200)
    tower(v, 1525, t, [(60, 30), (60, 30), (40, 30)])
    # A stone kerb before the back pen: the roof and its rubble stop short
    # of it.
    v.wood(30, 80, 1640, G, static=True)
    t = frame(v, 1770, G, 2, h=104, pw=24, lintel=24, seg=3)
    v.health(3, 1770, t)
    post(v, 1721, t, 24, 60, 2)
    post(v, 1819, t, 24, 60, 2)
    v.wood(140, 20, 1770, t + 60)


def l9(v):
    # A wall of blocks, a pen on a stone sill behind it and a cannon tower at
    # the back: the lob that clears the wall meets the cannon's stones.
    for i, (x, y) in enumerate(((610, 660), (750, 540), (900, 760), (1060, 620))):
        v.guai(9 + i, x, y)
    wall(v, 1320, G, 4, 3, 20, 40)
    t = rock(v, 11, 1500, G, 6)
    t = frame(v, 1490, t, 3, h=92, pw=16, lintel=16, seg=3)
    v.health(1, 1490, t)
    # A wall parts the sill pen from the cannon tower.
    wall(v, 1605, G, 1, 5, 20, 40)
    post(v, 1660, G, 30, 150, 4)
    post(v, 1780, G, 30, 150, 4)
    t = v.wood(160, 20, 1720, G + 150)
    v.pao(1675, t)
    v.cow(2, 1720, G)


def l10(v):
    # Four cows in four bays at the back, parted by walls and screened by a
    # wall: a plain bottle lobbed into a bay frees its cow; the split bottle,
    # burst over two bays, frees both. The high wall in the middle keeps one
    # burst from reaching all four; every other cow stands on a step, so no
    # flat throw runs along all their heads; the walls are built of short
    # blocks, so a wall falling never takes the next one down.
    v.wood(40, 80, 1225, G, kind=50)
    wall(v, 1390, G, 1, 5, 24, 30)
    for x, cols, rows in ((1452, 1, 3), (1546, 2, 3), (1640, 2, 5), (1734, 2, 3), (1828, 1, 3)):
        wall(v, x, G, cols, rows, 28 if cols == 1 else 14, 40)
    for i, x in enumerate((1499, 1593, 1687, 1781)):
        yb = v.wood(60, 30, x, G) if i % 2 else G
        v.cow(3, x, yb)


def l11(v):
    # A long low hall on a stone sill behind a wall of blocks; its heavy
    # roof rests on stout end posts, so lobs break on it. Solution: first
    # knock the wall down, then throw flat over the rubble along the hall's
    # floor into the two cows inside, then lob onto the woodshed's cow.
    wall(v, 1290, G, 2, 5, 26, 30)
    rock(v, 20, 1520, G, 7)
    v.cow(3, 1480, G + 40)
    v.cow(3, 1560, G + 40)
    for x in (1430, 1610):
        post(v, x, G + 40, 30, 96, 1)
    t = v.wood(230, 24, 1520, G + 136)
    t = v.wood(200, 20, 1520, t)
    wall(v, 1520, t, 5, 1, 36, 30)
    # A woodshed behind the hall with a cow on its roof: it wants a bottle
    # of its own.
    t = wall(v, 1760, G, 3, 2, 30, 30)
    t = v.wood(110, 14, 1760, t)
    v.cow(3, 1760, t)


def l12(v):
    # A gate before a watch tower and a keep with the cannon on its roof:
    # the tower falls onto the keep only when hit near its top, through the
    # cannon's stones; the gate's cow needs its own bottle.
    wall(v, 1200, G, 2, 4, 20, 40)
    post(v, 1250, G, 30, 120)
    post(v, 1380, G, 30, 120)
    v.wood(170, 20, 1315, G + 120)
    v.cow(2, 1315, G)
    # The tower stands in a stone socket: it breaks above it, not at the foot.
    t = v.wood(50, 40, 1500, G, static=True)
    t = tower(v, 1500, t, [(50, 40)] * 6)
    t = v.wood(90, 16, 1500, t)
    v.health(3, 1500, t)
    t = frame(v, 1670, G, 3, h=92, pw=30, lintel=30, seg=3)
    v.health(1, 1670, t)
    post(v, 1621, t, 30, 60, 2)
    post(v, 1719, t, 30, 60, 2)
    t = v.wood(170, 20, 1670, t + 60)
    v.pao(1625, t)


def l13(v):
    # Heavy blocks on two shelves over two pens, each shelf held by a post
    # on the stone pier at one end and a thin prop at the other. Solution:
    # first lob onto the near prop so the near shelf tips its load onto the
    # near pen, then lob to the far prop and let the far shelf do the same.
    t = rock(v, 21, 1560, G, 7)
    # One broad block on the pier carries both shelves' inner ends: one
    # shelf tipping slides off it and leaves it standing.
    v.wood(60, 100, 1560, t)
    t = G + 180
    post(v, 1322, G, 14, 180)
    v.wood(248, 16, 1440, t)
    post(v, 1803, G, 14, 180)
    v.wood(248, 16, 1687, t)
    t = frame(v, 1410, G, 2, h=104, pw=20, lintel=16, seg=3)
    v.health(2, 1410, t)
    t = frame(v, 1705, G, 1, h=120, pw=20, lintel=16, seg=1)
    v.health(3, 1705, t)
    for x in (1350, 1406):
        v.wood(54, 54, x, G + 196)
    for x in (1714, 1770):
        v.wood(54, 54, x, G + 196)
    v.wood(40, 40, 1350, G + 250)
    v.wood(40, 40, 1770, G + 250)
    # A woodpile before the near prop: a flat throw spends itself on it.
    t = wall(v, 1235, G, 4, 4, 30, 30)
    v.wood(124, 12, 1235, t)
