"""Winter: low ice bunkers under heavy roofs; small cows deep inside."""
from outlines import OUTLINES

G = 340


def winter(v, l):
    {1: l1, 2: l2, 3: l3, 4: l4, 5: l5, 6: l6, 7: l7, 8: l8, 9: l9, 10: l10, 11: l11,
     12: l12, 13: l13}[l](v)


def bunker(v, x, cow, yb=G, gable=None, solid=False):
    """A cow under a roof on short thick walls; optional wedge gable on top."""
    half = {1: 58, 2: 53, 3: 49}[cow]
    v.cow(cow, x, yb)
    h = {1: 120, 2: 104, 3: 92}[cow]
    v.post(x - half, yb, h, 24, solid)
    v.post(x + half, yb, h, 24, solid)
    top = yb + h
    v.wood(2 * half + 44, 24, x, top)
    top += 24
    if gable:
        left, right = gable
        lw = OUTLINES[left[0]][1][0]
        rw = OUTLINES[right[0]][1][0]
        v.shaped(left[0], x - lw // 2, top, left[1], static=False)
        v.shaped(right[0], x + rw // 2, top, right[1], static=False)
        top += 50
    return top


def l1(v):
    t = bunker(v, 1460, 3)
    v.shaped(23, 1460, t, 4, static=False)
    bunker(v, 1620, 3)
    v.health(1, 1330, G)
    v.pad(1250, G, 60)
    v.pad(1750, G, 90)


def l2(v):
    v.wood(100, 40, 1320, G, static=True)
    t = bunker(v, 1470, 3)
    v.shaped(24, 1440, t, 11, static=False)
    v.shaped(25, 1500, t, 12, static=False)
    bunker(v, 1630, 2)
    v.health(2, 1320, G + 40)
    v.pad(1760, G, 60)


def l3(v):
    for i, (x, y) in enumerate(((610, 620), (750, 760), (890, 540), (1040, 680))):
        v.guai(2 + 2 * i, x, y)
    v.shaped(8, 1320, G, 3)
    v.health(3, 1320, G + 50)
    t = bunker(v, 1480, 3, solid=True)
    v.wood(190, 20, 1480, t)
    v.pao(1435, t + 20)
    bunker(v, 1640, 3)
    v.pad(1770, G, 60)


def l4(v):
    v.wood(80, 60, 1320, G, static=True)
    v.wood(40, 80, 1320, G + 60, kind=50)
    bunker(v, 1470, 3, gable=((26, 15), (27, 13)))
    bunker(v, 1630, 2)
    v.pad(1760, G, 60)


def l5(v):
    for i, (x, y) in enumerate(((630, 560), (770, 680), (910, 780), (1060, 600))):
        v.guai(1 + 3 * i, x, y)
    v.shaped(9, 1330, G, 5)
    v.cow(3, 1330, G + 80)
    t = bunker(v, 1490, 2, solid=True)
    v.wood(190, 20, 1490, t)
    v.pao(1445, t + 20)
    bunker(v, 1650, 3)
    v.pad(1770, G, 60)


def l6(v):
    for i, (x, y) in enumerate(((600, 700), (740, 560), (880, 660), (1030, 520))):
        v.guai(12 - i, x, y)
    v.shaped(9, 1330, G, 4)
    v.health(4, 1330, G + 80)
    t = bunker(v, 1480, 3)
    t2 = bunker(v, 1640, 3)
    bunker(v, 1560, 3, yb=max(t, t2))
    v.pad(1760, G, 60)


def l7(v):
    # An ice gate: the door on a stone step, two bunkers with pointed roofs
    # and a watch post between them.
    v.wood(100, 40, 1310, G, static=True)
    v.wood(40, 80, 1310, G + 40, kind=50)
    # The thin post stands before the step, not before the bunker, and the
    # bunker's walls are whole blocks: a plain bottle still breaks in.
    v.wall(1236, G, 5, 20, 16)
    t = bunker(v, 1470, 3, solid=True)
    v.shaped(28, 1470, t, 24, static=False)
    t2 = bunker(v, 1640, 2)
    v.shaped(29, 1640, t2, 25, static=False)
    v.post(1555, G, 40, 30)
    v.health(4, 1555, G + 40)
    v.pad(1770, G, 90)

def l8(v):
    for i, (x, y) in enumerate(((620, 560), (760, 700), (900, 600), (1050, 760))):
        v.guai(9 if i == 1 else 3 + i, x, y, outline=30 if i == 1 else 0)
    t = bunker(v, 1480, 3, gable=((26, 18), (27, 21)))
    t2 = bunker(v, 1640, 3, solid=True)
    v.wood(150, 20, 1640, t2)
    v.pao(1595, t2 + 20)
    v.wall(1390, G, 3, 20, 40)
    v.wall(1725, G, 3, 20, 40)
    v.health(1, 1330, G)
    v.pad(1250, G, 60)
    v.pad(1770, G, 60)


def l9(v):
    for i, (x, y) in enumerate(((590, 600), (710, 740), (830, 540), (950, 680), (1080, 800))):
        v.guai(1 + 2 * i, x, y)
    v.shaped(8, 1320, G, 6)
    v.cow(3, 1320, G + 50)
    t = bunker(v, 1480, 2)
    bunker(v, 1640, 3)
    v.health(2, 1480, t)
    v.pad(1770, G, 60)


def l10(v):
    # Turned on a corner, the block's lowest point is 42 below its centre.
    v.wood(60, 60, 1280, cy=G + 43, static=True, angle=-135)
    v.wood(40, 80, 1360, G, kind=50)
    t = bunker(v, 1500, 3, solid=True)
    v.wood(190, 20, 1500, t)
    v.pao(1455, t + 20)
    bunker(v, 1660, 3)
    v.pad(1780, G, 30)


def l11(v):
    v.shaped(8, 1320, G, 7)
    v.cow(3, 1320, G + 50)
    t = bunker(v, 1480, 3, solid=True)
    t2 = bunker(v, 1640, 2)
    bunker(v, 1480, 3, yb=t, solid=True)
    v.health(3, 1640, t2)
    v.pad(1770, G, 60)


def l12(v):
    v.shaped(9, 1320, G, 5)
    v.cow(3, 1320, G + 80)
    t = bunker(v, 1480, 3, solid=True)
    t2 = bunker(v, 1480, 3, yb=t, solid=True)
    v.wood(190, 20, 1480, t2)
    v.pao(1435, t2 + 20)
    bunker(v, 1640, 2)
    v.pad(1770, G, 60)


def l13(v):
    v.shaped(8, 1320, G, 8)
    v.cow(3, 1320, G + 50)
    t = bunker(v, 1480, 3, gable=((26, 23), (27, 24)))
    t2 = bunker(v, 1640, 3, solid=True)
    t3 = bunker(v, 1640, 3, yb=t2, solid=True)
    v.wood(190, 20, 1640, t3)
    v.pao(1595, t3 + 20)
    v.pad(1770, G, 90)
