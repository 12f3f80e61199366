#!/usr/bin/env python3
"""The suite's checks of the installed game and of its Debian package.

    check_install.py tour PREFIX APP_ID
        PREFIX/bin/thisgame plays PREFIX/share/thisgame/tour.script headless from a folder
        of its own, given nothing but the script and a data folder, and writes every
        screenshot the installed AppStream file names.
    check_install.py package CPACK BUILD_DIR BINDIR VERSION APP_ID
        CPACK makes the package from BUILD_DIR; it holds exactly the program, the built
        assets (fonts linked to the system's), the tour, the menu entry, the icons, the
        AppStream file, the manual page and the Debian documents, and its control fields
        carry the version and the libraries' packages; the menu entry's icon is there.

Exits 1 with one line per problem.
"""
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

problems = []


def problem(text):
    problems.append(text)


def tour(prefix, app_id):
    prefix = os.path.abspath(prefix)
    program = os.path.join(prefix, "bin", "thisgame")
    script = os.path.join(prefix, "share", "thisgame", "tour.script")
    metainfo = os.path.join(prefix, "share", "metainfo", app_id + ".metainfo.xml")
    with tempfile.TemporaryDirectory() as scratch:
        elsewhere = os.path.join(scratch, "elsewhere")
        data = os.path.join(scratch, "data")
        os.mkdir(elsewhere)
        run = subprocess.run([program, "--headless", "--script", script, "--data-dir", data],
                             cwd=elsewhere, capture_output=True, text=True, timeout=240)
        if run.returncode != 0:
            tail = "\n".join((run.stdout + run.stderr).splitlines()[-15:])
            problem(f"the installed program ended the tour with status {run.returncode}:\n{tail}")
            return
        shots = [os.path.basename(i.text.strip())
                 for i in ET.parse(metainfo).getroot().iter("image")]
        if not shots:
            problem(f"{metainfo}: no screenshot")
        for shot in shots:
            if not os.path.isfile(os.path.join(data, shot)):
                problem(f"{metainfo} names {shot}, which the tour did not take")


def listing(deb):
    """{path: link target or None} for the files and links of a package."""
    out = subprocess.run(["dpkg-deb", "--contents", deb], check=True, capture_output=True,
                         text=True).stdout
    entries = {}
    for line in out.splitlines():
        # -rw-r--r-- root/root 1234 2026-01-01 00:00 ./usr/bin/thisgame[ -> target]
        fields = line.split(None, 5)
        kind, path = fields[0][0], fields[5]
        if kind == "d":
            continue
        target = None
        if kind == "l":
            path, target = path.split(" -> ", 1)
        entries[path[2:] if path.startswith("./") else path] = target
    return entries


def expected_files(build, bindir, app_id):
    files = {
        f"usr/{bindir}/thisgame",
        f"usr/share/applications/{app_id}.desktop",
        f"usr/share/metainfo/{app_id}.metainfo.xml",
        "usr/share/man/man6/thisgame.6.gz",
        "usr/share/doc/thisgame/copyright",
        "usr/share/doc/thisgame/changelog.gz",
        "usr/share/thisgame/tour.script",
    }
    assets = os.path.join(build, "assets")
    for folder, _, names in os.walk(assets):
        for name in names:
            rel = os.path.relpath(os.path.join(folder, name), assets)
            if rel in (".manifest-index.json", ".stamp"):
                continue
            if rel.startswith("icons" + os.sep):
                files.add("usr/share/" + rel)
            else:
                files.add("usr/share/thisgame/assets/" + rel)
    return files


def package(cpack, build, bindir, version, app_id):
    with tempfile.TemporaryDirectory() as scratch:
        made = subprocess.run([cpack, "--config", os.path.join(build, "CPackConfig.cmake"),
                               "-B", scratch], capture_output=True, text=True, timeout=240)
        debs = [f for f in os.listdir(scratch) if f.endswith(".deb")]
        if made.returncode != 0 or len(debs) != 1:
            problem(f"cpack made {debs}:\n{made.stdout}{made.stderr}")
            return
        arch = subprocess.run(["dpkg", "--print-architecture"], check=True,
                              capture_output=True, text=True).stdout.strip()
        if debs[0] != f"thisgame_{version}_{arch}.deb":
            problem(f"the package is called {debs[0]}, not thisgame_{version}_{arch}.deb")
        deb = os.path.join(scratch, debs[0])

        entries = listing(deb)
        expected = expected_files(build, bindir, app_id)
        for path in sorted(set(entries) - expected):
            problem(f"the package holds {path}, which is no part of the game")
        for path in sorted(expected - set(entries)):
            problem(f"the package lacks {path}")
        # The menu entry's icon at the theme's fallback size and at those AppStream takes.
        with open(os.path.join(build, "package", app_id + ".desktop"), encoding="utf-8") as f:
            icon = re.search(r"^Icon=(.*)$", f.read(), re.M).group(1)
        for size in (48, 64, 128):
            if f"usr/share/icons/hicolor/{size}x{size}/apps/{icon}.png" not in entries:
                problem(f"no {size}x{size} icon named {icon}, as the menu entry says")
        for path, target in entries.items():
            font = re.fullmatch(r"usr/share/thisgame/assets/fonts/(.+)", path)
            if font:
                resolved = os.path.normpath(os.path.join("/", os.path.dirname(path), target or ""))
                if target is None or target.startswith("/") or \
                        resolved != "/usr/share/fonts/truetype/dejavu/" + font.group(1):
                    problem(f"{path} is not a relative link to the system's font ({target})")
            elif target is not None:
                problem(f"{path} is a link ({target})")

        def field(name):
            return subprocess.run(["dpkg-deb", "--field", deb, name], check=True,
                                  capture_output=True, text=True).stdout.strip()

        if field("Version") != version:
            problem(f"Version: {field('Version')}, not {version}")
        depends = field("Depends")
        # Computed from the program's libraries, beside the fonts the links need and the
        # libraries it loads at their first call.
        for needed in ("libsdl2-2.0-0", "libsqlite3-0", "libcurl4", "libc6", "fonts-dejavu-core",
                       "libsdl2-image-2.0-0", "libsdl2-mixer-2.0-0", "libsdl2-ttf-2.0-0"):
            if not re.search(rf"(^|, ){re.escape(needed)}\b", depends):
                problem(f"Depends lacks {needed}: {depends}")


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "tour":
        tour(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 7 and sys.argv[1] == "package":
        package(*sys.argv[2:])
    else:
        sys.exit(__doc__)
    for p in problems:
        print(p)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
