"""Summer: bridges and long decks over open water-meadows; cows under spans."""
G = 340


def summer(v, l):
    {1: l1, 2: l2, 3: l3, 4: l4, 5: l5, 6: l6, 7: l7, 8: l8, 9: l9, 10: l10, 11: l11,
     12: l12, 13: l13}[l](v)


def l1(v):
    # A footbridge with a cow under it; wedges at both ends.
    top = v.bridge(1400, 1600, G, 120)
    v.cow(2, 1500, G)
    v.shaped(6, 1340, G, 5, static=False)
    v.shaped(7, 1660, G, 18, static=False)
    v.cow(2, 1500, top)
    v.health(1, 1445, top)
    t = v.bridge(1720, 1800, G, 80, rail=False)
    v.pad(1760, t, 90)
    v.pad(1250, G, 60)


def l2(v):
    v.shaped(8, 1360, G, 9)
    v.cow(2, 1360, G + 50)
    top = v.bridge(1500, 1660, G, 120)
    v.cow(3, 1580, G)
    v.health(2, 1580, top)
    v.pad(1760, G, 90)


def l3(v):
    for i, (x, y) in enumerate(((630, 560), (770, 700), (900, 520), (1060, 640))):
        v.guai(6, x, y)
    v.shaped(9, 1340, G, 13)
    v.health(3, 1340, G + 80)
    top = v.bridge(1460, 1640, G, 120)
    v.cow(2, 1550, G)
    v.cow(3, 1550, top)
    v.pad(1740, G, 90)


def l4(v):
    v.shaped(8, 1320, G, 4)
    v.wood(40, 80, 1320, G + 50, kind=50)
    top = v.bridge(1460, 1660, G, 120)
    v.cow(2, 1520, G)
    v.cow(2, 1600, G)
    v.pen(1560, top, 3)
    v.pad(1760, G, 60)


def l5(v):
    for i, (x, y) in enumerate(((640, 720), (760, 580), (910, 660), (1050, 500))):
        v.guai(7, x, y)
    v.shaped(9, 1330, G, 7)
    v.cow(3, 1330, G + 80)
    top = v.bridge(1470, 1650, G, 160)
    v.cow(2, 1560, G)
    v.pen(1560, top, 2)
    v.pad(1760, G, 60)


def l6(v):
    for i, (x, y) in enumerate(((600, 620), (740, 760), (880, 540), (1030, 680))):
        v.guai(8, x, y)
    v.wood(100, 40, 1340, G, static=True)
    v.health(4, 1340, G + 40)
    top = v.bridge(1450, 1650, G, 120, pw=40, block=40)
    v.cow(2, 1510, G)
    v.cow(3, 1590, G)
    v.pao(1505, top)
    v.pad(1760, G, 60)


def l7(v):
    # Double deck: a cow under it and one on top; the door waits on the bank.
    v.shaped(2, 1330, G, 4)
    top = v.bridge(1450, 1630, G, 120, rail=False)
    v.cow(2, 1540, G)
    top2 = v.bridge(1450, 1630, top, 120)
    v.health(2, 1540, top)
    v.wood(40, 80, 1320, G + 60, kind=50)
    v.cow(3, 1540, top2)
    v.pad(1740, G, 90)


def l8(v):
    for i, (x, y) in enumerate(((650, 600), (790, 500), (920, 720), (1080, 580))):
        v.guai(9, x, y)
    v.shaped(2, 1330, G, 2)
    top = v.bridge(1450, 1650, G, 120, pw=40, block=40)
    v.cow(2, 1510, G)
    v.cow(2, 1590, G)
    v.pao(1505, top)
    v.pad(1760, G, 60)


def l9(v):
    for i, (x, y) in enumerate(((620, 680), (770, 560), (920, 780), (1070, 640))):
        v.guai(10, x, y)
    v.shaped(8, 1320, G, 3)
    top = v.bridge(1440, 1640, G, 160)
    v.cow(2, 1500, G)
    v.cow(3, 1580, G)
    v.pen(1540, top, 3)
    v.health(1, 1320, G + 50)
    v.pad(1760, G, 60)


def l10(v):
    # A lookout cow on the rock; the door rides the cannon's deck.
    v.shaped(9, 1330, G, 6)
    v.cow(3, 1330, G + 80)
    top = v.bridge(1450, 1650, G, 120, pw=40, block=40, rail=False)
    v.cow(2, 1550, G)
    v.wood(40, 80, 1450, top, kind=50)
    v.pao(1505, top)
    v.pad(1760, G, 60)


def l11(v):
    v.shaped(11, 1360, G, 3)
    v.cow(3, 1340, G + 40)
    top = v.bridge(1480, 1680, G, 160)
    v.cow(2, 1540, G)
    v.cow(2, 1620, G)
    t = v.pen(1580, top, 2)
    v.health(3, 1580, t)
    v.pad(1780, G, 60)


def l12(v):
    v.shaped(8, 1320, G, 5)
    v.cow(3, 1320, G + 50)
    top = v.bridge(1440, 1640, G, 120, rail=False)
    v.cow(2, 1500, G)
    v.cow(3, 1580, G)
    top2 = v.bridge(1440, 1640, top, 80, rail=False)
    v.health(2, 1580, top)
    v.pao(1495, top2)
    v.pad(1760, G, 60)


def l13(v):
    v.shaped(12, 1320, G, 8)
    v.cow(3, 1300, G + 60)
    top = v.bridge(1440, 1660, G, 120, rail=False)
    v.cow(2, 1500, G)
    v.cow(2, 1600, G)
    top2 = v.bridge(1440, 1660, top, 80, rail=False)
    v.health(4, 1550, top)
    v.pao(1505, top2)
    v.cow(3, 1652, top2)
    v.pad(1770, G, 60)
