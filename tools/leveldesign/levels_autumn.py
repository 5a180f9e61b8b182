"""Autumn: stone-footed forts with ramps; smaller cows behind thicker walls."""
G = 340


def autumn(v, l):
    {1: l1, 2: l2, 3: l3, 4: l4, 5: l5, 6: l6, 7: l7, 8: l8, 9: l9, 10: l10, 11: l11,
     12: l12, 13: l13}[l](v)


def fort(v, x, cow, wall_h=3, roof=True):
    """A cow between two walls of blocks, with a lintel over it."""
    half = {1: 56, 2: 51, 3: 47}[cow]
    v.cow(cow, x, G)
    for side in (-1, 1):
        v.column(x + side * half, G, wall_h, 20, 40)
        v.column(x + side * (half + 20), G, wall_h, 20, 40)
    top = G + 40 * wall_h
    if roof:
        v.wood(2 * half + 80, 20, x, top)
        top += 20
    return top


def l1(v):
    v.shaped(13, 1330, G, 2)
    t = fort(v, 1480, 2)
    v.health(1, 1480, t)
    fort(v, 1680, 3)
    v.pad(1800, G, 30)


def l2(v):
    v.shaped(14, 1330, G, 9)
    t = fort(v, 1470, 2)
    v.wood(60, 60, 1470, cy=t, outline=15, angle=-45, num=12)
    fort(v, 1660, 2)
    v.health(2, 1660, G + 140)
    v.pad(1800, G, 30)


def l3(v):
    for i, (x, y) in enumerate(((620, 560), (760, 700), (910, 600), (1060, 760))):
        v.guai(11, x, y)
    v.shaped(8, 1480, G, 5)
    v.cow(3, 1480, G + 50)
    v.column(1435, G + 50, 2, 20, 50)
    v.column(1525, G + 50, 2, 20, 50)
    v.wood(130, 20, 1480, G + 150)
    fort(v, 1640, 2)
    v.pad(1320, G, 90)


def l4(v):
    v.shaped(16, 1260, G, 8)
    v.shaped(14, 1720, G, 9)
    t = fort(v, 1400, 2)
    v.wood(40, 80, 1400, t, kind=50)
    t2 = fort(v, 1580, 3)
    v.shaped(17, 1580, t2, 10, static=False)
    v.pad(1800, G, 30)


def l5(v):
    for i, (x, y) in enumerate(((600, 640), (740, 520), (890, 720), (1040, 600))):
        v.guai(12, x, y)
    # The cannon fort stands before a rock shelf that hides a treasure.
    v.shaped(1, 1700, G, 7)
    t = fort(v, 1470, 2)
    v.wood(190, 20, 1470, t)
    v.pao(1425, t + 20)
    fort(v, 1290, 3)
    v.health(1, 1690, 493)

def l6(v):
    for i, (x, y) in enumerate(((640, 700), (780, 540), (930, 660), (1080, 500))):
        v.guai(1 + i, x, y)
    v.shaped(9, 1330, G, 6)
    v.health(3, 1330, G + 80)
    t = fort(v, 1480, 2, 4)
    fort(v, 1650, 3)
    v.pad(1480, t, 120)
    v.pad(1765, G, 60)


def l7(v):
    v.shaped(18, 1480, G, 4)
    t = fort(v, 1660, 2)
    v.wood(40, 80, 1330, G, kind=50)
    v.cow(3, 1440, G + 50)
    v.cow(3, 1530, G + 50)
    v.wood(190, 20, 1660, t)
    v.pao(1615, t + 20)
    v.pad(1790, G, 60)


def l8(v):
    for i, (x, y) in enumerate(((620, 600), (760, 740), (900, 520), (1050, 680))):
        v.guai(5 + i, x, y)
    v.shaped(19, 1500, G, 6)
    v.cow(3, 1505, G + 90)
    t = fort(v, 1660, 2)
    v.health(4, 1660, t)
    fort(v, 1350, 3)
    v.pad(1780, G, 60)


def l9(v):
    for i, (x, y) in enumerate(((610, 660), (750, 540), (900, 760), (1060, 620))):
        v.guai(9 + i, x, y)
    v.shaped(11, 1490, G, 6)
    t = fort(v, 1340, 3)
    v.cow(2, 1485, G + 40)
    t2 = fort(v, 1650, 2, 4)
    v.wood(190, 20, 1650, t2)
    v.pao(1605, t2 + 20)
    v.pad(1340, t, 100)


def l10(v):
    v.shaped(8, 1330, G, 3)
    v.wood(40, 80, 1330, G + 50, kind=50)
    t = fort(v, 1480, 2)
    t2 = fort(v, 1660, 2, 4)
    v.health(1, 1480, t)
    v.pad(1660, t2, 120)
    v.pad(1790, G, 60)


def l11(v):
    # A long stone sill carries a low hall with the cannon on its roof.
    v.shaped(20, 1520, G, 7)
    v.cow(3, 1481, G + 40)
    v.cow(3, 1559, G + 40)
    v.column(1440, G + 40, 3, 20, 40)
    v.column(1600, G + 40, 3, 20, 40)
    v.wood(180, 20, 1520, G + 160)
    v.pao(1475, G + 180)
    v.pad(1330, G, 60)
    v.pad(1740, G, 60)

def l12(v):
    v.shaped(8, 1660, G, 4)
    v.cow(2, 1660, G + 50)
    t = fort(v, 1480, 2, 4)
    v.wood(190, 20, 1480, t)
    v.pao(1435, t + 20)
    fort(v, 1300, 3)
    v.health(2, 1660, G + 170)
    v.column(1615, G + 50, 2, 20, 50)
    v.column(1705, G + 50, 2, 20, 50)
    v.wood(110, 20, 1660, G + 150)
    v.pad(1780, G, 30)


def l13(v):
    v.shaped(21, 1500, G, 7)
    t = fort(v, 1320, 2)
    v.cow(3, 1490, G + 80)
    v.column(1450, G + 80, 3, 20, 40)
    v.column(1530, G + 80, 3, 20, 40)
    v.wood(110, 20, 1490, G + 200)
    t2 = fort(v, 1650, 2, 4)
    v.wood(190, 20, 1650, t2)
    v.pao(1605, t2 + 20)
    v.pad(1320, t, 100)
