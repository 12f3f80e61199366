#!/usr/bin/env python3
"""Checks the text in a built asset folder: none shows smaller than 14 px on the 960 x 640
screen, and (with --words) none is a word a child must read.

    python3 tools/scenes/check_text.py ASSET_DIR [--min PX]
    python3 tools/scenes/check_text.py ASSET_DIR --words

--words lists every text a screen can show, one line each: what it says, who it is for (the
manifest's "textRole": grown-up, title, with-picture), the picture or label node that shows it
and the scene files and nodes that show that (or "set by the game" for a picture no scene file
names). It fails when a text has no role: this game is played without reading, so a label node
(which cannot carry a role) or a labelled picture without one is a word a child would need.
Text the game's code draws (the parental gate's sum) is not in the asset folder and not listed.

Labelled pictures: the generator's index (.manifest-index.json) records the font size each
label was drawn at. Every scene file is walked from the files that no other file instances,
and a node is taken at the smallest scale it is ever given that is not 0 (its own scale, and
every key of the scale tracks that reach it, from its own file's timeline or from the files
that instance it), times its parents'. A sprite's text then shows at its label's size times
that scale, a label node's at its font size times that scale. A picture a sprite shows stands
for its numbered siblings too (price/price1.png for price/price2.png ...), since screens set
those at run time on the same node. Pictures no scene file shows are taken at scale 1.
Scales set from code are not seen here.
"""
import json
import os
import re
import sys


def load(asset_dir, rel):
    with open(os.path.join(asset_dir, rel), encoding="utf-8") as f:
        return json.load(f)


def smallest(values):
    """The smallest scale among the values that shows anything ([x, y] scales by their smaller
    side), or None when every one is 0."""
    shown = []
    for v in values:
        xy = [abs(x) for x in (v if isinstance(v, list) else [v, v])]
        if min(xy) > 0:
            shown.append(min(xy))
    return min(shown) if shown else None


def value_at(track_keys, frame, step):
    """A track's value at `frame`: held before the first key and after the last, stepped or
    linear in between (eases do not leave the range of their two keys)."""
    if frame <= track_keys[0][0]:
        return track_keys[0][1]
    for a, b in zip(track_keys, track_keys[1:]):
        if a[0] <= frame < b[0]:
            if step:
                return a[1]
            return a[1] + (b[1] - a[1]) * (frame - a[0]) / (b[0] - a[0])
    return track_keys[-1][1]


def scale_tracks(doc):
    """{node path: [scale key values]} of a scene file's timeline, leaving out the keys where
    the node is hidden or fully transparent, plus the pictures its picture tracks set, as
    {node path: [pictures]}."""
    by_node = {}
    for t in doc.get("timeline", {}).get("tracks", []):
        by_node.setdefault(t["node"], {})[t["property"]] = sorted(t["keys"], key=lambda k: k[0])
    scales, pictures = {}, {}
    for path, props in by_node.items():
        def shown(frame):
            opacity = props.get("opacity")
            visible = props.get("visible")
            return ((not opacity or value_at(opacity, frame, False) > 0) and
                    (not visible or value_at(visible, frame, True)))
        if "scale" in props:
            scales[path] = [k[1] for k in props["scale"] if shown(k[0])]
        if "picture" in props:
            pictures[path] = [k[1] for k in props["picture"]]
    return scales, pictures


def family(picture):
    """Matches the picture's numbered siblings: every run of digits may be any number."""
    return re.compile(re.sub(r"\d+", r"\\d+", re.escape(picture)) + "$")


class Walker:
    def __init__(self, asset_dir, text_sizes, minimum):
        self.dir, self.text, self.minimum = asset_dir, text_sizes, minimum
        self.shown = {}  # picture -> (smallest scale, where)
        self.places = {}  # picture -> every place that shows it
        self.label_nodes = []  # (text, where)
        self.problems = []

    def see(self, picture, scale, where):
        if picture not in self.shown or scale < self.shown[picture][0]:
            self.shown[picture] = (scale, where)
        self.places.setdefault(picture, [])
        if where not in self.places[picture]:
            self.places[picture].append(where)

    def walk_file(self, rel, inherited, scale, where, stack=()):
        """Walks scene file `rel` placed under a node whose scale is `scale`; `inherited` holds
        the scale keys the enclosing files' timelines give paths inside this file ("" is the
        instance node itself, already counted by the caller)."""
        if rel in stack:
            return
        doc = load(self.dir, rel)
        own, pictures = scale_tracks(doc)
        tracks = {p: inherited.get(p, []) + own.get(p, []) for p in set(inherited) | set(own)}
        for child in doc["root"].get("children", []):
            self.walk_node(rel, child, child["name"], tracks, pictures, scale, where, stack + (rel,))

    def walk_node(self, rel, n, path, tracks, pictures, parent_scale, where, stack):
        static = n.get("scale", 1)
        values = [static] + tracks.get(path, [])
        if n.get("type") == "file":
            values += self.instance_root_scales(n["file"])
        own = smallest(values)
        if own is None:
            return  # never shown
        scale = parent_scale * own
        here = "%s%s: %s" % (where, rel, path)
        kind = n.get("type")
        if kind == "sprite":
            for p in [n["picture"]] + pictures.get(path, []):
                self.see(p, scale, here)
        elif kind == "label":
            self.label_nodes.append((n.get("text", ""), here))
            size = n["fontSize"] * scale
            if size < self.minimum:
                self.problems.append("%s: label %r shows at %.1f px" % (here, n.get("text", ""), size))
        elif kind == "file":
            inner = {p[len(path) + 1:]: v for p, v in tracks.items() if p.startswith(path + "/")}
            self.walk_file(n["file"], inner, scale, here + " > ", stack)
        for c in n.get("children", []):
            self.walk_node(rel, c, path + "/" + c["name"], tracks, pictures, scale, where, stack)

    def instance_root_scales(self, rel):
        return scale_tracks(load(self.dir, rel))[0].get("", [])

    def words(self, labels):
        """(text, role, what shows it, where) for every label and label node; a labelled
        picture stands where a scene file shows it or one of its numbered siblings."""
        out = []
        for picture, entry in sorted(labels.items()):
            places = [w for p, ws in self.places.items() if p == picture or family(p).match(picture) for w in ws]
            out.append((entry.get("text", ""), entry.get("role"), "picture " + picture,
                        sorted(set(places)) or ["set by the game"]))
        for text, where in self.label_nodes:
            out.append((text, None, "label node", [where]))
        return out

    def finish(self):
        for picture, size in sorted(self.text.items()):
            matches = [(s, w) for p, (s, w) in self.shown.items() if p == picture or family(p).match(picture)]
            scale, where = min(matches) if matches else (1, "not in a scene file")
            if size * scale < self.minimum:
                self.problems.append("%s: %s (label drawn at %d px) shows at %.1f px"
                                     % (where, picture, size, size * scale))
        return self.problems


def list_words(walker, labels):
    rows = walker.words(labels)
    missing = 0
    for text, role, what, places in rows:
        if not role:
            missing += 1
        print("%r [%s] %s: %s" % (text, role or "NO ROLE: a word a child would need", what, "; ".join(places)))
    if missing:
        print("check_text: %d of %d texts have no role (give the picture a \"textRole\", or say it with a "
              "picture instead)" % (missing, len(rows)), file=sys.stderr)
        return 1
    print("check_text: %d texts, each for a grown-up, the title, or beside a picture that says it too" % len(rows))
    return 0


def main(argv):
    args = argv[1:]
    minimum = 14
    words = "--words" in args
    if words:
        args.remove("--words")
    if len(args) == 3 and args[1] == "--min":
        minimum = float(args[2])
        args = args[:1]
    if len(args) != 1:
        print("usage: check_text.py ASSET_DIR [--min PX | --words]", file=sys.stderr)
        return 2
    asset_dir = args[0]
    index = load(asset_dir, ".manifest-index.json")
    scenes = sorted(p for p, kind in index["files"].items() if kind == "scene")
    instanced = set()
    for rel in scenes:
        stack = [load(asset_dir, rel)["root"]]
        while stack:
            n = stack.pop()
            if n.get("type") == "file":
                instanced.add(n["file"])
            stack += n.get("children", [])
    w = Walker(asset_dir, index.get("text", {}), minimum)
    for rel in scenes:
        if rel not in instanced:
            w.walk_file(rel, {}, 1, "")
    if words:
        return list_words(w, index.get("labels", {}))
    problems = w.finish()
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        print("check_text: %d text(s) under %g px" % (len(problems), minimum), file=sys.stderr)
        return 1
    print("check_text: %d labelled pictures and the label nodes of %d scene files, none under %g px"
          % (len(index.get("text", {})), len(scenes), minimum))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
