"""Spring: farmyard pens and timber towers; big cows, open faces, first monsters."""
G = 340


def spring(v, l):
    {1: l1, 2: l2, 3: l3, 4: l4, 5: l5, 6: l6, 7: l7, 8: l8, 9: l9, 10: l10, 11: l11,
     12: l12, 13: l13}[l](v)


def l1(v):
    # Two open pens; the treasure waits on a low stand at the back.
    t = v.pen(1400, G, 1, floors=[(92, 80, ("crate", 40))])
    v.pad(1400, t, 120)
    t2 = v.pen(1560, G, 1)
    v.pad(1560, t2, 90)
    v.pad(1290, G, 90)
    v.keep_last()
    v.cell(1680, G, 40, 60)
    v.health(1, 1680, 420)


def l2(v):
    # A garden wall shields the first cow; the second stands in a pen.
    v.wall(1340, G, 3, 20, 50)
    v.cow(1, 1420, G)
    t = v.pen(1580, G, 1, floors=[(92, 60, None)])
    v.health(2, 1580, t)
    v.pad(1250, G, 60)


def l3(v):
    # A rock shelf at the back; four little monsters guard the air.
    for x, y in ((700, 520), (820, 650), (950, 560), (1070, 700)):
        v.guai(1, x, y)
    v.shaped(1, 1713, G, 6)
    v.cell(1420, G, 92, 120)
    v.cow(1, 1420, G, boxed=True)
    t = v.cell(1575, G, 92, 120)
    v.cow(1, 1575, G, boxed=True)
    v.health(3, 1700, 493)
    v.pad(1420, 480, 120)
    v.pad(1575, t, 120)


def l4(v):
    # Two storeys of cows; the door stands in front on its own.
    t = v.pen(1480, G, 1, floors=[(92, 120, ("cow", 1), True)])
    v.health(1, 1480, t)
    v.wood(40, 90, 1330, G, kind=50)
    v.pad(1620, G, 120)
    v.pad(1370, G, 30)


def l5(v):
    for i, (x, y) in enumerate(((640, 600), (780, 480), (900, 720), (1040, 560))):
        v.guai(2, x, y)
    # A stone plinth lifts the first pen into the monsters' lane.
    v.wood(160, 60, 1450, G, static=True)
    t = v.pen(1450, 400, 1)
    v.pen(1640, G, 2, floors=[(82, 60, ("health", 2))])
    v.pad(1450, t, 120)
    v.pad(1300, G, 60)


def l6(v):
    for x, y in ((620, 700), (760, 560), (900, 640), (1060, 480)):
        v.guai(3, x, y)
    # The ledge holds a cow between two crate walls.
    v.shaped(2, 1440, G, 12)
    v.cow(1, 1430, G + 60)
    v.column(1375, G + 60, 3, 20, 40)
    v.column(1480, G + 60, 3, 20, 40)
    v.wood(150, 20, 1428, G + 180)
    t = v.pen(1620, G, 1, floors=[(92, 80, ("health", 3))])
    v.pad(1620, t, 120)
    v.pad(1300, G, 60)


def l7(v):
    # A gatehouse: a stone step in front, two towers and the door up on the bridge.
    v.shaped(3, 1330, G, 2)
    v.health(1, 1330, G + 50)
    t1 = v.pen(1460, G, 1)
    t2 = v.pen(1640, G, 1)
    v.wood(300, 20, 1550, t1)
    v.wood(40, 80, 1550, t1 + 20, kind=50)
    v.pad(1460, t1 + 20, 60)
    v.pad(1640, t1 + 20, 60)


def l8(v):
    for i, (x, y) in enumerate(((650, 520), (780, 680), (930, 600), (1080, 760))):
        v.guai(4 if i % 2 else 1, x, y)
    v.wood(100, 80, 1380, G, static=True)
    v.cow(2, 1380, G + 80)
    t = v.pen(1540, G, 1, floors=[(92, 120, ("cow", 2), True)])
    v.health(4, 1540, t)
    v.pad(1690, G, 120)
    v.pad(1290, G, 60)


def l9(v):
    for i, (x, y) in enumerate(((620, 640), (760, 520), (900, 760), (1050, 620))):
        v.guai(5, x, y)
    # A cannon on a tall stone tower; the cows hide on either side of it, so
    # no one throw reaches both.
    v.wood(100, 240, 1500, G, static=True)
    v.pao(1455, G + 240)
    v.pen(1370, G, 1)
    t = v.pen(1650, G, 1, floors=[(92, 60, ("health", 1))])
    v.pad(1650, t, 120)
    v.pad(1370, G + 140, 90)


def l10(v):
    # Cannon on the roof, the door at the foot of the fort.
    v.wood(80, 40, 1310, G, static=True)
    v.wood(40, 90, 1310, G + 40, kind=50)
    t = v.pen(1480, G, 1, floors=[(92, 100, ("cow", 2), True)], solid=True)
    v.pao(1435, t)
    v.pen(1660, G, 2)
    v.health(2, 1660, G + 124)
    v.pad(1775, G, 60)


def l11(v):
    # A small cow in the lee of a great rock; its treasure sits on top.
    v.shaped(1, 1700, G, 1)
    v.cow(3, 1600, G)
    v.health(3, 1675, 492)
    v.pen(1430, G, 1, floors=[(92, 100, ("cow", 2))])
    v.pad(1300, G, 60)

def l12(v):
    # A stone pillar splits the yard: the cannon tower on one side, the last
    # pen on the other, so no one throw reaches all three cows.
    v.wood(20, 220, 1556, G, static=True)
    t = v.pen(1460, G, 1, floors=[(92, 100, ("cow", 2), True)], solid=True)
    v.pao(1415, t)
    v.pen(1653, G, 1, floors=[(92, 80, ("health", 4), True)], solid=True)
    v.pad(1290, G, 60)


def l13(v):
    # The spring fort: stone foot, three cows and the cannon on top.
    v.shaped(22, 1400, G, 1)
    t = v.pen(1400, G + 70, 2, floors=[(92, 90, ("cow", 3), True)], solid=True)
    v.pao(1355, t)
    t2 = v.pen(1600, G, 1, floors=[(92, 100, ("cow", 2))])
    v.health(1, 1600, t2)
    v.pad(1740, G, 90)
