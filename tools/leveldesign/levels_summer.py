"""Summer: decks, jetties and stilt houses over the water-meadows; planks on
timber piers, cows under spans.

Every level is composed to its full count (no fence, merlons or woodpiles).
"""
from levels_spring import dominoes, perch, stilts

G = 340


def summer(v, l):
    v.exact = True
    {1: l1, 2: l2, 3: l3, 4: l4, 5: l5, 6: l6, 7: l7, 8: l8, 9: l9, 10: l10, 11: l11,
     12: l12, 13: l13}[l](v)


def l1(v):
    # A footbridge chocked by two wedges: knock a wedge or a pillar block and
    # the deck, cow and all, comes down on the cow beneath.
    top = v.bridge(1400, 1600, G, 120)
    v.cow(2, 1500, G)
    v.shaped(6, 1340, G, 5, static=False)
    v.shaped(7, 1660, G, 18, static=False)
    v.cow(2, 1500, top)
    v.health(1, 1445, top)
    v.health(2, 1565, top)
    t = v.bridge(1720, 1800, G, 160)
    v.cow(3, 1760, t)
    t = stilts(v, 1250, G, 80, 40, deck=80)
    v.cow(3, 1250, t)


def l2(v):
    # A tall plank stack on the jetty's end: topple it over the cows behind.
    v.shaped(8, 1360, G, 9)
    v.column(1340, G + 50, 5, 20, 50)
    v.column(1380, G + 50, 5, 20, 50)
    v.wood(80, 20, 1360, G + 300)
    v.cow(3, 1480, G)
    v.pen(1620, G, 2, floors=[(82, 60, ("health", 2))])


def l3(v):
    # A stilt house: the cows live on a deck on thin legs; one leg out and
    # the house tips. The monsters are the tool bottle's prize.
    for x, y in ((630, 560), (770, 700), (900, 520), (1060, 640)):
        v.guai(6, x, y)
    v.shaped(9, 1340, G, 13)
    v.health(3, 1340, G + 80)
    t = stilts(v, 1530, G, 160, 140, deck=220)
    v.cow(2, 1490, t)
    v.cow(3, 1580, t)
    for x in (1440, 1535, 1625):
        v.wood(20, 100, x, t)
    v.wood(220, 20, 1532, t + 100)
    v.pen(1720, G, 2)


def l4(v):
    # A hay loft: a cow up in the loft and two below; the door waits on the
    # bank stone and wants a short lob.
    v.shaped(8, 1320, G, 4)
    v.wood(40, 80, 1320, G + 50, kind=50)
    t = v.pen(1520, G, 2, floors=[(82, 104, ("cow", 3), True)])
    v.health(4, 1520, t)
    v.cow(2, 1660, G)
    perch(v, 1790, 3, h=200)
    v.wall(1430, G, 4, 20, 40)


def l5(v):
    # A bridge with a cow under it and a pen on the deck: take out a pillar
    # and the pen comes down on her. The monsters are the tool bottle's prize.
    for x, y in ((640, 720), (760, 580), (910, 660), (1050, 500)):
        v.guai(7, x, y)
    v.shaped(9, 1330, G, 7)
    v.cow(3, 1330, G + 80)
    top = v.bridge(1470, 1650, G, 160)
    v.cow(2, 1560, G)
    v.pen(1560, top, 2)
    perch(v, 1790, 3, h=200)


def l6(v):
    # A row of tall planks in front of the near cow: knock the first and they
    # fall like dominoes onto her. A tall pier parts her from the pen behind,
    # which only a lob over the pier reaches, and the cannon on the pier
    # sends its stones across that lob.
    for x, y in ((600, 620), (740, 760), (880, 540), (1030, 680)):
        v.guai(8, x, y)
    v.wood(100, 200, 1560, G)
    v.pao(1525, G + 200)
    dominoes(v, 1240, 5, step=40, w=20, h=120)
    v.cow(3, 1440, G)
    t = v.pen(1720, G, 2, floors=[(82, 60, ("health", 4))])
    v.health(1, 1720, t)


def l7(v):
    # A loaded deck whose far end rests on one thin prop: knock the prop out
    # and the load drops onto the cow under it. The door waits on the bank.
    v.shaped(2, 1330, G, 4)
    v.wood(40, 80, 1320, G + 60, kind=50)
    top = v.post(1500, G, 200, w=40)
    v.post(1650, G, 200, w=40)
    v.wood(260, 20, 1540, top)
    v.wood(40, 40, 1620, top + 20)
    v.cow(2, 1590, G)
    v.cow(3, 1420, G)
    v.pen(1760, G, 3, floors=[(74, 60, ("health", 2))])


def l8(v):
    # A see-saw plank on the timber block: the cow stands on the low end, a
    # load of planks on the high one; drop a bottle on the load and she is
    # flung off. A plank screen keeps flat throws off her, and the cannon
    # stands guard on the deck behind.
    for x, y in ((650, 600), (790, 500), (920, 720), (1080, 580)):
        v.guai(9, x, y)
    v.column(1285, G, 3, 30, 60)
    v.shaped(2, 1440, G, 2)
    v.wood(260, 20, 1440, G + 60)
    v.cow(3, 1350, G + 80)
    t = v.column(1540, G + 80, 4, 40, 30)
    v.health(1, 1540, t)
    top = v.bridge(1640, 1780, G, 120, rail=False)
    v.pao(1640, top)
    v.health(3, 1790, top)
    v.cow(2, 1710, G)

def l9(v):
    # A long bridge with two cows under it and a pen on the deck: the deck
    # is stiff, so only a pillar knocked out brings it down. Behind it the
    # timber bank stands on end and hides a cow in her stall of blocks from
    # everything but a lob.
    for x, y in ((620, 680), (770, 560), (920, 780), (1070, 640)):
        v.guai(10, x, y)
    top = v.bridge(1440, 1640, G, 160, rail=False)
    v.cow(2, 1500, G)
    v.cow(3, 1580, G)
    t = v.pen(1540, top, 3, solid=True)
    v.health(1, 1540, t)
    v.wood(120, 50, 1700, cy=G + 60, static=True, angle=90, outline=8, num=3)
    v.cow(3, 1790, G)
    v.cell(1790, G, 74, 92)

def l10(v):
    # A lookout cow on the timber rock; the door rides the cannon's deck and
    # wants a lob past the cannon's stones, whose line also guards the cows
    # behind the deck.
    v.shaped(9, 1330, G, 6)
    v.cow(3, 1330, G + 80)
    top = v.bridge(1450, 1650, G, 120, pw=40, block=40, rail=False)
    v.cow(3, 1702, G)
    v.wood(40, 80, 1450, top, kind=50)
    v.pao(1505, top)
    t = v.pen(1800, G, 3, floors=[(74, 60, None)])
    v.health(2, 1800, t)


def l11(v):
    # Two yards parted by a tall timber wall: the near pen falls to a flat
    # throw, the stall and the perched cow beyond the wall only to lobs over
    # it, so no one throw clears both.
    v.shaped(11, 1260, G, 3)
    v.health(4, 1240, G + 40)
    t = v.pen(1440, G, 2, floors=[(82, 60, None, True)])
    v.health(1, 1440, t)
    v.wood(20, 220, 1560, G, static=True)
    v.post(1604, G, 80)
    v.post(1696, G, 80)
    v.cow(2, 1650, G)
    perch(v, 1790, 3, h=160)


def l12(v):
    # A double deck: the cannon on top shields the cows below with its
    # stones; the lower deck must break to reach them, and the third cow
    # stands up on a column at the back that only a lob brings down.
    v.shaped(8, 1320, G, 5)
    v.health(1, 1320, G + 50)
    top = v.bridge(1440, 1640, G, 120, rail=False)
    v.cow(2, 1500, G)
    v.cow(3, 1580, G)
    top2 = v.bridge(1440, 1640, top, 80, rail=False)
    v.health(2, 1580, top)
    v.pao(1495, top2)
    v.health(3, 1635, top2)
    perch(v, 1790, 3, h=240)


def l13(v):
    # The summer landing: a sloped timber bank, a double deck with the
    # cannon on top, two cows under it and one up on a column behind.
    v.shaped(12, 1320, G, 8)
    v.health(1, 1300, G + 60)
    top = v.bridge(1440, 1660, G, 120, rail=False)
    v.cow(2, 1500, G)
    v.cow(2, 1600, G)
    top2 = v.bridge(1440, 1660, top, 80, rail=False)
    v.health(4, 1550, top)
    v.pao(1505, top2)
    v.health(3, 1652, top2)
    perch(v, 1720, 3, h=240)
