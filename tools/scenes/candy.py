"""Level 3, candy making: "level3.csb", the two characters, and the level's pictures and sounds.

One timeline tells the whole cooking story, step after step; see assets/levels/candy/README.md
for the story with its frames. The points below (homes, hint-hand points, the decoration slots)
are those of the level's tables in game/levels/candy/CandyTables.h.
"""
from scenekit import (BACK_OUT, SINE_IN, SINE_IN_OUT, SINE_OUT, Figure, anim, deeper, every, glyph,
                      icon_button, instance, key, keys, manifest, node, offset, picture, scene, sprite,
                      timeline, track)

E = SINE_IN_OUT

# ---------------------------------------------------------------- points of the level's tables
MILK_HOME = (56, 78)
SUGAR_HOME = (47, 59)
KNIFE_HOME = (791, 120)
BOWL_HOME = (806, 130)
JAR_HOMES = [(803, 133), (357, 116), (253, 118)]
PLATE_HOME = (706, 118)
HAND_KETTLE = (560, 301)
HAND_BOARD = (205, 177)
HAND_STOVE = (691, 151)
HAND_MACHINE = (600, 290)
HAND_MACHINE_SWITCH = (611, 142)
HAND_OVEN_DOOR = (327, 245)
HAND_OVEN_SWITCH = (481, 159)
SETTLE = (535, 177)  # where a dropped decoration glides: the candy, once on show
CHOSEN_REST = (40, 286)
SLOTS = [(37, 357), (37, 265), (37, 173), (37, 81)]  # thumbnails, inside "grid"

# ---------------------------------------------------------------- the story's frames (60 fps)
# Each tool's idle loop ends just before the frame that shows it held, and its work starts just
# after; the work is no longer than the wait the level gives it.
TOOLS_COME = (0, 36)
MILK_ANI, MILK_HELD, MILK_MOVE = (38, 68), 70, (72, 196)
SUGAR_ANI, SUGAR_HELD, SUGAR_MOVE = (200, 238), 240, (242, 372)
TOOLS_GO = (376, 420)
CHOC_COME = (424, 468)
KNIFE_ANI, KNIFE_HELD, KNIFE_MOVE = (472, 508), 510, (512, 642)
CUTTING_DONE = (646, 690)
BOWL_COME = (694, 738)
BOWL_ANI, BOWL_HELD, BOWL_MOVE = (740, 778), 780, (782, 900)
SPOON_COME, SPOON_ANI, SPOON_MOVE = (904, 960), (962, 1002), (1004, 1244)
MACHINE_COME = (1248, 1306)
JAR_ANI = [(1310, 1348), (1530, 1568), (1750, 1788)]
JAR_HELD = [1350, 1570, 1790]
JAR_MOVE = [(1352, 1520), (1572, 1740), (1792, 1960)]
BTN_ON = [(1964, 2092), (2096, 2224)]
MACHINE_DONE = (2228, 2288)
PLATE_ANI, PLATE_HELD, PLATE_MOVE = (2290, 2328), 2330, (2332, 2392)
OVEN_ON = (2396, 2756)
OVEN_DONE = (2760, 2930)
BTNS_COME = (2934, 2994)
BTNS_GO = (3000, 3060)
DURATION = 3060
HELD = [MILK_HELD, SUGAR_HELD, KNIFE_HELD, BOWL_HELD] + JAR_HELD + [PLATE_HELD]
assert HELD == [70, 240, 510, 780, 1350, 1570, 1790, 2330]

# ---------------------------------------------------------------- where things stand
STOVE = (560, 205)
STOVE_SIZE = (330, 150)
KETTLE = (560, 330)
BOARD = (205, 160)
CHOCOLATE = (200, 172)
MACHINE = (600, 235)
MACHINE_SIZE = (220, 250)
OVEN = (350, 230)
OVEN_SIZE = (330, 250)
DOOR_SIZE = (220, 170)
DOOR = (OVEN[0] - 133, 245)  # the door's hinge (its anchor is its left edge)
IN_OVEN = (327, 215)
PLATE_SIZE, PLATE_BOX = (170, 60), (170, 86)  # the drawing, and its box (9 mm on a phone)
CANDY_SIZE = (120, 80)
CANDY_ON_PLATE = (85, 80 + (PLATE_BOX[1] - PLATE_SIZE[1]) / 2)  # in the plate's own space
ON_SHOW = (535, 97)  # the plate once the candy is baked, shown at ON_SHOW_SCALE
ON_SHOW_SCALE = 1.6
assert abs(ON_SHOW[1] + (CANDY_ON_PLATE[1] - PLATE_BOX[1] / 2) * ON_SHOW_SCALE - SETTLE[1]) < 1
GRID = (50, 330)
GRID_AWAY = (-100, 330)
BUTTON_GRID = (480, 580)
BUTTON_GRID_AWAY = (480, 740)
CHAR1 = (130, 170)
CHAR2 = (830, 170)


def local(world, parent_centre, parent_size):
    """A point on the screen in the space of a centred parent of that size."""
    return [world[0] - parent_centre[0] + parent_size[0] / 2, world[1] - parent_centre[1] + parent_size[1] / 2]


# ---------------------------------------------------------------- the story, node by node
class Story:
    """Tracks for the level's timeline, and each tracked node's first value as its place in the
    scene file, so that before any animation plays the scene looks as it does at frame 0."""

    def __init__(self):
        self.tracks = []
        self.first = {}

    def add(self, path, prop, track_keys):
        t = track(path, prop, track_keys)
        self.tracks.append(t)
        self.first[(path, prop)] = t["keys"][0][1]

    def at(self, path, default):
        return self.first.get((path, "position"), list(default))


def idle(span, rot=6, grow=1.06):
    """An idle loop inviting a touch: a sway and a little swell, ending where it began."""
    a, b = span
    q = (b - a) // 4
    s_rot = [key(a, 0, E), key(a + q, -rot, E), key(a + 2 * q, 0, E), key(a + 3 * q, rot, E), key(b, 0)]
    s_scale = [key(a, 1, E), key(a + 2 * q, grow, E), key(b, 1)]
    return s_rot, s_scale


def held(frame, lift=1.12):
    """The keys around a held frame: at rest before, lifted on it."""
    return [key(frame - 1, 1), key(frame, lift), key(frame + 1, lift)]


def pour_keys(start, rest, over, tilt, back):
    """A container lifted over a target, tipped to pour, and set upright again."""
    return ([key(start, list(rest), E), key(start + 18, list(over))],
            [key(start, 0), key(start + 18, 0, E), key(start + 32, tilt), key(back, tilt, E), key(back + 14, 0)])


def story():
    s = Story()
    # ---- milk: comes in, sways, pours into the kettle and leaves; the sugar takes its place
    m0, m1 = MILK_MOVE
    pos, rot = pour_keys(m0 + 2, MILK_HOME, (462, 440), 105, m1 - 40)
    s.add("milk", "position", [key(0, [-90, MILK_HOME[1]], BACK_OUT), key(TOOLS_COME[1], list(MILK_HOME)),
                               key(m0, list(MILK_HOME))] + pos + [key(m1 - 20, [440, 430], SINE_IN),
                                                                  key(m1, [-120, 300])])
    r, g = idle(MILK_ANI)
    s.add("milk", "rotation", r + rot)
    s.add("milk", "scale", g + held(MILK_HELD) + [key(m0, 1)])
    s.add("milkStream", "opacity", [key(m0 + 34, 0), key(m0 + 40, 255), key(m1 - 44, 255), key(m1 - 38, 0)])

    # ---- sugar: sways, pours, goes back, then leaves with "toolsGo"
    s0, s1 = SUGAR_MOVE
    pos, rot = pour_keys(s0 + 2, SUGAR_HOME, (455, 435), 110, s1 - 50)
    s.add("sugar", "position", [key(0, [-100, SUGAR_HOME[1]]), key(m1 - 20, [-100, SUGAR_HOME[1]], BACK_OUT),
                                key(m1, list(SUGAR_HOME))] + pos + [
        key(s1 - 30, [455, 435], E), key(s1, list(SUGAR_HOME)), key(TOOLS_GO[0], list(SUGAR_HOME), SINE_IN),
        key(TOOLS_GO[1], [-120, SUGAR_HOME[1]])])
    r, g = idle(SUGAR_ANI)
    s.add("sugar", "rotation", r + rot)
    s.add("sugar", "scale", g + held(SUGAR_HELD) + [key(s0, 1)])
    s.add("sugarStream", "opacity", [key(s0 + 36, 0), key(s0 + 42, 255), key(s1 - 56, 255), key(s1 - 50, 0)])
    # the pot takes each thing in with a little bounce, and its contents change
    bounce = []
    for f in (m0 + 60, s0 + 60, CUTTING_DONE[1] + 40, BOWL_MOVE[0] + 60):
        bounce += keys([f, f + 8, f + 16], [1, 1.06, 1])
    s.add("kettle", "scale", bounce)
    s.add("kettle/inside", "picture", [key(0, "level3/mix_empty.png"), key(m0 + 50, "level3/mix_milk.png"),
                                       key(CUTTING_DONE[1] + 44, "level3/mix_choco.png"),
                                       key(BOWL_MOVE[0] + 50, "level3/mix_flour.png"),
                                       key(SPOON_MOVE[0] + 150, "level3/mix_candy.png")])

    # ---- the chocolate on its board, the knife; chopping; the bits go into the pot
    c0, c1 = CHOC_COME
    for name, p in (("board", BOARD), ("chocolate", CHOCOLATE), ("chocBits", CHOCOLATE)):
        away = [-320, p[1]]
        track_keys = [key(0, away), key(c0, away, SINE_OUT), key(c1, list(p))]
        if name == "chocBits":
            f0, f1 = BOWL_COME
            track_keys += [key(f0, list(p), SINE_OUT), key(f0 + 20, [380, 470], SINE_IN), key(f1, [560, 382])]
        elif name == "board":
            track_keys += [key(BOWL_COME[0] + 10, list(p), SINE_IN), key(BOWL_COME[1], away)]
        s.add(name, "position", track_keys)
    s.add("knife", "position", [key(0, [1100, KNIFE_HOME[1]]), key(c0, [1100, KNIFE_HOME[1]], SINE_OUT),
                                key(c1, list(KNIFE_HOME))] + knife_chops() +
          [key(CUTTING_DONE[0], [330, 260], SINE_IN), key(CUTTING_DONE[0] + 30, [1100, 200])])
    r, g = idle(KNIFE_ANI, rot=8)
    k0, k1 = KNIFE_MOVE
    chop_rot = [key(k0, -35)]
    for i in range(6):
        chop_rot += [key(k0 + 10 + 20 * i, -5, E), key(k0 + 20 + 20 * i, -35, E)]
    s.add("knife", "rotation", r + [key(KNIFE_HELD, 0)] + chop_rot + [key(k1, -20), key(CUTTING_DONE[0] + 30, 0)])
    s.add("knife", "scale", g + held(KNIFE_HELD, 1.1) + [key(k0, 1)])
    s.add("chocolate", "opacity", [key(k0, 255), key(k1 - 10, 0)])
    for i in range(6):
        f = k0 + 12 + 20 * i
        s.add("chocBits/bit%d" % (i + 1), "scale", [key(0, 0), key(f, 0, BACK_OUT), key(f + 8, 1)] +
              keys([CUTTING_DONE[0] + 4 * i, CUTTING_DONE[0] + 4 * i + 10, CUTTING_DONE[0] + 4 * i + 20],
                   [1, 1.25, 1]))
    s.add("chocBits", "scale", [key(BOWL_COME[0], 1), key(BOWL_COME[1], 0.35)])
    s.add("chocBits", "opacity", [key(BOWL_COME[1] - 8, 255), key(BOWL_COME[1], 0)])

    # ---- the flour bowl: comes in, pours, goes
    b0, b1 = BOWL_MOVE
    s.add("bowl", "position", [key(0, [1100, BOWL_HOME[1]]), key(BOWL_COME[0] + 10, [1100, BOWL_HOME[1]], SINE_OUT),
                               key(BOWL_COME[1], list(BOWL_HOME)), key(b0, list(BOWL_HOME))] +
          pour_keys(b0 + 2, BOWL_HOME, (668, 430), -115, b1 - 40)[0] +
          [key(b1 - 26, [668, 430], SINE_IN), key(b1, [1100, 330])])
    r, g = idle(BOWL_ANI)
    s.add("bowl", "rotation", r + pour_keys(b0 + 2, BOWL_HOME, (668, 430), -115, b1 - 40)[1])
    s.add("bowl", "scale", g + held(BOWL_HELD) + [key(b0, 1)])
    s.add("flourPuff", "opacity", [key(b0 + 36, 0), key(b0 + 44, 230), key(b0 + 80, 0)])
    s.add("flourPuff", "scale", [key(b0 + 36, 0.5), key(b0 + 80, 1.5)])

    # ---- the fire and the spoon: it comes, sways, stirs; steam rises
    sc0, sc1 = SPOON_COME
    m_come = MACHINE_COME[0]
    for n, phase in (("flame1", 0), ("flame2", 5)):
        s.add(n, "opacity", [key(0, 0), key(sc0, 0), key(sc0 + 10, 255), key(m_come, 255),
                                        key(m_come + 6, 0)])
        flicker = [key(sc0, [1, 1])]
        for f in range(sc0 + 10 + phase, m_come, 10):
            flicker.append(key(f, [1, 1.18] if (f - sc0) // 10 % 2 else [1, 0.9], E))
        s.add(n, "scale", flicker)
    sp0, sp1 = SPOON_MOVE
    stir_pos = [key(0, [640, 780]), key(sc0 + 16, [640, 780], SINE_OUT), key(sc1 - 10, [605, 420])]
    a0, a1 = SPOON_ANI
    stir_rot = keys([0, a0, a0 + 10, a0 + 20, a0 + 30, a1], [20, 20, 10, 20, 30, 20])
    ring = [(600, 412), (560, 404), (520, 412), (560, 420)]
    for i, f in enumerate(range(sp0, sp1, 15)):
        stir_pos.append(key(f, list(ring[i % 4]), E))
        stir_rot.append(key(f, [20, 0, -20, 0][i % 4], E))
    stir_pos += [key(sp1, [605, 420]), key(m_come, [605, 420], SINE_IN), key(m_come + 28, [605, -200])]
    stir_rot.append(key(sp1, 20))
    s.add("spoon", "position", stir_pos)
    s.add("spoon", "rotation", stir_rot)
    for i in range(3):
        f0 = sp0 + 20 + 25 * i
        fades = []
        for f in range(f0, sp1, 75):
            fades += [key(f, 0), key(f + 30, 200), key(f + 70, 0)]
        s.add("steam%d" % (i + 1), "opacity", [key(0, 0)] + fades)
        rise = []
        for f in range(f0, sp1, 75):
            rise += [key(f, [530 + 30 * i, 402]), key(f + 70, [530 + 30 * i, 502])]
        s.add("steam%d" % (i + 1), "position", rise)

    # ---- the stove and pot make way for the candy machine and the three jars
    for name, p in (("stove", STOVE), ("kettle", KETTLE)):
        s.add(name, "position", [key(m_come, list(p), SINE_IN), key(m_come + 28, [p[0], p[1] - 420])])
    s.add("machine", "position", [key(0, [1180, MACHINE[1]]), key(m_come + 10, [1180, MACHINE[1]], SINE_OUT),
                                  key(m_come + 50, list(MACHINE))] + machine_runs() +
          [key(MACHINE_DONE[0] + 30, list(MACHINE), SINE_IN), key(MACHINE_DONE[1], [1180, MACHINE[1]])])
    for j in range(3):
        home = JAR_HOMES[j]
        start = [1100, home[1]] if home[0] > 480 else [home[0], -110]
        j0, j1 = JAR_MOVE[j]
        right = home[0] > 480
        over = (705, 440) if right else (490, 445)
        pos, rot = pour_keys(j0 + 2, home, over, -105 if right else 105, j1 - 50)
        s.add("jar%d" % (j + 1), "position", [key(0, start), key(m_come + 20, start, BACK_OUT),
                                              key(m_come + 55, list(home)), key(j0, list(home))] + pos +
              [key(j1 - 30, list(over), SINE_IN), key(j1, [1100 if right else -140, 330])])
        r, g = idle(JAR_ANI[j])
        s.add("jar%d" % (j + 1), "rotation", r + rot)
        s.add("jar%d" % (j + 1), "scale", g + held(JAR_HELD[j]) + [key(j0, 1)])
    stream, stream_at = [], []
    for j in range(3):
        j0, j1 = JAR_MOVE[j]
        at = [640 if JAR_HOMES[j][0] > 480 else 560, 378]
        stream += [key(j0 + 36, 0), key(j0 + 42, 255), key(j1 - 56, 255), key(j1 - 50, 0)]
        stream_at += [key(j0, at), key(j1, at)]
    s.add("jarStream", "opacity", stream)
    s.add("jarStream", "position", stream_at)
    s.add("jarStream", "picture", [key(JAR_MOVE[j][0], "level3/stream_%d.png" % (j + 1)) for j in range(3)])
    s.add("machine/window", "picture", [key(0, "level3/machineWin_0.png")] +
          [key(JAR_MOVE[j][0] + 80, "level3/machineWin_%d.png" % (j + 1)) for j in range(3)] +
          [key(BTN_ON[1][0] + 80, "level3/machineWin_4.png"), key(MACHINE_DONE[0] + 22, "level3/machineWin_0.png")])

    # ---- the machine runs twice: the switch is pressed, the gear turns, the lamp blinks
    gear, lamp, btn = [key(0, 0)], [key(0, 0)], []
    for a, b in BTN_ON:
        gear += [key(a, 0), key(b, 720)]
        lamp += [key(a, 0)] + [key(f, 255 if (f - a) // 8 % 2 == 0 else 60) for f in range(a + 4, b - 4, 8)] + \
            [key(b, 0)]
        btn += keys([a, a + 6, a + 14], [1, 0.8, 1])
    s.add("machine/gear", "rotation", gear)
    s.add("machine/lamp", "opacity", lamp)
    s.add("machine/machineBtn", "scale", btn)

    # ---- the candy drops onto the plate; the oven comes in
    d0, d1 = MACHINE_DONE
    s.add("plate", "position", [key(0, [1150, PLATE_HOME[1]]), key(d0, [1150, PLATE_HOME[1]], SINE_OUT),
                                key(d0 + 20, list(PLATE_HOME)), key(PLATE_MOVE[0], list(PLATE_HOME), E),
                                key(PLATE_MOVE[0] + 34, list(IN_OVEN)), key(OVEN_DONE[0] + 16, list(IN_OVEN), E),
                                key(OVEN_DONE[0] + 70, list(ON_SHOW))])
    s.add("plate", "scale", [key(0, 1), key(PLATE_ANI[0], 1, E), key(PLATE_ANI[0] + 19, 1.06, E),
                             key(PLATE_ANI[1], 1)] + held(PLATE_HELD, 1.08) +
          [key(PLATE_MOVE[0], 1, E), key(PLATE_MOVE[0] + 34, 0.8), key(OVEN_DONE[0] + 16, 0.8, E),
           key(OVEN_DONE[0] + 70, ON_SHOW_SCALE)])
    s.add("plate/candy", "scale", [key(0, 0), key(d0 + 20, 0, BACK_OUT), key(d0 + 34, 1)] +
          keys([OVEN_DONE[0] + 80, OVEN_DONE[0] + 95, OVEN_DONE[0] + 110], [1, 1.15, 1]) +
          keys([BTNS_GO[0], BTNS_GO[0] + 20, BTNS_GO[0] + 40], [1, 1.12, 1]))
    s.add("plate/candy", "rotation", [key(0, 0), key(PLATE_ANI[0], 0, E), key(PLATE_ANI[0] + 10, -6, E),
                                      key(PLATE_ANI[0] + 28, 6, E), key(PLATE_ANI[1], 0)])
    for name, p in (("oven", OVEN), ("ovenDoor", DOOR)):
        away = [p[0] - 560, p[1]]
        s.add(name, "position", [key(0, away), key(d0 + 22, away, SINE_OUT), key(d1, list(p)),
                                 key(OVEN_DONE[0] + 100, list(p), SINE_IN), key(OVEN_DONE[0] + 150, away)])

    # ---- into the oven, baking, out again
    p0 = PLATE_MOVE[0]
    o0, o1 = OVEN_DONE
    s.add("ovenDoor", "scale", [key(0, [1, 1]), key(p0, [1, 1], E), key(p0 + 12, [0.12, 1]),
                                key(p0 + 40, [0.12, 1], E), key(p0 + 58, [1, 1]), key(o0, [1, 1], E),
                                key(o0 + 14, [0.12, 1]), key(o0 + 74, [0.12, 1], E), key(o0 + 90, [1, 1])])
    glow = [key(0, "level3/ovenDoor.png")]
    for f in range(OVEN_ON[0], OVEN_ON[1], 30):
        glow.append(key(f, "level3/ovenDoorHot.png" if (f - OVEN_ON[0]) // 30 % 2 == 0 else
                        "level3/ovenDoor.png"))
    glow.append(key(OVEN_ON[1], "level3/ovenDoor.png"))
    s.add("ovenDoor", "picture", glow)
    s.add("oven/lamp", "opacity", [key(0, 0), key(OVEN_ON[0], 0), key(OVEN_ON[0] + 4, 255),
                                   key(OVEN_ON[1] - 4, 255), key(OVEN_ON[1], 0)])
    s.add("oven/ovenBtn", "rotation", [key(0, 0), key(OVEN_ON[0], 0, E), key(OVEN_ON[0] + 12, 90),
                                       key(OVEN_ON[1] - 12, 90, E), key(OVEN_ON[1], 0)])

    # ---- the decoration panel and the category buttons come, and go at the end
    g0, g1 = BTNS_COME
    s.add("grid", "position", [key(0, list(GRID_AWAY)), key(g0, list(GRID_AWAY), BACK_OUT), key(g1, list(GRID)),
                               key(BTNS_GO[0], list(GRID), SINE_IN), key(BTNS_GO[1], list(GRID_AWAY))])
    s.add("buttonGrid", "position", [key(0, list(BUTTON_GRID_AWAY)), key(g0 + 10, list(BUTTON_GRID_AWAY), BACK_OUT),
                                     key(g1, list(BUTTON_GRID)), key(BTNS_GO[0], list(BUTTON_GRID), SINE_IN),
                                     key(BTNS_GO[1], list(BUTTON_GRID_AWAY))])
    return s


def knife_chops():
    """The knife over the bar, chopping its way along it."""
    k0, k1 = KNIFE_MOVE
    out = [key(KNIFE_HELD, list(KNIFE_HOME)), key(k0, [300, 238])]
    for i in range(6):
        x = 290 - 22 * i
        out += [key(k0 + 10 + 20 * i, [x - 6, 205], E), key(k0 + 20 + 20 * i, [x - 12, 238], E)]
    return out + [key(k1, [330, 260])]


def machine_runs():
    """The machine shakes a little while it runs."""
    out = []
    for a, b in BTN_ON:
        out.append(key(a, list(MACHINE)))
        for i, f in enumerate(range(a + 6, b - 6, 6)):
            out.append(key(f, offset(MACHINE, 3 if i % 2 else -3)))
        out.append(key(b, list(MACHINE)))
    return out


# ---------------------------------------------------------------- level3.csb
def level3():
    s = story()

    def at(name, default):
        return s.at(name, default)

    stove_children = [
        sprite("stoveBtn", "level3/stoveBtn.png", local(HAND_STOVE, STOVE, STOVE_SIZE), 3),
    ]
    machine_children = [
        sprite("window", "level3/machineWin_0.png", (110, 128), 1),
        sprite("gear", "level3/gear.png", (182, 160), 1),
        sprite("lamp", "level3/lamp.png", (38, 160), 1, opacity=0),
        sprite("machineBtn", "level3/machineBtn.png", local(HAND_MACHINE_SWITCH, MACHINE, MACHINE_SIZE), 2),
    ]
    oven_children = [
        sprite("ovenBtn", "level3/ovenBtn.png", local(HAND_OVEN_SWITCH, OVEN, OVEN_SIZE), 2),
        sprite("lamp", "level3/lamp.png", (296, 205), 2, opacity=0),
    ]
    bits = [sprite("bit%d" % (i + 1), "level3/chocBit.png", (-55 + 22 * i, 8 if i % 2 else -6), 1, scale=0)
            for i in range(6)]
    grid_children = [
        sprite("up", "level3/pageUp.png", (37, 428), 4),
        sprite("down", "level3/pageDown.png", (37, 12), 4),
    ]
    buttons = [sprite("btn%d" % (i + 1), "level3/btn%d.png" % (i + 1), (-210 + 140 * i, 0), 1)
               for i in range(4)]

    children = [
        sprite("wall", "level3/wall.png", (480, 410), -5, scale=16),
        sprite("splash", "level3/backsplash.png", (480, 230), -4, scale=[40, 1]),
        sprite("window", "level3/window.png", (480, 462), -3, children=[
            sprite("sun", "level3/sun.png", (58, 100), 1), sprite("cloud", "level3/cloud.png", (175, 92), 1)]),
        sprite("shelf", "level3/shelf.png", (150, 470), -3, children=[
            sprite("pot1", "level3/deco_1.png", (30, 38), 1), sprite("pot2", "level3/deco_2.png", (80, 42), 1),
            sprite("pot3", "level3/deco_3.png", (130, 36), 1)]),
        sprite("clock", "level3/clock.png", (860, 560), -3),
        instance("char1", "level3_char1.csb", CHAR1, 1),
        instance("char2", "level3_char2.csb", CHAR2, 1),
        sprite("counter", "level3/counter.png", (480, 96), 2, scale=4),
        sprite("stove", "level3/stove.png", at("stove", STOVE), 3, children=stove_children),
        sprite("kettle", "level3/kettle.png", at("kettle", KETTLE), 4, children=[
            sprite("inside", "level3/mix_empty.png", (100, 104), 1)]),
        # the flames lick the pot's bottom from in front
        sprite("flame1", "level3/flame.png", (528, 262), 5, opacity=0, anchor=[0.5, 0.1]),
        sprite("flame2", "level3/flame.png", (592, 262), 5, opacity=0, anchor=[0.5, 0.1]),
        sprite("board", "level3/board.png", at("board", BOARD), 3),
        sprite("chocolate", "level3/chocolate.png", at("chocolate", CHOCOLATE), 4),
        node("chocBits", at("chocBits", CHOCOLATE), 5, bits),
        sprite("machine", "level3/machine.png", at("machine", MACHINE), 4, children=machine_children),
        sprite("oven", "level3/oven.png", at("oven", OVEN), 3, children=oven_children),
        sprite("plate", "level3/plate.png", at("plate", PLATE_HOME), 5, children=[
            sprite("candy", "level3/candy.png", CANDY_ON_PLATE, 1, scale=0)]),
        sprite("ovenDoor", "level3/ovenDoor.png", at("ovenDoor", DOOR), 7, anchor=[0, 0.5]),
        sprite("milk", "level3/milk.png", at("milk", MILK_HOME), 8),
        sprite("sugar", "level3/sugar.png", at("sugar", SUGAR_HOME), 8),
        sprite("knife", "level3/knife.png", at("knife", KNIFE_HOME), 8),
        sprite("bowl", "level3/bowl.png", at("bowl", BOWL_HOME), 8),
        sprite("spoon", "level3/spoon.png", at("spoon", (640, 780)), 3, rotation=20),
    ]
    for j in range(3):
        children.append(sprite("jar%d" % (j + 1), "level3/jar%d.png" % (j + 1), at("jar%d" % (j + 1), JAR_HOMES[j]), 8))
    children += [
        sprite("milkStream", "level3/stream_milk.png", (536, 400), 7, opacity=0),
        sprite("sugarStream", "level3/stream_sugar.png", (532, 398), 7, opacity=0),
        sprite("flourPuff", "level3/puff.png", (590, 402), 9, opacity=0, scale=0.5),
        sprite("jarStream", "level3/stream_1.png", [640, 378], 7, opacity=0),
    ]
    for i in range(3):
        children.append(sprite("steam%d" % (i + 1), "level3/steam.png", (530 + 30 * i, 402), 10, opacity=0))
    children += [
        sprite("grid", "level3/grid.png", GRID_AWAY, 11, children=grid_children),
        node("buttonGrid", BUTTON_GRID_AWAY, 11, buttons),
        node("rect", SETTLE, 2, size=[260, 200], anchor=[0.5, 0.5]),
        sprite("selecItem", "level3/item_0/small/1.png", CHOSEN_REST, 14, visible=False),
        sprite("handP", "level3/handP.png", (660, 190), 15, anchor=[0.05, 0.62], visible=False),
        sprite("handP4", "level3/handP4.png", HAND_KETTLE, 15, anchor=[0.62, 0.02], visible=False),
        sprite("doneBtn", "level3/done.png", (790, 80), 12),
        node("bar", (480, 620), 1, [sprite("bar1", "level3/bar.png", (0, 0), 1)]),
        sprite("moreGames", "level3/moreGames.png", (900, 40), 5),
    ]

    anims = [("toolsCome", TOOLS_COME), ("milkAni", MILK_ANI), ("milkMove", MILK_MOVE), ("sugarAni", SUGAR_ANI),
             ("sugarMove", SUGAR_MOVE), ("toolsGo", TOOLS_GO), ("choccaletCome", CHOC_COME),
             ("knifeAni", KNIFE_ANI), ("knifeMove", KNIFE_MOVE), ("cuttingDone", CUTTING_DONE),
             ("choclateBowlcome", BOWL_COME), ("bowlAni", BOWL_ANI), ("bowlMove", BOWL_MOVE),
             ("spoonCome", SPOON_COME), ("spoonAni", SPOON_ANI), ("spoonMove", SPOON_MOVE),
             ("machineCome", MACHINE_COME)]
    for j in range(3):
        anims += [("jarAni%d" % (j + 1), JAR_ANI[j]), ("jarMove%d" % (j + 1), JAR_MOVE[j])]
    anims += [("btnOn1", BTN_ON[0]), ("btnOn2", BTN_ON[1]), ("machineDone", MACHINE_DONE), ("plateAni", PLATE_ANI),
              ("plateMove", PLATE_MOVE), ("ovenOn", OVEN_ON), ("ovenDone", OVEN_DONE), ("btnsCome", BTNS_COME),
              ("btnsGo", BTNS_GO)]
    return scene("level3", (960, 640), children, timeline(DURATION, [anim(n, a, b) for n, (a, b) in anims], s.tracks))


# ---------------------------------------------------------------- the characters
# A girl in an apron and the chef in his hat, behind the counter.
CHARS = {
    1: Figure("level3/char1_", legs=(54, 80), body=(72, 92), head=(104, 104), arm=(16, 62)),
    2: Figure("level3/char2_", legs=(64, 100), body=(90, 124), head=(110, 110), arm=(18, 78)),
}
# Zoe with her hair in a bun, in a pink apron; the chef with a moustache, in his white jacket
LOOKS = {
    1: {"skin": "#ffd6a5", "hair": "#d9822b", "style": "bun", "clothes": "apron", "shirt": "#ff8fab",
        "detail": "#ffffff", "trousers": "#6a4c93", "shoes": "#3d405b"},
    2: {"skin": "#e0ac69", "hair": "#2b2b2b", "style": "moustache", "clothes": "coat", "shirt": "#ffffff",
        "detail": "#e63946", "trousers": "#3d405b", "shoes": "#2b2d42"},
}


def character(n):
    f = CHARS[n]
    left = f.straight_arm("left", 12, -1)
    right = f.straight_arm("right", -12, 2)
    tree = f.tree(left, right)
    head_bone = tree[1]["children"][1]
    if n == 2:  # the chef's hat sits on his hair
        head_bone["children"].append(sprite("hat", "level3/char2_hat.png", (0, f.head_top() + 16), 1))
    tracks = [
        # ani1: waves with both hands, happy; ani2: claps
        track("centreBone/headBone", "rotation",
              keys([0, 20, 45, 70, 100], [0, -10, 10, -6, 0]) + keys([110, 150, 190], [0, 6, 0])),
        track("centreBone/leftArmBone", "rotation",
              keys([0, 25, 40, 55, 70, 100], [0, 140, 115, 140, 115, 0]) +
              keys([110, 125, 140, 155, 170, 190], [0, 60, 40, 60, 40, 0])),
        track("centreBone/rightArmBone", "rotation",
              keys([0, 30, 70, 100], [0, -30, -30, 0]) + keys([110, 125, 140, 155, 170, 190], [0, -60, -40, -60, -40, 0])),
        track("centreBone/body", "scale", keys([200, 245, 290], [[1, 1], [1.03, 1.04], [1, 1]], E)),
    ]
    return scene("root", (0, 0), tree,
                 timeline(290, [anim("ani1", 0, 100), anim("ani2", 110, 190), anim("breathing", 200, 290)], tracks))


# ---------------------------------------------------------------- pictures and sounds
CATEGORIES = [
    # the category (its button shows its first candy), the button's colour, the shape of its
    # candies and their colours
    ("colour", "#ff8fab", "candy", ["#ff5d8f", "#7bdff2", "#ffd60a", "#b892ff"]),
    ("swirl", "#7bdff2", "candySwirl", ["#ff7096", "#52b788", "#ff9f1c", "#4361ee"]),
    ("sprinkles", "#ffd60a", "candySprinkles", ["#ffc8dd", "#cdb4db", "#bde0fe", "#fff1e6"]),
    ("topping", "#b8f2e6", "candyTopping", ["#ff8fab", "#90e0ef", "#caffbf", "#ffd6a5"]),
]
TOPPING_POINTS = [5, 4, 6, 8]
# the three colours, each jar wearing the fruit or leaf of its flavour
JARS = [("pink", "#ff5d8f", glyph("strawberry", (34, 34), "#ff3b5c")),
        ("lemon", "#ffd60a", glyph("citrus", (34, 34), "#ffe14d")),
        ("mint", "#52d1a8", glyph("leaf", (32, 32), "#2d9c6f"))]
# Touch targets and the clear boxes that grow them to 92 design units tall where the kitchen
# leaves room (9 mm on a 6.1-inch phone); see assets/levels/candy/README.md.
KNIFE_SIZE, KNIFE_BOX = (150, 40), (150, 92)
SWITCH_BOX = (78, 92)  # narrower than 80: a touch 40 beside a switch stays beside it
THUMB_SIZE, THUMB_BOX = (60, 42), (74, 90)
CATEGORY_SIZE, CATEGORY_BOX = (124, 76), (128, 92)
DONE_SIZE, DONE_BOX = (130, 70), (130, 92)


def pictures():
    candy_ink = "#6d597a"
    pics = [
        picture("level3/wall.png", (60, 35), "rect", "#fff3e2", gradient="#ffe1c4"),
        picture("level3/backsplash.png", (24, 80), "rect", "#d7f0ef", gradient="#bfe3e1"),
        picture("level3/counter.png", (240, 48), "rect", "#e9c79b", gradient="#c99a66", outline="#9c6b3c",
                outlineWidth=1),
        picture("level3/window.png", (260, 150), "panel", "#cdeeff", outline="#ffffff", outlineWidth=3),
        picture("level3/sun.png", (44, 44), "circle", "#ffd166", outline="#f4a261", shadow=False),
        picture("level3/cloud.png", (96, 40), "ellipse", "#ffffff", outline=False, shadow=False),
        picture("level3/shelf.png", (160, 18), "rect", "#b07a4f", outline="#7d5132", outlineWidth=2, shadow=True),
        picture("level3/deco_1.png", (40, 52), "jar", "#ffb3c7"),
        picture("level3/deco_2.png", (40, 60), "jar", "#b5e48c"),
        picture("level3/deco_3.png", (40, 48), "jar", "#ffd166"),
        picture("level3/clock.png", (86, 86), "clock", "#ffffff", outline="#ff8fab"),
        # the cooker: two knobs on its front panel
        picture("level3/stove.png", STOVE_SIZE, "stove", "#f1f3f5", gradient="#ced4da", outline="#868e96",
                glyphs=[glyph("circle", (30, 30), "#868e96", at=(x, 86), outline="#495057") for x in (120, 180)]),
        picture("level3/stoveBtn.png", (52, 52), "button", "#e63946", radius=26, canvas=SWITCH_BOX,
                glyphs=[glyph("flame", (22, 30), "#ffd166", outline="#ff7b00")]),
        picture("level3/flame.png", (28, 40), "flame", "#ff9f1c", gradient="#ff4d00"),
        picture("level3/kettle.png", (200, 120), "pot", "#adb5bd", gradient="#6c757d", outline="#495057"),
        picture("level3/mix_empty.png", (150, 26), "ellipse", "#495057", shadow=False),
        picture("level3/mix_milk.png", (150, 26), "ellipse", "#fffdf7", outline="#dee2e6", shadow=False),
        picture("level3/mix_choco.png", (150, 26), "ellipse", "#c89f7a", outline="#8d6346", shadow=False),
        picture("level3/mix_flour.png", (150, 26), "ellipse", "#f3d9b1", outline="#c9a77c", shadow=False),
        picture("level3/mix_candy.png", (150, 26), "ellipse", "#ff8fab", outline="#d45d7a", shadow=False),
        picture("level3/milk.png", (80, 110), "carton", "#f4f9ff", outline="#3a7bd5",
                glyphs=[glyph("drop", (32, 42), "#3a7bd5", at=(40, 78), outline=False)]),
        # a glass jar of white sugar cubes
        picture("level3/sugar.png", (76, 96), "jar", "#ffffff", outline="#8ecae6", glyphs=[
            glyph("roundrect", (18, 18), "#ffffff", at=(x, y), outline="#9fb3c8", radius=3)
            for x, y in ((28, 70), (48, 70), (38, 52))]),
        picture("level3/stream_milk.png", (14, 64), "roundrect", "#ffffff", outline="#dee2e6", shadow=False),
        picture("level3/stream_sugar.png", (12, 64), "roundrect", "#fdfdfd", outline="#ced4da", shadow=False),
        picture("level3/puff.png", (150, 90), "ellipse", "#ffffff", outline=False, shadow=False),
        picture("level3/steam.png", (36, 36), "circle", "#ffffff", outline=False, shadow=False),
        picture("level3/board.png", (240, 70), "roundrect", "#d4a373", gradient="#b5835a", outline="#8a5a2b",
                radius=16),
        picture("level3/chocolate.png", (150, 50), "chocolate", "#7b4a2a", gradient="#5c3317", outline="#3b1f0e"),
        picture("level3/chocBit.png", (22, 20), "roundrect", "#7b4a2a", outline="#3b1f0e", radius=5),
        picture("level3/knife.png", KNIFE_SIZE, "knife", "#8b5e34", outline="#5c3d1e", canvas=KNIFE_BOX),
        # the flour: a blue bowl heaped with white
        picture("level3/bowl.png", (130, 96), "bowl", "#a0c4ff", gradient="#7aa6f0", outline="#4a6fb3"),
        picture("level3/spoon.png", (50, 170), "spoon", "#deb887", gradient="#c8945e", outline="#8b5e34"),
        # the candy machine, a candy either side of its switch
        picture("level3/machine.png", MACHINE_SIZE, "machine", "#ffafcc", gradient="#ff8fab", outline="#c9184a",
                glyphs=[glyph("candy", (52, 34), "#ffffff", at=(x, 208), outline="#c9184a") for x in (48, 172)]),
        picture("level3/machineBtn.png", (50, 50), "button", "#2ec4b6", radius=25, canvas=SWITCH_BOX,
                glyphs=[glyph("play", (24, 24), "#ffffff", outline="#1b7a70")]),
        picture("level3/gear.png", (40, 40), "star", "#ffd166", points=8, outline="#c9a227"),
        picture("level3/lamp.png", (22, 22), "circle", "#fff3b0", outline="#ffb703", shadow=False),
        picture("level3/oven.png", OVEN_SIZE, "oven", "#f8f9fa", gradient="#dee2e6", outline="#868e96"),
        picture("level3/ovenDoor.png", DOOR_SIZE, "panel", "#3d2f28", outline="#adb5bd"),
        picture("level3/ovenDoorHot.png", DOOR_SIZE, "panel", "#ff7b00", gradient="#d00000", outline="#adb5bd"),
        picture("level3/ovenBtn.png", (46, 46), "button", "#ff9f1c", radius=23, canvas=SWITCH_BOX,
                glyphs=[glyph("flame", (20, 28), "#ffffff", outline="#b35c00")]),
        picture("level3/plate.png", PLATE_SIZE, "ellipse", "#ffffff", outline="#a5a5a5", canvas=PLATE_BOX),
        picture("level3/candy.png", CANDY_SIZE, "candy", "#ffb3c7", outline="#d45d7a"),
        picture("level3/grid.png", (74, 440), "panel", "#fff8e7", outline="#ff8fab"),
        picture("level3/pageUp.png", (40, 26), "arrow", "#ff8fab", direction="up"),
        picture("level3/pageDown.png", (40, 26), "arrow", "#ff8fab", direction="down"),
        picture("level3/handP.png", (64, 80), "hand", "#ffe0c2", direction="left"),
        picture("level3/handP4.png", (64, 80), "hand", "#ffe0c2", direction="down"),
        icon_button("level3/done.png", DONE_SIZE, "#5cc94a", "tick", glyph_size=0.78, radius=30, canvas=DONE_BOX),
        picture("level3/bar.png", (200, 20), "roundrect", "#ffd6a5"),
        icon_button("level3/moreGames.png", (80, 80), "#9b5de5", "apps"),
    ]
    for j, (name, colour, fruit) in enumerate(JARS):
        pics.append(picture("level3/jar%d.png" % (j + 1), (70, 92), "jar", colour,
                            glyphs=[dict(fruit, at=[38, 60])]))
        pics.append(picture("level3/stream_%d.png" % (j + 1), (14, 64), "roundrect", colour, shadow=False))
    for k, colours in enumerate([["#495057"], ["#ff5d8f"], ["#ff5d8f", "#ffd60a"], ["#ff5d8f", "#ffd60a", "#52d1a8"]]):
        pics.append(picture("level3/machineWin_%d.png" % k, (90, 90), "circle", colours[-1],
                            outline=colours[0], outlineWidth=4 * len(colours), shadow=False))
    pics.append(picture("level3/machineWin_4.png", (90, 90), "candySwirl", "#ff8fab", outline="#d45d7a",
                        shadow=False))
    for c, (category, colour, shape, fills) in enumerate(CATEGORIES):
        # the button shows what the category puts on the candy: its first candy
        sample = glyph(shape, (84, 56), fills[0], outline=candy_ink)
        if shape == "candyTopping":
            sample.update(points=TOPPING_POINTS[0], outline="#ffb703")
        pics.append(picture("level3/btn%d.png" % (c + 1), CATEGORY_SIZE, "button", colour, radius=26,
                            canvas=CATEGORY_BOX, glyphs=[sample]))
        for n, fill in enumerate(fills, 1):
            style = {"outline": candy_ink}
            if shape == "candyTopping":
                style["points"] = TOPPING_POINTS[n - 1]
                style["outline"] = "#ffb703"
            pics.append(picture("level3/item_%d/%d.png" % (c, n), CANDY_SIZE, shape, fill, **style))
            pics.append(picture("level3/item_%d/small/%d.png" % (c, n), THUMB_SIZE, shape, fill, canvas=THUMB_BOX,
                                **style))
    for n, f in CHARS.items():
        pics += f.pictures(LOOKS[n])
    pics.append(picture("level3/char2_hat.png", (70, 58), "roundrect", "#ffffff", outline="#ced4da", radius=24,
                        shadow=False))
    return manifest(pictures=pics, defaults={})


def sounds():
    return manifest(sounds=[
        {"path": "sounds/level3/pouring-milk.mp3", "kind": "loop", "tone": [220, 330], "duration": 2},
        {"path": "sounds/level3/suger-pouring.mp3", "kind": "loop", "tone": [1200, 1800], "duration": 1.5},
        {"path": "sounds/level3/knife.mp3", "kind": "loop", "tone": [900, 450], "duration": 0.66},
        {"path": "sounds/level3/flour-pouring.mp3", "kind": "chime", "tone": [300, 250, 200], "duration": 1.5},
        {"path": "sounds/level3/fire.mp3", "kind": "loop", "tone": [110, 160], "duration": 2},
        {"path": "sounds/level3/mix.mp3", "kind": "loop", "tone": [180, 240], "duration": 1},
        {"path": "sounds/level3/machine.mp3", "kind": "loop", "tone": [140, 280, 420], "duration": 1},
        {"path": "sounds/level3/oven-sound.mp3", "kind": "loop", "tone": [90, 135], "duration": 2},
        {"path": "sounds/level3/drag1.mp3", "kind": "chime", "tone": [523.25, 392], "duration": 0.4},
        {"path": "sounds/level3/speaking/plate.mp3", "kind": "chime", "tone": [659.25, 783.99, 880],
         "duration": 1.2},
    ])


def files():
    return {
        "assets/level3.csb": level3(),
        "assets/level3_char1.csb": character(1),
        "assets/level3_char2.csb": character(2),
        "assets/levels/candy/pictures.manifest.json": pictures(),
        "assets/levels/candy/sounds.manifest.json": sounds(),
    }
