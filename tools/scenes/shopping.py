"""Level 1, shopping: "level1.csb" and its parts, with the level's pictures and sounds.

The story's frames below are the ones the level's tables pause at and play; see
assets/levels/shopping/README.md for the timeline told as a story.
"""
from scenekit import (BACK_OUT, SINE_IN, SINE_IN_OUT, SINE_OUT, Figure, anim, glyph, icon_button, instance,
                      key, keys, manifest, node, offset, picture, scene, sprite, timeline, track)

# ---------------------------------------------------------------- the story's frames (60 fps)
BLOCK = [100, 200, 300, 400, 500, 800, 900, 1000, 1100, 1400, 1500, 1600]
PAUSE = [s + 49 for s in BLOCK]
assert PAUSE == [149, 249, 349, 449, 549, 849, 949, 1049, 1149, 1449, 1549, 1649]
CHAR_COME = (0, 90)
BG_MOVE1 = (600, 800)
BG_MOVE2 = (1200, 1400)
BG_CHANGE = (1700, 1960)
BAG_COME = (1960, 2020)
SCANNER_ON = (2020, 2080)
TAG_COME = (2080, 2110)
TAG_ANI = (2110, 2146)
TAG_PAUSE = 2150
TAG_MOVE = (2152, 2190)
MACHINE_OPEN = (2200, 2250)
MONEY_ANI = (2260, 2320)
MONEY_PAUSE = 2349
MONEY_MOVE = (2350, 2410)
BAG_GO = (2420, 2480)
DURATION = 2480

# ---------------------------------------------------------------- products
PRODUCTS = [
    # name, shape, fill, extra, price; each told by its shape and colour, no word on it
    ("Milk", "carton", "#f4f9ff", {"outline": "#3a7bd5", "glyphs": [
        glyph("drop", (34, 44), "#3a7bd5", at=(55, 70), outline=False)]}, 2),
    ("Bread", "loaf", "#e3a857", {}, 3),
    ("Apple", "apple", "#ff4b4b", {}, 1),
    ("Cheese", "cheese", "#ffd93d", {}, 4),
    ("Eggs", "eggs", "#fff8ea", {"outline": "#b58a4a", "outlineWidth": 2}, 3),
    ("Juice", "carton", "#ff9f1c", {"glyphs": [glyph("citrus", (40, 40), "#ffb703", at=(55, 70))]}, 2),
    ("Banana", "banana", "#ffe74c", {"outline": "#b59b00"}, 1),
    ("Carrot", "carrot", "#ff7b00", {}, 1),
    ("Cereal", "cereal", "#7bc950", {"outline": "#3d7a22"}, 4),
    ("Tomato", "tomato", "#e5383b", {}, 2),
    ("Fish", "fish", "#5fa8d3", {}, 5),
    ("Cake", "cake", "#ff8fab", {"accent": "#fff5f8"}, 6),
]
TOTAL = sum(p[4] for p in PRODUCTS)

# Where each product stands, in the coordinates of its shelf section (one screen wide). The
# background scrolls one screen for each new section, so these are also the screen points
# where the product is seen and where its carried copy returns.
SHELF_LOW, SHELF_HIGH = 415, 545
HOME = [
    (90, SHELF_LOW), (230, SHELF_LOW), (370, SHELF_LOW), (160, SHELF_HIGH), (300, SHELF_HIGH),
    (150, SHELF_LOW), (420, SHELF_LOW), (260, SHELF_HIGH), (600, SHELF_HIGH),
    (180, SHELF_LOW), (440, SHELF_HIGH), (690, SHELF_LOW),
]
SECTION = [0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2]

# Products are drawn at 110 x 100; in the trolley they are shown at IN_TROLLEY.
PRODUCT_SIZE = (110, 100)
IN_TROLLEY = 0.72
# Touch targets grown by a clear margin to 92 design units tall (9 mm on a 6.1-inch phone),
# their drawing as before.
SCANNER_SIZE, SCANNER_CANVAS = (130, 80), (130, 92)
TAG_SIZE, TAG_CANVAS = (160, 88), (160, 92)
MONEY_SIZE, MONEY_CANVAS = (100, 56), (110, 92)

# The trolley is drawn at 260 x 150 and shown at 390 x 225: its basket (on screen from y 170 to
# 285, about 290 wide) holds the products in three rows of four, the first row at the back
# and highest, each later row lower and in front, so every sticker stays in sight. Its top
# stays below y 335: a product let go just above it must miss.
TROLLEY = (450, 218)
TROLLEY_SCALE = 1.5
BASKET_X = TROLLEY[0] + 29
SPOTS = [(BASKET_X + 66 * (k % 4) - 99, 300 - 50 * (k // 4)) for k in range(12)]

SCANNER = (430, 290)
PRICE = (430, 470)
BAG = (198, 300)
BAG_AWAY = (-200, 300)
TAG_REST = (600, 405)
MACHINE = (736, 125)
MONEY_HOME = (880, 302)
CHAR1 = (200, 110)
CHAR1_CHECKOUT = (82, 110)
CHAR2 = (860, 110)
SLIDE = 960  # the checkout things wait one screen to the right until the background brings them


def off(p, dx=SLIDE):
    return offset(p, dx)


# ---------------------------------------------------------------- level1.csb
def level1():
    bg_children = []
    for s in range(4):
        ox = SLIDE * s
        bg_children.append(sprite("wall%d" % s, "level1/wall.png", (ox + 480, 320), -3, scale=4))
        bg_children.append(sprite("floor%d" % s, "level1/floor.png", (ox + 480, 65), -2, scale=4))
        bg_children.append(sprite("sign%d" % s, "level1/sign%d.png" % (s + 1), (ox + 560, 610), -1))
    # shelf boards under the two rows of products
    for s in range(3):
        ox = SLIDE * s
        for row, y in (("a", SHELF_LOW - 55), ("b", SHELF_HIGH - 55)):
            if s == 0:
                bg_children.append(sprite("shelf0" + row, "level1/shelf.png", (ox + 235, y), -1, scale=[2, 1]))
            else:
                bg_children.append(sprite("shelf%d%s" % (s, row), "level1/shelf.png", (ox + 470, y), -1,
                                          scale=[4, 1]))
    bg_children.append(sprite("window", "level1/window.png", (720, 500), -1, scale=2))
    bg_children.append(instance("car", "level1_car.csb", (720, 420), 0))
    ox = SLIDE * 3
    bg_children.append(sprite("counter", "level1/counter.png", (ox + 480, 115), -1, scale=4))
    bg_children.append(sprite("pricePole", "level1/pole.png", (ox + PRICE[0], 345), -1))
    for k in range(12):
        hx, hy = HOME[k]
        bg_children.append(sprite("item%d" % (k + 1), "level1/item%d.png" % (k + 1),
                                  (SLIDE * SECTION[k] + hx, hy), 1))

    children = [node("bg", (0, 0), 0, bg_children, size=[SLIDE * 4, 640])]
    children.append(instance("char1", "level1_char1.csb", (-120, CHAR1[1]), 1))
    children.append(instance("char2", "level1_char2.csb", (1100, CHAR2[1]), 1))
    children.append(sprite("trali", "level1/trolley.png", TROLLEY, 2, scale=TROLLEY_SCALE))
    for k in range(12):
        children.append(sprite("itemT%d" % (k + 1), "level1/item%d.png" % (k + 1), HOME[k], 4, visible=False))
    children.append(sprite("scanner", "level1/scanner.png", off(SCANNER), 2, children=[
        sprite("beam", "level1/scanBeam.png", (65, 74 + (SCANNER_CANVAS[1] - SCANNER_SIZE[1]) / 2), 1,
               opacity=0)]))
    children.append(sprite("price", "level1/priceScreen.png", off(PRICE), 2))
    children.append(sprite("bag", "level1/bag.png", BAG_AWAY, 3, children=[
        sprite("itemScan", "itemScan/item0.png", (75, 150), 1, scale=0.8)]))
    children.append(sprite("dummyMachine", "level1/cashMachine.png", off(MACHINE), 3, children=[
        sprite("drawer", "level1/drawer.png", (75, 14), -1)]))
    # the tag carries the price picture at 0.75, big enough for its text
    children.append(sprite("tag", "level1/tag.png", SCANNER, 6, scale=0, children=[
        sprite("price_0", "price/price1.png", (80, TAG_CANVAS[1] / 2), 1, scale=0.75)]))
    children.append(sprite("money", "level1/money.png", MONEY_HOME, 12, visible=False))
    children.append(instance("popUp", "popUp.csb", (480, 350), 15))
    children.append(sprite("moreGames", "level1/moreGames.png", (80, 40), 5))

    anims = [("charCome", CHAR_COME)]
    for k in range(12):
        anims.append(("itemAni%d" % (k + 1), (BLOCK[k], BLOCK[k] + 45)))
    for k in range(12):
        anims.append(("itemMove%d" % (k + 1), (BLOCK[k] + 50, BLOCK[k] + 95)))
    anims += [("bgMove1", BG_MOVE1), ("bgMove2", BG_MOVE2), ("bgChange", BG_CHANGE), ("bagCome", BAG_COME),
              ("bagGo", BAG_GO), ("scannerOn", SCANNER_ON), ("tagCome", TAG_COME), ("tagAni", TAG_ANI),
              ("tagMove", TAG_MOVE), ("machineOpen", MACHINE_OPEN), ("moneyAni", MONEY_ANI),
              ("moneyMove", MONEY_MOVE)]

    t = []
    ease = SINE_IN_OUT
    # the characters walk in; at the checkout the child steps aside for the bag
    t.append(track("char1", "position", [key(0, [-120, CHAR1[1]], SINE_OUT), key(CHAR_COME[1], list(CHAR1)),
                                         key(BG_CHANGE[0], list(CHAR1), ease),
                                         key(BG_CHANGE[0] + 120, list(CHAR1_CHECKOUT))]))
    t.append(track("char2", "position", [key(0, [1100, CHAR2[1]], SINE_OUT), key(CHAR_COME[1], list(CHAR2))]))
    # the store scrolls: shelves of section 2 and 3, then the checkout
    t.append(track("bg", "position", [
        key(0, [0, 0]), key(BG_MOVE1[0], [0, 0], ease), key(BG_MOVE1[1], [-SLIDE, 0]),
        key(BG_MOVE2[0], [-SLIDE, 0], ease), key(BG_MOVE2[1], [-2 * SLIDE, 0]),
        key(BG_CHANGE[0], [-2 * SLIDE, 0], ease), key(BG_CHANGE[1], [-3 * SLIDE, 0])]))
    for name, p in (("scanner", SCANNER), ("price", PRICE), ("dummyMachine", MACHINE)):
        t.append(track(name, "position", [key(0, off(p)), key(BG_CHANGE[0], off(p), ease),
                                          key(BG_CHANGE[1], list(p))]))
    t.append(track("trali", "position", [key(0, list(TROLLEY)), key(BG_CHANGE[0], list(TROLLEY), ease),
                                         key(BG_CHANGE[1], off(TROLLEY, -SLIDE))]))
    trolley_scale = [key(0, TROLLEY_SCALE)]
    for k in range(12):
        s = BLOCK[k]
        home = list(HOME[k])
        spot = list(SPOTS[k])
        above = [spot[0], 365]
        # the product on the shelf bounces while it waits
        t.append(track("bg/item%d" % (k + 1), "scale", keys([s, s + 11, s + 22, s + 33, s + 45],
                                                            [1, 1.18, 1, 1.08, 1])))
        # the carried copy: at home until it is dropped, then into its spot in the trolley,
        # and away with the trolley at the checkout
        t.append(track("itemT%d" % (k + 1), "position", [
            key(0, home), key(s + 49, home), key(s + 50, above, SINE_IN), key(s + 80, spot),
            key(BG_CHANGE[0], spot, ease), key(BG_CHANGE[1], off(spot, -SLIDE))]))
        t.append(track("itemT%d" % (k + 1), "scale", [key(0, 1), key(s + 50, 1, SINE_IN), key(s + 80, IN_TROLLEY)]))
        t.append(track("itemT%d" % (k + 1), "visible", [key(0, False), key(s + 49, True)]))
        trolley_scale += [key(s + 80, TROLLEY_SCALE, ease), key(s + 86, TROLLEY_SCALE * 1.06, ease),
                          key(s + 95, TROLLEY_SCALE)]
    t.append(track("trali", "scale", trolley_scale))

    # checkout: the bag comes with the product, the scanner beams, the tag pops out
    t.append(track("bag", "position", [key(0, list(BAG_AWAY)), key(BAG_COME[0], list(BAG_AWAY), BACK_OUT),
                                       key(BAG_COME[1], list(BAG)), key(BAG_GO[0], list(BAG), SINE_IN),
                                       key(BAG_GO[1], list(BAG_AWAY))]))
    on = SCANNER_ON[0]
    t.append(track("scanner/beam", "opacity", [
        key(on, 0), key(on + 6, 255), key(on + 16, 60), key(on + 26, 255), key(on + 36, 60), key(on + 46, 255),
        key(SCANNER_ON[1], 0)]))
    t.append(track("scanner", "scale", keys([on, on + 8, on + 16], [1, 0.92, 1])))
    t.append(track("tag", "position", [
        key(0, list(SCANNER)), key(TAG_COME[0], list(SCANNER), SINE_OUT), key(TAG_COME[1], list(TAG_REST)),
        key(TAG_MOVE[0] - 1, list(TAG_REST)), key(TAG_MOVE[0], [BAG[0], BAG[1] + 95], SINE_IN),
        key(TAG_MOVE[1], [BAG[0], BAG[1] + 20])]))
    t.append(track("tag", "scale", [key(0, 0), key(TAG_COME[0], 0, BACK_OUT), key(TAG_COME[1], 1),
                                    key(TAG_MOVE[0], 1, SINE_IN), key(TAG_MOVE[1], 0)]))
    a = TAG_ANI[0]
    t.append(track("tag", "rotation", keys([a, a + 9, a + 18, a + 27, TAG_ANI[1]], [0, 7, 0, -7, 0])))
    t.append(track("bag", "scale", keys([TAG_MOVE[1] - 6, TAG_MOVE[1], TAG_MOVE[1] + 8], [1, 1.08, 1])))
    # payment: the drawer opens, the money waves in the hand, then slides into the machine
    t.append(track("dummyMachine/drawer", "position", [key(MACHINE_OPEN[0], [75, 14], BACK_OUT),
                                                        key(MACHINE_OPEN[1], [75, -12])]))
    bone = "char2/centreBone/rightArmBone/rightArmBone1/rightHandBone/moneyBone"
    m = MONEY_ANI[0]
    t.append(track(bone, "scale", keys([m, m + 15, m + 30, m + 45, MONEY_ANI[1]], [1, 1.15, 1, 1.15, 1])))
    t.append(track("money", "position", [key(0, list(MONEY_HOME)), key(MONEY_PAUSE, list(MONEY_HOME)),
                                         key(MONEY_MOVE[0], [MACHINE[0], MACHINE[1] + 90], SINE_IN),
                                         key(MONEY_MOVE[1], [MACHINE[0], MACHINE[1] + 30])]))
    t.append(track("money", "scale", [key(0, 1), key(MONEY_MOVE[0], 1), key(MONEY_MOVE[1], 0.4)]))
    t.append(track("money", "opacity", [key(0, 255), key(MONEY_MOVE[0] + 30, 255), key(MONEY_MOVE[1], 0)]))
    t.append(track("dummyMachine", "scale", keys([MONEY_MOVE[1] - 10, MONEY_MOVE[1], MONEY_MOVE[1] + 8],
                                                 [1, 1.06, 1])))

    return scene("level1", (960, 640), children,
                 timeline(DURATION, [anim(n, a, b) for n, (a, b) in anims], t))


# ---------------------------------------------------------------- the characters
# The child and her mother. The mother's right arm is bent so that her hand, with the money
# bone on it, is at MONEY_HOME on the screen: the hidden money node lies over it.
CHARS = {
    1: Figure("level1/char1_", legs=(54, 80), body=(72, 90), head=(102, 102), arm=(16, 62)),
    2: Figure("level1/char2_", legs=(64, 110), body=(84, 130), head=(108, 108), arm=(18, 80)),
}
# Mia in a pink dress with pigtails; her mother with long dark hair in a blue top
LOOKS = {
    1: {"skin": "#ffd6a5", "hair": "#8a4b2a", "style": "pigtails", "clothes": "dress", "shirt": "#ff70a6",
        "detail": "#ffffff", "trousers": "#ffb3d1", "shoes": "#e63946"},
    2: {"skin": "#f1c27d", "hair": "#3b2a20", "style": "long", "clothes": "tshirt", "shirt": "#3a86ff",
        "detail": "#ffffff", "trousers": "#495057", "shoes": "#2b2d42"},
}


def character(n):
    f = CHARS[n]
    left = f.straight_arm("left", 10, -1)
    if n == 1:
        right = f.straight_arm("right", -70, 2)  # reaching for the trolley
    else:
        hand = [MONEY_HOME[0] - CHAR2[0], MONEY_HOME[1] - CHAR2[1] - f.hip]
        elbow = offset(f.shoulder("right"), 14, -60)
        money = sprite("moneyBone", "level1/money.png", (0, 0), 1, visible=False)
        right = f.bent_arm("right", elbow, hand, "level1/char2_hand.png", [money])
    e = SINE_IN_OUT
    tracks = [
        # ani1: looks around and waves; ani2: nods
        track("centreBone/headBone", "rotation",
              keys([0, 20, 45, 70, 100], [0, -12, 12, -8, 0]) + keys([110, 130, 150, 170, 190], [0, 10, 0, 10, 0])),
        track("centreBone/leftArmBone", "rotation",
              keys([0, 25, 40, 55, 70, 100], [0, 130, 110, 130, 110, 0]) + keys([110, 150, 190], [0, 35, 0])),
        # breathing: the chest rises and falls
        track("centreBone/body", "scale", keys([200, 245, 290], [[1, 1], [1.03, 1.04], [1, 1]], e)),
    ]
    return scene("root", (0, 0), f.tree(left, right),
                 timeline(290, [anim("ani1", 0, 100), anim("ani2", 110, 190), anim("breathing", 200, 290)], tracks))


def car():
    e = SINE_IN_OUT
    children = [node("vehicle", (-80, 0), None, [
        sprite("body", "level1/carBody.png", (0, 44), 1),
        sprite("wheelB", "level1/carWheel.png", (-52, 18), 2),
        sprite("wheelF", "level1/carWheel.png", (52, 18), 2)])]
    bob = []
    for i in range(9):
        bob.append(key(i * 30, [0, 44], e))
        if i < 8:
            bob.append(key(i * 30 + 15, [0, 47], e))
    tracks = [
        track("vehicle", "position", [key(0, [-80, 0], e), key(120, [80, 0], e), key(240, [-80, 0])]),
        track("vehicle/wheelB", "rotation", [key(0, 0, e), key(120, 540, e), key(240, 0)]),
        track("vehicle/wheelF", "rotation", [key(0, 0, e), key(120, 540, e), key(240, 0)]),
        track("vehicle/body", "position", bob),
    ]
    return scene("root", (0, 0), children, timeline(240, [anim("carAni", 0, 240)], tracks))


def popup():
    # drawn at half size and shown at 440 x 250
    children = [sprite("panel", "level1/pricePopUp.png", (0, 0), 0, scale=0, children=[
        sprite("coins", "level1/coins.png", (110, 35), 1)])]
    tracks = [track("panel", "scale", [key(0, 0, SINE_OUT), key(30, 2.16, SINE_IN_OUT), key(40, 2),
                                       key(50, 2, SINE_IN), key(70, 0)])]
    return scene("root", (0, 0), children, timeline(70, [anim("in", 0, 40), anim("out", 50, 70)], tracks))


# ---------------------------------------------------------------- pictures and sounds
def product_glyph(k, size, at):
    """Product k drawn small on another picture (a price screen, a sign)."""
    name, shape, fill, extra, price = PRODUCTS[k]
    style = {key: v for key, v in extra.items() if key not in ("shadow",)}
    inner = style.pop("glyphs", None)
    g = glyph(shape, size, fill, at=at, **style)
    return g, inner


def sign(path, fill, things):
    """A section's sign: its products in a row on a coloured board."""
    glyphs = []
    for i, k in enumerate(things):
        g, _ = product_glyph(k, (48, 44), (160 + (i - (len(things) - 1) / 2) * 64, 26))
        glyphs.append(g)
    return picture(path, (320, 52), "roundrect", fill, glyphs=glyphs)


def pictures():
    coin = "#ffd60a"
    pics = [
        picture("level1/wall.png", (240, 160), "rect", "#fff6e0", gradient="#ffe3b3"),
        picture("level1/floor.png", (240, 33), "rect", "#d9c2a3", gradient="#b89a76"),
        sign("level1/sign1.png", "#4ea8de", [0, 1, 3, 4]),
        sign("level1/sign2.png", "#52b788", [2, 6, 7, 8]),
        sign("level1/sign3.png", "#f28482", [9, 10, 11]),
        picture("level1/sign4.png", (320, 52), "roundrect", "#ffb703", glyphs=[
            glyph("trolley", (60, 40), "#ffffff", at=(120, 26), outline="#495057"),
            glyph("coin", (40, 40), coin, at=(200, 26), outline="#b08a00")]),
        picture("level1/shelf.png", (225, 22), "rect", "#a0522d", gradient="#7a3e1f", outline="#5c2e14",
                outlineWidth=2),
        picture("level1/window.png", (200, 100), "panel", "#bde0fe", outline="#ffffff", outlineWidth=3,
                comment="the street outside, where the car waits"),
        picture("level1/carBody.png", (170, 64), "car", "#e63946"),
        picture("level1/carWheel.png", (40, 40), "circle", "#333333", outline="#9aa0a6"),
        picture("level1/counter.png", (240, 58), "rect", "#8ecae6", gradient="#219ebc", outline="#126782",
                outlineWidth=1),
        picture("level1/pole.png", (14, 230), "rect", "#6c757d"),
        picture("level1/trolley.png", (260, 150), "trolley", "#e9ecef", gradient="#ced4da", outline="#495057"),
        # the scanner: a dark box with its red window, its box grown by a clear margin
        picture("level1/scanner.png", SCANNER_SIZE, "button", "#343a40", canvas=SCANNER_CANVAS, glyphs=[
            glyph("roundrect", (84, 26), "#ff4d4d", outline="#8b0000", radius=10)]),
        picture("level1/scanBeam.png", (110, 10), "rect", "#ff1e1e"),
        picture("level1/priceScreen.png", (180, 80), "roundrect", "#1b3a2b", outline="#0b1a12",
                glyphs=[glyph("dots", (60, 16), "#2f6b4a", count=3, outline=False)]),
        picture("level1/bag.png", (150, 140), "shoppingbag", "#d4a373"),
        picture("level1/tag.png", TAG_SIZE, "roundrect", "#fff3b0", outline="#c9a227", canvas=TAG_CANVAS),
        # the till: a little green display above a coin
        picture("level1/cashMachine.png", (150, 120), "button", "#6a4c93", glyphs=[
            glyph("roundrect", (84, 30), "#9cff57", at=(75, 34), outline="#1b3a2b", radius=6),
            glyph("coin", (42, 42), coin, at=(75, 76), outline="#b08a00")]),
        picture("level1/drawer.png", (130, 36), "roundrect", "#b8a1d9", glyphs=[
            glyph("coin", (84, 28), coin, count=3, outline="#b08a00")]),
        # the note the mother pays with: the same on the price pop-up
        picture("level1/money.png", MONEY_SIZE, "banknote", "#74c69d", outline="#1b4332", outlineWidth=3,
                canvas=MONEY_CANVAS),
        picture("level1/pricePopUp.png", (220, 125), "panel", "#fffaf0", outline="#ff8fab", glyphs=[
            glyph("banknote", (96, 54), "#74c69d", at=(110, 48), outline="#1b4332")]),
        picture("level1/coins.png", (35, 35), "coin", coin, outline="#b08a00"),
        icon_button("level1/moreGames.png", (80, 80), "#9b5de5", "apps"),
    ]
    for n, f in CHARS.items():
        pics += f.pictures(LOOKS[n])
    pics.append(picture("level1/char2_hand.png", (24, 24), "circle", LOOKS[2]["skin"], outline="#c99a5b",
                        outlineWidth=1.5, shadow=False))
    for k, (name, shape, fill, extra, price) in enumerate(PRODUCTS):
        base = dict({"size": list(PRODUCT_SIZE), "shape": shape, "fill": fill}, **extra)
        pics.append(dict({"path": "level1/item%d.png" % (k + 1)}, **base))
        # the product waiting at the scanner; item0 is the first, itemN the one after N scans
        pics.append(dict({"path": "itemScan/item%d.png" % k}, **base))
        # the price: the product, and as many coins as it costs
        g, inner = product_glyph(k, (64, 58), (46, 40))
        glyphs = [g] + [dict(i, at=[46 - 32 + i["at"][0] * 64 / PRODUCT_SIZE[0],
                                    40 - 29 + i["at"][1] * 58 / PRODUCT_SIZE[1]],
                             size=[round(v * 0.58) for v in i["size"]]) for i in (inner or [])]
        glyphs.append(glyph("coin", (96, 60), coin, at=(128, 40), count=price, outline="#b08a00"))
        pics.append(picture("price/price%d.png" % (k + 1), (180, 80), "roundrect", "#1b3a2b", outline="#0b1a12",
                            glyphs=glyphs))
    return manifest(pictures=pics, defaults={})


def sounds():
    return manifest(sounds=[
        {"path": "sounds/level1/speaking/start.mp3", "kind": "chime", "tone": [392, 494, 587, 784], "duration": 1.6},
        {"path": "sounds/level1/speaking/shop.mp3", "kind": "chime", "tone": [523.25, 587.33, 659.25], "duration": 1.2},
        {"path": "sounds/level1/speaking/give-me-cash.mp3", "kind": "chime", "tone": [659.25, 587.33, 523.25],
         "duration": 1.4},
        {"path": "sounds/level1/item-dragged-in-basket.mp3", "kind": "chime", "tone": [330, 440], "duration": 0.35},
        {"path": "sounds/level1/press-button.mp3", "kind": "click", "tone": [1250], "duration": 0.1},
        {"path": "sounds/level1/while-check.mp3", "kind": "loop", "tone": [1480, 1500], "duration": 1},
        {"path": "sounds/level1/cardMove.mp3", "kind": "chime", "tone": [784, 988, 1175], "duration": 0.8},
        {"path": "sounds/popUp/price.mp3", "kind": "chime", "tone": [440, 554.37, 659.25, 880], "duration": 2},
        {"path": "sounds/popup-come.mp3", "kind": "chime", "tone": [880, 1318.5], "duration": 0.5},
    ])


def files():
    return {
        "assets/level1.csb": level1(),
        "assets/level1_char1.csb": character(1),
        "assets/level1_char2.csb": character(2),
        "assets/level1_car.csb": car(),
        "assets/popUp.csb": popup(),
        "assets/levels/shopping/pictures.manifest.json": pictures(),
        "assets/levels/shopping/sounds.manifest.json": sounds(),
    }
