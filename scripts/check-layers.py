#!/usr/bin/env python3
"""Checks that every include names a folder the including folder may use.

Folders are layers: each line of the table below names a folder and the folders just
below it, which it may include, and with them everything those may include in turn. A
folder may always include its own files. A sub-folder of a folder in the table counts
as that folder unless the table names it too. Includes of folders the table does not
know (system and library headers) are not checked.

    scripts/check-layers.py [ROOT]

Prints each include that goes the wrong way and exits with 1 when there is any.
"""

import pathlib
import re
import sys

ANYTHING = None

# folder          folders just below it
LAYERS = {
    "base": [],
    "media": ["base"],
    # The engine: its public header (engine/Engine.h) is all that the folders above it
    # see; its own folders build on that header and on each other in this order.
    "engine": ["media"],
    "engine/base": ["engine"],
    "engine/codecs": ["engine/base"],
    "engine/picture": ["engine/base"],
    "engine/files": ["engine/base"],
    "engine/stages": ["engine/codecs", "engine/picture", "engine/files"],
    "engine/options": ["engine/picture"],
    "engine/run": ["engine/stages", "engine/options"],
    "engine/opening": ["engine/codecs", "engine/files", "engine/options"],
    "engine/object": ["engine/run", "engine/opening"],
    "component": ["engine"],
    "profiles": ["base"],
    "filelist": ["base"],
    # The run report and its totals, which the batch mode writes and reads.
    "report": ["base"],
    "tasks/mapping": ["profiles"],
    "tasks": ["component", "tasks/mapping", "filelist"],
    # The window's core and the list commands that wait for its phase: shared by the
    # window and the batch mode.
    "app/core": ["tasks"],
    "app/adding": ["app/core"],
    "app": ["app/adding"],
    "tools": ["app/adding", "report"],
    "tests": ANYTHING,
    "bench": ANYTHING,
}

SOURCE_SUFFIXES = {".h", ".hpp", ".c", ".cc", ".cpp"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def folder_of(path):
    """The table's folder that holds `path` (a path from the root), or None."""
    parts = pathlib.PurePosixPath(path).parts[:-1]
    for length in range(len(parts), 0, -1):
        folder = "/".join(parts[:length])
        if folder in LAYERS:
            return folder
    return None


def reachable(folder):
    """The folders `folder` may include: itself and everything below it."""
    seen = {folder}
    stack = [folder]
    while stack:
        for below in LAYERS[stack.pop()] or []:
            if below not in seen:
                seen.add(below)
                stack.append(below)
    return seen


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
    for folder, below in LAYERS.items():
        for name in below or []:
            if name not in LAYERS:
                sys.exit(f"check-layers: {folder} names {name}, which the table lacks")
    allowed = {folder: reachable(folder) for folder in LAYERS if LAYERS[folder] is not ANYTHING}
    wrong = 0
    top_folders = {folder.split("/")[0] for folder in LAYERS}
    for top in sorted(top_folders):
        for path in sorted((root / top).rglob("*")):
            if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
                continue
            relative = path.relative_to(root).as_posix()
            source = folder_of(relative)
            if source is None or LAYERS[source] is ANYTHING:
                continue
            for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = folder_of(match.group(1))
                if target is None or target in allowed[source]:
                    continue
                hint = ""
                if target.startswith("engine/") and not source.startswith("engine"):
                    hint = "; outside the engine, include engine/Engine.h"
                print(f"{relative}:{number}: {source} includes {match.group(1)} ({target}){hint}")
                wrong += 1
    if wrong:
        print(f"check-layers: {wrong} include(s) against the order in scripts/check-layers.py")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
