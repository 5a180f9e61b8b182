"""Winter: ice blocks on stone; every bottle kind is on offer."""
from kit_frames import hand_built, rock, post, wall, stilts, frame, tower, dominoes  # noqa: F401
from outlines import OUTLINES  # noqa: F401

G = 340


def winter(v, l):
    hand_built(v)
    {1: l1, 2: l2, 3: l3, 4: l4, 5: l5, 6: l6, 7: l7, 8: l8, 9: l9, 10: l10, 11: l11,
     12: l12, 13: l13}[l](v)


def l1(v):
    # An ice ball on a slim column beside the cows: tip the column and the
    # ball comes down on the stand next to it.
    t = post(v, 1470, G, 20, 200, 6)
    v.shaped(23, 1470, t, 4, static=False)
    stilts(v, 1570, G, 3, 80, seg=2)
    stilts(v, 1700, G, 3, 140, seg=3)
    v.health(1, 1800, G)


def l2(v):
    # Five cows on stone steps and ice stands across the field: three plain
    # bottles one at a time are too few; a split bottle takes two at once.
    t = frame(v, 1300, G, 3, h=92, pw=14, lintel=14, seg=3)
    v.shaped(24, 1300, t, 11, static=False)
    t = frame(v, 1540, G, 3, h=92, pw=14, lintel=14, seg=3)
    v.shaped(25, 1540, t, 12, static=False)
    t = rock(v, 9, 1420, G, None)
    v.cow(3, 1420, t)
    t = rock(v, 8, 1660, G, None)
    t = rock(v, 8, 1660, t, None)
    v.cow(3, 1660, t)
    stilts(v, 1780, G, 3, 150, span=60, leg=16, seg=4)


def l3(v):
    # A heavy ice block on a tall pillar: hit the pillar and the block comes
    # down on the stand beside it.
    for i, (x, y) in enumerate(((610, 620), (750, 760), (890, 540), (1040, 680))):
        v.guai(2 + 2 * i, x, y)
    t = tower(v, 1440, G, [(60, 70), (50, 70), (50, 60)])
    t = v.wood(120, 16, 1440, t)
    v.wood(80, 50, 1440, t)
    stilts(v, 1600, G, 3, 90, seg=3)
    stilts(v, 1730, G, 3, 120, seg=3)
    v.health(3, 1730, G)


def l4(v):
    # Ice slides: a light slab lies on a stone before the pen with a block
    # on its end; a flat throw at the block shoves the slab off the stone
    # into the pen's thin posts. The back hut's cow wants a lob of its own;
    # the door stands on the floor in front.
    v.wood(40, 80, 1215, G, kind=50)
    v.wood(20, 40, 1183, G)
    v.wood(20, 40, 1247, G)
    t = rock(v, 8, 1440, G, 6)
    v.wood(80, 16, 1440, t)
    v.wood(24, 40, 1412, t + 16)
    t = frame(v, 1560, G, 2, h=104, pw=12, lintel=24, seg=3)
    v.shaped(27, 1535, t, 13, static=False)
    v.shaped(26, 1602, t, 15, static=False)
    v.pile(1675, G, 9, 30)
    t = frame(v, 1800, G, 3, h=92, pw=24, lintel=16, seg=2)
    t = v.wood(30, 30, 1800, t)
    v.health(4, 1800, t)


def l5(v):
    # Two rows of ice slabs on end: the first one struck falls into the next
    # and the last onto the pen; the far pen's roof carries a block the
    # falling row can bring down.
    for i, (x, y) in enumerate(((630, 560), (770, 680), (910, 780), (1060, 600))):
        v.guai(1 + 3 * i, x, y)
    t = rock(v, 8, 1300, G, 3)
    dominoes(v, 1260, t, 4, 26, 14, 100)
    dominoes(v, 1400, G, 3, 34, 16, 110)
    frame(v, 1540, G, 3, h=92, pw=16, lintel=16, seg=3)
    t = frame(v, 1710, G, 2, h=104, pw=30, lintel=24, seg=3)
    v.wood(60, 40, 1710, t)


def l6(v):
    # One prop: the roof over the cow lies on a post at one end and a block
    # on a stone at the other; knock the post and the roof drops on the cow.
    for i, (x, y) in enumerate(((600, 700), (740, 560), (880, 660), (1030, 520))):
        v.guai(12 - i, x, y)
    frame(v, 1340, G, 3, h=92, pw=20, lintel=16, seg=2)
    t = rock(v, 9, 1640, G, 4)
    v.wood(40, 40, 1640, t)
    post(v, 1470, G, 24, 120, 3)
    v.cow(2, 1553, G)
    t = v.wood(210, 24, 1560, G + 120)
    tower(v, 1560, t, [(60, 30), (40, 30)])
    frame(v, 1770, G, 3, h=92, pw=20, lintel=16, seg=3)


def l7(v):
    # An ice roof on a pen and a pen behind a wall: each cow wants its own
    # bottle, the second a lob over the wall; the door waits in front and
    # the spiked post stands behind the last pen.
    v.wood(40, 80, 1230, G, kind=50)
    t = frame(v, 1460, G, 3, h=92, pw=16, lintel=16, seg=3)
    v.shaped(28, 1460, t, 24, static=False)
    # A wall parts the pen from the stand: the roof does not reach it.
    wall(v, 1537, G, 1, 7, 20, 40)
    # The second cow lives upstairs, out of reach of a flat throw.
    post(v, 1590, G, 24, 92)
    post(v, 1650, G, 24, 92)
    t = v.wood(120, 20, 1620, G + 92)
    frame(v, 1620, t, 2, h=104, pw=20, lintel=16, seg=3)
    t = tower(v, 1740, G, [(40, 40), (40, 40)])
    v.shaped(29, 1740, t, 25, static=False)


def l8(v):
    # Two gabled pens behind a cannon on its own ice tower; the stones fall
    # across the high lob that the gables want.
    for i, (x, y) in enumerate(((620, 560), (760, 700), (900, 600), (1050, 760))):
        v.guai(9 if i == 1 else 3 + i, x, y, outline=30 if i == 1 else 0)
    t = tower(v, 1330, G, [(50, 50), (50, 50), (40, 50)])
    t = v.wood(130, 16, 1330, t)
    v.pao(1285, t)
    t = frame(v, 1500, G, 3, h=92, pw=20, lintel=20, seg=3)
    v.shaped(26, 1460, t, 18, static=False)
    v.shaped(27, 1525, t, 21, static=False)
    # The back pen's cow lives upstairs: only a lob of its own reaches it.
    post(v, 1686, G, 24, 92)
    post(v, 1754, G, 24, 92)
    t = v.wood(108, 20, 1720, G + 92)
    t = frame(v, 1720, t, 3, h=92, pw=20, lintel=20, seg=3)
    # A flat ice cap and a ridge block: the gables' outlines stay with the
    # front pen and levels 4 and 13.
    v.wood(52, 24, 1682, t)
    v.wood(72, 16, 1744, t)
    # A wall parts the two gabled pens: each wants its own bottle.
    wall(v, 1610, G, 2, 4, 20, 50)


def l9(v):
    # A cow on a stone block under an overhanging ice ledge: only a throw
    # that skims in under the ledge reaches it, or one that fells a leg.
    for i, (x, y) in enumerate(((590, 600), (710, 740), (830, 540), (950, 680), (1080, 800))):
        v.guai(1 + 2 * i, x, y)
    wall(v, 1360, G, 2, 3, 20, 54)
    t = rock(v, 9, 1520, G, 6)
    v.cow(3, 1520, t)
    post(v, 1450, G, 28, 240, 3)
    post(v, 1590, G, 28, 240, 3)
    t = v.wood(200, 24, 1520, G + 240)
    v.wood(80, 30, 1520, t)
    # A wall parts the ledge from the back pen: each wants its own bottle.
    wall(v, 1635, G, 1, 5, 20, 40)
    t = frame(v, 1730, G, 2, h=104, pw=24, lintel=24, seg=3)
    post(v, 1681, t, 24, 50, 1)
    post(v, 1779, t, 24, 50, 1)
    v.wood(140, 20, 1730, t + 50)


def l10(v):
    # A low ice bunker under a cannon, with a door on its step: bring the
    # cannon down or slip a bottle between its stones; the far bunker's cow
    # sits under a second floor.
    t = rock(v, 8, 1300, G, 3)
    v.wood(40, 80, 1300, t, kind=50)
    v.wood(20, 40, 1265, t)
    v.wood(20, 40, 1335, t)
    wall(v, 1380, G, 2, 2, 20, 40)
    t = frame(v, 1490, G, 3, h=92, pw=16, lintel=24, seg=2)
    t = v.wood(170, 20, 1490, t)
    v.pao(1445, t)
    t = frame(v, 1690, G, 3, h=92, pw=22, lintel=24, seg=4)
    v.health(2, 1690, t)
    post(v, 1641, t, 30, 60, 2)
    post(v, 1739, t, 30, 60, 2)
    v.wood(128, 20, 1690, t + 60)


def l11(v):
    # Two stacked ice bunkers: the top one's cow is freed by its fall, the
    # bottom one's only by its roof coming down; a third cow waits behind
    # under a heavy ice slab on a roof.
    # The recorded win: a plain throw into the stack first, then the steering
    # bottle lobbed high and turned down onto the far pen and its slab.
    t = rock(v, 8, 1320, G, 7)
    v.health(3, 1320, t)
    v.wood(14, 92, 1282, t)
    v.wood(14, 92, 1358, t)
    v.wood(100, 16, 1320, t + 92)
    wall(v, 1405, G, 2, 6, 20, 40)
    t = frame(v, 1500, G, 3, h=92, pw=30, lintel=24)
    frame(v, 1500, t, 3, h=92, pw=20, lintel=24)
    t = frame(v, 1690, G, 2, h=104, pw=30, lintel=24)
    t = v.wood(170, 20, 1690, t)
    v.wood(80, 40, 1690, t)


def l12(v):
    # An ice keep of two floors between two walls of blocks: the walls take
    # every low throw, so only a high one reaches the keep's heavy roof and
    # brings it down on the floors; the pen behind the far wall wants a lob.
    # The recorded win: a plain throw over the near wall at the keep first,
    # then the steering bottle lobbed over the walls and turned down onto
    # the cows still penned.
    t = rock(v, 9, 1290, G, 5)
    v.health(4, 1290, t)
    wall(v, 1400, G, 2, 4, 20, 40)
    t = frame(v, 1530, G, 3, h=92, pw=24, lintel=24, seg=2)
    t = frame(v, 1530, t, 3, h=92, pw=24, lintel=24, seg=2)
    v.wood(24, 40, 1484, t)
    v.wood(24, 40, 1576, t)
    t = v.wood(150, 30, 1530, t + 40)
    v.wood(30, 30, 1484, t)
    v.wood(30, 30, 1576, t)
    wall(v, 1660, G, 2, 4, 20, 40)
    frame(v, 1785, G, 2, h=104, pw=30, lintel=20, over=4)


def l13(v):
    # The ice yard: ice slabs lie on a stone and on the floor before the
    # pens, each with blocks on its end; struck, a slab slides into the foot
    # of the pen before it and the pen folds on its cow.
    # The recorded win: first a flat throw at the blocks on the stone, whose
    # slab slides off into the first pen, then the steering bottle lobbed
    # high and turned down onto the pens behind.
    t = rock(v, 8, 1260, G, 8)
    v.wood(80, 16, 1260, t)
    v.wood(30, 40, 1235, t + 16)
    v.wood(20, 20, 1285, t + 16)
    t = frame(v, 1390, G, 3, h=92, pw=24, lintel=16, over=4, seg=2)
    v.wood(20, 20, 1338, t)
    v.wood(40, 20, 1390, t)
    v.wood(20, 20, 1442, t)
    v.wood(80, 16, 1500, G)
    t = v.wood(30, 30, 1475, G + 16)
    v.wood(30, 30, 1475, t)
    t = frame(v, 1610, G, 2, h=104, pw=16, lintel=16, over=4, seg=3)
    v.shaped(27, 1610, t, 24, static=False)
    t = frame(v, 1750, G, 3, h=92, pw=16, lintel=16, over=4, seg=2)
    v.shaped(26, 1730, t, 23, static=False)
    v.wood(30, 30, 1780, t)
    t = v.wood(30, 30, 1832, G)
    v.wood(30, 30, 1832, t)
