#!/usr/bin/env python3
"""Writes the list of what the data set's scripts define, which the game checks at start.

Usage: list_script_names.py OUTPUT SCRIPT...

Each top-level block of a script ("material NAME", "particle_system NAME", "overlay NAME",
"font NAME", ...) becomes one line, tab separated: the script's file name, the block's keyword
and the name it defines. Abstract blocks define nothing by their name and are left out. The
last line is "end" and the number of lines before it, so that a list cut short is told from a
whole one. A script whose braces do not pair fails the build, naming its file and line.
"""
import os
import sys

END = "end"


def tokens(text, path):
    """Yields (line, token) with comments dropped, quotes taken off and "\\n" for line ends."""
    i, line, n = 0, 1, len(text)
    while i < n:
        c = text[i]
        if c == "\n":
            yield line, "\n"
            line += 1
            i += 1
        elif c.isspace():
            i += 1
        elif text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            if end < 0:
                sys.exit(f"{path}:{line}: comment never closed")
            line += text.count("\n", i, end)
            i = end + 2
        elif c == '"':
            end = text.find('"', i + 1)
            if end < 0 or "\n" in text[i:end]:
                sys.exit(f"{path}:{line}: quote never closed")
            yield line, text[i + 1:end]
            i = end + 1
        elif c in "{}":
            yield line, c
            i += 1
        else:
            start = i
            while i < n and not text[i].isspace() and text[i] not in '{}"':
                i += 1
            yield line, text[start:i]


def definitions(path):
    with open(path, encoding="utf-8") as fh:
        text = fh.read()
    found = []
    depth, header, opened = 0, [], []
    for line, token in tokens(text, path):
        if token == "{":
            if depth == 0 and len(header) >= 2 and header[0] != "abstract":
                found.append((header[0], header[1], line))
            depth += 1
            opened.append(line)
            header = []
        elif token == "}":
            if depth == 0:
                sys.exit(f"{path}:{line}: '}}' with no block to close")
            depth -= 1
            opened.pop()
            header = []
        elif token == "\n":
            # An import is a statement of its own line; a header may stand above its brace.
            if header and header[0] == "import":
                header = []
        elif depth == 0:
            header.append(token)
    if depth:
        sys.exit(f"{path}:{opened[-1]}: block never closed")
    return found


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    out = sys.argv[1]
    rows = []
    for path in sorted(sys.argv[2:], key=os.path.basename):
        script = os.path.basename(path)
        for kind, name, line in definitions(path):
            if any(c in name for c in "\t\r\n") or not name:
                sys.exit(f"{path}:{line}: a name the list cannot hold: {name!r}")
            rows.append(f"{script}\t{kind}\t{name}")
    text = "".join(r + "\n" for r in rows) + f"{END}\t{len(rows)}\n"
    tmp = out + ".new"
    with open(tmp, "w", encoding="utf-8") as fh:
        fh.write(text)
    os.replace(tmp, out)


if __name__ == "__main__":
    main()
