#!/usr/bin/env python3
"""Assembles one of the Z80 programs beside this script with quom (-Fbin),
runs it in libz80ex (the z80run runner) until it halts, and compares the
memory it leaves with values computed here, independently of the program:
the sieve by trial division, CRCs with zlib and binascii, products and
quotients with Python's integers, flags from the definitions of the
instructions.

Every program includes harness.inc, which keeps a status block: the number of
check macros passed (it must equal the number written in the program), where
a failed check was called from, and a done mark set only after the program's
main routine has returned.

Usage: run_exec.py --quom PATH --runner PATH PROGRAM.asm
"""
import argparse
import binascii
import math
import os
import re
import subprocess
import sys
import tempfile
import zlib

STATUS = 0xFF00
DONE = 0xA5
RESULTS = 0xC000
LIMIT = 5_000_000  # instructions; the longest program needs about 100,000


class Memory:
    def __init__(self, data):
        self.data = data

    def byte(self, addr):
        return self.data[addr]

    def word(self, addr):
        return int.from_bytes(self.data[addr:addr + 2], "little")

    def dword(self, addr):
        return int.from_bytes(self.data[addr:addr + 4], "little")

    def block(self, addr, n):
        return list(self.data[addr:addr + n])


class Checker:
    def __init__(self):
        self.problems = []
        self.compared = 0

    def expect(self, what, got, want):
        self.compared += 1
        if got == want:
            return
        if isinstance(want, (list, tuple)) and len(want) > 8 and len(got) == len(want):
            wrong = [i for i in range(len(want)) if got[i] != want[i]]
            i = wrong[0]
            self.problems.append("%s: %d elements differ, the first at %d: got %s, expected %s"
                                 % (what, len(wrong), i, show(got[i]), show(want[i])))
        else:
            self.problems.append("%s: got %s, expected %s" % (what, show(got), show(want)))


def show(value):
    if isinstance(value, (list, tuple)):
        return "(" + ", ".join(show(v) for v in value) + ")"
    return "0x%x" % value if isinstance(value, int) else str(value)


def parity_even(x):
    return bin(x).count("1") % 2 == 0


def szp(r):
    """S, Z and P/V (parity) of a result byte."""
    return (r & 0x80) | (0x40 if r == 0 else 0) | (0x04 if parity_even(r) else 0)


# --------------------------------------------------------------------------
# sieve.asm
SIEVE_LIMIT = 2000


def check_sieve(m, image, origin, c):
    primes = [n for n in range(2, SIEVE_LIMIT)
              if all(n % d for d in range(2, math.isqrt(n) + 1))]
    wanted = set(primes)
    c.expect("flags (1 = prime)", m.block(RESULTS, SIEVE_LIMIT),
             [1 if n in wanted else 0 for n in range(SIEVE_LIMIT)])
    c.expect("prime count", m.word(RESULTS + SIEVE_LIMIT), len(primes))
    listed = [m.word(RESULTS + SIEVE_LIMIT + 2 + 2 * i) for i in range(len(primes))]
    c.expect("prime list", listed, primes)


# --------------------------------------------------------------------------
# muldiv.asm
MULDIV_EDGES = [(0, 1), (1, 1), (0xFFFF, 0xFFFF), (0xFFFF, 1), (0x8000, 2), (0xFFFF, 0x8001),
                (0xFFFE, 0xFFFF), (0x7FFF, 0x8000), (0xABCD, 0x00FF), (0x100, 0x100), (1000, 7)]
MULDIV_RANDOM = 24


def xorshift16(x):
    x ^= (x << 7) & 0xFFFF
    x ^= x >> 9
    x ^= (x << 8) & 0xFFFF
    return x


def check_muldiv(m, image, origin, c):
    pairs = list(MULDIV_EDGES)
    x = 1
    for _ in range(MULDIV_RANDOM):
        a = x = xorshift16(x)
        b = x = xorshift16(x)
        pairs.append((a, b))
    for i, (a, b) in enumerate(pairs):
        rec = RESULTS + 12 * i
        got = (m.word(rec), m.word(rec + 2), m.dword(rec + 4), m.word(rec + 8), m.word(rec + 10))
        c.expect("record %d (a, b, a*b, a/b, a%%b)" % i, got, (a, b, a * b, a // b, a % b))


# --------------------------------------------------------------------------
# crc.asm
def check_crc(m, image, origin, c):
    check = b"123456789"
    c.expect("CRC-16 of the check string", m.word(RESULTS), binascii.crc_hqx(check, 0xFFFF))
    c.expect("CRC-32 of the check string", m.dword(RESULTS + 2), zlib.crc32(check))
    c.expect("image start", m.word(RESULTS + 12), origin)
    c.expect("image length", m.word(RESULTS + 14), len(image))
    c.expect("CRC-16 of the image", m.word(RESULTS + 6), binascii.crc_hqx(image, 0xFFFF))
    c.expect("CRC-32 of the image", m.dword(RESULTS + 8), zlib.crc32(image))
    table = RESULTS + 0x100
    got, want = [], []
    for n in range(256):
        entry = n
        for _ in range(8):
            entry = (entry >> 1) ^ 0xEDB88320 if entry & 1 else entry >> 1
        want.append(entry)
        got.append(sum(m.byte(table + 256 * k + n) << (8 * k) for k in range(4)))
    c.expect("CRC-32 table", got, want)


# --------------------------------------------------------------------------
# blockmove.asm
def check_blockmove(m, image, origin, c):
    area = bytearray((7 * i + 3) & 0xFF for i in range(256))

    def ldir(src, dst, n):  # byte by byte upwards, as the instruction does
        for i in range(n):
            area[dst + i] = area[src + i]

    def lddr(src, dst, n):
        for i in range(n):
            area[dst - i] = area[src - i]

    ldir(0, 128, 64)
    area[20:70] = area[10:60]  # memmove: the slice is copied first
    area[130:170] = area[140:180]
    area[200] = 0xAA
    ldir(200, 201, 20)
    area[250] = 0x55
    lddr(250, 249, 10)
    ldir(60, 230, 2)
    area[235] = area[99]
    c.expect("area", m.block(RESULTS, 256), list(area))

    found = RESULTS + 0x100
    searches = []
    for value in (0xAA, 0x10):  # cpir from the bottom
        k = area.find(value)
        if k < 0:
            searches.append((value, RESULTS + 256, 0, False))
        else:
            searches.append((value, RESULTS + k + 1, 256 - (k + 1), True))
    k = area.rfind(0x55)  # cpdr from the top
    searches.append((0x55, RESULTS + k - 1, k, True) if k >= 0 else (0x55, RESULTS - 1, 0, False))
    for i, (value, hl, bc, hit) in enumerate(searches):
        rec = found + 5 * i
        flags = (0x40 if hit else 0) | (0x04 if bc else 0)
        got = (m.word(rec), m.word(rec + 2), m.byte(rec + 4) & 0x44)
        c.expect("search for 0x%02x (HL, BC, Z and P/V)" % value, got, (hl, bc, flags))


# --------------------------------------------------------------------------
# index.asm
def check_index(m, image, origin, c):
    for i in range(16):
        rec = RESULTS + 0x100 + 8 * i
        got = (m.byte(rec), m.byte(rec + 1), m.word(rec + 2), m.word(rec + 4))
        c.expect("record %d" % i, got, (i, 3 * i + 1, i * i, i * i + i + 3 * i + 1))


# --------------------------------------------------------------------------
# bitops.asm
BIT_VALUES = [0x00, 0x01, 0x7F, 0x80, 0xFF, 0x5A, 0xA5, 0x3C]

# result, carry out from value v and carry in ci
SHIFT_OPS = [
    ("rlc", lambda v, ci: (((v << 1) | (v >> 7)) & 0xFF, v >> 7)),
    ("rrc", lambda v, ci: ((v >> 1) | ((v & 1) << 7), v & 1)),
    ("rl", lambda v, ci: (((v << 1) | ci) & 0xFF, v >> 7)),
    ("rr", lambda v, ci: ((v >> 1) | (ci << 7), v & 1)),
    ("sla", lambda v, ci: ((v << 1) & 0xFF, v >> 7)),
    ("sra", lambda v, ci: ((v >> 1) | (v & 0x80), v & 1)),
    ("sll", lambda v, ci: (((v << 1) | 1) & 0xFF, v >> 7)),
    ("srl", lambda v, ci: (v >> 1, v & 1)),
]
# rlca, rrca, rla and rra give rlc, rrc, rl and rr but keep S, Z and P/V
ACC_ROTATES = [("rlca", 0), ("rrca", 1), ("rla", 2), ("rra", 3)]


def alu(op, a, b, ci):
    """A and F after op a,b with the carry ci (F without bits 3 and 5)."""
    h = v = cy = n = 0
    if op in ("add", "adc"):
        cin = ci if op == "adc" else 0
        full = a + b + cin
        r = full & 0xFF
        h = (a & 15) + (b & 15) + cin > 15
        v = (~(a ^ b) & (a ^ r) & 0x80) != 0
        cy = full > 0xFF
    elif op in ("sub", "sbc", "cp"):
        cin = ci if op == "sbc" else 0
        full = a - b - cin
        r = full & 0xFF
        h = (a & 15) - (b & 15) - cin < 0
        v = ((a ^ b) & (a ^ r) & 0x80) != 0
        cy = full < 0
        n = 1
    else:
        r = {"and": a & b, "xor": a ^ b, "or": a | b}[op]
        h = op == "and"
        v = parity_even(r)
    f = (r & 0x80) | (0x40 if r == 0 else 0) | (h << 4) | (v << 2) | (n << 1) | cy
    return (a if op == "cp" else r), f


ALU_OPS = ["add", "adc", "sub", "sbc", "and", "xor", "or", "cp"]


def check_bitops(m, image, origin, c):
    out = RESULTS + 0x100
    for v in BIT_VALUES:
        for ci in (0, 1):
            for name, op in SHIFT_OPS:
                r, co = op(v, ci)
                got = (m.byte(out), m.byte(out + 1) & 0xD7)
                c.expect("%s 0x%02x, carry %d (A, F)" % (name, v, ci), got, (r, szp(r) | co))
                out += 2
            for name, k in ACC_ROTATES:
                r, co = SHIFT_OPS[k][1](v, ci)
                got = (m.byte(out), m.byte(out + 1) & 0x13)
                c.expect("%s 0x%02x, carry %d (A, H N C)" % (name, v, ci), got, (r, co))
                out += 2
    out = RESULTS + 0x400
    for i, v in enumerate(BIT_VALUES):
        w = BIT_VALUES[(i + 1) % len(BIT_VALUES)]
        rld = ((v & 0xF0) | (w >> 4), ((w << 4) | (v & 0x0F)) & 0xFF)
        rrd = ((w & 0xF0) | (v & 0x0F), ((w & 0x0F) << 4) | (v >> 4))
        want = (v, v, v ^ 0xFF, -v & 0xFF) + rld + rrd
        c.expect("bit/set/res, cpl, neg, rld, rrd of 0x%02x" % v, tuple(m.block(out, 8)), want)
        out += 8
    out = RESULTS + 0x800
    for a in BIT_VALUES:
        for b in BIT_VALUES:
            for ci in (0, 1):
                for op in ALU_OPS:
                    got = (m.byte(out), m.byte(out + 1) & 0xD7)
                    c.expect("%s 0x%02x,0x%02x carry %d (A, F)" % (op, a, b, ci), got, alu(op, a, b, ci))
                    out += 2


# --------------------------------------------------------------------------
# control.asm
FLAG_VALUES = [0x00, 0xFF, 0x01, 0x40, 0x04, 0x80, 0xFE, 0xBF, 0xFB, 0x7F]
CONDITIONS = [
    ("nz", lambda f: not f & 0x40), ("z", lambda f: f & 0x40),
    ("nc", lambda f: not f & 0x01), ("c", lambda f: f & 0x01),
    ("po", lambda f: not f & 0x04), ("pe", lambda f: f & 0x04),
    ("p", lambda f: not f & 0x80), ("m", lambda f: f & 0x80),
]
BCD_VALUES = [0x00, 0x01, 0x09, 0x10, 0x19, 0x45, 0x50, 0x55, 0x90, 0x99]


def check_control(m, image, origin, c):
    out = RESULTS
    for f in FLAG_VALUES:
        for kind, conditions in (("jp", CONDITIONS), ("call", CONDITIONS), ("ret", CONDITIONS),
                                 ("jr", CONDITIONS[:4])):
            for name, taken in conditions:
                c.expect("%s %s with F=0x%02x taken" % (kind, name, f), m.byte(out), 1 if taken(f) else 0)
                out += 1

    def decimal(x):
        return (x >> 4) * 10 + (x & 15)

    def bcd(n):
        return ((n // 10) << 4) | (n % 10)

    out = RESULTS + 0x400
    for x in BCD_VALUES:
        for y in BCD_VALUES:
            total = decimal(x) + decimal(y)
            diff = decimal(x) - decimal(y)
            want = (bcd(total % 100), (0x40 if total % 100 == 0 else 0) | (total >= 100),
                    bcd(diff % 100), (0x40 if diff % 100 == 0 else 0) | (diff < 0))
            got = (m.byte(out), m.byte(out + 1) & 0x41, m.byte(out + 2), m.byte(out + 3) & 0x41)
            c.expect("daa after %02x+%02x and %02x-%02x (A, Z C)" % (x, y, x, y), got, want)
            out += 4


PROGRAMS = {
    "sieve": check_sieve,
    "muldiv": check_muldiv,
    "crc": check_crc,
    "blockmove": check_blockmove,
    "index": check_index,
    "bitops": check_bitops,
    "control": check_control,
}

CHECK_USE = re.compile(r"^\s*(\w+:)?\s*(check_a|check_hl|call\s+check_pass)\b", re.IGNORECASE)
ORG = re.compile(r"^\s+org\s+(\w+)\s*(;.*)?$", re.IGNORECASE)


def asm_number(text):
    if text.lower().endswith("h"):
        return int(text[:-1], 16)
    return int(text, 0)


def read_program(path):
    """The first origin and the number of checks the program counts."""
    origin = None
    checks = 0
    with open(path, encoding="latin-1") as f:
        for line in f:
            if origin is None and ORG.match(line):
                origin = asm_number(ORG.match(line).group(1))
            if CHECK_USE.match(line.split(";", 1)[0]):
                checks += 1
    return origin, checks


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--quom", required=True)
    ap.add_argument("--runner", required=True)
    ap.add_argument("program")
    args = ap.parse_args()
    name = os.path.splitext(os.path.basename(args.program))[0]
    origin, checks = read_program(args.program)
    if name not in PROGRAMS or origin is None:
        print("FAIL %s: no reference computation or no org" % name, file=sys.stderr)
        return 1

    with tempfile.TemporaryDirectory() as tmp:
        image_path = os.path.join(tmp, name + ".bin")
        memory_path = os.path.join(tmp, name + ".mem")
        asm = subprocess.run([os.path.abspath(args.quom), "-quiet", "-Fbin", "-o", image_path, os.path.basename(args.program)],
                             cwd=os.path.dirname(os.path.abspath(args.program)), capture_output=True, text=True)
        if asm.returncode != 0 or asm.stdout or asm.stderr:
            print("FAIL %s: quom exit %d\n%s%s" % (name, asm.returncode, asm.stdout, asm.stderr), file=sys.stderr)
            return 1
        with open(image_path, "rb") as f:
            image = f.read()
        run = subprocess.run([args.runner, image_path, str(origin), memory_path, str(LIMIT)],
                             capture_output=True, text=True)
        print("%s: %d bytes at 0x%04x, %s" % (name, len(image), origin, run.stdout.strip()))
        if run.returncode != 0:
            print("FAIL %s: z80run exit %d\n%s" % (name, run.returncode, run.stderr), file=sys.stderr)
            return 1
        with open(memory_path, "rb") as f:
            m = Memory(f.read())

    c = Checker()
    failed_at = m.word(STATUS + 2)
    if failed_at:
        c.problems.append("a check failed: check_fail called by the instruction before 0x%04x" % failed_at)
    c.expect("done mark", m.byte(STATUS + 4), DONE)
    c.expect("checks passed", m.word(STATUS), checks)
    PROGRAMS[name](m, image, origin, c)
    if c.problems:
        for p in c.problems[:20]:
            print("FAIL %s: %s" % (name, p), file=sys.stderr)
        if len(c.problems) > 20:
            print("FAIL %s: ... %d more" % (name, len(c.problems) - 20), file=sys.stderr)
        return 1
    print("ok   %s: checks passed in the program %d, comparisons here %d" % (name, checks, c.compared))
    return 0


if __name__ == "__main__":
    sys.exit(main())
