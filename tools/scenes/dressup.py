"""Level 4, dress-up: "level4.csb", the curtains and the two characters, with the level's pictures
and sounds.

The room is decorated from the toolbar on the left (four room buttons, then four candy buttons)
and the grid panel beside it; see assets/levels/dressup/README.md for the layout and the
timeline told as a story.
"""
from scenekit import (BACK_IN, BACK_OUT, SINE_IN_OUT, Figure, anim, deeper, glyph, icon_button, instance, key,
                      keys, manifest, node, offset, picture, scene, sprite, timeline, track)

E = SINE_IN_OUT

# ---------------------------------------------------------------- the story's frames (60 fps)
BTNS_COME1 = (0, 40)
BTNS_GO1 = (50, 80)
CANDY_COME = (90, 140)
BTNS_GO2 = (150, 200)
DURATION = 200

# ---------------------------------------------------------------- the catalogue
# Each category: its picture slot, the shape(s) its twelve decorations are drawn with (one
# entry per run of files), the decoration's size, a base colour, and the motifs given in turn.
# Files of one series differ in hue; the motifs change with every file.
# The floor (960 x 200 on screen) is drawn smaller and scaled up: every picture the level shows
# at its start is decoded as it is built. (The curtains, lamp, balloons, candy and fruit are shown
# at scale 1: the level sets it.)
FLOOR_DRAWN, FLOOR_SCALE = (360, 75), 960 / 360
MOTIFS = ["stripes", "dots", "checks", "zigzag", "waves", "hearts"]
CATEGORIES = [
    # name,       shape runs [(shape, first, last)],                      size,       fill
    ("floor", [("rug", 1, 12)], FLOOR_DRAWN, "#ff8fab"),
    ("curtains", [("drapes", 1, 12)], (300, 240), "#9b8cf2"),
    ("lamp", [("lamp", 1, 12)], (140, 200), "#ffc857"),
    ("balloons", [("balloons", 1, 12)], (130, 210), "#ff5e6c"),
    ("stick", [("stick", 1, 12)], (40, 200), "#ff5d8f"),
    ("frosting", [("topping", 1, 12)], (160, 160), "#ffc2d1"),
    ("candy", [("circle", 1, 4), ("heart", 5, 8), ("star", 9, 12)], (160, 160), "#ff70a6"),
    ("fruit", [("cherries", 1, 4), ("strawberry", 5, 8), ("citrus", 9, 12)], (80, 80), "#e63946"),
]
THUMB = (64, 64)
# A thumbnail's, a category button's and a done button's clear box around its drawing: 92 design
# units tall, 9 mm on a 6.1-inch phone (assets/levels/dressup/README.md).
THUMB_BOX = (92, 92)
BUTTON, BUTTON_BOX = (84, 84), (92, 92)
DONE_SIZE, DONE_BOX = (130, 70), (130, 92)
PAGE_ARROW, PAGE_BOX = (60, 40), (92, 92)
THUMB_ON_BUTTON = 0.85  # a category button shows its first thumbnail
PATTERNED = {"rug", "drapes", "lamp", "balloons", "stick", "topping", "circle", "heart", "star"}
# The frosting and the sprinkles sit inside the candy: drawn on the candy's canvas, smaller.
INSIDE_CANDY = {"topping": 40}
SPRINKLES = ((160, 160), 50, "#4cc9f0")

# ---------------------------------------------------------------- places (design units)
TOOLBAR_X, TOOLBAR_AWAY = 50, -70
BUTTON_YS = [470, 375, 280, 185]
TOOLBAR_IN, TOOLBAR_OUT = (0, 0), (-110, 0)
GRID_AT = (100, 85)  # its bottom-left corner; 100 x 470
GRID_SIZE = (100, 470)
SLOTS = [(49, 363), (49, 253), (49, 126)]

WINDOW = (430, 440)
BALLOONS = (240, -120)  # in the curtains' own coordinates
LAMP = (830, 640)  # where its cord hangs from
FLOOR = (480, 100)
STICK = (570, 210)
STICK_SIZE = (40, 200)
STAND = (570, 118)
CHAR1 = (350, 62)
CHAR2 = (790, 62)
DONE = (690, 52)
DONE2_START = (244, -130)
CHOSEN_REST = (150, 300)
STAGE = 1  # the local z of every part of the stage (see level4)

# The candy's parts, in the stick's own coordinates (0..40 across, 0..200 up): the candy and
# its sprinkles over the top of the stick, the frosting on them, the fruit on top.
CANDY_PARTS = {"candy": ((20, 205), 1), "sprinkle_0": ((20, 205), 2), "sprinkle": ((20, 212), 3),
               "fruit": ((20, 292), 4)}
CANDY_COPY = {"item1": ((0, 100), 0), "item3": ((0, 205), 1), "extraItem": ((0, 205), 2),
              "ietm2": ((0, 212), 3), "item4": ((0, 292), 4)}
COPY_SCALE = 0.42
# The candy bone in the hand, and where it goes for a bite (the arm turned 12 degrees up): the
# candy at her cheek, beside the mouth, so her face stays in sight.
COPY_REST, COPY_AT_MOUTH = (0, -8), (26, -40)

# Where each category's hand points and its decoration settles, and its drop zone (centre, size).
HANDS = [(560, 95), (320, 450), (830, 480), (670, 420), (570, 160), (570, 300), (615, 345), (570, 400)]
ZONES = [((560, 95), (560, 150)), ((430, 440), (300, 200)), ((830, 540), (140, 200)),
         ((670, 405), (130, 210)), ((570, 175), (60, 130)), ((570, 310), (110, 100)),
         ((570, 325), (160, 160)), ((570, 405), (90, 70))]

# What the room shows before it is decorated; the balloons, the frosting, the sprinkles and the
# fruit are not there yet (their slots hide a blank picture).
NONE = "level4/none.png"
PLAIN = {
    "floor": ("level4/floor.png", FLOOR_DRAWN, "rect", {"fill": "#d8b58a", "gradient": "#b98f62"}),
    "curtains": ("level4/curtains.png", (300, 240), "drapes", {"fill": "#e8dccb"}),
    "lamp": ("level4/lamp.png", (140, 200), "lamp", {"fill": "#f4f1ea"}),
    "stick": ("level4/stick.png", (40, 200), "stick", {"fill": "#f7f3ee"}),
    "candy": ("level4/candy.png", (160, 160), "circle", {"fill": "#ffd6e7"}),
}


def folder(c):
    return "level4/item_%d/" % c


# ---------------------------------------------------------------- level4.csb
def buttons():
    out = []
    for c in range(8):
        x = TOOLBAR_X if c < 4 else TOOLBAR_AWAY
        icon = sprite("icon", folder(c) + "small/1.png", (42, 44), 1, scale=THUMB_ON_BUTTON)
        out.append(sprite("btn%d" % (c + 1), "level4/btn.png", (x, BUTTON_YS[c % 4]), c, children=[icon]))
    return out


def grid():
    # A plain node the size of the panel, so the thumbnails sit in its coordinates; the panel's
    # picture is drawn at half size behind them.
    w, h = GRID_SIZE
    return node("grid", GRID_AT, STAGE, size=list(GRID_SIZE), visible=False, children=[
        sprite("panel", "level4/grid.png", (w / 2, h / 2), 0, scale=2),
        # the page buttons' boxes reach above and below the panel, clear of the thumbnails'
        sprite("up", "level4/up.png", (50, 457), 4),
        sprite("down", "level4/down.png", (50, 32), 4),
    ])


def stick():
    parts = [
        sprite("candy", PLAIN["candy"][0], *CANDY_PARTS["candy"]),
        sprite("sprinkle_0", NONE, *CANDY_PARTS["sprinkle_0"], visible=False),
        sprite("sprinkle", NONE, *CANDY_PARTS["sprinkle"], visible=False),
        sprite("fruit", NONE, *CANDY_PARTS["fruit"], visible=False),
    ]
    return sprite("stick", PLAIN["stick"][0], STICK, STAGE, scale=0, children=parts)


def level4():
    # The room's back, then the stage, bottom to top, every part at local z STAGE: the level gives
    # the carried decoration "selecItem1" local z 1 too, so coming last it is drawn over all it
    # passes (the characters, the stand, the candy, the toolbar, the hands).
    children = [
        sprite("wall", "level4/wall.png", (480, 320), -5, scale=8),
        sprite("bunting", "level4/bunting.png", (480, 596), -4, scale=4),
        sprite("skirting", "level4/skirting.png", (480, 203), -3, scale=[4, 1]),
        sprite("floor", PLAIN["floor"][0], FLOOR, -2, scale=FLOOR_SCALE),
    ]
    for c in range(8):
        (x, y), size = ZONES[c]
        children.append(node("rect%d" % (c + 1), (x, y), 0, size=list(size), anchor=[0.5, 0.5]))
    children += [
        instance("curtains", "level4_curtains.csb", WINDOW, STAGE),
        sprite("bar", NONE, (480, 610), STAGE, visible=False, children=[sprite("bar1", NONE, (1, 1), 1)]),
        sprite("lamp", PLAIN["lamp"][0], LAMP, STAGE, anchor=[0.5, 1]),
        instance("char1", "level4_char1.csb", CHAR1, STAGE),
        instance("char2", "level4_char2.csb", CHAR2, STAGE),
        sprite("moreGames", "level4/moreGames.png", (900, 40), STAGE),
        grid(),
        sprite("stand", "level4/stand.png", STAND, STAGE, scale=0),
        stick(),
        node("buttonGrid", TOOLBAR_OUT, STAGE, buttons()),
        sprite("doneBtn", "level4/done.png", DONE, STAGE, visible=False),
        sprite("doneBtn2", "level4/done2.png", DONE2_START, STAGE),
    ]
    for c in range(8):
        children.append(sprite("handP%d" % (c + 1), "level4/handP.png", HANDS[c], STAGE, anchor=[0.5, 1],
                               visible=False))
    children.append(sprite("selecItem1", folder(0) + "small/1.png", CHOSEN_REST, STAGE, visible=False))

    t = []
    t.append(track("buttonGrid", "position", [key(0, list(TOOLBAR_OUT), BACK_OUT), key(BTNS_COME1[1], list(TOOLBAR_IN))]))
    for c in range(8):
        y = BUTTON_YS[c % 4]
        delay = 4 * (c % 4)
        if c < 4:  # the room's buttons go when the room is done
            keys_ = [key(0, [TOOLBAR_X, y]), key(BTNS_GO1[0] + delay, [TOOLBAR_X, y], BACK_IN),
                     key(BTNS_GO1[0] + delay + 18, [TOOLBAR_AWAY, y])]
        else:  # the candy's come with the candy and go at the end
            keys_ = [key(0, [TOOLBAR_AWAY, y]), key(CANDY_COME[0] + delay, [TOOLBAR_AWAY, y], BACK_OUT),
                     key(CANDY_COME[0] + delay + 24, [TOOLBAR_X, y]),
                     key(BTNS_GO2[0] + delay, [TOOLBAR_X, y], BACK_IN),
                     key(BTNS_GO2[0] + delay + 18, [TOOLBAR_AWAY, y])]
        t.append(track("buttonGrid/btn%d" % (c + 1), "position", keys_))
    # The candy on its stand pops in, and at the end flies into the second character's hand.
    hand = [CHAR2[0] + 58, CHAR2[1] + 250]
    t.append(track("stick", "scale", [key(0, 0), key(CANDY_COME[0] + 10, 0, BACK_OUT), key(CANDY_COME[1], 1),
                                      key(BTNS_GO2[0] + 20, 1, E), key(BTNS_GO2[1], 0)]))
    t.append(track("stick", "position", [key(0, list(STICK)), key(BTNS_GO2[0] + 20, list(STICK), E),
                                         key(BTNS_GO2[1], hand)]))
    t.append(track("stand", "scale", [key(0, 0), key(CANDY_COME[0], 0, BACK_OUT), key(CANDY_COME[0] + 30, 1),
                                      key(BTNS_GO2[0], 1, BACK_IN), key(BTNS_GO2[0] + 30, 0)]))
    anims = [anim("btnsCome1", *BTNS_COME1), anim("btnsGo1", *BTNS_GO1), anim("candyCome", *CANDY_COME),
             anim("btnsGo2", *BTNS_GO2)]
    return scene("level4", (960, 640), children, timeline(DURATION, anims, t))


def curtains():
    children = [
        sprite("window", "level4/window.png", (0, -6), 0, scale=2),
        sprite("curtains", PLAIN["curtains"][0], (0, 0), 1),
        sprite("baloons", NONE, BALLOONS, 2, visible=False, anchor=[0.5, 0.1]),
    ]
    tracks = [
        track("curtains", "scale", keys([0, 60, 120], [[1, 1], [1.025, 1.01], [1, 1]])),
        track("baloons", "rotation", keys([0, 30, 90, 120], [0, 4, -4, 0])),
        track("baloons", "position", keys([0, 60, 120], [list(BALLOONS), offset(BALLOONS, 0, 8), list(BALLOONS)])),
    ]
    return scene("root", (0, 0), children, timeline(120, [anim("curtainAni", 0, 120)], tracks))


# ---------------------------------------------------------------- the characters
CHARS = {
    1: Figure("level4/char1_", legs=(50, 80), body=(68, 96), head=(104, 104), arm=(16, 64)),
    2: Figure("level4/char2_", legs=(58, 100), body=(80, 120), head=(110, 110), arm=(18, 78)),
}
# Leo with dark curls in blue overalls; Zoe (who cooked the candy) with her bun, in a party dress
LOOKS = {
    1: {"skin": "#c68642", "hair": "#1b1b1b", "style": "curly", "clothes": "overalls", "shirt": "#ffd166",
        "detail": "#3a86ff", "trousers": "#3a86ff", "shoes": "#e63946"},
    2: {"skin": "#ffd6a5", "hair": "#d9822b", "style": "bun", "clothes": "dress", "shirt": "#ff8fab",
        "detail": "#ffffff", "motif": "dots", "trousers": "#ffd6e7", "shoes": "#c9184a"},
}


def candy_copy():
    # Hidden until the finale, by when every part has been dressed.
    items = [sprite(name, NONE, pos, z, visible=False) for name, (pos, z) in CANDY_COPY.items()]
    return node("candyBone", COPY_REST, -1, items, scale=COPY_SCALE)


def character(n):
    f = CHARS[n]
    e = E
    if n == 1:
        left = f.straight_arm("left", 12, -1)
        right = f.straight_arm("right", -12, 2)
        tracks = [
            # ani1: waves with the left arm; ani2: cheers with both arms up
            track("centreBone/leftArmBone", "rotation", keys([0, 20, 35, 50, 65, 80, 100],
                                                             [12, 150, 125, 150, 125, 150, 12])
                  + keys([110, 130, 150, 170, 190], [12, 140, 120, 140, 12])),
            track("centreBone/rightArmBone", "rotation", keys([110, 130, 150, 170, 190], [-12, -140, -120, -140, -12])),
            track("centreBone/headBone", "rotation", keys([0, 30, 70, 100], [0, -8, 8, 0])
                  + keys([110, 150, 190], [0, 6, 0])),
        ]
    else:
        left = f.straight_arm("left", 10, -1)
        # The right hand holds the candy's copy up in front of her, on the candy bone.
        right = f.bent_arm("right", [f.shoulder_x + 30, 40], [f.shoulder_x + 40, 84], "level4/char2_hand.png",
                           [candy_copy()])
        # ani1: lifts the candy to her mouth for three bites; ani2: sways and nods
        bone = "centreBone/rightArmBone/rightArmBone1/rightHandBone/candyBone"
        rest, mouth, near = list(COPY_REST), list(COPY_AT_MOUTH), offset(COPY_AT_MOUTH, 8, -6)
        bites = [0, 25, 40, 55, 70, 85, 100]
        tracks = [
            track("centreBone/rightArmBone", "rotation", keys(bites, [0, -12, -10, -12, -10, -12, 0])),
            track(bone, "position", keys(bites, [rest, mouth, near, mouth, near, mouth, rest])),
            track("centreBone/headBone", "rotation", keys(bites, [0, 5, 0, 5, 0, 5, 0])
                  + keys([110, 150, 190], [0, -10, 0])),
            track("centreBone/leftArmBone", "rotation", keys([110, 150, 190], [10, 40, 10])),
        ]
    tracks.append(track("centreBone/body", "scale", keys([200, 245, 290], [[1, 1], [1.03, 1.04], [1, 1]], e)))
    return scene("root", (0, 0), f.tree(left, right),
                 timeline(290, [anim("ani1", 0, 100), anim("ani2", 110, 190), anim("breathing", 200, 290)], tracks))


# ---------------------------------------------------------------- pictures and sounds
def catalogue_pictures():
    pics = []
    for c, (name, runs, size, fill) in enumerate(CATEGORIES):
        for shape, first, last in runs:
            for path, sz, extra in (("%d.png", size, {"radius": INSIDE_CANDY[shape]} if shape in INSIDE_CANDY else {}),
                                    ("small/%d.png", THUMB, {})):
                entry = {"pattern": folder(c) + path, "from": first, "to": last, "size": list(sz), "shape": shape,
                         "fill": fill}
                if sz == THUMB:
                    entry["canvas"] = list(THUMB_BOX)
                entry.update(extra)
                if shape in PATTERNED:
                    entry["motifs"] = MOTIFS[(first - 1) % len(MOTIFS):] + MOTIFS[:(first - 1) % len(MOTIFS)]
                pics.append(entry)
    size, radius, fill = SPRINKLES
    pics.append({"pattern": folder(6) + "sprinkles/%d.png", "from": 1, "to": 12, "size": list(size),
                 "shape": "sprinkles", "fill": fill, "radius": radius})
    return pics


def pictures():
    pics = [
        {"path": "level4/wall.png", "size": [120, 80], "shape": "rect", "fill": "#fde2e4", "gradient": "#fad2c1"},
        {"path": "level4/bunting.png", "size": [240, 30], "shape": "bunting", "fill": "#ff8fab"},
        {"path": "level4/skirting.png", "size": [240, 10], "shape": "rect", "fill": "#f6f0e8", "gradient": "#d9cbb8"},
        {"path": "level4/window.png", "size": [115, 95], "shape": "panel", "fill": "#bde0fe", "gradient": "#e7f4ff",
         "outline": "#ffffff", "outlineWidth": 2},
        # what a slot shows before its first decoration, while it is hidden
        {"path": "level4/none.png", "size": [2, 2], "shape": "rect", "fill": "#00000000"},
        {"path": "level4/stand.png", "size": [90, 50], "shape": "roundrect", "fill": "#8ecae6", "gradient": "#5fa8d3",
         "radius": 14},
        picture("level4/btn.png", BUTTON, "button", "#fff3c4", radius=42, canvas=BUTTON_BOX),
        {"path": "level4/grid.png", "size": [GRID_SIZE[0] // 2, GRID_SIZE[1] // 2], "shape": "panel", "fill": "#fffaf0",
         "outline": "#ff8fab", "outlineWidth": 2},
        picture("level4/up.png", PAGE_ARROW, "arrow", "#ff8fab", direction="up", canvas=PAGE_BOX),
        picture("level4/down.png", PAGE_ARROW, "arrow", "#ff8fab", direction="down", canvas=PAGE_BOX),
        # the room is done: a tick; the candy is done: a tick beside a candy on its stick
        icon_button("level4/done.png", DONE_SIZE, "#5cc94a", "tick", glyph_size=0.78, radius=30, canvas=DONE_BOX),
        picture("level4/done2.png", DONE_SIZE, "button", "#ffb703", radius=30, canvas=DONE_BOX, glyphs=[
            glyph("tick", (50, 50), "#ffffff", at=(44, 32), outline=deeper("#ffb703", 0.45)),
            glyph("heart", (44, 40), "#ff5d8f", at=(94, 32), outline="#c9184a")]),
        picture("level4/handP.png", (50, 62), "hand", "#ffe0c2", outline="#8a5a3c"),
        icon_button("level4/moreGames.png", (80, 80), "#9b5de5", "apps"),
        picture("level4/char2_hand.png", (24, 24), "circle", LOOKS[2]["skin"], outline="#c99a5b", outlineWidth=1.5,
                shadow=False),
    ]
    for name, (path, size, shape, extra) in PLAIN.items():
        p = {"path": path, "size": list(size), "shape": shape}
        p.update(extra)
        pics.append(p)
    for n, f in CHARS.items():
        pics += f.pictures(LOOKS[n])
    return manifest(pictures=pics + catalogue_pictures(), defaults={},
                    comment="written by tools/scenes/dressup.py")


def sounds():
    s = [
        {"path": "sounds/tool/startMake.mp3", "kind": "chime", "tone": [523.25, 659.25, 783.99, 1046.5],
         "duration": 1.2},
        {"path": "sounds/dressUp/deco.mp3", "kind": "chime", "tone": [987.77, 1318.5], "duration": 0.4},
        {"path": "sounds/dressUp/eat.mp3", "kind": "loop", "tone": [210, 240], "duration": 1.2},
        {"path": "sounds/when-finalized.mp3", "kind": "chime", "tone": [523.25, 783.99, 1046.5, 1567.98],
         "duration": 1.6},
        # the decoration speech, shared with the candy-making level
        {"pattern": "sounds/DressUp/speaking/%d.mp3", "from": 1, "to": 5, "kind": "chime",
         "tone": [440, 554.37, 659.25], "duration": 0.8},
    ]
    return manifest(sounds=s)


def files():
    return {
        "assets/level4.csb": level4(),
        "assets/level4_curtains.csb": curtains(),
        "assets/level4_char1.csb": character(1),
        "assets/level4_char2.csb": character(2),
        "assets/levels/dressup/pictures.manifest.json": pictures(),
        "assets/levels/dressup/sounds.manifest.json": sounds(),
    }
