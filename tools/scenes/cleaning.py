"""Level 2, cleaning: "level2.csb" and its parts, with the level's pictures and sounds.

The story's frames below are the ones the level's tables pause at and play; see
assets/levels/cleaning/README.md for the timeline told as a story.
"""
from scenekit import (BACK_IN, BACK_OUT, SINE_IN, SINE_IN_OUT, SINE_OUT, Figure, anim, glyph, icon_button,
                      instance, key, keys, manifest, node, particle, picture, scene, sprite, timeline, track)

E = SINE_IN_OUT

# ---------------------------------------------------------------- the story's frames (60 fps)
FLOOR_PAUSE = [70, 170, 270, 370]
FRIDGE_PAUSE = [570, 670, 770, 870]
TOWEL_PAUSE = 1070
CABINET_PAUSE = [1220, 1370, 1520, 1670, 1820, 1970]
PLATE_PAUSE = [2119, 2669, 3209]
SPONGE_PAUSE = [2400, 2940, 3480]
CLEAN_PAUSE = [2569, 3109, 3649]
BASKET_COME = (2, 30)
BASKET_GO = (410, 450)
BASKET2_COME = (460, 500)
BASKET2_GO = (905, 945)
TOWEL_COME = (955, 995)
TOWEL_ANI = (1000, 1066)
FRIDGE_CLOSE = (1072, 1106)
PLATES_COME = (2010, 2060)
DURATION = 3700

# "level2_Btns.csb"
BTNS_COME = (0, 40)
BTNS_REST = 50
BTN_ANI = [(60 + 50 * i, 100 + 50 * i) for i in range(5)]
BTNS_DURATION = 300


def item_ani(pause, k):
    """The looped bounce of a thing waiting to be taken, ending just before its pause frame."""
    return (BASKET_COME[1] + 2, pause - 2) if k == 0 else (pause - 60, pause - 4)


def cabinet_come(pause):
    # Longer than the 1 s it is played for (looped, for all but the first), so it never wraps.
    return (pause - 110, pause - 44)


def cabinet_ani(pause):
    return (pause - 42, pause - 4)


# ---------------------------------------------------------------- the kitchen's layout (design units)
FLOOR_TOP = 160
CABINET = (280, 277)          # an open cupboard, its top at y 395
CABINET_SIZE = (300, 235)
COUNTER = (560, 205)          # the counter under the sink, its top at y 255
SINK = (490, 236)
PLATE_IN_SINK = (490, 240)
IN_SINK = [0.95, 0.8]         # a plate lying in the basin, seen a little from above
FAUCET = (567, 374)           # the tall tap: base on the worktop, the spout over the sink
# The tap's handle sits on top of the tap, just above the hint hand's point (628, 504): the
# hand points up at it from below and leaves it in sight.
KNOB = (628, 530)
STREAM = (511, 326)
CLEANER = (592, 314)
CLEANER_SPRAYING = (566, 350)
MIST = (505, 272)
WINDOW = (600, 535)
SPIDER = (458, 490)
FRIDGE = (785, 280)           # x 690..880, y 110..450; its open side x 696..830
FRIDGE_DOOR_OPEN = (676, 280)
FRIDGE_DOOR_SHUT = (760, 280)
DOOR_OPEN = [0.7, 2]          # the door is drawn at half size
DOOR_SHUT = [2, 2]
FRIDGE_DIRT = (848, 395)
STAND = (912, 480)
STAND_SLOTS = [(886, 494), (912, 494), (938, 494)]
ON_STAND = [0.3, 0.8]         # a plate standing in the rack
SHELF_SPOTS = [(200, 258), (280, 258), (360, 258), (200, 334), (280, 334), (360, 334)]
BASKET = (797, 215)
BASKET_AWAY = (1100, 215)
BASKET2 = (287, 215)
BASKET2_AWAY = (-170, 215)
FLOOR_HOMES = [(190, 70), (470, 112), (705, 48), (836, 48)]
FRIDGE_HOMES = [(730, 246), (796, 246), (730, 344), (796, 344)]
CABINET_HOMES = [(455, 72), (710, 84), (470, 120), (740, 128), (445, 70), (715, 86)]
TOWEL_HOME = (664, 116)
TOWEL_AWAY = (540, -290)
TOWEL_START = (664, -90)
TRAY = (332, 404)
TRAY_AWAY = (-200, 404)
PLATE_HOMES = [(272, 430), (332, 430), (392, 430)]
SPONGE_HOME = (183, 413)
GIRL = (618, 24)
GIRL_SCALE = 0.9
BAR = (290, 605)
BUTTONS = [(60, 530 - 100 * i) for i in range(5)]
TOOL_BACK = {"brushDust": (59, 383), "wiper": (67, 395), "brushSpider": (109, 123), "shower": (84, 89)}

# The things to tidy, each told by its shape and colour: (name, shape, fill, style).
FLOOR_THINGS = [("ball", "ball", "#ff595e", {"accent": "#ffffff"}), ("teddy", "teddy", "#c08552", {}),
                ("book", "book", "#1982c4", {"accent": "#ffca3a"}), ("shoe", "shoe", "#8ac926", {})]
FRIDGE_THINGS = [
    ("milk", "carton", "#f4f9ff", {"outline": "#3a7bd5", "glyphs": [
        glyph("drop", (18, 24), "#3a7bd5", at=(23, 46), outline=False)]}),
    ("cheese", "cheese", "#ffd93d", {}),
    ("juice", "carton", "#ff9f1c", {"glyphs": [glyph("citrus", (22, 22), "#ffb703", at=(23, 46))]}),
    ("eggs", "eggs", "#fff8ea", {"outline": "#b58a4a", "outlineWidth": 1.5}),
]
CABINET_THINGS = [("cup", "cup", "#ff8fab", {"accent": "#ffffff"}), ("jar", "jar", "#f4a259", {}),
                  ("pot", "pot", "#6c757d", {}), ("mug", "mug", "#4ea8de", {"accent": "#ffffff"}),
                  ("bowl", "bowl", "#52b788", {}), ("tin", "tin", "#ffca3a", {"accent": "#ff595e"})]


# The things' drawings, and the clear boxes around them that a finger hits (set for 9 mm on a
# phone where the fridge's shelves and the floor leave room; see assets/levels/cleaning/README.md).
FLOOR_THING, FLOOR_BOX = (84, 70), (84, 92)
FRIDGE_THING, FRIDGE_BOX = (46, 66), (64, 92)
CABINET_THING, CABINET_BOX = (72, 60), (72, 92)
TOWEL, TOWEL_BOX = (96, 66), (96, 92)
SPONGE, SPONGE_BOX = (72, 48), (72, 92)
TASK_BUTTON, TASK_BUTTON_BOX = (88, 88), (88, 92)
# A plate in the sink is shown at IN_SINK, so its box is tall enough for both places.
PLATE, PLATE_BOX = (64, 64), (80, 116)
TAP_BOX = (80, 92)


def away(p, dx):
    return [p[0] + dx, p[1]]


def L(p):
    return list(p)


# ---------------------------------------------------------------- level2.csb
def basket_family(t, basket, at, away_at, come, go, prefix, ani_name, move_name, homes, pauses, anis, shrink):
    """Tracks for a basket that comes, takes its things one by one (each bouncing at home while
    offered, then dropping in from above and going out of sight) and goes; returns the things'
    animations."""
    t.append(track(basket, "position", [key(0, L(away_at)), key(come[0], L(away_at), BACK_OUT), key(come[1], L(at)),
                                        key(go[0], L(at), SINE_IN), key(go[1], L(away_at))]))
    bob = [key(0, 1)]
    anims = []
    for k, (home, p, a) in enumerate(zip(homes, pauses, anis)):
        anims += [("%s%d" % (ani_name, k + 1), a), ("%s%d" % (move_name, k + 1), (p + 2, p + 30))]
        name = "%s%d" % (prefix, k + 1)
        t.append(track(name, "scale", keys([a[0], a[0] + 9, a[0] + 18, a[0] + 27, a[1]], [1, 1.16, 1, 1.08, 1]) +
                       [key(p + 2, 1, SINE_IN), key(p + 24, shrink)]))
        t.append(track(name, "position", [key(0, L(home)), key(p, L(home)), key(p + 2, [at[0], 320], SINE_IN),
                                          key(p + 24, [at[0], 235])]))
        t.append(track(name, "visible", [key(0, True), key(p + 25, False)]))
        bob += keys([p + 22, p + 26, p + 30], [1, 1.08, 1])
    t.append(track(basket, "scale", bob))
    return anims


def level2():
    c = []
    # the room
    c.append(sprite("wall", "level2/wall.png", (480, 320), -10, scale=8))
    c.append(sprite("tilesBack", "level2/wallTiles.png", (560, 292), -9, scale=2))
    c.append(sprite("floor", "level2/floor.png", (480, FLOOR_TOP / 2), -8, scale=[8, 4]))
    c.append(sprite("window", "level2/window.png", WINDOW, -7, scale=2))
    c.append(instance("curtains", "level2_curtains.csb", WINDOW, -6))
    c.append(sprite("shelf", "level2/shelf.png", (912, 436), -6))
    c.append(sprite("stand", "level2/rack.png", STAND, -5))
    # the cupboard: its body, the open inside and two shelf boards
    c.append(sprite("cabinet", "level2/cabinet.png", CABINET, -4, scale=2, children=[
        sprite("inside", "level2/cabinetInside.png", (75, 59), 1),
        sprite("board1", "level2/board.png", (75, 35), 2),
        sprite("board2", "level2/board.png", (75, 72.5), 2)]))
    c.append(sprite("counter", "level2/counter.png", COUNTER, -4, scale=2))
    c.append(sprite("worktop", "level2/worktop.png", (560, 256), -3))
    c.append(sprite("sink", "level2/sink.png", SINK, -4))
    c.append(sprite("faucet", "level2/faucet.png", FAUCET, -1, scale=2))
    # the handle stands on a short stem at the top of the tap
    c.append(sprite("knobStem", "level2/knobStem.png", (KNOB[0] - 3, KNOB[1] - 22), -1))
    c.append(sprite("knob", "level2/knob.png", KNOB, 0))
    # the fridge: body, the open left side with its shelves, the door swung open
    c.append(sprite("fridge", "level2/fridge.png", FRIDGE, -4, scale=2, children=[
        sprite("fridgeInside", "level2/fridgeInside.png", (36.5, 85), 1),
        sprite("fridgeShelf1", "level2/fridgeShelf.png", (36.5, 50), 2),
        sprite("fridgeShelf2", "level2/fridgeShelf.png", (36.5, 99), 2),
        sprite("handle", "level2/handle.png", (82, 120), 2)]))
    c.append(sprite("fridgeDoor", "level2/fridgeDoor.png", FRIDGE_DOOR_OPEN, 4, scale=DOOR_OPEN))
    # the dirt
    c.append(sprite("dust", "level2/dust.png", (797, 92), 1))
    c.append(sprite("water", "level2/water.png", (334, 88), 1))
    c.append(sprite("spider", "level2/spider.png", SPIDER, 1, children=[
        sprite("web", "level2/web.png", (35, 40), -1, scale=2)]))
    c.append(sprite("dustCabnet", "level2/cabinetDust.png", CABINET, 1, scale=2))
    c.append(sprite("dirtFridge", "level2/fridgeDirt.png", FRIDGE_DIRT, 1))
    # what the tools rub, and the targets, as invisible boxes
    c.append(node("dummyCabnet", CABINET, 0, size=list(CABINET_SIZE), anchor=[0.5, 0.5]))
    c.append(node("dummySink", SINK, 0, size=[150, 60], anchor=[0.5, 0.5]))
    c.append(node("dummyTab", KNOB, 0, size=list(TAP_BOX), anchor=[0.5, 0.5]))
    c.append(node("dummyStand", STAND, 0, size=[130, 100], anchor=[0.5, 0.5]))
    # the girl
    c.append(instance("girl1", "level2_char1.csb", GIRL, 2, scale=GIRL_SCALE))
    # the baskets and things
    # in front of the open fridge and everything on its shelves
    c.append(sprite("basket", "level2/basket.png", BASKET_AWAY, 4))
    c.append(sprite("basket_0", "level2/basket2.png", BASKET2_AWAY, 3))
    for k, p in enumerate(FLOOR_HOMES):
        c.append(sprite("item%d" % (k + 1), "level2/floor%d.png" % (k + 1), p, 5))
    for k, p in enumerate(FRIDGE_HOMES):
        c.append(sprite("frifgeItem%d" % (k + 1), "level2/fridge%d.png" % (k + 1), p, 3))
    for k, p in enumerate(CABINET_HOMES):
        c.append(sprite("cItem%d" % (k + 1), "level2/cabinet%d.png" % (k + 1), p, 5, scale=0))
    c.append(sprite("platesBg", "level2/tray.png", TRAY_AWAY, 3))
    for k in range(3):
        c.append(sprite("plate%d" % (k + 1), "level2/plate.png", away(PLATE_HOMES[k], TRAY_AWAY[0] - TRAY[0]), 5,
                        children=[sprite("dirt", "level2/plateDirt.png", (PLATE_BOX[0] / 2, PLATE_BOX[1] / 2), 1),
                                  sprite("foam", "level2/foam.png", (PLATE_BOX[0] / 2, PLATE_BOX[1] / 2), 2,
                                         opacity=0)]))
    c.append(sprite("cleaner", "level2/cleaner.png", CLEANER, 4))
    c.append(sprite("mist", "level2/mist.png", MIST, 6, opacity=0))
    c.append(sprite("stream", "level2/stream.png", STREAM, 1, visible=False))
    c.append(sprite("sponge", "level2/sponge.png", SPONGE_HOME, 7))
    c.append(sprite("towel", "level2/towel.png", TOWEL_START, 7))
    # the tools of the task buttons, hidden on their buttons until taken
    for name, picture in (("brushDust", "level2/brushDust.png"), ("wiper", "level2/wiper.png"),
                          ("brushSpider", "level2/brushSpider.png"), ("shower", "level2/shower.png")):
        c.append(sprite(name, picture, TOOL_BACK[name], 8, visible=False))
    # the particles the tools start while they rub
    c.append(particle("dustParticle", "particles/dustPuff.plist", (797, 96), 6))
    c.append(particle("bubblesWater", "particles/bubbles.plist", (334, 92), 6))
    c.append(particle("spiderParticle", "particles/dustPuff.plist", SPIDER, 6))
    c.append(particle("bubblesCabnet", "particles/bubbles.plist", CABINET, 6))
    c.append(particle("bubblesFridge", "particles/bubbles.plist", FRIDGE_DIRT, 6))
    c.append(particle("bubblesSonge", "particles/bubbles.plist", PLATE_IN_SINK, 6))
    c.append(instance("btns", "level2_Btns.csb", (0, 0), 7))
    c.append(sprite("bar", "level2/bar.png", BAR, 9, children=[
        sprite("bar1", "level2/barFill.png", (6, 16), 1, anchor=[0, 0.5], scale=[0, 1])]))
    c.append(sprite("moreGames", "level2/moreGames.png", (900, 40), 5))

    anims = [("basketCome", BASKET_COME), ("basketGo", BASKET_GO), ("baksetCome2", BASKET2_COME),
             ("basketGo2", BASKET2_GO), ("towelCome", TOWEL_COME), ("towelAni", TOWEL_ANI),
             ("fridgeClose", FRIDGE_CLOSE), ("platesBgCome", PLATES_COME)]
    t = []

    # ---- the floor things into the basket, then the basket goes
    anims += basket_family(t, "basket", BASKET, BASKET_AWAY, BASKET_COME, BASKET_GO, "item", "itemAni",
                           "itemMove", FLOOR_HOMES, FLOOR_PAUSE, [item_ani(p, k) for k, p in enumerate(FLOOR_PAUSE)],
                           0.8)  # shrunk no further than its 18 px name allows

    # ---- the second basket, and the fridge things into it (their names are 14 px: no shrinking)
    anims += basket_family(t, "basket_0", BASKET2, BASKET2_AWAY, BASKET2_COME, BASKET2_GO, "frifgeItem",
                           "fitemAni", "fitemMove", FRIDGE_HOMES, FRIDGE_PAUSE,
                           [(BASKET2_COME[1] + 10, p - 4) if k == 0 else (p - 60, p - 4)
                            for k, p in enumerate(FRIDGE_PAUSE)], 1)

    # ---- the towel comes, waits swaying, and goes below the screen once the fridge is clean
    t.append(track("towel", "position", [key(0, L(TOWEL_START)), key(TOWEL_COME[0], L(TOWEL_START), BACK_OUT),
                                         key(TOWEL_COME[1], L(TOWEL_HOME)), key(TOWEL_PAUSE, L(TOWEL_HOME)),
                                         key(TOWEL_PAUSE + 1, L(TOWEL_AWAY))]))
    a = TOWEL_ANI[0]
    t.append(track("towel", "rotation", keys([a, a + 16, a + 33, a + 50, TOWEL_ANI[1]], [0, -7, 0, 7, 0])))
    t.append(track("fridgeDoor", "position", [key(0, L(FRIDGE_DOOR_OPEN)), key(FRIDGE_CLOSE[0], L(FRIDGE_DOOR_OPEN), E),
                                              key(FRIDGE_CLOSE[1], L(FRIDGE_DOOR_SHUT))]))
    t.append(track("fridgeDoor", "scale", [key(0, DOOR_OPEN), key(FRIDGE_CLOSE[0], DOOR_OPEN, E),
                                           key(FRIDGE_CLOSE[1], DOOR_SHUT)]))

    # ---- the cabinet things: each comes, bounces, and goes onto a shelf where it stays
    for k in range(6):
        p = CABINET_PAUSE[k]
        come, ani = cabinet_come(p), cabinet_ani(p)
        anims += [("citemCome%d" % (k + 1), come), ("citemAni%d" % (k + 1), ani),
                  ("citemMove%d" % (k + 1), (p + 2, p + 32))]
        name = "cItem%d" % (k + 1)
        spot = L(SHELF_SPOTS[k])
        t.append(track(name, "scale", [key(0, 0), key(come[0], 0, BACK_OUT), key(come[0] + 24, 1)] +
                       keys([ani[0], ani[0] + 9, ani[0] + 19, ani[0] + 28, ani[1]], [1, 1.15, 1, 1.08, 1]) +
                       [key(p + 2, 1, E), key(p + 26, 0.8)]))
        t.append(track(name, "position", [key(0, L(CABINET_HOMES[k])), key(p, L(CABINET_HOMES[k])),
                                          key(p + 2, [spot[0], spot[1] + 50], SINE_IN), key(p + 26, spot)]))

    # ---- the plates come on a tray onto the cabinet, and each is washed in turn
    t.append(track("platesBg", "position", [key(0, L(TRAY_AWAY)), key(PLATES_COME[0], L(TRAY_AWAY), SINE_OUT),
                                            key(PLATES_COME[1], L(TRAY))]))
    cleaner_pos = [key(0, L(CLEANER))]
    cleaner_rot = [key(0, 0)]
    cleaner_scale = [key(0, 1)]
    mist = [key(0, 0)]
    stream = [key(0, False)]
    knob = [key(0, 0)]
    sponge = [key(0, 1)]
    for k in range(3):
        p, s, cp = PLATE_PAUSE[k], SPONGE_PAUSE[k], CLEAN_PAUSE[k]
        plate_ani = (PLATES_COME[1] + 10, p - 4) if k == 0 else (CLEAN_PAUSE[k - 1] + 45, p - 4)
        anims += [("plateAni%d" % (k + 1), plate_ani), ("plateMove%d" % (k + 1), (p + 2, p + 31)),
                  ("cleanerAni%d" % (k + 1), (p + 33, p + 63)), ("cleanerMove%d" % (k + 1), (p + 65, p + 235)),
                  ("spongeAni%d" % (k + 1), (p + 237, s - 2)), ("tabOn%d" % (k + 1), (s + 2, s + 30)),
                  ("plateAniS%d" % (k + 1), (cp - 39, cp - 3)), ("plateMoveS%d" % (k + 1), (cp + 1, cp + 31))]
        name = "plate%d" % (k + 1)
        home = L(PLATE_HOMES[k])
        slot = L(STAND_SLOTS[k])
        t.append(track(name, "position", [
            key(0, away(PLATE_HOMES[k], TRAY_AWAY[0] - TRAY[0])),
            key(PLATES_COME[0], away(PLATE_HOMES[k], TRAY_AWAY[0] - TRAY[0]), SINE_OUT), key(PLATES_COME[1], home),
            key(p, home), key(p + 2, [PLATE_IN_SINK[0], 300], SINE_IN), key(p + 24, L(PLATE_IN_SINK)),
            key(cp, L(PLATE_IN_SINK)), key(cp + 1, [slot[0], 560], SINE_IN), key(cp + 25, slot)]))
        a = plate_ani
        t.append(track(name, "scale",
                       keys([a[0], a[0] + 11, a[0] + 22, a[0] + 33, a[1]], [[1, 1], [1.12, 1.12], [1, 1], [1.06, 1.06],
                                                                            [1, 1]]) +
                       [key(p + 2, [1, 1], SINE_IN), key(p + 24, IN_SINK)] +
                       keys([cp - 39, cp - 30, cp - 21, cp - 12, cp - 3],
                            [IN_SINK, [IN_SINK[0] * 1.12, IN_SINK[1] * 1.16], IN_SINK,
                             [IN_SINK[0] * 1.08, IN_SINK[1] * 1.08], IN_SINK]) +
                       [key(cp + 1, IN_SINK, SINE_IN), key(cp + 25, ON_STAND)]))
        # the spray bottle bounces, then flies over the sink and sprays for a while
        ca, cm = p + 33, p + 65
        cleaner_scale += keys([ca, ca + 8, ca + 15, ca + 23, ca + 30], [1, 1.12, 1, 1.06, 1])
        cleaner_pos += [key(cm, L(CLEANER), E), key(cm + 25, L(CLEANER_SPRAYING)), key(cm + 145, L(CLEANER_SPRAYING), E),
                        key(cm + 170, L(CLEANER))]
        cleaner_rot += [key(cm, 0, E), key(cm + 25, -55), key(cm + 145, -55, E), key(cm + 170, 0)]
        for n in range(6):
            f0 = cm + 30 + 20 * n
            mist += [key(f0, 0), key(f0 + 4, 235), key(f0 + 16, 40)]
        mist.append(key(cm + 150, 0))
        # the sponge waits bouncing on the cabinet
        sa = p + 237
        sponge += keys([sa, sa + 8, sa + 16, s - 2], [1, 1.15, 1, 1])
        # the tap turns on and the water runs until the clean plate bounces
        stream += [key(s + 8, True), key(cp - 39, False)]
        knob += [key(s + 2, 0, BACK_OUT), key(s + 14, 90), key(cp - 39, 90, E), key(cp - 33, 0)]
    t.append(track("cleaner", "position", cleaner_pos))
    t.append(track("cleaner", "rotation", cleaner_rot))
    t.append(track("cleaner", "scale", cleaner_scale))
    t.append(track("mist", "opacity", mist))
    t.append(track("stream", "visible", stream))
    t.append(track("knob", "rotation", knob))
    t.append(track("sponge", "scale", sponge))
    t.append(track("stand", "scale", keys([CLEAN_PAUSE[0] + 24, CLEAN_PAUSE[0] + 28, CLEAN_PAUSE[0] + 32], [1, 1.06, 1]) +
                   keys([CLEAN_PAUSE[1] + 24, CLEAN_PAUSE[1] + 28, CLEAN_PAUSE[1] + 32], [1, 1.06, 1]) +
                   keys([CLEAN_PAUSE[2] + 24, CLEAN_PAUSE[2] + 28, CLEAN_PAUSE[2] + 32], [1, 1.06, 1])))

    return scene("level2", (960, 640), c, timeline(DURATION, [anim(n, a, b) for n, (a, b) in anims], t))


# ---------------------------------------------------------------- level2_Btns.csb
BUTTON_ICONS = ["level2/basketIcon.png", "level2/brushDust.png", "level2/wiper.png", "level2/brushSpider.png",
                "level2/shower.png"]
ICON_SCALE = [0.5, 0.55, 0.5, 0.42, 0.55]


def buttons():
    # placed as they rest (frame 0 of the timeline puts them away to the left)
    c = [sprite("panel", "level2/btnPanel.png", (60, 330), 0, scale=2)]
    for n in range(5):
        c.append(sprite("btn%d" % (n + 1), "level2/taskButton.png", BUTTONS[n], 1, children=[
            sprite("item", BUTTON_ICONS[n], (TASK_BUTTON_BOX[0] / 2, TASK_BUTTON_BOX[1] / 2 + 2), 1,
                   scale=ICON_SCALE[n])]))
    t = [track("panel", "position", [key(0, [-80, 330], SINE_OUT), key(24, [60, 330])])]
    for n in range(5):
        b = "btn%d" % (n + 1)
        s = 4 + 5 * n
        t.append(track(b, "position", [key(0, [-70, BUTTONS[n][1]]), key(s, [-70, BUTTONS[n][1]], BACK_OUT),
                                       key(s + 18, L(BUTTONS[n]))]))
        a, z = BTN_ANI[n]
        t.append(track(b, "scale", keys([a, a + 10, a + 20, a + 30, z], [1, 1.15, 1, 1.08, 1])))
    anims = [anim("btnsCome", *BTNS_COME)] + [anim("btnAni%d" % (n + 1), *BTN_ANI[n]) for n in range(5)]
    return scene("root", (0, 0), c, timeline(BTNS_DURATION, anims, t))


# ---------------------------------------------------------------- the girl and the curtains
GIRL_FIGURE = Figure("level2/girl_", legs=(54, 80), body=(74, 92), head=(104, 104), arm=(16, 62))
# Lily: a blonde ponytail, a purple top under a yellow apron
GIRL_LOOK = {"skin": "#ffd6a5", "hair": "#f4c542", "style": "ponytail", "clothes": "apron", "shirt": "#9b5de5",
             "detail": "#ffe66d", "trousers": "#f15bb5", "shoes": "#6a4c93"}


def girl():
    f = GIRL_FIGURE
    left = f.straight_arm("left", 14, -1)
    right = f.straight_arm("right", -14, 2)
    tracks = [
        # ani1: she waves and looks around, pleased with the kitchen
        track("centreBone/headBone", "rotation", keys([0, 25, 55, 85, 120], [0, -10, 10, -6, 0])),
        track("centreBone/rightArmBone", "rotation", keys([0, 20, 35, 50, 65, 80, 120], [-14, -150, -125, -150, -125,
                                                                                          -150, -14])),
        # breathing: the chest rises and falls
        track("centreBone/body", "scale", keys([130, 175, 220], [[1, 1], [1.03, 1.04], [1, 1]])),
    ]
    return scene("root", (0, 0), f.tree(left, right),
                 timeline(220, [anim("ani1", 0, 120), anim("breathing", 130, 220)], tracks))


def curtains():
    c = [sprite("curtainL", "level2/curtain.png", (-92, 68), 1, anchor=[0.5, 1]),
         sprite("curtainR", "level2/curtain.png", (92, 68), 1, anchor=[0.5, 1]),
         sprite("rail", "level2/rail.png", (0, 72), 2)]
    tracks = [
        track("curtainL", "rotation", keys([0, 45, 90, 135, 180], [0, 2.5, 0, -1.5, 0])),
        track("curtainR", "rotation", keys([0, 45, 90, 135, 180], [0, -2, 0, 2.5, 0])),
        track("curtainL", "scale", keys([0, 90, 180], [[1, 1], [1.04, 1], [1, 1]])),
        track("curtainR", "scale", keys([0, 90, 180], [[1, 1], [0.96, 1], [1, 1]])),
    ]
    return scene("root", (0, 0), c, timeline(180, [anim("curtainAni", 0, 180)], tracks))


# ---------------------------------------------------------------- pictures and sounds
def pictures():
    wood = "#c68b59"
    pics = [
        picture("level2/wall.png", (120, 80), "rect", "#fdf0d5", gradient="#f9dcc4"),
        picture("level2/wallTiles.png", (130, 40), "tiles", "#cfe8ef"),
        picture("level2/floor.png", (120, 40), "tiles", "#e0c3a0"),
        picture("level2/window.png", (110, 70), "panel", "#bde0fe", outline="#ffffff", outlineWidth=2),
        picture("level2/curtain.png", (56, 150), "curtain", "#ff99c8"),
        picture("level2/rail.png", (250, 12), "roundrect", "#b56576", shadow=False),
        picture("level2/shelf.png", (120, 14), "rect", "#a0522d", outline="#5c2e14", outlineWidth=2),
        picture("level2/rack.png", (110, 80), "rack", "#dfe7ef", outline="#6c7a89"),
        picture("level2/cabinet.png", (150, 118), "roundrect", wood, outline="#7a4a2a", radius=5),
        picture("level2/cabinetInside.png", (128, 96), "rect", "#f3e1c7", gradient="#d9bf9b"),
        picture("level2/board.png", (128, 5), "rect", "#b07a4a", outline="#7a4a2a", outlineWidth=1),
        picture("level2/counter.png", (130, 50), "roundrect", "#a3c4bc", outline="#52796f", radius=3),
        picture("level2/worktop.png", (276, 16), "roundrect", "#e9ecef", outline="#8d99ae", radius=4, shadow=False),
        picture("level2/sink.png", (150, 44), "roundrect", "#8d99ae", gradient="#4a5568", outline="#3d4451",
                radius=18, shadow=False),
        picture("level2/faucet.png", (95, 145), "faucet", "#ced4da", outline="#6c757d"),
        picture("level2/knob.png", (44, 44), "star", "#e63946", points=4),
        picture("level2/knobStem.png", (14, 40), "roundrect", "#ced4da", outline="#6c757d", radius=6, shadow=False),
        picture("level2/stream.png", (16, 172), "roundrect", "#90e0ef88", gradient="#48cae4aa", outline=False,
                shadow=False),
        picture("level2/cleaner.png", (64, 110), "spraybottle", "#48bfe3", outline="#1e6091"),
        picture("level2/mist.png", (70, 50), "foam", "#e0fbfccc", outline="#a9d6e5", shadow=False),
        picture("level2/fridge.png", (95, 170), "roundrect", "#f8f9fa", gradient="#dee2e6", outline="#adb5bd",
                radius=7),
        picture("level2/fridgeInside.png", (67, 154), "rect", "#d7f1ff", gradient="#a9def9"),
        picture("level2/fridgeShelf.png", (67, 3), "rect", "#ffffff"),
        picture("level2/handle.png", (5, 45), "roundrect", "#adb5bd", outline="#6c757d", shadow=False),
        picture("level2/fridgeDoor.png", (77, 166), "roundrect", "#f8f9fa", gradient="#e9ecef", outline="#adb5bd",
                radius=6),
        picture("level2/dust.png", (130, 64), "blots", "#8d8d8dcc"),
        picture("level2/water.png", (140, 56), "puddle", "#8ecae6", outline="#219ebc"),
        picture("level2/spider.png", (70, 60), "spider", "#3d405b"),
        picture("level2/web.png", (60, 60), "web", "#ffffffcc", shadow=False),
        picture("level2/cabinetDust.png", (140, 108), "blots", "#9e9e9eb0", shadow=False),
        picture("level2/fridgeDirt.png", (84, 110), "blots", "#8b6b4acc", shadow=False),
        picture("level2/basket.png", (150, 112), "basket", "#e9c46a", outline="#8d6e30"),
        picture("level2/basket2.png", (150, 112), "basket", "#f4a261", outline="#9c5a2a"),
        picture("level2/basketIcon.png", (120, 90), "basket", "#e9c46a", outline="#8d6e30"),
        picture("level2/tray.png", (200, 22), "roundrect", "#b08968", outline="#7f5539", radius=8),
        picture("level2/plate.png", PLATE, "plate", "#ffffff", outline="#b0bec5", canvas=PLATE_BOX),
        picture("level2/plateDirt.png", (50, 50), "blots", "#8b5e34d8", shadow=False),
        picture("level2/foam.png", (60, 60), "foam", "#ffffff", outline="#9ad1f5", shadow=False),
        picture("level2/sponge.png", SPONGE, "sponge", "#ffd166", outline="#b08a2e", canvas=SPONGE_BOX),
        picture("level2/towel.png", TOWEL, "towel", "#4cc9f0", outline="#277da1", canvas=TOWEL_BOX),
        picture("level2/brushDust.png", (130, 70), "handbrush", "#b5651d", outline="#6b3a10"),
        picture("level2/wiper.png", (110, 140), "wiper", "#ff7b00", outline="#7a3b00"),
        picture("level2/brushSpider.png", (70, 180), "duster", "#ffafcc", outline="#c9184a"),
        picture("level2/shower.png", (100, 124), "showerhead", "#e9ecef", outline="#6c757d"),
        picture("level2/btnPanel.png", (52, 250), "panel", "#fff3e0", outline="#f4a261"),
        picture("level2/taskButton.png", TASK_BUTTON, "button", "#90e0ef", radius=24, canvas=TASK_BUTTON_BOX),
        picture("level2/bar.png", (330, 32), "roundrect", "#3d405b", outline="#22223b", radius=14),
        picture("level2/barFill.png", (318, 20), "roundrect", "#80ed99", gradient="#38b000", outline=False,
                shadow=False, radius=9),
        icon_button("level2/moreGames.png", (80, 80), "#9b5de5", "apps"),
    ]
    for k, (name, shape, fill, style) in enumerate(FLOOR_THINGS):
        pics.append(picture("level2/floor%d.png" % (k + 1), FLOOR_THING, shape, fill, canvas=FLOOR_BOX, **style))
    for k, (name, shape, fill, style) in enumerate(FRIDGE_THINGS):
        pics.append(picture("level2/fridge%d.png" % (k + 1), FRIDGE_THING, shape, fill, canvas=FRIDGE_BOX, **style))
    for k, (name, shape, fill, style) in enumerate(CABINET_THINGS):
        pics.append(picture("level2/cabinet%d.png" % (k + 1), CABINET_THING, shape, fill, canvas=CABINET_BOX,
                            **style))
    pics += GIRL_FIGURE.pictures(GIRL_LOOK)
    return manifest(pictures=pics, defaults={})


def sounds():
    return manifest(sounds=[
        {"path": "sounds/level2/speaking/start.mp3", "kind": "chime", "tone": [440, 554.37, 659.25, 880],
         "duration": 1.6},
        {"path": "sounds/level2/speaking/dustBin.mp3", "kind": "chime", "tone": [659.25, 587.33, 523.25],
         "duration": 1.2},
        {"path": "sounds/level2/put-in-basket.mp3", "kind": "chime", "tone": [330, 440], "duration": 0.35},
        {"path": "sounds/level2/pieces-move.mp3", "kind": "chime", "tone": [587.33, 783.99], "duration": 0.35},
        {"path": "sounds/level2/bulb-fit.mp3", "kind": "chime", "tone": [261.63, 392], "duration": 0.4},
        {"path": "sounds/level2/dust-clean.mp3", "kind": "loop", "tone": [210, 330], "duration": 1},
        {"path": "sounds/level2/spray-sound.mp3", "kind": "loop", "tone": [1800, 2300], "duration": 1},
        {"path": "sounds/level2/colour-rubing.mp3", "kind": "loop", "tone": [260, 390], "duration": 1},
        {"path": "sounds/level2/drop.mp3", "kind": "loop", "tone": [2600, 3100], "duration": 1},
        {"path": "sounds/level2/tab.mp3", "kind": "loop", "tone": [700, 1050], "duration": 1},
    ])


def files():
    return {
        "assets/level2.csb": level2(),
        "assets/level2_Btns.csb": buttons(),
        "assets/level2_char1.csb": girl(),
        "assets/level2_curtains.csb": curtains(),
        "assets/levels/cleaning/pictures.manifest.json": pictures(),
        "assets/levels/cleaning/sounds.manifest.json": sounds(),
    }
