#!/usr/bin/env python3
"""Compares quom's instruction bytes with independent assemblers from Debian.

Forms are generated systematically (every register, pair, condition, index
form and a spread of immediates) and assembled per processor by quom and by
an oracle:

  8080, Z80   z80-unknown-coff-as -march=z80+full (binutils-z80); the 8080
              uses Z80 mnemonics, so only forms quom accepts are compared
  Z180        z80-unknown-coff-as -march=z180, and sdasz80 (SDCC) with .hd64
  Game Boy    sdasgb (SDCC), and z80-unknown-coff-as -march=gbz80
  Rabbits     sdasrab (SDCC) in its .r2k, .r3k and .r4k modes
  Z80, again  pasmo, a second opinion on the documented Z80 set

Every line is compared on its own: a line that both accept must give the
same bytes; a line the oracle accepts and quom refuses is a failure as well.
Where our instruction set deliberately departs from an oracle, the form is
listed in DEPARTURES or NOT_OURS with the reason. A line only quom accepts is
counted but does not fail (the oracles know fewer forms than the Rabbits and
the undocumented Z80 instructions offer). A missing oracle fails the run.

Usage: encoding_oracle.py --quom PATH [--verbose] [--only CPU]
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

# ---------------------------------------------------------------------------
# Operand tokens. A plain string is written the same way in every dialect;
# the tuples are rendered per dialect:
#   ("idx", reg, d)   indexed memory           (ix+5)      5(ix)
#   ("imm", n)        immediate                5           #5
#   ("addr", n)       jump or call target      4660        4660
#   ("mem", n)        memory address           (4660)      (4660)
#   ("rel", n)        target relative to $     $+5         .+5
#   ("off", reg, n)   Rabbit (sp+n), (hl+n)    (sp+5)      5(sp)
# ---------------------------------------------------------------------------

R8 = ["b", "c", "d", "e", "h", "l", "(hl)", "a"]
IDX = [("idx", "ix", 5), ("idx", "iy", -3), ("idx", "ix", 0), ("idx", "iy", 127), ("idx", "ix", -128)]
HALVES = ["ixh", "ixl", "iyh", "iyl"]
IMM8 = [("imm", 0), ("imm", 18), ("imm", 255), ("imm", -1), ("imm", -128)]
IMM16 = [("imm", 0), ("imm", 4660), ("imm", 65535), ("imm", -2)]
COND = ["nz", "z", "nc", "c", "po", "pe", "p", "m"]
ARITH = ["add", "adc", "sub", "sbc", "and", "xor", "or", "cp"]
SHIFTS = ["rlc", "rrc", "rl", "rr", "sla", "sra", "sll", "srl"]
PAIRS_SS = ["bc", "de", "hl", "sp"]
PAIRS_QQ = ["bc", "de", "hl", "af"]
INDEX_REGS = ["ix", "iy"]


def generate_forms():
    """Yields (mnemonic, [tokens]) for the whole Z80 family."""
    regs8 = R8 + IDX + HALVES
    for m in ARITH:
        for r in regs8:
            yield m, ["a", r]
            yield m, [r]
        for n in IMM8:
            yield m, ["a", n]
            yield m, [n]
    for m in ("inc", "dec"):
        for r in regs8:
            yield m, [r]
        for rr in PAIRS_SS + INDEX_REGS:
            yield m, [rr]
    memory = ["(hl)"] + IDX
    for d in regs8:
        for s in regs8:
            # Two memory operands crash binutils; the refusal is a unit test.
            if d not in memory or s not in memory:
                yield "ld", [d, s]
        for n in IMM8:
            yield "ld", [d, n]
    for rr in PAIRS_SS + INDEX_REGS:
        for n in IMM16:
            yield "ld", [rr, n]
        yield "ld", [rr, ("mem", 4660)]
        yield "ld", [("mem", 4660), rr]
    for p in ("(bc)", "(de)"):
        yield "ld", ["a", p]
        yield "ld", [p, "a"]
    yield "ld", ["a", ("mem", 4660)]
    yield "ld", [("mem", 4660), "a"]
    for s in ("hl", "ix", "iy"):
        yield "ld", ["sp", s]
    for a, b in (("a", "i"), ("a", "r"), ("i", "a"), ("r", "a")):
        yield "ld", [a, b]
    for m in ("add", "adc", "sbc"):
        for d in ("hl", "ix", "iy"):
            for s in PAIRS_SS + INDEX_REGS:
                yield m, [d, s]
    for m in ("push", "pop"):
        for rr in PAIRS_QQ + INDEX_REGS:
            yield m, [rr]
    yield "ex", ["af", "af'"]
    yield "ex", ["de", "hl"]
    for s in ("hl", "ix", "iy"):
        yield "ex", ["(sp)", s]
    for m in SHIFTS + ["swap"]:
        for r in R8 + IDX:
            yield m, [r]
    for m in ("bit", "res", "set"):
        for b in range(8):
            for r in R8 + IDX[:2]:
                yield m, [str(b), r]
    for c in COND + ["lz", "lo"]:
        yield "jp", [c, ("addr", 4660)]
        yield "call", [c, ("addr", 4660)]
        yield "ret", [c]
    for c in COND[:4]:
        yield "jr", [c, ("rel", 5)]
        yield "jr", [c, ("rel", -126)]
    for t in (("rel", 5), ("rel", 0), ("rel", 129), ("rel", -126)):
        yield "jr", [t]
        yield "djnz", [t]
    yield "jp", [("addr", 4660)]
    yield "call", [("addr", 4660)]
    for r in ("(hl)", "(ix)", "(iy)", "hl", "ix", "iy"):
        yield "jp", [r]
    for v in range(0, 64, 8):
        yield "rst", [str(v)]
    for v in range(3):
        yield "im", [str(v)]
    for r in R8:
        yield "in", [r, "(c)"]
        yield "out", ["(c)", r]
    yield "in", ["f", "(c)"]
    yield "in", ["(c)"]
    yield "out", ["(c)", "0"]
    yield "in", ["a", ("mem", 18)]
    yield "out", [("mem", 18), "a"]
    for m in ("in0", "out0"):
        for r in ("b", "c", "d", "e", "h", "l", "a"):
            yield m, ([r, ("mem", 18)] if m == "in0" else [("mem", 18), r])
    for r in ("b", "c", "d", "e", "h", "l", "(hl)", "a"):
        yield "tst", [r]
    for n in IMM8[:3]:
        yield "tst", [n]
        yield "tstio", [n]
    for rr in PAIRS_SS:
        yield "mlt", [rr]
    for m in ("nop halt di ei daa cpl ccf scf neg rla rlca rra rrca rld rrd reti retn exx "
              "ldi ldir ldd lddr cpi cpir cpd cpdr ini inir ind indr outi otir outd otdr "
              "otim otimr otdm otdmr slp stop").split():
        yield m, []
    # Game Boy forms.
    yield "ldh", [("mem", 18), "a"]
    yield "ldh", ["a", ("mem", 18)]
    yield "ld", ["(c)", "a"]
    yield "add", ["sp", ("imm", 5)]
    yield "add", ["sp", ("imm", -3)]
    yield "ld", [("mem", 4660), "sp"]
    for spelling in ("(hl+)", "(hli)", "(hl-)", "(hld)"):
        yield "ld", [spelling, "a"]
        yield "ld", ["a", spelling]
    yield "ldh", ["a", "(c)"]
    yield "ldh", ["(c)", "a"]
    for n in (0xff00, 0xff44, 0xffff):
        yield "ldh", [("mem", n), "a"]
        yield "ldh", ["a", ("mem", n)]
    # Rabbit forms.
    for n in (0, 5, 127, 200, 255):
        yield "ld", ["hl", ("off", "sp", n)]
        yield "ld", [("off", "sp", n), "hl"]
    for n in (0, 5, -3, 127):
        yield "ld", ["hl", ("off", "hl", n)]
    for x in IDX[:2]:
        for rr in ("hl",):
            yield "ld", [rr, x]
            yield "ld", [x, rr]
    for a, b in (("hl", "ix"), ("hl", "iy"), ("ix", "hl"), ("iy", "hl")):
        yield "ld", [a, b]
    for m in ("bool", "rr"):
        for r in ("hl", "ix", "iy"):
            yield m, [r]
    for m in ("and", "or"):
        for r in ("hl", "ix", "iy"):
            yield m, [r, "de"]
    for m in ("rl", "rr"):
        yield m, ["de"]
    yield "ex", ["de'", "hl"]
    yield "ex", ["(sp)", "hl"]
    for v in range(4):
        yield "ipset", [str(v)]
    for m in ("ipres mul lret idet rdmode setusr sures syscall uma ums lsidr lsir lsddr lsdr ldisr lddsr").split():
        yield m, []
    for m in ("push", "pop"):
        yield m, ["ip"]
    for a, b in (("a", "iir"), ("a", "eir"), ("iir", "a"), ("eir", "a")):
        yield "ld", [a, b]
    yield "ld", ["xpc", "a"]
    yield "ld", ["a", "xpc"]
    # Rabbit 4000 16-bit and 32-bit arithmetic and loads.
    for m, ops in (("neg", ["hl"]), ("clr", ["hl"]), ("cp", ["hl", "de"]), ("sub", ["hl", "de"]),
                   ("xor", ["hl", "de"]), ("rl", ["bc"]), ("rl", ["hl"]), ("rlc", ["de"]), ("rlc", ["bc"]),
                   ("rrc", ["bc"]), ("rr", ["bc"]), ("mulu", []), ("sysret", []),
                   ("and", ["jkhl", "bcde"]), ("or", ["jkhl", "bcde"]), ("xor", ["jkhl", "bcde"]),
                   ("cp", ["jkhl", "bcde"]), ("add", ["jkhl", "bcde"]), ("sub", ["jkhl", "bcde"]),
                   ("ld", ["hl", "bc"]), ("ld", ["bc", "hl"]), ("ld", ["de", "hl"]), ("ld", ["hl", "de"]),
                   ("cp", ["hl", ("imm", 5)]), ("neg", ["bcde"]), ("neg", ["jkhl"])):
        yield m, ops
    for t in (("rel", 100), ("rel", -300)):
        yield "jre", [t]
        for c in ("nz", "c"):
            yield "jre", [c, t]
    # Rabbit 4000 32-bit registers.
    for x in IDX[:2]:
        for big in ("bcde", "jkhl"):
            yield "ld", [big, x]
    for x in IDX[:2]:
        for big in ("bcde", "jkhl"):
            yield "ld", [x, big]
    for big in ("bcde", "jkhl"):
        for n in (("imm", 5), ("imm", -3)):
            yield "ld", [big, n]
        yield "ld", [big, ("mem", 4660)]
        yield "ld", [("mem", 4660), big]
        yield "ld", [big, ("off", "sp", 5)]
        yield "ld", [("off", "sp", 5), big]
        yield "ld", [big, "(hl)"]
        yield "ld", ["(hl)", big]
        yield "push", [big]
        yield "pop", [big]


# Where our instruction set and an oracle disagree, the instruction set holds.
# Each list maps (processor pattern, form pattern), both matched whole as
# regular expressions against the processor's row name (with the oracle's
# suffix where a processor has two) and the form as quom reads it, to the
# reason.

# Both accept the form and give different bytes.
DEPARTURES = {
    ("rabbit4000", r"jre (nz|c),.*"): "sdasrab drops the ED prefix, which makes the bytes a jp, and counts "
                                      "the offset from the wrong byte",
    ("rabbit4000", r"jre \$.*"): "sdasrab counts the offset from the third byte, not from the end of the "
                                 "instruction as every other relative branch does",
    ("rabbit4000", r"(xor|or) (a,)?a"): "sdasrab keeps the one-byte xor a and or a in Rabbit 4000 mode; our "
                                        "table moves every 8-bit arithmetic form to its 7F-prefixed entry",
    ("gbz80-gas", r"stop"): "binutils writes stop as the single byte 10; the CPU skips the byte after it, so "
                            "the next instruction would lose its first byte (sdasgb gives 10 00)",
}

# The oracle accepts the form and our instruction set does not have it.
NOT_OURS = {
    ("rabbit2000", r"idet|rdmode|setusr|sures|uma|ums|lsidr|lsir|lsddr|lsdr|ldisr|lddsr"):
        "Rabbit 3000 instructions, which sdasrab's .r2k mode does not restrict",
    ("rabbit[23]000", r"neg (hl|bcde|jkhl)|cp hl,.*|sub hl,de|xor hl,de|(and|or|xor|cp|add|sub) jkhl,bcde"):
        "Rabbit 4000 instructions, which sdasrab's .r2k and .r3k modes do not restrict",
    ("gbz80-gas", r"(adc|sbc) hl,.*"): "binutils accepts the Z80's ED forms in Game Boy mode; the Game Boy "
                                       "has no ED page",
    ("gbz80-gas", r"(jp|call|ret) (po|pe|p|m)(,.*)?"): "the Game Boy has no parity or sign flag; binutils "
                                                       "writes the Z80's opcodes",
    ("z180-sdas", r"(inc|dec) i[xy][hl]|ld i[xy][hl],i[xy][hl]"):
        "sdasz80 does not restrict the Z80's undocumented index halves in .hd64 mode; the Z180 traps them",
    (r"rabbit\d000", r"adc i[xy],.*"): "adc ix and adc iy exist on no processor (DD ED 4A runs as adc hl,bc); "
                                       "sdasrab silently assembles add ix,ss instead",
}

# Names that are registers to us but plain symbols to an oracle on some
# processor: a form naming one is an immediate or address there, so the
# oracle accepting it says nothing.
# The Game Boy's hli and hld are labels to us too on the other processors.
ORACLE_SYMBOLS = {
    ("gas", "z80+full"): {"xpc", "bcde", "jkhl", "ip", "iir", "eir", "lz", "lo", "hli", "hld"},
    ("gas", "z180"): {"xpc", "bcde", "jkhl", "ip", "iir", "eir", "lz", "lo", "ixh", "ixl", "iyh", "iyl", "hli", "hld"},
    ("pasmo", ""): {"iir", "eir", "lz", "lo", "hli", "hld"},
    ("gas", "gbz80"): {"i", "r", "ix", "iy", "ixh", "ixl", "iyh", "iyl", "xpc", "bcde", "jkhl", "ip", "iir",
                       "eir", "lz", "lo", "hli", "hld"},
}


def names_in(form):
    """The register or symbol names a form writes, without parentheses."""
    for t in form[1]:
        if isinstance(t, str):
            yield t.strip("()")
        elif t[0] in ("idx", "off"):
            yield t[1]


def alias_of(form):
    """The other spelling of a form our instruction set writes both ways:
    8-bit arithmetic with and without the operand a, jp hl beside jp (hl)."""
    mnemonic, tokens = form
    if mnemonic in ARITH and len(tokens) == 1 and not (mnemonic in ("add", "adc", "sbc") and tokens[0] == "sp"):
        return mnemonic, ("a",) + tuple(tokens)
    if mnemonic in ARITH and len(tokens) == 2 and tokens[0] == "a":
        return mnemonic, tuple(tokens[1:])
    if mnemonic == "jp" and len(tokens) == 1 and tokens[0] in ("hl", "ix", "iy"):
        return mnemonic, ("(%s)" % tokens[0],)
    return None


def listed(table, cpu, text):
    for (cpu_pattern, form_pattern), reason in table.items():
        if re.fullmatch(cpu_pattern, cpu) and re.fullmatch(form_pattern, text):
            return reason
    return None


PROCESSORS = [
    # name, quom option, oracle, oracle setting
    ("8080", "-8080", "gas", "z80+full"),
    ("z80", None, "gas", "z80+full"),
    ("z180", "-hd64180", "gas", "z180"),
    ("gbz80", "-gbz80", "sdasgb", ""),
    ("gbz80-gas", "-gbz80", "gas", "gbz80"),
    ("z180-sdas", "-hd64180", "sdasz80", ".hd64"),
    ("rabbit2000", "-rcm2000", "sdasrab", ".r2k"),
    ("rabbit3000", "-rcm3000", "sdasrab", ".r3k"),
    ("rabbit4000", "-rcm4000", "sdasrab", ".r4k"),
    ("z80-pasmo", None, "pasmo", ""),
]

# ---------------------------------------------------------------------------
# Rendering.
# ---------------------------------------------------------------------------


def signed(n):
    return "+%d" % n if n >= 0 else "-%d" % -n


def render_token(tok, dialect):
    if isinstance(tok, str):
        return tok
    kind = tok[0]
    if kind == "idx":
        reg, d = tok[1], tok[2]
        if dialect == "sdas":
            return "%d(%s)" % (d, reg)
        return "(%s%s)" % (reg, signed(d)) if d or dialect == "pasmo" else "(%s)" % reg
    if kind == "imm":
        return ("#%d" if dialect == "sdas" else "%d") % tok[1]
    if kind == "addr":
        return "%d" % tok[1]
    if kind == "mem":
        return "(%d)" % tok[1]
    if kind == "rel":
        return ("." if dialect == "sdas" else "$") + signed(tok[1])
    if kind == "off":
        reg, n = tok[1], tok[2]
        return "%d(%s)" % (n, reg) if dialect == "sdas" else "(%s%s)" % (reg, signed(n))
    raise ValueError(tok)


def render(form, dialect):
    mnemonic, tokens = form
    ops = ",".join(render_token(t, dialect) for t in tokens)
    return mnemonic + (" " + ops if ops else "")


# ---------------------------------------------------------------------------
# Running the assemblers. Each gives, for a list of source lines, the set of
# line indexes it refused and the bytes of every other line.
# ---------------------------------------------------------------------------

QUOM_MESSAGE = re.compile(r"^error (\d+) in line (\d+) of ")
QUOM_DATA = re.compile(r"^\s*[0-9a-f]+: data\((\d+)\): ((?:[0-9a-f]{2} )*)")
ORACLE_ERROR = re.compile(r":(\d+): (?:Error|error)")
GAS_LISTING = re.compile(r"^\s*(\d+) (?:[0-9a-f?]{4} )?((?:[0-9A-F]{2} ?)*)\s*\t")
SDAS_LISTING = re.compile(r"^\S*\s+[0-9A-F]{4,6}((?: [0-9A-F]{2})*)\s+(?:\[[ 0-9]+\]\s+)?(\d+) ")
SDAS_CONTINUED = re.compile(r"^\s+[0-9A-F]{4,6}((?: [0-9A-F]{2})+)\s*$")


def run(argv, cwd):
    return subprocess.run(argv, cwd=cwd, capture_output=True, text=True, errors="replace", timeout=300)


def quom_assemble(quom, option, lines, tmp):
    """Finds the refused lines, then dumps the bytes of the rest. Encoding
    errors only show once no line fails earlier (the final pass is skipped
    after an error), so lines are blanked, which keeps the numbering, until
    a run is clean."""
    header = ["\torg 0"]
    argv = [quom, "-quiet", "-maxerrors=1000000"] + ([option] if option else [])
    src = os.path.join(tmp, "quom.asm")
    out = os.path.join(tmp, "quom.out")
    refused = set()
    for _ in range(4):
        kept = ["" if i in refused else l for i, l in enumerate(lines)]
        with open(src, "w") as f:
            f.write("\n".join(header + ["\t" + l if l else "" for l in kept]) + "\n")
        if os.path.exists(out):
            os.remove(out)
        proc = run(argv + ["-o", out, src], tmp)
        found = {int(m.group(2)) - 1 - len(header) for m in map(QUOM_MESSAGE.match, proc.stderr.splitlines()) if m}
        if not found:
            break
        refused |= found
    else:
        raise RuntimeError("quom keeps refusing lines:\n" + proc.stderr[-2000:])
    if not os.path.exists(out):
        raise RuntimeError("quom wrote no output:\n" + proc.stderr[-2000:])
    with open(out) as f:
        blocks = [bytes.fromhex(m.group(2)) for m in map(QUOM_DATA.match, f.read().splitlines()) if m]
    wanted = [i for i, l in enumerate(kept) if l]
    if len(blocks) != len(wanted):
        raise RuntimeError("quom dump has %d data atoms for %d lines" % (len(blocks), len(wanted)))
    return refused, dict(zip(wanted, blocks))


def gas_assemble(march, lines, tmp):
    # binutils reads a prime inside an operand as the start of a string,
    # which swallows the rest of the file; only ex af,af' is safe.
    blanked = {i for i, l in enumerate(lines) if "'" in l and l != "ex af,af'"}
    lines = ["" if i in blanked else l for i, l in enumerate(lines)]
    src = os.path.join(tmp, "gas.s")
    with open(src, "w") as f:
        f.write("\n".join("\t" + l for l in lines) + "\n")
    proc = run(["z80-unknown-coff-as", "-march=" + march, "-a=" + src + ".lst", "-o", src + ".o", src], tmp)
    refused = {int(m.group(1)) - 1 for m in map(ORACLE_ERROR.search, proc.stderr.splitlines()) if m} | blanked
    found = {}
    with open(src + ".lst", errors="replace") as f:
        for line in f:
            m = GAS_LISTING.match(line)
            if m:
                found[int(m.group(1)) - 1] = bytes.fromhex(m.group(2).replace(" ", ""))
    return refused, {i: b for i, b in found.items() if i not in refused and i < len(lines)}


def sdas_assemble(tool, mode, lines, tmp):
    src = os.path.join(tmp, "sdas.s")
    header = ["\t.area CODE (ABS)"] + (["\t" + mode] if mode else [])
    with open(src, "w") as f:
        f.write("\n".join(header + ["\t" + l for l in lines]) + "\n")
    proc = run([tool, "-c", "-lo", src], tmp)
    refused = {int(m.group(1)) - 1 - len(header) for m in map(ORACLE_ERROR.search, proc.stderr.splitlines()) if m}
    found, last = {}, None
    with open(os.path.join(tmp, "sdas.lst"), errors="replace") as f:
        for line in f:
            m = SDAS_LISTING.match(line)
            if m:
                last = int(m.group(2)) - 1 - len(header)
                found[last] = bytes.fromhex(m.group(1).replace(" ", ""))
                continue
            m = SDAS_CONTINUED.match(line)
            if m and last is not None:
                found[last] += bytes.fromhex(m.group(1).replace(" ", ""))
    return refused, {i: found.get(i, b"") for i in range(len(lines)) if i not in refused}


def pasmo_assemble(lines, tmp):
    """pasmo stops at the first error, so each line is assembled alone."""
    refused, found = set(), {}
    src, out = os.path.join(tmp, "p.asm"), os.path.join(tmp, "p.bin")
    for i, line in enumerate(lines):
        with open(src, "w") as f:
            f.write("\torg 0\n\t%s\n" % line)
        proc = run(["pasmo", src, out], tmp)
        if proc.returncode != 0:
            refused.add(i)
        else:
            found[i] = open(out, "rb").read()
    return refused, found


def oracle_assemble(oracle, setting, lines, tmp):
    if oracle == "gas":
        return gas_assemble(setting, lines, tmp)
    if oracle in ("sdasrab", "sdasgb", "sdasz80"):
        return sdas_assemble(oracle, setting, lines, tmp)
    return pasmo_assemble(lines, tmp)


# ---------------------------------------------------------------------------


def hexs(b):
    return " ".join("%02X" % x for x in b) if b else "(nothing)"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--quom", required=True)
    ap.add_argument("--verbose", action="store_true")
    ap.add_argument("--only")
    args = ap.parse_args()

    tools = {"gas": "z80-unknown-coff-as", "sdasrab": "sdasrab", "sdasgb": "sdasgb", "sdasz80": "sdasz80",
             "pasmo": "pasmo"}
    missing = sorted({t for t in tools.values() if not shutil.which(t)})
    if missing:
        print("oracle missing: %s (install binutils-z80, sdcc and pasmo: make deps)" % ", ".join(missing))
        print("encoding oracle: FAILED, no comparison made")
        return 1

    forms = list(dict.fromkeys((m, tuple(t)) for m, t in generate_forms()))
    position = {f: i for i, f in enumerate(forms)}
    alias_index = {i: position[alias_of(f)] for i, f in enumerate(forms) if alias_of(f) in position}
    failures, compared, quom_only, departures = [], 0, 0, 0
    with tempfile.TemporaryDirectory() as tmp:
        for name, option, oracle, setting in PROCESSORS:
            if args.only and args.only != name:
                continue
            cpu = name.split("-")[0]
            dialect = {"gas": "gas", "sdasrab": "sdas", "sdasgb": "sdas", "sdasz80": "sdas", "pasmo": "pasmo"}[oracle]
            ours = [render(f, "quom") for f in forms]
            theirs = [render(f, dialect) for f in forms]
            # pasmo is slow line by line: ask it only about forms quom takes.
            q_refused, q_bytes = quom_assemble(args.quom, option, ours, tmp)
            if oracle == "pasmo":
                subset = [i for i in range(len(forms)) if i not in q_refused]
                o_refused_sub, o_bytes_sub = oracle_assemble(oracle, setting, [theirs[i] for i in subset], tmp)
                o_refused = {subset[i] for i in o_refused_sub} | set(q_refused)
                o_bytes = {subset[i]: b for i, b in o_bytes_sub.items()}
            else:
                o_refused, o_bytes = oracle_assemble(oracle, setting, theirs, tmp)
            n_cmp = n_only = 0
            symbols = ORACLE_SYMBOLS.get((oracle, setting), set())
            for i, text in enumerate(ours):
                if any(n in symbols for n in names_in(forms[i])):
                    o_bytes.pop(i, None)
                if i in q_bytes and i in o_bytes:
                    n_cmp += 1
                    if q_bytes[i] == o_bytes[i]:
                        continue
                    reason = listed(DEPARTURES, name, text)
                    if reason is None:
                        failures.append("%-10s %-24s quom %-14s %s %s" % (name, text, hexs(q_bytes[i]), oracle,
                                                                          hexs(o_bytes[i])))
                    else:
                        departures += 1
                        if args.verbose:
                            print("departure  %-10s %-24s %s" % (name, text, reason))
                elif i in o_bytes and i in q_refused:
                    if cpu == "8080":
                        continue
                    reason = listed(NOT_OURS, name, text)
                    if reason is None:
                        failures.append("%-10s %-24s quom refuses, %s gives %s" % (name, text, oracle,
                                                                                   hexs(o_bytes[i])))
                    else:
                        departures += 1
                        if args.verbose:
                            print("not ours   %-10s %-24s %s" % (name, text, reason))
                elif i in q_bytes and alias_index.get(i) in o_bytes:
                    # Compared through the spelling the oracle knows.
                    n_cmp += 1
                    j = alias_index[i]
                    if q_bytes[i] != o_bytes[j] and listed(DEPARTURES, name, text) is None:
                        failures.append("%-10s %-24s quom %-14s %s %s for %s" % (
                            name, text, hexs(q_bytes[i]), oracle, hexs(o_bytes[j]), theirs[j]))
                elif i in q_bytes:
                    n_only += 1
                    if args.verbose:
                        print("only quom  %-10s %-24s %s" % (name, text, hexs(q_bytes[i])))
            print("%-10s %-8s %5d forms compared, %4d only quom knows" % (name, oracle, n_cmp, n_only))
            compared += n_cmp
            quom_only += n_only
    for f in failures:
        print("MISMATCH " + f)
    print("encoding oracle: %d forms compared, %d mismatches, %d listed departures, %d forms only quom knows"
          % (compared, len(failures), departures, quom_only))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
