"""Promotion screens: the splash loading screen, the exit dialog and its dimmed background.
Their pictures are in assets/promotion/pictures.manifest.json.
"""
from scenekit import BACK_OUT, SINE_IN, SINE_IN_OUT, anim, key, scene, sprite, timeline, track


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
    # the panel waits below the screen and slides up to its centre
    below, centre = [480, 1100], [480, 320]
    children = [sprite("text", "exitMenu/panel.png", below, children=[
        sprite("question", "exitMenu/question.png", (300, 250)),
        sprite("yes", "exitMenu/yes.png", (170, 90)),
        sprite("no", "exitMenu/no.png", (430, 90)),
    ])]
    tracks = [track("text", "position", [key(0, below, BACK_OUT), key(20, centre), key(21, centre, SINE_IN),
                                         key(41, below)])]
    return scene("root", (960, 640), children,
                 timeline(41, [anim("exitIn", 0, 20), anim("exitOut", 21, 41)], tracks))


def dimmed_background():
    return scene("root", (960, 640), [sprite("black", "Armatures/blackBg.png", (480, 320), scale=[60, 40])])


def files():
    return {
        "assets/promotion/loadingSc.csb": loading_screen(),
        "assets/exitMenu.csb": exit_dialog(),
        "assets/Armatures/black.csb": dimmed_background(),
    }
