#!/usr/bin/env python3
"""The -Fhex output, read back by binutils (objcopy -I ihex -O binary), must
be byte-identical to the -Fbin image of the same program.

objcopy starts its image at the lowest address and fills gaps with zeros,
which is what the bin writer does without -fill-start. Spaces with a non-zero
fill only appear in the hex records with -write-space, so such programs are
compared with that option only.

Usage: hex_roundtrip.py --quom PATH   (exit status 0 when every case agrees)
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

# (name, extra assembler options, hex options to try, source)
CASES = [
    ("sections out of order with gaps and zero spaces", [], [[], ["-write-space"], ["-lower-case"]], """
        org 0x0200
start:  ld hl,table
        ld a,(ix+5)
        jp start
table:  db 1,2,3,"ABC"
        ds 5
        align 3
        dw 0x1234,table
        org 0x0100
        db 0xaa
        org 0x1000
        db 0x55,0x66
"""),
    ("filled spaces and alignment", [], [["-write-space"], ["-write-space", "-lower-case"]], """
        org 0x8000
        db 0x11
        ds 3,0xee
        align 2
        dw 0xbeef
        dsw 2,0x1234
        ds 100,0x5a
        db "end"
"""),
    ("24-bit addresses across 64 KiB boundaries", ["-hd64180"], [["-write-space"]], """
        org 0xfff0
        db 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20
        ds 70000,0xa5
        db 0x42
        org 0x30000
        db 0x99
"""),
]


def run(cmd, **kw):
    return subprocess.run(cmd, capture_output=True, **kw)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--quom", required=True)
    args = ap.parse_args()
    objcopy = shutil.which("objcopy")
    if not objcopy:
        print("objcopy not found", file=sys.stderr)
        return 1
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        for index, (name, asm_opts, hex_variants, text) in enumerate(CASES):
            src = os.path.join(tmp, "case%d.asm" % index)
            with open(src, "w") as f:
                f.write(text)
            binfile = os.path.join(tmp, "case%d.bin" % index)
            p = run([args.quom, "-quiet", "-Fbin"] + asm_opts + ["-o", binfile, src])
            if p.returncode != 0:
                print("FAIL %s: -Fbin exit %d\n%s" % (name, p.returncode, p.stderr.decode()), file=sys.stderr)
                failures += 1
                continue
            with open(binfile, "rb") as f:
                image = f.read()
            if not image:
                print("FAIL %s: empty bin image" % name, file=sys.stderr)
                failures += 1
                continue
            for hex_opts in hex_variants:
                label = "%s %s" % (name, " ".join(hex_opts) or "(no hex options)")
                hexfile = os.path.join(tmp, "case%d.hex" % index)
                back = os.path.join(tmp, "case%d.back" % index)
                p = run([args.quom, "-quiet", "-Fhex"] + asm_opts + hex_opts + ["-o", hexfile, src])
                if p.returncode != 0:
                    print("FAIL %s: -Fhex exit %d\n%s" % (label, p.returncode, p.stderr.decode()), file=sys.stderr)
                    failures += 1
                    continue
                p = run([objcopy, "-I", "ihex", "-O", "binary", hexfile, back])
                if p.returncode != 0:
                    print("FAIL %s: objcopy rejected the hex file\n%s" % (label, p.stderr.decode()), file=sys.stderr)
                    failures += 1
                    continue
                with open(back, "rb") as f:
                    readback = f.read()
                if readback != image:
                    where = next((i for i, (a, b) in enumerate(zip(image, readback)) if a != b),
                                 min(len(image), len(readback)))
                    print("FAIL %s: bin %d bytes, hex read back %d bytes, first difference at offset %d"
                          % (label, len(image), len(readback), where), file=sys.stderr)
                    failures += 1
                else:
                    print("ok   %s (%d bytes)" % (label, len(image)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
