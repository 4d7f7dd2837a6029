#!/usr/bin/env python3
"""Writes the list of the data set's meshes, which the game reads, each of them, at start.

Usage: list_meshes.py OUTPUT MESHES_TXT...

Each row of the mesh manifests (the first word of a line, '#' starting a comment) becomes one
line: the file name of the mesh the build makes of it, as make_mesh.py names it. The last line
is "end", the number of lines before it and their digest, as in the list of what the scripts
define, so that a list cut short or changed after it was written is told from a whole one.
"""
import sys

from list_script_names import write_list


def meshes(manifest):
    with open(manifest) as fh:
        for lineno, line in enumerate(fh, 1):
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            name = words[0]
            base = name[:-5] if name.endswith(".mesh") else name
            if not base or any(c in base for c in "\t\r\n"):
                sys.exit(f"{manifest}:{lineno}: a name the list cannot hold: {name!r}")
            yield base + ".mesh"


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    out = sys.argv[1]
    rows = sorted({mesh for manifest in sys.argv[2:] for mesh in meshes(manifest)})
    write_list(out, rows, "utf-8")


if __name__ == "__main__":
    main()
