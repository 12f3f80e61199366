#!/usr/bin/env python3
"""Writes every generated scene file and manifest, or checks that the committed ones match.

    python3 tools/scenes/regenerate.py          write them (run from anywhere)
    python3 tools/scenes/regenerate.py --check  change nothing; list what differs, exit 1 if any

Every module in this folder with a ``files()`` function is a generator (one per screen or
level, see scenekit.py). Every scene file under assets/ must come from one of them, and no two
may write the same file.
"""
import importlib
import os
import sys

sys.dont_write_bytecode = True  # keep the source tree clean
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)

import scenekit  # noqa: E402


def generators():
    for name in sorted(os.listdir(HERE)):
        if not name.endswith(".py") or name in ("regenerate.py", "scenekit.py"):
            continue
        module = importlib.import_module(name[:-3])
        if hasattr(module, "files"):
            yield name, module


def collect():
    out, owner, problems = {}, {}, []
    for name, module in generators():
        for path, doc in module.files().items():
            if path in out:
                problems.append("%s: %s is already written by %s" % (name, path, owner[path]))
                continue
            out[path], owner[path] = scenekit.text_of(doc), name
    for folder, _, names in os.walk(os.path.join(ROOT, "assets")):
        for n in names:
            rel = os.path.relpath(os.path.join(folder, n), ROOT).replace(os.sep, "/")
            if n.endswith(".csb") and rel not in out:
                problems.append("%s: no generator writes it (add it to one in tools/scenes)" % rel)
    return out, problems


def main(argv):
    check = argv[1:] == ["--check"]
    if argv[1:] and not check:
        print(__doc__.strip().splitlines()[0] + "\nusage: regenerate.py [--check]", file=sys.stderr)
        return 2
    out, problems = collect()
    changed = []
    for path, text in sorted(out.items()):
        full = os.path.join(ROOT, path)
        try:
            with open(full, encoding="utf-8") as f:
                same = f.read() == text
        except FileNotFoundError:
            same = False
        if same:
            continue
        changed.append(path)
        if not check:
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
    for p in problems:
        print(p, file=sys.stderr)
    if check:
        for path in changed:
            print("%s: differs from what its generator writes" % path, file=sys.stderr)
        if changed:
            print("run: python3 tools/scenes/regenerate.py", file=sys.stderr)
        return 1 if changed or problems else 0
    print("regenerate: %d files, %d written" % (len(out), len(changed)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
