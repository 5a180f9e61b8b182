"""Summer: decks, jetties and stilt houses over the water-meadows; planks on
timber piers, cows under spans.

Every level is composed to its full count (no fence, merlons or woodpiles).
"""
from kit_decks import dominoes, perch, stilts  # noqa: F401

G = 340


def heavy(v, w, h, x, yb):
    """A dark timber piece: thick, so it weighs what a stack of planks does."""
    return v.wood(w, h, x, yb, mat="timber")


def hut(v, x, yb, cow, inner=None):
    """A cow under a roof of thin planks: light enough that a bottle on the
    roof leaves her standing."""
    inner = inner or {1: 92, 2: 82, 3: 74}[cow]
    ph = {1: 124, 2: 108, 3: 96}[cow]
    v.cow(cow, x, yb)
    v.wood(10, ph, x - inner // 2 - 5, yb)
    v.wood(10, ph, x + inner // 2 + 5, yb)
    return v.wood(inner + 40, 10, x, yb + ph)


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
    # Cows on the jetties' ends: a hit shoves a cow off the edge and the drop
    # does the rest; the near jetty and the far one want a throw each.
    v.shaped(8, 1250, G, 9)
    v.health(1, 1250, G + 50)
    for x in (1340, 1420):
        v.wood(20, 80, x, G)
    top = v.wood(140, 20, 1380, G + 80)
    v.wood(20, 30, 1330, top)
    v.wood(20, 30, 1360, top)
    v.cow(2, 1415, top)
    for x in (1680, 1780):
        v.wood(20, 160, x, G)
    top = v.wood(200, 20, 1740, G + 160)
    v.cow(3, 1665, top)
    v.wood(10, 60, 1710, top)
    v.wood(20, 30, 1730, top)
    v.cow(1, 1790, top)
    v.pile(1530, G, 3)
    v.column(1380, G, 2)
    v.column(1730, G, 3)
    v.health(2, 1610, G)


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
    # A hay loft on thin posts over two cows: knock a post and the loft, hay,
    # cow and all, comes down on the two below. The door waits on the bank.
    v.shaped(8, 1300, G, 4)
    v.wood(40, 80, 1300, G + 50, kind=50)
    v.cow(2, 1500, G)
    v.cow(3, 1590, G)
    t = v.post(1430, G, 160)
    v.post(1660, G, 160)
    t = v.wood(280, 20, 1545, t)
    v.cow(3, 1545, t)
    v.health(4, 1460, v.column(1460, t, 1))
    v.column(1630, t, 2)
    v.wood(10, 100, 1420, t)
    v.wood(10, 100, 1670, t)
    v.wood(280, 10, 1545, t + 100)
    v.pile(1780, G, 3)
    v.column(1835, G, 3)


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
    # A heavy dark beam balanced on a tall post between two cows in plank
    # huts: the light roofs shrug off a bottle, but tip the beam and its
    # weight comes down through one of them, whichever way it was tipped.
    for x, y in ((600, 620), (740, 760), (880, 540), (1030, 680)):
        v.guai(8, x, y)
    heavy(v, 40, 200, 1560, G)
    heavy(v, 220, 40, 1560, G + 200)
    hut(v, 1390, G, 2)
    hut(v, 1730, G, 3)
    v.health(2, 1560, G + 240)
    v.pile(1240, G, 3)
    v.column(1300, G, 2)
    v.column(1810, G, 3)
    v.wood(30, 30, 1525, G)
    v.wood(30, 30, 1595, G)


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
    # A row of tall planks along the jetty: knock the first and they fall
    # like dominoes, the last one shoving the dark block off the jetty's end
    # onto the far cow's hut. The cow under the jetty, between its dark
    # piles, wants a flat throw of her own.
    for x, y in ((620, 680), (770, 560), (920, 780), (1070, 640)):
        v.guai(10, x, y)
    v.shaped(8, 1290, G, 3)
    v.health(3, 1290, G + 50)
    for x in (1400, 1520, 1640):
        heavy(v, 20, 100, x, G)
    v.pile(1580, G, 6)
    top = v.wood(300, 20, 1520, G + 100)
    dominoes(v, 1390, 6, step=46, w=12, h=130, yb=top)
    heavy(v, 40, 60, 1650, top)
    v.cow(2, 1730, G)
    v.wood(30, 30, 1815, G)
    v.wood(10, 108, 1685, G)
    v.wood(10, 108, 1845, G)
    v.wood(190, 10, 1765, G + 108)
    v.cow(3, 1460, G)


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
    # Three pens far apart along the jetty: the near two stand in one line, so
    # a flat throw through the first carries on into the second; a stack of
    # dark blocks stops it short of the far pen, which wants a long lob.
    # First the long lob onto the far pen, then a flat throw through the
    # near two.
    v.shaped(11, 1260, G, 3)
    v.health(4, 1240, G + 40)
    v.pen(1390, G, 3)
    v.pen(1560, G, 3)
    heavy(v, 40, 40, 1690, heavy(v, 40, 40, 1690, G))
    v.wood(30, 30, 1290, G + 40)
    v.pen(1790, G, 2, floors=[(82, 60, ("health", 1))])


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
    # Logs on the sloped timber bank: a heavy chock on the ledge at its foot
    # holds them; knock it off and the logs slide over the edge onto the hut
    # below. The bank roofs a second cow against every lob. First a lob
    # that knocks the chock off the ledge, then a flat throw in under the
    # bank for the cow there.
    v.shaped(12, 1250, G, 8)
    v.wood(20, 222, 1340, G)
    v.wood(60, 170, 1590, G)
    v.wood(240, 20, 1440, cy=G + 200, static=True, angle=-18)
    for x, y in ((1543, 191), (1500, 205), (1457, 219)):
        v.wood(46, 26, x, cy=G + y, angle=-18, mat="timber")
    heavy(v, 60, 60, 1591, G + 170)
    hut(v, 1470, G, 3)
    v.pile(1390, G, 3)
    hut(v, 1680, G, 2)
    v.pile(1800, G, 5)
    v.health(1, 1800, G + 60)