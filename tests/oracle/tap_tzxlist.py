#!/usr/bin/env python3
"""ZX Spectrum tapes from -Ftap, read by the fuse-emulator-utils tools.

tzxlist must list the blocks with their types, names, lengths and start
addresses and pass every checksum; listbasic must list the BASIC loader of
-tapbas as the expected line. The script also reads the tape itself: the
CODE data must be the -Fbin image of the program, and the loader is decoded
here from the Spectrum's own rules (line number high byte first, keyword
tokens, every number followed by 0x0E and its five-byte form, which must
hold the value of the digits before it). For a one-section program without
a loader, pasmo's --tap output of the same source must have the same bytes.

Usage: tap_tzxlist.py --quom PATH   (exit status 0 when every case agrees)
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

TOKENS = {0xfd: "CLEAR", 0xef: "LOAD", 0xaf: "CODE", 0xf9: "RANDOMIZE", 0xc0: "USR"}

# (name, options, output file name, expected tape name, start, entry or None
# for no loader, compare with pasmo, source)
CASES = [
    ("code only, named after the output file, sections with a gap", [], "game.tap", "game", 0x8000, None, False, """
        org 0x8100
        db "data",0
        org 0x8000
start:  ld hl,0x8100
        call 0x8200
        ret
        org 0x8200
        ds 3,0xc9
"""),
    ("code only, the same bytes as pasmo's", ["-tapname=same.tap"], "same.tap", "same.tap", 0x6000, None, True, """
        org 0x6000
        ld a,2
        call 0x1601
        ld hl,text
loop:   ld a,(hl)
        or a
        ret z
        rst 16
        inc hl
        jr loop
text:   db "hello",13,0
"""),
    ("BASIC loader starting at the start address", ["-tapbas"], "prog.tap", "prog", 32768, 32768, False, """
        org 32768
        ld a,2
        ret
"""),
    ("BASIC loader with an entry label and a name cut to ten", ["-tapbas", "-tapentry=main", "-tapname=ABCDEFGHIJKLM"],
     "x.tap", "ABCDEFGHIJ", 0xc000, 0xc000 + 8, False, """
        org 0xc000
        db 1,2,3,4,5,6,7,8
main:   di
        jp main
"""),
    ("BASIC loader with an entry expression", ["-tapbas", "-tapentry=main+1"], "y.tap", "y", 24000, 24000 + 1 + 1, False, """
        org 24000
        db 0
main:   nop
        nop
        ret
"""),
]


def read_tape(data):
    """The blocks of a .tap file as (flag, bytes) pairs; raises on a bad
    length or checksum."""
    blocks = []
    pos = 0
    while pos < len(data):
        if pos + 2 > len(data):
            raise ValueError("truncated length word at %d" % pos)
        length = data[pos] | data[pos + 1] << 8
        body = data[pos + 2:pos + 2 + length]
        if length < 2 or len(body) != length:
            raise ValueError("block at %d: length %d, %d bytes there" % (pos, length, len(body)))
        check = 0
        for byte in body[:-1]:
            check ^= byte
        if check != body[-1]:
            raise ValueError("block at %d: checksum %02x, computed %02x" % (pos, body[-1], check))
        blocks.append((body[0], body[1:-1]))
        pos += 2 + length
    return blocks


def decode_basic(program):
    """The lines of a BASIC program as (number, text); the hidden form of each
    number must agree with its digits."""
    lines = []
    pos = 0
    while pos < len(program):
        number = program[pos] << 8 | program[pos + 1]
        length = program[pos + 2] | program[pos + 3] << 8
        text = program[pos + 4:pos + 4 + length]
        if len(text) != length or text[-1:] != b"\r":
            raise ValueError("line %d: length %d does not end at a 0x0D" % (number, length))
        words = []
        i = 0
        digits = ""
        while i < len(text) - 1:
            c = text[i]
            if c == 0x0e:
                form = text[i + 1:i + 6]
                if len(form) != 5 or form[0] != 0 or form[1] != 0 or form[4] != 0:
                    raise ValueError("line %d: not a small-integer form: %s" % (number, form.hex()))
                value = form[2] | form[3] << 8
                if not digits or int(digits) != value:
                    raise ValueError("line %d: digits %r hide the value %d" % (number, digits, value))
                digits = ""
                i += 6
                continue
            if c in TOKENS:
                words.append(" %s " % TOKENS[c])
            elif 0x20 <= c < 0x7f:
                words.append(chr(c))
                digits = digits + chr(c) if chr(c).isdigit() else ""
            else:
                raise ValueError("line %d: unexpected byte %02x" % (number, c))
            i += 1
        lines.append((number, re.sub(" +", " ", "".join(words)).strip()))
        pos += 4 + length
    return lines


def header_fields(body):
    return {"type": body[0], "name": body[1:11].decode("latin-1"),
            "length": body[11] | body[12] << 8, "p1": body[13] | body[14] << 8, "p2": body[15] | body[16] << 8}


def check_case(quom, tmp, index, case):
    name, opts, out_name, tape_name, start, entry, with_pasmo, text = case
    problems = []
    directory = os.path.join(tmp, "case%d" % index)
    os.mkdir(directory)
    src = os.path.join(directory, "prog.asm")
    with open(src, "w") as f:
        f.write(text)
    tap, binfile = os.path.join(directory, out_name), os.path.join(directory, "prog.bin")
    runs = [subprocess.run([quom, "-quiet", "-Ftap"] + opts + ["-o", tap, src], capture_output=True),
            subprocess.run([quom, "-quiet", "-Fbin", "-o", binfile, src], capture_output=True)]
    if any(p.returncode != 0 or p.stderr for p in runs):
        return ["quom failed: " + "".join(p.stderr.decode() for p in runs)]
    with open(tap, "rb") as f:
        data = f.read()
    with open(binfile, "rb") as f:
        image = f.read()
    padded = (tape_name + " " * 10)[:10]

    # The tape as the Spectrum tools list it.
    listing = subprocess.run(["tzxlist", tap], capture_output=True).stdout.decode("latin-1")
    kinds = re.findall(r"Block type (0x[0-9a-f]+)", listing)
    want_blocks = 4 if entry is not None else 2
    if kinds != ["0x10"] * want_blocks:
        problems.append("tzxlist block types %s, expected %d standard blocks" % (kinds, want_blocks))
    checks = re.findall(r"Checksum: 0x[0-9a-f]+ \((\w+)\)", listing)
    if checks != ["PASS"] * want_blocks:
        problems.append("tzxlist checksums %s" % checks)
    code_line = 'Bytes: "%s" CODE  %d, %d' % (padded, start, len(image))
    if code_line not in listing:
        problems.append("tzxlist has no line %r" % code_line)
    if entry is not None:
        if not re.search(r'Program: "%s" LINE 10\n' % re.escape(padded), listing):
            problems.append("tzxlist shows no program %r with autostart line 10" % padded)
        want = '10 CLEAR %d: LOAD ""CODE : RANDOMIZE USR %d' % (start - 1, entry)
        basic = subprocess.run(["listbasic", tap], capture_output=True).stdout.decode("latin-1").strip()
        if basic != want:
            problems.append("listbasic shows %r, expected %r" % (basic, want))

    # The tape read here.
    try:
        blocks = read_tape(data)
    except ValueError as e:
        return problems + [str(e)]
    if [flag for flag, _ in blocks] != [0x00, 0xff] * (want_blocks // 2):
        return problems + ["flags %s" % [flag for flag, _ in blocks]]
    code_header = header_fields(blocks[-2][1])
    if (code_header["type"], code_header["name"], code_header["length"], code_header["p1"]) != (3, padded, len(image),
                                                                                                  start):
        problems.append("CODE header %s" % code_header)
    if blocks[-1][1] != image:
        problems.append("CODE data (%d bytes) is not the bin image (%d bytes)" % (len(blocks[-1][1]), len(image)))
    if entry is not None:
        header, program = header_fields(blocks[0][1]), blocks[1][1]
        if (header["type"], header["length"], header["p1"], header["p2"]) != (0, len(program), 10, len(program)):
            problems.append("program header %s for a program of %d bytes" % (header, len(program)))
        try:
            lines = decode_basic(program)
            want = [(10, 'CLEAR %d: LOAD "" CODE : RANDOMIZE USR %d' % (start - 1, entry))]
            if lines != want:
                problems.append("loader decodes as %s, expected %s" % (lines, want))
        except (ValueError, IndexError) as e:
            problems.append("loader: %s" % e)

    if with_pasmo:
        reference = os.path.join(tmp, out_name)  # pasmo names the header after its output file
        p = subprocess.run(["pasmo", "--tap", src, out_name], cwd=tmp, capture_output=True)
        with open(reference, "rb") as f:
            if p.returncode != 0 or f.read() != data:
                problems.append("not the bytes of pasmo --tap")
    return problems


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--quom", required=True)
    args = ap.parse_args()
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        for index, case in enumerate(CASES):
            problems = check_case(os.path.abspath(args.quom), tmp, index, case)
            if problems:
                print("FAIL %s:\n  %s" % (case[0], "\n  ".join(problems)), file=sys.stderr)
                failures += 1
            else:
                print("ok   %s" % case[0])
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
