"""Promotion screens: the splash loading screen, the exit dialog and its dimmed background,
and the more-apps overlay. The first three take their pictures from
assets/promotion/pictures.manifest.json; the overlay's pictures share its numbers and are
written here.
"""
from scenekit import (BACK_OUT, SINE_IN, SINE_IN_OUT, SINE_OUT, anim, deeper, glyph, key, manifest,
                      picture, scene, sprite, timeline, track)


def loading_screen():
    p = "promotion/loadingSc/"
    children = [
        sprite("bg", p + "bg.png", (480, 320)),
        sprite("title", p + "title.png", (480, 420)),
        sprite("spinner", p + "spinner.png", (480, 230)),
        sprite("text", p + "text.png", (480, 120)),
    ]
    tracks = [
        track("spinner", "rotation", [key(0, 0), key(60, 360), key(61, 0)]),
        track("title", "scale", [key(0, 1, SINE_IN_OUT), key(30, 1.06, SINE_IN_OUT), key(60, 1), key(61, 1, SINE_IN),
                                 key(90, 0.8)]),
        track("spinner", "opacity", [key(0, 255), key(61, 255), key(90, 0)]),
        track("text", "opacity", [key(0, 255), key(61, 255), key(90, 0)]),
    ]
    return scene("root", (960, 640), children,
                 timeline(90, [anim("loadingAni", 0, 60), anim("Empty", 61, 90)], tracks))


def exit_dialog():
    # The panel waits below the screen and slides up to its centre. Its tick and cross stand
    # far apart, towards its ends: clear of the level-complete popup's home and replay (x 390
    # and 570), which a dialog opened over the popup would otherwise cover.
    below, centre = [480, 1100], [480, 320]
    children = [sprite("text", "exitMenu/panel.png", below, children=[
        sprite("question", "exitMenu/question.png", (300, 250)),
        sprite("yes", "exitMenu/yes.png", (110, 90)),
        sprite("no", "exitMenu/no.png", (490, 90)),
    ])]
    tracks = [track("text", "position", [key(0, below, BACK_OUT), key(20, centre), key(21, centre, SINE_IN),
                                         key(41, below)])]
    return scene("root", (960, 640), children,
                 timeline(41, [anim("exitIn", 0, 20), anim("exitOut", 21, 41)], tracks))


def dimmed_background():
    return scene("root", (960, 640), [sprite("black", "Armatures/blackBg.png", (480, 320), scale=[60, 40])])


# The more-apps overlay: eleven slots over two screens, the cross, next and back. Its three
# animations decide what shows: "showScreen" the first six slots and next, "nextScreen" the
# other five and back, "Empty" nothing at all (closed).
OVERLAY = "promotion/moreapp/"
SLOT = 180
FIRST_SCREEN = [(270, 430), (480, 430), (690, 430), (270, 215), (480, 215), (690, 215)]
SECOND_SCREEN = [(270, 430), (480, 430), (690, 430), (375, 215), (585, 215)]
SHOW, NEXT, EMPTY = 0, 30, 60  # the first frame of each animation


def more_apps_overlay():
    slots = FIRST_SCREEN + SECOND_SCREEN
    children = [
        sprite("dim", OVERLAY + "dim.png", (480, 320), scale=[60, 40]),
        sprite("panel", OVERLAY + "panel.png", (480, 320)),
        sprite("title", OVERLAY + "title.png", (480, 566)),
    ]
    children += [sprite("exitAd_%d" % k, OVERLAY + "slot_%d.png" % k, pos, visible=k < 6)
                 for k, pos in enumerate(slots)]
    children += [
        sprite("crossbtn", OVERLAY + "cross.png", (872, 566)),
        sprite("nextbtn", OVERLAY + "next.png", (872, 320)),
        sprite("backbtn", OVERLAY + "back.png", (88, 320), visible=False),
    ]

    def shown(name, first, second):
        return track(name, "visible", [key(SHOW, first), key(NEXT, second), key(EMPTY, False)])

    tracks = [shown(n, True, True) for n in ("dim", "panel", "title", "crossbtn")]
    tracks += [shown("nextbtn", True, False), shown("backbtn", False, True),
               track("panel", "scale", [key(SHOW, [0.92, 0.92], BACK_OUT), key(14, [1, 1])])]
    for k in range(len(slots)):
        first = k < len(FIRST_SCREEN)
        tracks.append(shown("exitAd_%d" % k, first, not first))
        # each screen's slots fade in one after another
        start = (SHOW + 2 * k) if first else (NEXT + 2 * (k - len(FIRST_SCREEN)))
        tracks.append(track("exitAd_%d" % k, "opacity", [key(start, 0, SINE_OUT), key(start + 10, 255)]))
    return scene("root", (960, 640), children,
                 timeline(EMPTY + 2, [anim("showScreen", SHOW, 24), anim("nextScreen", NEXT, 54),
                                      anim("Empty", EMPTY, EMPTY + 2)], tracks))


SLOT_COLOURS = ["#8fb8ff", "#ff9aa2", "#8fe3a8", "#c3a6ff", "#ffd27a", "#7fd8d8", "#ffb3de", "#b5e48c",
                "#ffc09f", "#a0c4ff", "#f7a8ff"]


def more_apps_pictures():
    # Until the promoted apps' pictures are in, each slot shows a game pad on its own colour.
    slots = [picture(OVERLAY + "slot_%d.png" % k, (SLOT, SLOT), "roundrect", fill, radius=28,
                     glyphs=[glyph("gamepad", (112, 112), "#ffffff", outline=deeper(fill, 0.4))])
             for k, fill in enumerate(SLOT_COLOURS)]
    assert len(slots) == len(FIRST_SCREEN) + len(SECOND_SCREEN)
    return manifest(comment="The more-apps overlay; written by tools/scenes/promotion.py.", pictures=[
        picture(OVERLAY + "dim.png", (16, 16), "rect", "#00000099", gradient="#00000099", shadow=False),
        picture(OVERLAY + "panel.png", (860, 560), "panel", "#e9f6ff", gradient="#cfe8ff", outline="#4f8fd0"),
        # more games: a game pad between two stars
        picture(OVERLAY + "title.png", (440, 76), "roundrect", "#ffcf4d", glyphs=[
            glyph("star", (48, 48), "#ffffff", at=(150, 38), outline="#c9a227"),
            glyph("gamepad", (80, 64), "#9b5de5", at=(220, 38), outline="#5a2d91"),
            glyph("star", (48, 48), "#ffffff", at=(290, 38), outline="#c9a227")]),
    ] + slots + [
        picture(OVERLAY + "cross.png", (92, 92), "circle", "#ff7a7a",
                glyphs=[glyph("cross", (46, 46), "#ffffff", outline="#a83a3a")]),
        picture(OVERLAY + "next.png", (96, 96), "arrow", "#7fd36b", direction="right"),
        picture(OVERLAY + "back.png", (96, 96), "arrow", "#7fd36b", direction="left"),
    ])


def files():
    return {
        "assets/promotion/moreappPromotionland.csb": more_apps_overlay(),
        "assets/promotion/moreapp/pictures.manifest.json": more_apps_pictures(),
        "assets/promotion/loadingSc.csb": loading_screen(),
        "assets/exitMenu.csb": exit_dialog(),
        "assets/Armatures/black.csb": dimmed_background(),
    }
