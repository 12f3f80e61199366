"""The menus: the main menu and its parts, the rate-us popup, the level selection and the
level-complete popup, with their pictures (assets/menus/pictures.manifest.json).

Nothing a child needs is a word: the buttons wear pictures (a play triangle, a house, a circular
arrow, an arrow on, a tick and a cross), the level buttons a picture of their level and as many
dots as its number. The game's name on the title and "Well done!" beside its stars are the only
words.
"""
from scenekit import (BACK_OUT, SINE_IN, SINE_IN_OUT, anim, deeper, every, glyph, icon_button,
                      instance, key, keys, manifest, node, paler, particle, picture, pop_in, pop_out,
                      scene, shade, sprite, timeline, track)

E = SINE_IN_OUT


# ---------------------------------------------------------------- main menu
def main_menu():
    children = [
        sprite("bg", "menus/main/bg.png", (480, 320), scale=[120, 4]),
        sprite("counter", "menus/main/counter.png", (480, 75), scale=[120, 2]),
        sprite("candy1", "menus/main/candy1.png", (70, 390)),
        sprite("candy2", "menus/main/candy2.png", (890, 390)),
        sprite("candy3", "menus/main/candy3.png", (600, 95)),
        instance("title", "Maintitle.csb", (480, 530), anchor=[0.5, 0.5]),
        instance("char1", "main_char1.csb", (235, 110), anchor=[0.5, 0]),
        instance("char2", "main_char2.csb", (730, 110), anchor=[0.5, 0]),
        instance("playBtn", "MainplayBtn.csb", (480, 250), anchor=[0.5, 0.5]),
        particle("playParticle", "particles/tinyExp.plist", (480, 250)),
        instance("moreFun", "MainmoreFun.csb", (90, 560), anchor=[0.5, 0.5]),
        sprite("privacybtn", "menus/main/privacy.png", (870, 48)),
        sprite("rateusbtn", "menus/main/rateus.png", (885, 565)),
    ]
    tracks = [
        track("candy1", "rotation", keys([10, 130, 250], [0, 18, 0])),
        track("candy2", "rotation", keys([10, 130, 250], [0, -18, 0])),
        track("candy3", "scale", keys([10, 130, 250], [1, 1.15, 1])),
        track("privacybtn", "scale", [key(0, 0), key(10, 1)]),
        track("privacybtn", "visible", [key(0, False), key(10, True)]),
        track("privacybtn", "opacity", [key(0, 0), key(10, 255)]),
    ]
    return scene("root", (960, 640), children, timeline(250, [anim("candyAni", 10, 250)], tracks))


def title():
    tracks = [
        track("logo", "scale", [key(0, 0, BACK_OUT)] + keys([40, 100, 160], [1, 1.05, 1])),
        track("logo", "rotation", every(160, 15, [0, -6, 6, -3, 0])),
    ]
    return scene("root", (600, 150), [sprite("logo", "menus/main/title.png", (300, 75))],
                 timeline(220, [anim("inComing", 0, 40), anim("ani", 40, 160), anim("touchani", 160, 220)],
                          tracks))


def play_button():
    tracks = [track("btn", "scale", [key(0, 0, BACK_OUT), key(40, 1, E), key(70, 1.08, E), key(100, 1, SINE_IN),
                                     key(112, 1.2, SINE_IN), key(130, 0)])]
    return scene("root", (220, 220), [sprite("btn", "menus/main/play.png", (110, 110))],
                 timeline(130, [anim("inComing", 0, 40), anim("ani", 40, 100), anim("outGoing", 100, 130)],
                          tracks))


def more_fun_button():
    tracks = [
        track("", "scale", pop_in(0, 40)),
        track("", "visible", [key(0, False), key(1, True)]),
        track("btn", "rotation", keys([40, 55, 85, 100], [0, -8, 8, 0])),
    ]
    return scene("root", (150, 150), [sprite("btn", "menus/main/moreFun.png", (75, 75))],
                 timeline(100, [anim("inComing", 0, 40), anim("ani", 40, 100)], tracks))


# The menu characters' arms hang from shoulders inside the body's outline, behind it, pivoting
# at the centre of their round top (36 x 110 capsules), so a raised or swinging arm stays joined.
SHOULDERS = {"armL": (56, 160), "armR": (144, 160)}
ARM_ANCHOR = [0.5, round(1 - 18 / 110, 3)]
REST = 14  # degrees: arms at rest hang a little away from the body


def menu_character(n, waving):
    """A menu character: arms behind the body, head with its hair on top. `waving` is the arm
    that waves in "ani1" ("armL" or "armR"); the other one swings in "ani2"."""
    arm = "menus/char/arm%d.png" % n
    out = 1 if waving == "armL" else -1  # the sign of a rotation lifting the waving arm outwards
    other = "armR" if waving == "armL" else "armL"
    rest = {waving: REST * out, other: -REST * out}
    children = [sprite(a, arm, SHOULDERS[a], anchor=ARM_ANCHOR, rotation=rest[a]) for a in ("armL", "armR")]
    head_children = [sprite("bow", "menus/char/bow.png", (150, 160))] if n == 1 else []
    children += [
        sprite("legs", "menus/char/legs%d.png" % n, (100, 22)),
        sprite("body", "menus/char/body%d.png" % n, (100, 120)),
        sprite("head", "menus/char/head%d.png" % n, (100, 250), children=head_children),
    ]
    w, o = rest[waving], rest[other]
    tracks = [
        track(waving, "rotation", keys([0, 30, 50, 70, 90, 120], [w, 140 * out, 105 * out, 140 * out, 105 * out, w])
              + [key(200, w)]),
        track("head", "rotation", keys([200, 230, 270, 300], [0, 10, -10, 0]) + [key(340, 0)]),
        track(other, "rotation", keys([200, 240, 300], [o, -84 * out, o]) + [key(340, o)]),
        track("body", "scale", keys([400, 460, 520], [[1, 1], [1.03, 0.97], [1, 1]])),
        track("head", "position", keys([400, 460, 520], [[100, 250], [100, 244], [100, 250]])),
    ]
    return scene("root", (200, 330), children,
                 timeline(520, [anim("ani1", 0, 200), anim("ani2", 200, 340), anim("breathing", 400, 520)],
                          tracks))


# ---------------------------------------------------------------- rate-us popup
def rate_us():
    children = [
        shade(),
        sprite("board", "menus/rateus/board.png", (480, 330)),
        sprite("question", "menus/rateus/question.png", (480, 410)),
        sprite("yes", "menus/rateus/yes.png", (380, 250)),
        sprite("no", "menus/rateus/no.png", (580, 250)),
    ]
    tracks = [
        track("shade", "visible", [key(0, False), key(1, True), key(60, False)]),
        track("shade", "opacity", [key(0, 0), key(20, 255), key(40, 255), key(60, 0)]),
    ]
    for name in ("board", "question", "yes", "no"):
        tracks.append(track(name, "scale", pop_in(0, 24) + pop_out(30, 54)))
    return scene("rateusPopup", (960, 640), children,
                 timeline(60, [anim("rateusShow", 0, 30), anim("rateusout", 30, 60)], tracks))


# ---------------------------------------------------------------- level selection
def selection():
    children = [
        sprite("bg", "menus/selection/bg.png", (480, 320), scale=[120, 4]),
        sprite("cloud1", "menus/selection/cloud.png", (200, 520)),
        sprite("cloud2", "menus/selection/cloud.png", (720, 590)),
        sprite("bird", "menus/selection/bird.png", (-60, 470)),
        sprite("ground", "menus/selection/ground.png", (480, 75), scale=[120, 2]),
        sprite("banner", "menus/selection/banner.png", (480, 555)),
        instance("btns", "selectionBtns.csb", (0, 0)),
        instance("char1", "selec_char1.csb", (95, 40), anchor=[0.5, 0], scale=0.7),
        instance("char2", "selec_char2.csb", (865, 40), anchor=[0.5, 0], scale=0.7),
        sprite("moreGames", "menus/moreGames.png", (900, 590)),
    ]
    tracks = [
        track("bird", "position", every(0, 120, [[-60, 470], [250, 500], [480, 470], [750, 500], [1020, 470]])),
        track("cloud1", "position", every(500, 120, [[200, 520], [250, 520], [200, 520]])),
        track("cloud2", "position", every(500, 120, [[720, 590], [670, 590], [720, 590]])),
    ]
    return scene("selectionRoot", (960, 640), children,
                 timeline(740, [anim("BirdAni", 0, 480), anim("selectionAni", 500, 740)], tracks))


SELECTION_BUTTONS = [(195, 360), (385, 360), (575, 360), (765, 360)]


def selection_buttons():
    children = [sprite("btn%d" % (i + 1), "menus/selection/level%d.png" % (i + 1), p)
                for i, p in enumerate(SELECTION_BUTTONS)]
    tracks = []
    for i in range(4):
        # each button pops in 10 frames after the one before, then bounces in turn
        come = [key(0, 0)] if i else []
        come += [key(10 * i, 0, BACK_OUT), key(10 * i + 30, 1)]
        if 10 * i + 30 < 60:
            come.append(key(60, 1))
        b = 75 + 25 * i
        bounce = keys([b, b + 15, b + 30], [1, 1.08, 1])
        if b + 30 < 180:
            bounce.append(key(180, 1))
        tracks.append(track("btn%d" % (i + 1), "scale", come + bounce))
    return scene("root", (960, 640), children,
                 timeline(180, [anim("incoming", 0, 60), anim("btnsAni", 60, 180)], tracks))


# ---------------------------------------------------------------- level-complete popup
# The panel is centred at POPUP. Home and replay stand side by side in its lower part, centred
# (which also keeps them clear of whatever the level shows under the popup: the shopping
# level's cash machine stands at the bottom right); next is a big arrow on the panel's right
# edge, so when the last level hides it the row stays whole and centred.
POPUP = (480, 360)
PANEL = (560, 340)
BUTTONS_Y = POPUP[1] - PANEL[1] / 2 + 75
ROW = 90  # home and replay, this far either side of the middle
NEXT = (POPUP[0] + PANEL[0] / 2 + 10, POPUP[1])
LEVEL_UP_BUTTON, NEXT_BUTTON = (120, 120), (132, 132)


def level_up():
    children = [
        shade(),
        node("popup", POPUP, None, size=list(PANEL), anchor=[0.5, 0.5], children=[
            sprite("board", "menus/levelup/board.png", (PANEL[0] / 2, PANEL[1] / 2)),
            sprite("toy", "menus/levelup/toy.png", (PANEL[0] / 2, 300)),
            sprite("Text", "menus/levelup/welldone.png", (PANEL[0] / 2, 195)),
            sprite("Text1", "menus/levelup/trophy.png", (PANEL[0] / 2, 190), visible=False),
        ]),
    ]
    children += [sprite(name, "menus/levelup/%s.png" % name, (480 + dx, BUTTONS_Y))
                 for name, dx in (("home", -ROW), ("replay", ROW))]
    children.append(sprite("next", "menus/levelup/next.png", NEXT))
    children += [
        particle("heart0", "particles/levelUpHeart.plist", (300, 430)),
        particle("heart1", "particles/levelUpHeart.plist", (660, 430)),
        particle("star", "particles/levelUpStar.plist", (480, 480)),
    ]
    tracks = [
        track("shade", "opacity", [key(0, 0), key(20, 255)]),
        track("popup", "scale", pop_in(0, 30)),
        track("popup/toy", "rotation", keys([30, 50, 70, 88], [0, -12, 12, 0])),
        track("home", "scale", [key(0, 0)] + pop_in(40, 60)),
        track("replay", "scale", [key(0, 0)] + pop_in(50, 70)),
        track("next", "scale", [key(0, 0)] + pop_in(60, 80)),
        track("popup/Text", "scale", keys([90, 120, 150], [1, 1.1, 1])),
        track("popup/Text1", "scale", keys([90, 120, 150], [1, 1.1, 1])),
    ]
    return scene("levelUpRoot", (960, 640), children,
                 timeline(150, [anim("ToyRewardGiven", 0, 88), anim("TextAni", 90, 150)], tracks))


# ---------------------------------------------------------------- pictures
LEVEL_GLYPHS = [
    # what each level button shows: its level's picture, and the button's colour
    (glyph("trolley", (104, 70), "#f1f3f5", at=(85, 66), outline="#495057"), "#ff8fc8"),
    (glyph("sponge", (92, 62), "#ffd166", at=(85, 68), outline="#b08a2e"), "#8fd3f4"),
    (glyph("candySwirl", (110, 72), "#ff5d8f", at=(85, 66), outline="#6d597a"), "#c3a6ff"),
    (glyph("balloons", (70, 84), "#ff5e6c", at=(85, 62)), "#ffd166"),
]
CHARS = [
    # skin, hair, hair style, clothes, shirt, detail, trousers, shoes
    ("#ffd6a5", "#8a4b2a", "long", "dress", "#ff8fc8", "#ffffff", "#ff8fc8", "#e05780"),
    ("#e0ac69", "#3b2a20", "curly", "overalls", "#ffd166", "#4a7fd0", "#4a7fd0", "#3d405b"),
]


def menu_pictures():
    star = "#ffd84d"
    stars = [glyph("star", (46, 46), star, at=(52 + 84 * i, 45), outline="#c9a227") for i in range(5)]
    pics = [
        picture("menus/shade.png", (4, 4), "rect", "#00000073"),
        # never shown: the frame keeps every scene's more-apps button at scale 0
        icon_button("menus/moreGames.png", (90, 90), "#ffcc4d", "apps"),

        picture("menus/main/bg.png", (8, 160), "rect", "#ffd6e7", gradient="#fff4d6"),
        picture("menus/main/counter.png", (8, 75), "rect", "#d99a6c", gradient="#a8683d"),
        {"pattern": "menus/main/candy%d.png", "from": 1, "to": 3, "size": [80, 80], "shape": "star", "points": 8},
        picture("menus/main/title.png", (600, 150), "panel", "#fff0f5", outline="#d94f7a", label="Marble Top Diner",
                textColor="#d94f7a", textRole="title",
                glyphs=[glyph("candySwirl", (84, 56), "#ff8fab", at=(78, 75), outline="#d94f7a"),
                        glyph("candySwirl", (84, 56), "#7bdff2", at=(522, 75), outline="#3a78b0")]),
        picture("menus/main/play.png", (200, 200), "circle", "#5cc94a",
                glyphs=[glyph("play", (104, 104), at=(106, 93), outline=deeper("#5cc94a", 0.45))]),
        picture("menus/main/moreFun.png", (140, 140), "circle", "#ffcc4d",
                glyphs=[glyph("apps", (72, 72), "#ff5d8f", accent="#4ea8de", at=(70, 66), outline="#ffffff",
                              outlineWidth=2.5)]),
        # for the grown-ups: the privacy page
        icon_button("menus/main/privacy.png", (96, 80), "#c9c9f0", "padlock", glyph_size=0.7, radius=26,
                    canvas=(96, 92)),
        picture("menus/main/rateus.png", (120, 120), "star", star,
                glyphs=[glyph("heart", (38, 34), "#ff5d8f", at=(60, 66), outline="#c9184a")]),
        picture("menus/char/bow.png", (48, 30), "heart", "#ff5d8f", direction="right", shadow=False),

        picture("menus/rateus/board.png", (520, 320), "panel", "#fff8e7", outline="#e58a3a"),
        # a row of stars and a heart: "do you like it?"
        picture("menus/rateus/question.png", (440, 90), "roundrect", "#ffe9c7", shadow=False, glyphs=stars),
        icon_button("menus/rateus/yes.png", (150, 90), "#5cc94a", "tick", glyph_size=0.7, radius=30),
        icon_button("menus/rateus/no.png", (150, 90), "#ff6b6b", "cross", glyph_size=0.62, radius=30),

        picture("menus/selection/bg.png", (8, 160), "rect", "#bfe8ff", gradient="#eafff0"),
        picture("menus/selection/ground.png", (8, 75), "rect", "#8fd694", gradient="#5cae63"),
        picture("menus/selection/cloud.png", (180, 80), "ellipse", "#ffffff", shadow=False),
        picture("menus/selection/bird.png", (64, 52), "heart", "#ff9f43"),
        picture("menus/selection/banner.png", (520, 90), "panel", "#fff8e7", outline="#5aa0d8", glyphs=[
            glyph(("star", "heart", "star", "heart", "star")[i], (48, 44), ("#ffd84d", "#ff8fab")[i % 2],
                  at=(100 + 80 * i, 45), outline=("#c9a227", "#c9184a")[i % 2]) for i in range(5)]),

        picture("menus/levelup/board.png", (560, 340), "panel", "#fff8e7", outline="#f0a830"),
        picture("menus/levelup/toy.png", (120, 120), "star", star),
        # the one word a child may see, with the stars that say it too
        picture("menus/levelup/welldone.png", (420, 96), "roundrect", "#ff8fb1", outline="#d94f7a", radius=40,
                label="Well done!", fontSize=40, textColor="#ffffff", textRole="with-picture",
                glyphs=[glyph("star", (52, 52), star, at=(40, 46), outline="#c9a227"),
                        glyph("star", (52, 52), star, at=(380, 46), outline="#c9a227")]),
        # every level done: a cup between two stars
        picture("menus/levelup/trophy.png", (300, 100), "rect", "#00000000", glyphs=[
            glyph("star", (56, 56), star, at=(60, 56), outline="#c9a227"),
            glyph("trophy", (92, 92), "#ffd166", at=(150, 50), outline="#b07a00", accent="#fff3b0"),
            glyph("star", (56, 56), star, at=(240, 56), outline="#c9a227")]),
        icon_button("menus/levelup/home.png", LEVEL_UP_BUTTON, "#ff8fb1", "house"),
        icon_button("menus/levelup/replay.png", LEVEL_UP_BUTTON, "#5aa9e6", "replay", glyph_size=0.62),
        icon_button("menus/levelup/next.png", NEXT_BUTTON, "#5cc94a", "arrow", glyph_size=0.6, direction="right"),
    ]
    for k, (g, fill) in enumerate(LEVEL_GLYPHS):
        dots = glyph("dots", (26 * (k + 1), 26), "#ffffff", at=(85, 128), count=k + 1, outline=deeper(fill, 0.4))
        pics.append(picture("menus/selection/level%d.png" % (k + 1), (170, 170), "button", fill, glyphs=[g, dots]))
    for n, (skin, hair, style, clothes, shirt, detail, trousers, shoes) in enumerate(CHARS, 1):
        pics += [
            picture("menus/char/head%d.png" % n, (200, 200), "head", skin, accent=hair, variant=style),
            picture("menus/char/body%d.png" % n, (140, 150), "torso", shirt, accent=detail, variant=clothes,
                    shadow=False),
            picture("menus/char/arm%d.png" % n, (36, 110), "arm", skin, accent=shirt, shadow=False),
            picture("menus/char/legs%d.png" % n, (100, 56), "legs", trousers, accent=shoes, shadow=False),
        ]
    return manifest(comment="Written by tools/scenes/menus.py. Full-screen backgrounds are plain vertical "
                            "gradients, drawn as narrow strips that the scene files stretch: a screen then "
                            "decodes a few kilobytes instead of megabytes when it is built.", pictures=pics)


def files():
    return {
        "assets/menus/pictures.manifest.json": menu_pictures(),
        "assets/mainMenu.csb": main_menu(),
        "assets/Maintitle.csb": title(),
        "assets/MainplayBtn.csb": play_button(),
        "assets/MainmoreFun.csb": more_fun_button(),
        "assets/main_char1.csb": menu_character(1, "armR"),
        "assets/main_char2.csb": menu_character(2, "armL"),
        "assets/selec_char1.csb": menu_character(1, "armR"),
        "assets/selec_char2.csb": menu_character(2, "armL"),
        "assets/rateusland.csb": rate_us(),
        "assets/Selection.csb": selection(),
        "assets/selectionBtns.csb": selection_buttons(),
        "assets/levelUpMenu.csb": level_up(),
    }
