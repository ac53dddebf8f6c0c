#!/usr/bin/env python3
"""Assembles every example of a manual page and checks it against what the page says.

The examples are the .EX/.EE blocks of the roff source. Roff comment lines just
before a block steer it:
    .\\" test: OPTIONS        command-line options for the block (may be empty)
    .\\" test: skip           the block is a sketch of the syntax, not a program
    .\\" file: NAME TEXT      a file the block reads (\\n in TEXT is a line end)
Every block without "skip" is assembled as a source of its own. In its lines, a
comment that begins with hexadecimal bytes ("; 3E 05") gives what the line
assembles to, and "error N" or "warning N" in a comment a message the line must
draw ("; 00, warning 6").

The run must report exactly the messages named (with -x, so that a name the page
forgets to define is an error too). When it succeeds, the bytes it assembled,
section after section in the readable dump, must be the bytes named, in order.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

BYTES = re.compile(r"^(?:[0-9A-F]{2})(?: [0-9A-F]{2})*$")
NAMED_MESSAGE = re.compile(r"\b(error|warning) (\d+)\b")
REPORTED = re.compile(r'^(?:fatal )?(error|warning) (\d+)(?: in line (\d+) of "([^"]*)")?')
CALLED_FROM = re.compile(r'^\tcalled from line (\d+) of "([^"]*)"')
ATOM = re.compile(r"^\s*([0-9a-f]+): (data|space)\((\d+)[,)]:? ?(.*)$")

# Roff escapes the page uses in examples, and the characters they stand for.
ESCAPES = [("\\e", "\\"), ("\\-", "-"), ("\\(aq", "'"), ("\\(dq", '"'), ("\\(ga", "`"),
           ("\\(ha", "^"), ("\\(ti", "~"), ("\\&", "")]
FONT = re.compile(r"\\f[BIRP]")


def unroff(line):
    line = FONT.sub("", line)
    out, i = [], 0
    while i < len(line):
        for escape, text in ESCAPES:
            if line.startswith(escape, i):
                out.append(text)
                i += len(escape)
                break
        else:
            if line[i] == "\\":
                raise ValueError(f"roff escape the checker does not know: {line[i:i + 4]!r}")
            out.append(line[i])
            i += 1
    return "".join(out)


def blocks(page):
    """(line number of .EX, options or None to skip, files, source lines) for every block."""
    lines = open(page, encoding="utf-8").read().split("\n")
    options, files, i = [], {}, 0
    while i < len(lines):
        line = lines[i]
        if line.startswith('.\\" test:'):
            options = line[len('.\\" test:'):].split()
        elif line.startswith('.\\" file:'):
            name, _, text = line[len('.\\" file:'):].strip().partition(" ")
            files[name] = text.replace("\\n", "\n")
        elif line == ".EX":
            start, body = i + 1, []
            i += 1
            while lines[i] != ".EE":
                body.append(unroff(lines[i]))
                i += 1
            yield start, None if options == ["skip"] else options, files, body
            options, files = [], {}
        i += 1


def comment(line):
    """The comment of a source line, outside strings."""
    quote = None
    for i, ch in enumerate(line):
        if quote:
            if ch == quote:
                quote = None
        elif ch in "\"'" and not (ch == "'" and i and line[i - 1].isalpha()):
            quote = ch
        elif ch == ";":
            return line[i + 1:].strip()
    return ""


def expectations(body):
    data, messages = [], set()
    for number, line in enumerate(body, 1):
        text = comment(line)
        head = text.split(",")[0].strip()
        if BYTES.match(head):
            data += [int(b, 16) for b in head.split()]
        for kind, code in NAMED_MESSAGE.findall(text):
            messages.add((kind, int(code), number))
    return data, messages


def reported(stderr, source):
    """The (kind, number, line) of every message; the line is the source's line, or the
    line of the source that called the macro, or None for a message without a place."""
    found, current = set(), None
    for line in stderr.splitlines() + [""]:
        m = REPORTED.match(line)
        c = CALLED_FROM.match(line)
        if c and current and current[2] is None and c.group(2) == source:
            current = (current[0], current[1], int(c.group(1)))
        elif m or not line.startswith("\t"):
            if current:
                found.add(current)
            current = None
            if m:
                here = int(m.group(3)) if m.group(3) and m.group(4) == source else None
                current = (m.group(1), int(m.group(2)), here)
    return found


def dumped_bytes(dump):
    """The bytes of the readable dump, section after section; alignment gaps are zeros."""
    data, position = [], None
    for line in dump.splitlines():
        if line.startswith("section "):
            position = None
            continue
        m = ATOM.match(line)
        if not m:
            continue
        address, kind, size, rest = int(m.group(1), 16), m.group(2), int(m.group(3)), m.group(4)
        if position is not None and address > position:
            data += [0] * (address - position)
        if kind == "data":
            data += [int(b, 16) for b in rest.split()[:size]]
        else:
            fill = [int(b, 16) for b in rest.removeprefix("fill=").split(")")[0].split()] or [0]
            data += [fill[k % len(fill)] for k in range(size)]
        position = address + size
    return data


def check_block(quom, start, options, files, body):
    data, messages = expectations(body)
    with tempfile.TemporaryDirectory() as work:
        for name, text in files.items():
            path = os.path.join(work, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
        source = os.path.join(work, "example.asm")
        with open(source, "w") as f:
            f.write("\n".join(body) + "\n")
        dump = os.path.join(work, "example.out")
        run = subprocess.run([quom, "-quiet", "-x", "-Ftest", "-o", dump, *options, "example.asm"],
                             cwd=work, capture_output=True, text=True)
        problems = []
        got = {(k, n, line) for k, n, line in reported(run.stderr, "example.asm")}
        # A message without a place (an undefined symbol at the end) matches a named one of
        # its number on any line.
        for k, n, line in list(got):
            if line is None and any(e[:2] == (k, n) for e in messages):
                got.discard((k, n, line))
                got.add(next(e for e in messages if e[:2] == (k, n)))
        if got != messages:
            problems.append(f"messages {sorted(got)}, the page names {sorted(messages)}\n{run.stderr}")
        expect_failure = any(k == "error" for k, _, _ in messages)
        if (run.returncode != 0) != expect_failure:
            problems.append(f"exit status {run.returncode}")
        if run.returncode == 0:
            with open(dump) as f:
                assembled = dumped_bytes(f.read())
            if assembled != data:
                show = lambda bs: " ".join(f"{b:02X}" for b in bs)
                problems.append(f"assembled {show(assembled)}\n  the page says {show(data)}")
    return [f"example at line {start}: {p}" for p in problems]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--quom", required=True)
    parser.add_argument("page")
    args = parser.parse_args()
    checked, problems = 0, []
    for start, options, files, body in blocks(args.page):
        if options is None:
            continue
        checked += 1
        problems += check_block(os.path.abspath(args.quom), start, options, files, body)
    for problem in problems:
        print(f"{args.page}: {problem}")
    print(f"{checked} examples checked, {len(problems)} problems")
    return 1 if problems or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
