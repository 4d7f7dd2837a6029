#!/usr/bin/env python3
"""Writes the list of what the data set's scripts define, which the game checks at start.

Usage: list_script_names.py OUTPUT SCRIPT...

Each top-level block of a kind the game looks up ("material NAME", "particle_system NAME",
"overlay NAME", "font NAME", "compositor NAME", "vertex_program NAME ...", "fragment_program
NAME ...") becomes one line, tab separated: the script's file name, the block's keyword and the
name it defines. Abstract blocks define nothing by their name and are left out, and so are
blocks of other kinds. The last line is "end", the number of lines before it and the FNV-1a
64-bit digest of their bytes in 16 hex digits, so that a list cut short or changed after it
was written is told from a whole one. A script whose braces do not pair fails the build,
naming its file and line.

Scripts are read as bytes and split into words as the engine's script lexer splits them, so
that every name is listed as the engine will define it.
"""
import os
import sys

END = "end"
KINDS = ("material", "particle_system", "overlay", "font", "compositor", "vertex_program",
         "fragment_program")
NEWLINE = "\n"


def is_newline(c):
    return c in "\n\r"


def is_space(c):
    return c in " \t\r"


def tokens(text):
    """Yields (line, token, quoted) as the engine's lexer makes them; NEWLINE for line ends.

    A comment starts only where a token would; inside a quote a backslash is never kept
    before a quote, and is kept before any other character."""
    ready, comment, multicomment, word, quote, possible = range(6)
    state, lexeme, line, start, c = ready, "", 1, 1, ""
    for ch in text:
        last, c = c, ch
        if state == ready:
            if c == "/" and last == "/":
                lexeme, state = "", comment
            elif c == "*" and last == "/":
                lexeme, state = "", multicomment
            elif c == '"':
                lexeme, state, start = "", quote, line
            elif is_newline(c):
                yield line, NEWLINE, False
            elif not is_space(c):
                lexeme, state, start = c, possible if c == "/" else word, line
        elif state == comment:
            if is_newline(c):
                yield line, NEWLINE, False
                state = ready
        elif state == multicomment:
            if c == "/" and last == "*":
                state = ready
        else:
            if state == possible:
                if c == "/" and last == "/":
                    lexeme, state = "", comment
                elif c == "*" and last == "/":
                    lexeme, state = "", multicomment
                else:
                    state = word
            if state == word:
                if is_newline(c):
                    yield start, lexeme, False
                    yield line, NEWLINE, False
                    state = ready
                elif is_space(c):
                    yield start, lexeme, False
                    state = ready
                elif c in "{}:":
                    yield start, lexeme, False
                    yield line, c, False
                    state = ready
                else:
                    lexeme += c
            elif state == quote and c != "\\":
                if c == '"' and last == "\\":
                    lexeme += c
                elif c == '"':
                    yield start, lexeme, True
                    state = ready
                elif last == "\\":
                    lexeme += "\\" + c
                else:
                    lexeme += c
        if c == "\r" or (c == "\n" and last != "\r"):
            line += 1
    if state in (word, possible):
        yield start, lexeme, False
    elif state == quote:
        yield start, None, True


def definitions(path):
    # Bytes one for one, so that a name is written back as the engine reads it.
    with open(path, encoding="latin-1", newline="") as fh:
        text = fh.read()
    found = []
    depth, opened = 0, []
    # The words of the current line, and of the last line that had any: a header may stand
    # on the lines above its brace.
    words, last_words = [], []
    for line, token, quoted in tokens(text):
        if token is None:
            sys.exit(f"{path}:{line}: quote never closed")
        if token == NEWLINE and not quoted:
            if words:
                last_words, words = words, []
        elif token == "{" and not quoted:
            header = words or last_words
            if depth == 0 and len(header) >= 2 and header[0] in KINDS:
                found.append((header[0], header[1], line))
            depth += 1
            opened.append(line)
            words, last_words = [], []
        elif token == "}" and not quoted:
            if depth == 0:
                sys.exit(f"{path}:{line}: '}}' with no block to close")
            depth -= 1
            opened.pop()
            words, last_words = [], []
        else:
            words.append(token)
    if depth:
        sys.exit(f"{path}:{opened[-1]}: block never closed")
    return found


def fnv1a64(data):
    digest = 0xcbf29ce484222325
    for byte in data:
        digest = ((digest ^ byte) * 0x100000001b3) & 0xffffffffffffffff
    return f"{digest:016x}"


def write_list(out, rows, encoding):
    """Writes `rows` as a list the game reads: a row a line, then the end line with their
    count and digest. Through a new name, so that a build stopped part way leaves no cut list."""
    body = "".join(r + "\n" for r in rows).encode(encoding)
    text = body + f"{END}\t{len(rows)}\t{fnv1a64(body)}\n".encode("ascii")
    tmp = out + ".new"
    with open(tmp, "wb") as fh:
        fh.write(text)
    os.replace(tmp, out)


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
    write_list(out, rows, "latin-1")


if __name__ == "__main__":
    main()
