"""Shared helpers for the scene-file generators in this folder.

A generator is a module here (one per screen or level) with a function ``files()`` that returns
``{path: document}``, paths relative to the repository root: scene files (``assets/*.csb``) and,
where a level's pictures share its numbers, manifests. ``regenerate.py`` runs them all.

Coordinates follow the scene files: pixels, y up, a node's position is its anchor point in its
parent. Frames are timeline frames, 60 a second.
"""
import json
import math

FPS = 60
SCREEN = (960, 640)
BOLD_FONT = "fonts/DejaVuSans-Bold.ttf"

# ---------------------------------------------------------------- eases (None: linear)
LINEAR = None
SINE_IN = "sineIn"
SINE_OUT = "sineOut"
SINE_IN_OUT = "sineInOut"
BACK_IN = "backIn"
BACK_OUT = "backOut"


# ---------------------------------------------------------------- nodes
def _node(name, kind, head, pos, z, children, extra):
    """Keys in the order the files show them: name, type, what it shows, place, the rest."""
    n = {"name": name, "type": kind}
    n.update(head)
    if pos is not None:
        n["position"] = list(pos)
    if z is not None:
        n["z"] = z
    n.update(extra)
    if children:
        n["children"] = list(children)
    return n


def node(name, pos=(0, 0), z=None, children=None, **extra):
    """A plain node: a bone, a group, a moving layer."""
    return _node(name, "node", {}, pos, z, children, extra)


def sprite(name, picture, pos, z=None, children=None, **extra):
    """A picture; extra keys: scale, rotation, anchor, opacity, visible, ..."""
    return _node(name, "sprite", {"picture": picture}, pos, z, children, extra)


def label(name, text, pos, font_size, color, font=BOLD_FONT, z=None, **extra):
    head = {"text": text, "font": font, "fontSize": font_size}
    return _node(name, "label", head, pos, z, None, dict(extra, color=list(color)))


def particle(name, file, pos, z=None, **extra):
    return _node(name, "particle", {"file": file}, pos, z, None, extra)


def instance(name, file, pos, z=None, **extra):
    """Another scene file's tree as this node's children (its timeline is run by the game)."""
    return _node(name, "file", {"file": file}, pos, z, None, extra)


def shade(name="shade", picture="menus/shade.png", **extra):
    """A 4 x 4 translucent picture stretched over the whole screen."""
    return sprite(name, picture, (SCREEN[0] / 2, SCREEN[1] / 2), scale=[240, 160], **extra)


def offset(p, dx=0, dy=0):
    return [p[0] + dx, p[1] + dy]


# ---------------------------------------------------------------- timelines
def key(frame, value, ease=LINEAR):
    k = [frame, value]
    if ease:
        k.append(ease)
    return k


def keys(frames, values, ease=SINE_IN_OUT):
    """Keys at `frames` with `values`, eased between them (the last key has no ease)."""
    assert len(frames) == len(values), (frames, values)
    n = len(frames)
    return [key(f, v, ease if i + 1 < n else LINEAR) for i, (f, v) in enumerate(zip(frames, values))]


def every(start, step, values, ease=SINE_IN_OUT):
    """Keys `step` frames apart from `start`."""
    return keys([start + i * step for i in range(len(values))], values, ease)


def track(node_path, prop, track_keys):
    """A property track; keys are sorted by frame and no frame may appear twice."""
    track_keys = sorted(track_keys, key=lambda k: k[0])
    frames = [k[0] for k in track_keys]
    assert len(frames) == len(set(frames)), (node_path, prop, frames)
    return {"node": node_path, "property": prop, "keys": track_keys}


def anim(name, start, end):
    return {"name": name, "from": start, "to": end}


def timeline(duration, animations, tracks, fps=FPS):
    for a in animations:
        assert 0 <= a["from"] <= a["to"] <= duration, a
    return {"fps": fps, "duration": duration, "animations": list(animations), "tracks": list(tracks)}


def scene(root_name, size, children, tl=None):
    doc = {"format": 1, "root": {"name": root_name, "size": list(size), "children": list(children)}}
    if tl is not None:
        doc["timeline"] = tl
    return doc


def pop_in(start, end, to=1, ease=BACK_OUT):
    """Scale keys growing from nothing."""
    return [key(start, 0, ease), key(end, to)]


def pop_out(start, end, frm=1, ease=BACK_IN):
    return [key(start, frm, ease), key(end, 0)]


def limb_rotation(dx, dy):
    """Clockwise degrees that turn a limb hanging straight down towards (dx, dy)."""
    return round(math.degrees(math.atan2(-dx, -dy)), 1)


# ---------------------------------------------------------------- pictures
def _listed(v):
    return list(v) if isinstance(v, tuple) else v


def picture(path, size, shape, fill=None, **style):
    p = {"path": path, "size": list(size), "shape": shape}
    if fill:
        p["fill"] = fill
    p.update({k: _listed(v) for k, v in style.items()})
    return p


def _hex(rgb):
    return "#%02x%02x%02x" % tuple(max(0, min(255, round(c))) for c in rgb)


def _rgb(colour):
    return [int(colour[i:i + 2], 16) for i in (1, 3, 5)]


def deeper(colour, k=0.4):
    """The colour k of the way to black: an outline or ink that goes with it."""
    return _hex([c * (1 - k) for c in _rgb(colour)])


def paler(colour, k=0.4):
    """The colour k of the way to white."""
    return _hex([c + (255 - c) * k for c in _rgb(colour)])


def glyph(shape, size, fill="#ffffff", at=None, **style):
    """A small picture painted on another's face (assets/README.md, "glyphs"); `at` is its
    centre in the carrying picture's pixels (default: the face's centre)."""
    g = {"shape": shape, "size": [round(v) for v in size], "fill": fill}
    if at is not None:
        g["at"] = [round(v, 1) for v in at]
    g.update({k: _listed(v) for k, v in style.items()})
    return g


def icon_button(path, size, fill, shape, glyph_size=0.58, canvas=None, glyphs=(), **style):
    """A raised round button wearing a white picture of what it does (a house, an arrow...),
    outlined in a deeper shade of the button; `glyph_size` is the glyph's side as a part of the
    button's, `canvas` a clear margin around it that grows its touch box."""
    side = min(size) * glyph_size
    extra = {"radius": min(size) / 2}
    extra.update(style)
    direction = extra.pop("direction", None)
    g = glyph(shape, (side, side), "#ffffff", outline=deeper(fill, 0.45))
    if direction:
        g["direction"] = direction
    if canvas:
        extra["canvas"] = list(canvas)
    return picture(path, size, "button", fill, glyphs=[g] + list(glyphs), **extra)


def manifest(pictures=None, sounds=None, comment=None, defaults=None):
    doc = {}
    if comment:
        doc["comment"] = comment
    if defaults is not None:
        doc["defaults"] = defaults
    if pictures is not None:
        doc["pictures"] = list(pictures)
    if sounds is not None:
        doc["sounds"] = list(sounds)
    return doc


# ---------------------------------------------------------------- characters
class Figure:
    """A standing character with a bone chain, as the levels use them.

    Bones (plain nodes) and parts (sprites), named as the game looks them up, feet at (0, 0):

        legs
        centreBone (at the hips)
          body, headBone > head, leftArmBone > leftArm,
          rightArmBone > rightArm [> rightArmBone1 > rightForearm, rightHandBone > rightHand, ...]

    The shoulders sit inside the body's outline and the limbs are capsules pivoting at the
    centre of their round top, so a raised or swinging arm stays joined to the body; the head
    and the legs reach under the body for the same reason. Sizes are (width, height) in pixels.
    """

    OVERLAP = 12  # how far the head and the legs reach under the body
    # A head picture's face is round, 0.6 of its half side; its chin lies 0.54 below the
    # picture's centre, the top of the hair 0.78 above it (assetgen's "head" shape), which leaves
    # room for long hair on the shoulders.
    CHIN, HAIR_TOP = 0.54, 0.78

    def __init__(self, prefix, legs, body, head, arm):
        self.prefix = prefix  # picture path prefix, e.g. "level1/char1_"
        self.legs, self.body, self.head, self.arm = legs, body, head, arm
        self.hip = legs[1] - self.OVERLAP  # the centre bone, from the feet
        self.neck = body[1] - self.OVERLAP  # the head bone, from the hips
        # shoulder joints, from the hips: inside the body's sides, a little below its top
        self.shoulder_x = body[0] / 2 - arm[0] / 2 - 2
        self.shoulder_y = body[1] - arm[0] / 2 - 6

    def picture(self, part):
        return self.prefix + part + ".png"

    def shoulder(self, side):
        return [-self.shoulder_x if side == "left" else self.shoulder_x, self.shoulder_y]

    def _limb(self, name, span=None, rotation=0):
        """The arm picture hanging from its bone; `span` stretches it to reach that far."""
        w, length = self.arm
        extra = {"anchor": [0.5, round(1 - (w / 2) / length, 3)]}
        if span is not None:
            extra["scale"] = [1, round(span / (length - w), 3)]
        if rotation:
            extra["rotation"] = rotation
        return sprite(name, self.picture("arm"), (0, 0), 0, **extra)

    def straight_arm(self, side, rotation, z):
        """An arm hanging from its shoulder, turned `rotation` degrees clockwise."""
        return node(side + "ArmBone", self.shoulder(side), z, [self._limb(side + "Arm", rotation=rotation)])

    def bent_arm(self, side, elbow, hand, hand_picture, hand_items=(), z=2):
        """An arm bent at the elbow: from the shoulder to `elbow`, then to `hand` (points from
        the hips). The hand bone holds the hand and `hand_items`, so whatever the hand carries
        follows every bone of the chain."""
        shoulder = self.shoulder(side)
        upper = [elbow[0] - shoulder[0], elbow[1] - shoulder[1]]
        fore = [hand[0] - elbow[0], hand[1] - elbow[1]]
        hand_bone = node(side + "HandBone", fore, 1,
                         [sprite(side + "Hand", hand_picture, (0, 0), 0)] + list(hand_items))
        elbow_bone = node(side + "ArmBone1", upper, 1, [
            self._limb(side + "Forearm", math.hypot(*fore), limb_rotation(*fore)), hand_bone])
        return node(side + "ArmBone", shoulder, z, [
            self._limb(side + "Arm", math.hypot(*upper), limb_rotation(*upper)), elbow_bone])

    def head_centre(self):
        """The head picture's centre above the head bone: the chin a little above the neck."""
        return round(self.head[1] / 2 * self.CHIN + 4, 1)

    def head_top(self):
        """The top of the hair above the head bone."""
        return round(self.head_centre() + self.head[1] / 2 * self.HAIR_TOP, 1)

    def tree(self, left_arm, right_arm):
        centre = node("centreBone", (0, self.hip), 1, [
            sprite("body", self.picture("body"), (0, self.body[1] / 2), 0),
            node("headBone", (0, self.neck), 1, [sprite("head", self.picture("head"), (0, self.head_centre()), 0)]),
            left_arm,
            right_arm,
        ])
        return [sprite("legs", self.picture("legs"), (0, self.legs[1] / 2), 0), centre]

    def pictures(self, look):
        """The parts' pictures, without shadows (they would show between the parts). `look`
        tells the person apart: "skin", "hair" (colour) and "style" (the head's hair style),
        "clothes" (the torso's variant), "shirt" (its colour), "detail" (collar, apron, bib,
        buttons), optionally "motif", "trousers" and "shoes"."""
        body = {"accent": look["detail"], "variant": look["clothes"], "shadow": False}
        if look.get("motif"):
            body["motif"] = look["motif"]
        return [
            picture(self.picture("legs"), self.legs, "legs", look["trousers"], accent=look["shoes"], shadow=False),
            picture(self.picture("body"), self.body, "torso", look["shirt"], **body),
            picture(self.picture("head"), self.head, "head", look["skin"], accent=look["hair"], variant=look["style"],
                    shadow=False),
            picture(self.picture("arm"), self.arm, "arm", look["skin"], accent=look["shirt"], shadow=False),
        ]


# ---------------------------------------------------------------- writing
def dumps(v, indent=0):
    """JSON with one line per leaf object (a sprite, a track, a picture) and nesting otherwise."""
    pad = " " * indent

    def flat(x):
        return json.dumps(x, separators=(", ", ": "))

    def holds_objects(y):
        return isinstance(y, dict) or (isinstance(y, list) and any(isinstance(z, dict) for z in y))

    if isinstance(v, dict):
        if not any(holds_objects(y) for y in v.values()) and len(flat(v)) < 400:
            return flat(v)
        items = [pad + " " + json.dumps(k) + ": " + dumps(x, indent + 1).lstrip() for k, x in v.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(v, list) and any(isinstance(x, dict) for x in v):
        items = [pad + " " + dumps(x, indent + 1).lstrip() for x in v]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    return flat(v)


def text_of(doc):
    text = dumps(doc)
    assert json.loads(text) == doc
    return text + "\n"
