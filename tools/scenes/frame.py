"""The gameplay frame's and the app shell's pictures: the common buttons every level and the
level selection show (home, next, camera, the sound button of every screen), the hint hand and
the corner picture.

The buttons stand 70 design units apart (in a row at the bottom of the shopping level and the
selection, in a column on the right of the other levels), so each is drawn 68 x 68: the largest
box that keeps a gap to its neighbours both ways.
"""
from scenekit import glyph, icon_button, manifest, picture

BUTTON = (68, 68)


def pictures():
    return manifest(comment="Written by tools/scenes/frame.py.", pictures=[
        icon_button("home.png", BUTTON, "#ff8fb1", "house"),
        icon_button("next.png", BUTTON, "#5cc94a", "arrow", glyph_size=0.6, direction="right"),
        icon_button("camera.png", BUTTON, "#5aa9e6", "camera"),
        icon_button("soundOn.png", BUTTON, "#43b581", "speaker", glyph_size=0.62),
        icon_button("soundOff.png", BUTTON, "#a7a9ac", "speakerOff", glyph_size=0.62),
        # The frame hangs this picture from the top-left corner over every screen; it is clear.
        picture("black.png", (4, 4), "rect", "#00000000"),
        # The hint hand points up with its fingertip at the picture's centre, so at whatever
        # point a level shows it, it points at that point and leaves the thing there in sight.
        picture("hand-XS.png", (64, 160), "rect", "#00000000", glyphs=[
            glyph("hand", (64, 80), "#ffe0c2", at=(32, 118), outline="#8a5a3c")]),
    ])


def files():
    return {"assets/common/pictures.manifest.json": pictures()}
