#!/usr/bin/env python3
"""The -Fsrec output, read back by binutils, must be the -Fbin image of the
same program: objcopy -I srec -O binary (which also rejects a bad checksum)
gives the bytes, objdump -f the entry address of the end record.

Every line is also checked for what binutils does not insist on: the record
types for the address width (S1/S9 with 16-bit addresses, S2/S8 with the
24-bit ones of -hd64180), at most 32 data bytes per record, one S0 header
first and one end record last.

Usage: srec_roundtrip.py --quom PATH   (exit status 0 when every case agrees)
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

OBJCOPY = "z80-unknown-coff-objcopy"
OBJDUMP = "z80-unknown-coff-objdump"

# (name, assembler options, record types (data, end), expected entry, source)
CASES = [
    ("16-bit: sections out of order, gaps, filled spaces, alignment", [], ("1", "9"), 0x0100, """
        org 0x0200
start:  ld hl,table
        ld a,(ix+5)
        jp start
table:  db 1,2,3,"ABC"
        ds 5,0xee
        align 3
        dw 0x1234,table
        ds 70,0x5a
        org 0x0100
        db 0xaa
        org 0xffc0
        ds 64,0x77
"""),
    ("16-bit: entry given as a label", ["-srecentry=main"], ("1", "9"), 0x8003, """
        org 0x8000
        db 0,0,0
main:   di
        jr main
"""),
    ("16-bit: entry given as an expression", ["-srecentry=main+0x10"], ("1", "9"), 0x4012, """
        org 0x4000
        db 0,0
main:   ret
"""),
    ("16-bit: entry label of a section without an origin", ["-srecentry=here"], ("1", "9"), 0x0002, """
        section code
        db 1,2
here:   jr here
"""),
    ("24-bit: records across 64 KiB boundaries", ["-hd64180"], ("2", "8"), 0xfff0, """
        org 0xfff0
        db 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20
        ds 70000,0xa5
        db 0x42
        org 0x30000
        db 0x99
"""),
    ("24-bit: entry above 64 KiB", ["-hd64180", "-srecentry=far"], ("2", "8"), 0x123456, """
        org 0x1000
        db 1
        org 0x123450
        ds 6,0xcc
far:    ret
"""),
]

RECORD = re.compile(r"^S([0-9])([0-9A-F]{2})((?:[0-9A-F]{2})*)$")


def check_lines(text, types):
    """Problems with the record structure, as a list of strings."""
    problems = []
    lines = text.split("\n")
    if lines[-1] != "":
        problems.append("no line end after the last record")
    lines = lines[:-1]
    address_bytes = {"1": 2, "9": 2, "2": 3, "8": 3}[types[0]]
    for number, line in enumerate(lines, 1):
        m = RECORD.match(line)
        if not m:
            problems.append("line %d is not a record: %r" % (number, line))
            continue
        kind, count, rest = m.group(1), int(m.group(2), 16), bytes.fromhex(m.group(3))
        if count != len(rest):
            problems.append("line %d: count %d, %d bytes follow" % (number, count, len(rest)))
        first, last = number == 1, number == len(lines)
        wanted = "0" if first else types[1] if last else types[0]
        if kind != wanted:
            problems.append("line %d: S%s where S%s belongs" % (number, kind, wanted))
        if kind == types[0] and len(rest) - address_bytes - 1 > 32:
            problems.append("line %d: %d data bytes" % (number, len(rest) - address_bytes - 1))
        if kind == types[1] and len(rest) != address_bytes + 1:
            problems.append("line %d: end record of %d bytes" % (number, len(rest)))
    return problems


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--quom", required=True)
    args = ap.parse_args()
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        for index, (name, opts, types, entry, text) in enumerate(CASES):
            src = os.path.join(tmp, "case%d.asm" % index)
            with open(src, "w") as f:
                f.write(text)
            binfile, srec, back = (os.path.join(tmp, "case%d.%s" % (index, ext)) for ext in ("bin", "srec", "back"))
            asm_opts = [o for o in opts if not o.startswith("-srecentry")]
            runs = [subprocess.run([args.quom, "-quiet", "-Fbin"] + asm_opts + ["-o", binfile, src],
                                   capture_output=True),
                    subprocess.run([args.quom, "-quiet", "-Fsrec"] + opts + ["-o", srec, src], capture_output=True)]
            if any(p.returncode != 0 for p in runs):
                print("FAIL %s: quom failed\n%s" % (name, "".join(p.stderr.decode() for p in runs)), file=sys.stderr)
                failures += 1
                continue
            with open(binfile, "rb") as f:
                image = f.read()
            with open(srec, "rb") as f:
                records = f.read().decode("ascii")
            problems = check_lines(records, types)
            p = subprocess.run([OBJCOPY, "-I", "srec", "-O", "binary", srec, back], capture_output=True)
            if p.returncode != 0:
                problems.append("objcopy rejected the records: " + p.stderr.decode().strip())
            else:
                with open(back, "rb") as f:
                    readback = f.read()
                if readback != image:
                    where = next((i for i, (a, b) in enumerate(zip(image, readback)) if a != b),
                                 min(len(image), len(readback)))
                    problems.append("bin %d bytes, srec read back %d bytes, first difference at offset %d"
                                    % (len(image), len(readback), where))
            p = subprocess.run([OBJDUMP, "-f", "-b", "srec", srec], capture_output=True)
            m = re.search(r"start address 0x([0-9a-f]+)", p.stdout.decode())
            if not m or int(m.group(1), 16) != entry:
                problems.append("objdump start address %s, expected 0x%x" % (m.group(1) if m else "missing", entry))
            if problems:
                print("FAIL %s:\n  %s" % (name, "\n  ".join(problems)), file=sys.stderr)
                failures += 1
            else:
                print("ok   %s (%d bytes, %d records)" % (name, len(image), records.count("\n")))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
