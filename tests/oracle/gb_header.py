#!/usr/bin/env python3
"""Game Boy ROMs from -Fbin -gbfix, checked as the hardware and the tools
check a cartridge, with everything computed here:

- the logo area holds the boot ROM's logo, built here from its picture;
- the header checksum at 0x014D: x = 0; x = x - byte - 1 over 0x0134-0x014C;
- the global checksum at 0x014E (high byte first): the 16-bit sum of every
  byte of the ROM except those two;
- the size is 32 KiB times a power of two, the smallest that holds the
  program, and 0x0148 holds that power;
- every other byte is the -Fbin -fill-start image of the same program;
- a program that put other bytes in the logo area is warned about.

Usage: gb_header.py --quom PATH   (exit status 0 when every case agrees)
"""
import argparse
import os
import subprocess
import sys
import tempfile

# The boot ROM's logo as it appears on the screen: 48 x 8 pixels.
LOGO_PICTURE = """
##...##.##.............................##.......
###..##.##........##...................##.......
###..##..........####..................##.......
##.#.##.##.##.##..##..####..##.##...#####..####.
##.#.##.##.###.##.##.##..##.###.##.##..##.##..##
##..###.##.##..##.##.######.##..##.##..##.##..##
##..###.##.##..##.##.##.....##..##.##..##.##..##
##...##.##.##..##.##..#####.##..##..#####..####.
"""


def logo_bytes():
    """The cartridge form of the picture: two halves of four rows; in each,
    twelve blocks of 4 x 4 pixels left to right, each block two bytes, each
    byte two rows of four pixels (high nibble the upper row)."""
    rows = LOGO_PICTURE.split()
    out = []
    for half in range(2):
        for block in range(12):
            for pair in range(2):
                byte = 0
                for k in range(2):
                    for pixel in rows[half * 4 + pair * 2 + k][block * 4:block * 4 + 4]:
                        byte = byte << 1 | (pixel == "#")
                out.append(byte)
    return bytes(out)


LOGO = logo_bytes()
FIXED = set(range(0x104, 0x134)) | {0x148, 0x14d, 0x14e, 0x14f}

HEADER = """
        org 0x100
        nop
        jp main
        org 0x134
        db "QUOMTEST"
        org 0x147
        db 0x00         ; ROM only
"""

# (name, source, expected size, warning expected)
CASES = [
    ("small program, 32 KiB", HEADER + """
        org 0x150
main:   di
        ld sp,0xfffe
loop:   halt
        jr loop
""", 0x8000, False),
    ("image of exactly 32 KiB", HEADER + """
        org 0x150
main:   jr main
        ds 0x8000-0x152,0x76
""", 0x8000, False),
    ("one byte beyond 32 KiB, 64 KiB", HEADER + """
        org 0x150
main:   jr main
        org 0x8000
        db 0x5a
""", 0x10000, False),
    ("other bytes in the logo area are replaced with a warning", """
        org 0x100
        nop
        jp main
        ds 48,0xff
        db "BADLOGO"
        org 0x150
main:   jr main
""", 0x8000, True),
    ("the logo written by the program itself needs no warning", """
        org 0x100
        nop
        jp main
        db %s
        org 0x150
main:   jr main
""" % ",".join("0x%02x" % b for b in LOGO), 0x8000, False),
]


def check(quom, tmp, index, case):
    name, text, size, warning = case
    src = os.path.join(tmp, "case%d.asm" % index)
    with open(src, "w") as f:
        f.write(text)
    rom_path, bin_path = os.path.join(tmp, "case%d.gb" % index), os.path.join(tmp, "case%d.bin" % index)
    fixed = subprocess.run([quom, "-quiet", "-gbz80", "-Fbin", "-gbfix", "-o", rom_path, src], capture_output=True)
    plain = subprocess.run([quom, "-quiet", "-gbz80", "-Fbin", "-fill-start", "-o", bin_path, src],
                           capture_output=True)
    if fixed.returncode != 0 or plain.returncode != 0:
        return ["quom failed: " + fixed.stderr.decode() + plain.stderr.decode()]
    with open(rom_path, "rb") as f:
        rom = f.read()
    with open(bin_path, "rb") as f:
        image = f.read()
    problems = []
    warned = "warning 3020" in fixed.stderr.decode()
    if warned != warning or (fixed.stderr and not warning):
        problems.append("messages: %r" % fixed.stderr.decode())
    if len(rom) != size:
        return problems + ["%d bytes, expected %d" % (len(rom), size)]
    if rom[0x104:0x134] != LOGO:
        problems.append("logo area %s" % rom[0x104:0x134].hex())
    if rom[0x148] != (size // 0x8000).bit_length() - 1:
        problems.append("ROM size code %d for %d bytes" % (rom[0x148], size))
    x = 0
    for byte in rom[0x134:0x14d]:
        x = (x - byte - 1) & 0xff
    if rom[0x14d] != x:
        problems.append("header checksum %02x, computed %02x" % (rom[0x14d], x))
    total = (sum(rom) - rom[0x14e] - rom[0x14f]) & 0xffff
    if rom[0x14e] << 8 | rom[0x14f] != total:
        problems.append("global checksum %02x%02x, computed %04x" % (rom[0x14e], rom[0x14f], total))
    expected = image + bytes(size - len(image))
    others = [i for i in range(size) if i not in FIXED and rom[i] != expected[i]]
    if others:
        problems.append("%d bytes differ from the bin image, the first at 0x%x" % (len(others), others[0]))
    return problems


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--quom", required=True)
    args = ap.parse_args()
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        for index, case in enumerate(CASES):
            problems = check(os.path.abspath(args.quom), tmp, index, case)
            if problems:
                print("FAIL %s:\n  %s" % (case[0], "\n  ".join(problems)), file=sys.stderr)
                failures += 1
            else:
                print("ok   %s" % case[0])
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
