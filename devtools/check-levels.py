#!/usr/bin/env python3
"""Checks the include lines of the program's sources against the levels of the tree.

    a. model code (a subsystem's top level, everything not under a ui/ folder, and cli/)
       includes no Qt Widgets header, no QScintilla header and no ui/ header of ours;
    b. a ui/ folder includes no other subsystem's ui/ header, except app/ui/ (and app/ui/, the
       window that assembles the pages, includes the page headers it builds);
    c. nothing outside app/ui/ includes app/ui/MainForm.h.

    python3 devtools/check-levels.py [--root DIR] [--qt-widgets DIR] [--expect FILE]

Prints every breach as `file:line: [rule] what` and exits 1 when there is one. With
--expect, the breaches found must be exactly the `file: [rule] included` lines of FILE (that is
how the fixture in tests/levels proves each rule is caught and nothing else is).
"""

import argparse
import os
import re
import sys

PRODUCT_FOLDERS = ["app", "sprites", "palettes", "animations", "sounds", "scripts", "cli",
                   "plugins", "updater"]
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".c")
# The program entry sits above every level: it builds the window and starts the tools.
PROGRAM_ENTRIES = {"app/main.cpp"}
MAIN_FORM = "app/ui/MainForm.h"
DEFAULT_QT_WIDGETS = "/usr/include/x86_64-linux-gnu/qt6/QtWidgets"

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def WidgetHeaders(folder):
    """Every header name Qt Widgets installs, less the compatibility ones that only forward
    to Qt Gui or Qt Core (Qt 6 moved QAction, QShortcut, QUndoStack there)."""
    if not os.path.isdir(folder):
        sys.exit(f"levels: no Qt Widgets headers in {folder}; pass --qt-widgets DIR")
    names = set(os.listdir(folder))
    parent = os.path.dirname(folder.rstrip("/"))
    for module in ("QtGui", "QtCore"):
        other = os.path.join(parent, module)
        if os.path.isdir(other):
            names -= set(os.listdir(other))
    return names


def SourceFiles(root):
    for folder in PRODUCT_FOLDERS:
        top = os.path.join(root, folder)
        if not os.path.isdir(top):
            continue
        for dirpath, dirnames, filenames in os.walk(top):
            dirnames[:] = sorted(d for d in dirnames if not d.startswith("build"))
            for name in sorted(filenames):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/")


def UiSubsystem(path):
    """The folder a ui/ folder belongs to ("sprites" for sprites/ui/X.h, "plugins/foo" for
    plugins/foo/ui/X.h), or None for model code."""
    parts = path.split("/")[:-1]
    if "ui" not in parts:
        return None
    return "/".join(parts[:parts.index("ui")])


def Resolve(root, includer, name):
    """Our own header an include names, relative to the root, or None for a library header.
    The build puts the root on the include path, so both the includer's folder and the root
    are tried, in the compiler's order."""
    for base in (os.path.dirname(includer), ""):
        candidate = os.path.normpath(os.path.join(base, name)).replace(os.sep, "/")
        if not candidate.startswith("../") and os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def Breaches(root, widgetHeaders):
    found = []
    for path in SourceFiles(root):
        if path in PROGRAM_ENTRIES:
            continue
        ownUi = UiSubsystem(path)
        with open(os.path.join(root, path), encoding="latin-1") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                name = match.group(2).strip()
                where = (path, number, name)
                ours = Resolve(root, path, name)
                if ours is None:
                    if ownUi is None:
                        first = name.split("/")[0]
                        if first == "QtWidgets" or (first == name and name in widgetHeaders):
                            found.append((where, "a", f"model code includes the widget header <{name}>"))
                        elif first == "Qsci":
                            found.append((where, "a", f"model code includes the QScintilla header <{name}>"))
                    continue
                targetUi = UiSubsystem(ours)
                if ownUi is None and targetUi is not None:
                    found.append((where, "a", f"model code includes the widget header {ours}"))
                elif ownUi not in (None, "app") and targetUi not in (None, ownUi, "app"):
                    found.append((where, "b", f"{ownUi}/ui includes {ours}, another subsystem's ui/ header"))
                if ours == MAIN_FORM and not path.startswith("app/ui/"):
                    found.append((where, "c", f"includes {MAIN_FORM}; pages see app/ui/Shell.h"))
    return found


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.dirname(here))
    parser.add_argument("--qt-widgets", default=DEFAULT_QT_WIDGETS)
    parser.add_argument("--expect")
    args = parser.parse_args()

    found = Breaches(os.path.abspath(args.root), WidgetHeaders(args.qt_widgets))
    if args.expect:
        with open(args.expect, encoding="utf-8") as listing:
            expected = {l.strip() for l in listing if l.strip() and not l.startswith("#")}
        got = {f"{path}: [{rule}] {name}" for (path, _, name), rule, _ in found}
        missed, extra = sorted(expected - got), sorted(got - expected)
        for line in missed:
            print(f"levels: breach not caught: {line}")
        for line in extra:
            print(f"levels: not a breach but listed: {line}")
        if missed or extra:
            return 1
        print(f"levels: the {len(got)} planted breaches are caught, and nothing else")
        return 0

    for (path, number, _), rule, what in found:
        print(f"{path}:{number}: [{rule}] {what}")
    if found:
        print(f"levels: {len(found)} include lines break the levels "
              "(see Levels in docs/ARCHITECTURE.md)")
        return 1
    print("levels: every include line keeps to its level")
    return 0


if __name__ == "__main__":
    sys.exit(main())
