#!/usr/bin/env python3
"""Generates realistic Z80 programs for the benchmark, in two dialects.

One seeded random program is built once and rendered twice: for quom
(NAME.asm) and for GNU as from binutils-z80 (NAME.s, plus NAME.ld, the
linker script that lays the sections out). Assembled with

    quom -Fbin -o NAME.bin NAME.asm
    z80-unknown-coff-as -o NAME.o NAME.s
    z80-unknown-coff-ld --no-check-sections -T NAME.ld -o NAME.out NAME.o
    z80-unknown-coff-objcopy --dump-section .bk0=bk0 ... NAME.out /dev/null
    cat bk0 bk1 ... > NAME.bin

both give the same bytes. The same seed and size always give the same files.

Families:
  plain  routines with global labels, local labels (.name, n$ and
         scope.name), forward and backward references, jr/djnz/jp/call,
         the Z80 instruction mix with (ix+d)/(iy+d), equates (some used
         before they are defined), db/dw/ds tables with strings, comments.
  macro  the same kind of routines, but a large share of the statements
         are calls of macros with 1 to 3 parameters (\\@ labels, rept
         inside, macros calling macros) and nested rept blocks.

The code is cut into banks, overlays that all run at 0100h: quom assembles
one section at address 0 in which every bank is a phase 100h ... dephase
block; GNU as gets one section per bank, all linked at 0100h (ld cannot
place load addresses beyond 64K for this target, so the image is the
sections' contents in bank order). There are 32 banks of about equal size,
more when the code does not fit: a bank holds at most BANK_LIMIT bytes so
that every address stays 16-bit. The generator knows the size of
everything it writes, which also keeps each jr and djnz within range.

GNU as reads the body of a .rept block with a quote (af' or a character
constant such as 'A') as the start of a string that runs on into the
following lines, so rept bodies here contain no quote.

Usage: gen.py --family plain|macro --lines N [--seed S] [--out-dir DIR]
              [--name NAME]
The line count is that of the quom file (the GNU file has about as many).
"""
import argparse
import os
import random
import sys

BANK_BASE = 0x0100      # overlays that all run at 0100h
BANK_LIMIT = 0xFC00     # bank bytes; labels + small offsets stay below 0x10000
MIN_BANKS = 32

VERBS = ("init draw clear copy fill scan read write update check move play load save print "
         "calc test set get wait send recv parse sort find add mul div put show hide").split()
NOUNS = ("screen sprite tile map buffer key joy sound note score player enemy bullet timer irq "
         "port text font char line block table list queue stack msg level room door item path "
         "menu cursor palette vram").split()
LOCALS = "loop next skip done found again wait cont exit fail ok more retry top".split()
WORDS = ("the a of to and in is it you that he was for on are with as I his they be at one have "
         "this from or had by word but what some we can out other were all there when up use your "
         "how said an each she which do their time if will way about many then them write would "
         "like so these her long make thing see him two has look more day could go come did number "
         "sound no most people my over know water than call first who may down side been now find "
         "GAME OVER PRESS START LEVEL SCORE HIGH LIVES PLAYER READY").split()

R8 = ("b", "c", "d", "e", "h", "l", "a")
R16 = ("bc", "de", "hl", "sp")
PUSH16 = ("bc", "de", "hl", "af")
COND = ("nz", "z", "nc", "c", "po", "pe", "p", "m")
JRCOND = ("nz", "z", "nc", "c")
ALU = ("add", "adc", "sub", "sbc", "and", "xor", "or", "cp")
SHIFT = ("rlc", "rrc", "rl", "rr", "sla", "sra", "srl")
IMPLIED1 = ("rlca", "rrca", "rla", "rra", "daa", "cpl", "scf", "ccf", "nop", "exx", "di", "ei")
IMPLIED2 = ("neg", "ldi", "ldir", "ldd", "lddr", "cpi", "cpir", "rld", "rrd")


class Program:
    """A program under construction: chunks of lines with their byte sizes.

    A line is a pair (quom text, GNU as text); None on one side means the
    line exists in the other dialect only.
    """

    def __init__(self, family, lines, seed):
        self.family = family
        self.target = lines
        self.r = random.Random(f"{family}:{lines}:{seed}")
        self.upper = False          # quom text of the current routine in upper case
        self.tabs = True            # quom layout of the current routine
        self.header = []            # lines before the first bank
        self.chunks = []            # (lines, size) of code and data, in order
        self.trailer = []           # lines after the last bank
        self.routines = []          # names defined so far
        self.future = []            # names already referenced, defined later
        self.counter = 0
        self.scoped = []            # (routine, local) usable as scope.local
        self.tables = []            # (label, length equate)
        self.const8 = []            # equates with 8-bit values
        self.const16 = []
        self.offsets = []           # index displacements 0..60
        self.ramvars = []
        self.ports = []
        self.late = []              # equates used before their definition

    # -- tokens: pairs (quom, gas) --------------------------------------

    def kw(self, text):
        """A mnemonic, register or directive: case follows the routine's style."""
        return (text.upper() if self.upper else text, text)

    def num(self, v, bits=8):
        r = self.r.random()
        if r < 0.5:
            return (str(v), str(v))
        g = f"0x{v:x}"
        if r < 0.7:
            q = f"{v:X}h"
            if not q[0].isdigit():
                q = "0" + q
        elif r < 0.85:
            q = f"0x{v:X}"
        elif r < 0.95 or bits > 8:
            q = f"${v:X}"
        else:
            q = f"%{v:b}"
        return (q, g)

    def cat(self, *parts):
        """Joins tokens and plain strings (the same in both dialects)."""
        q = "".join(p if isinstance(p, str) else p[0] for p in parts)
        g = "".join(p if isinstance(p, str) else p[1] for p in parts)
        return (q, g)

    def sym(self, name):
        return (name, name)

    def local_ref(self, scope, name, current):
        gas = f".L{scope}_{name.replace('$', 'd')}"
        if scope == current:
            return ("." + name if not name.endswith("$") else name, gas)
        return (f"{scope}.{name}", gas)

    def local_def(self, scope, name):
        q = "." + name if not name.endswith("$") else name
        return (q + ":", f".L{scope}_{name.replace('$', 'd')}:")

    # -- lines ----------------------------------------------------------

    def comment_text(self):
        n = self.r.randint(1, 5)
        return " ".join(self.r.choice(WORDS) for _ in range(n))

    def stmt(self, mnemonic, operands=(), label=None, comment=None):
        """One statement line; mnemonic is a token, operands tokens."""
        ops = self.cat(*sum(([o, ","] for o in operands), [])[:-1]) if operands else ("", "")
        if self.tabs:
            q = f"{label[0] if label else ''}\t{mnemonic[0]}"
            if operands:
                q += "\t" + ops[0]
        else:
            lab = label[0] if label else ""
            q = f"{lab:<8}{'' if len(lab) < 8 else ' '}{mnemonic[0]}"
            if operands:
                q = f"{q:<16}{'' if len(q) < 16 else ' '}{ops[0]}"
        g = f"{label[1] if label else ''} {mnemonic[1]}"
        if operands:
            g += " " + ops[1]
        if comment:
            q += ("\t; " if self.tabs else "  ; ") + comment
            g += " ; " + comment
        return (q, g)

    def insn(self, mn, *ops, label=None, comment=None):
        return self.stmt(self.kw(mn), ops, label, comment)

    def directive(self, quom_names, gas_name, operands, label=None):
        q = self.r.choice(quom_names)
        return self.stmt((q.upper() if self.upper else q, gas_name), operands, label)

    # -- operands ---------------------------------------------------------

    def idx(self):
        reg = self.r.choice(("ix", "iy"))
        if self.offsets and self.r.random() < 0.4:
            o = self.r.choice(self.offsets)
            if self.r.random() < 0.3:
                return self.cat("(", self.kw(reg), "+", self.sym(o[0]), "+1)")
            return self.cat("(", self.kw(reg), "+", self.sym(o[0]), ")")
        d = self.r.randint(-20, 60)
        sign = "+" if d >= 0 else "-"
        return self.cat("(", self.kw(reg), sign, str(abs(d)), ")")

    def imm8(self):
        r = self.r.random()
        if r < 0.25 and self.const8:
            c = self.r.choice(self.const8)
            if self.r.random() < 0.3 and c[1] < 200:
                return self.cat(self.sym(c[0]), "+", self.num(self.r.randint(1, 50)))
            return self.sym(c[0])
        if r < 0.32 and self.late:
            return self.sym(self.r.choice(self.late)[0])
        if r < 0.38:
            c = f"'{self.r.choice('ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789')}'"
            return (c, c)
        return self.num(self.r.randint(0, 255))

    def imm16(self):
        r = self.r.random()
        if r < 0.3 and self.tables:
            t = self.r.choice(self.tables)
            if self.r.random() < 0.3:
                return self.cat(self.sym(t[0]), "+", str(self.r.randint(1, 8)))
            return self.sym(t[0])
        if r < 0.45 and self.const16:
            c = self.r.choice(self.const16)
            if self.r.random() < 0.3:
                return self.cat(self.sym(c[0]), "+", self.num(self.r.randint(1, 16)), "*2")
            return self.sym(c[0])
        if r < 0.6:
            return self.target_label()
        return self.num(self.r.randint(0, 65535), 16)

    def mem(self):
        if self.ramvars and self.r.random() < 0.8:
            v = self.r.choice(self.ramvars)
            if self.r.random() < 0.25:
                return self.cat("(", self.sym(v[0]), "+", str(self.r.randint(1, 3)), ")")
            return self.cat("(", self.sym(v[0]), ")")
        return self.cat("(", self.num(self.r.randint(0xC000, 0xFFF0), 16), ")")

    def port(self):
        if self.ports and self.r.random() < 0.7:
            return self.cat("(", self.sym(self.r.choice(self.ports)[0]), ")")
        return self.cat("(", self.num(self.r.randint(0, 255)), ")")

    def new_routine_name(self):
        self.counter += 1
        return f"{self.r.choice(VERBS)}_{self.r.choice(NOUNS)}_{self.counter}"

    def target_label(self):
        """A routine: defined earlier, or one that will be defined later."""
        r = self.r.random()
        if r < 0.35 or not self.routines:
            if len(self.future) < 40:
                self.future.append(self.new_routine_name())
            return self.sym(self.r.choice(self.future))
        if r < 0.45 and self.scoped:
            s = self.r.choice(self.scoped[-200:])
            return self.local_ref(s[0], s[1], None)
        return self.sym(self.r.choice(self.routines[-300:]))

    # -- instructions -------------------------------------------------------

    def simple_insn(self):
        """A random instruction without control transfer: (line parts, size)."""
        r = self.r
        k = r.random()
        R = lambda: self.kw(r.choice(R8))
        if k < 0.10:
            a, b = r.choice(R8), r.choice(R8)
            return ("ld", self.kw(a), self.kw(b)), 1
        if k < 0.17:
            return ("ld", R(), self.imm8()), 2
        if k < 0.21:
            if r.random() < 0.5:
                return ("ld", R(), self.kw("(hl)")), 1
            return ("ld", self.kw("(hl)"), R()), 1
        if k < 0.29:
            x = r.random()
            if x < 0.45:
                return ("ld", R(), self.idx()), 3
            if x < 0.85:
                return ("ld", self.idx(), R()), 3
            return ("ld", self.idx(), self.imm8()), 4
        if k < 0.34:
            if r.random() < 0.5:
                return ("ld", self.kw("a"), self.mem()), 3
            return ("ld", self.mem(), self.kw("a")), 3
        if k < 0.41:
            rr = r.choice(R16 + ("ix", "iy"))
            return ("ld", self.kw(rr), self.imm16()), (4 if rr in ("ix", "iy") else 3)
        if k < 0.45:
            rr = r.choice(R16 + ("ix",))
            size = 3 if rr == "hl" else 4
            if r.random() < 0.5:
                return ("ld", self.kw(rr), self.mem()), size
            return ("ld", self.mem(), self.kw(rr)), size
        if k < 0.47:
            p = r.choice(("(bc)", "(de)"))
            return (("ld", self.kw("a"), self.kw(p)) if r.random() < 0.5
                    else ("ld", self.kw(p), self.kw("a"))), 1
        if k < 0.56:
            m = r.choice(PUSH16 + ("ix", "iy"))
            return (r.choice(("push", "pop")), self.kw(m)), (2 if m in ("ix", "iy") else 1)
        if k < 0.68:
            op = r.choice(ALU)
            x = r.random()
            acc = (self.kw("a"),) if op in ("add", "adc", "sbc") else ()
            if x < 0.45:
                return (op,) + acc + (R(),), 1
            if x < 0.75:
                return (op,) + acc + (self.imm8(),), 2
            if x < 0.85:
                return (op,) + acc + (self.kw("(hl)"),), 1
            return (op,) + acc + (self.idx(),), 3
        if k < 0.76:
            op = r.choice(("inc", "dec"))
            x = r.random()
            if x < 0.4:
                return (op, R()), 1
            if x < 0.75:
                return (op, self.kw(r.choice(R16))), 1
            if x < 0.85:
                return (op, self.kw(r.choice(("ix", "iy")))), 2
            if x < 0.92:
                return (op, self.kw("(hl)")), 1
            return (op, self.idx()), 3
        if k < 0.80:
            x = r.random()
            if x < 0.5:
                return ("add", self.kw("hl"), self.kw(r.choice(R16))), 1
            if x < 0.8:
                return (r.choice(("adc", "sbc")), self.kw("hl"), self.kw(r.choice(R16))), 2
            return ("add", self.kw("ix"), self.kw(r.choice(("bc", "de", "ix", "sp")))), 2
        if k < 0.84:
            x = r.random()
            if x < 0.6:
                return (r.choice(IMPLIED1),), 1
            return (r.choice(IMPLIED2),), 2
        if k < 0.88:
            op = r.choice(SHIFT)
            x = r.random()
            if x < 0.6:
                return (op, R()), 2
            if x < 0.8:
                return (op, self.kw("(hl)")), 2
            return (op, self.idx()), 4
        if k < 0.93:
            op = r.choice(("bit", "set", "res"))
            b = str(r.randint(0, 7))
            x = r.random()
            if x < 0.55:
                return (op, b, R()), 2
            if x < 0.7:
                return (op, b, self.kw("(hl)")), 2
            return (op, b, self.idx()), 4
        if k < 0.97:
            x = r.random()
            if x < 0.35:
                return ("in", self.kw("a"), self.port()), 2
            if x < 0.7:
                return ("out", self.port(), self.kw("a")), 2
            if x < 0.85:
                return ("in", R(), self.kw("(c)")), 2
            return ("out", self.kw("(c)"), R()), 2
        x = r.random()
        if x < 0.3:
            return ("ex", self.kw("de"), self.kw("hl")), 1
        if x < 0.5:
            return ("ex", self.kw("af"), self.kw("af'")), 1
        if x < 0.65:
            return ("ex", self.kw("(sp)"), self.kw("hl")), 1
        if x < 0.75:
            return ("ld", self.kw("sp"), self.kw("hl")), 1
        if x < 0.85:
            return ("im", "1"), 2
        return ("rst", self.num(r.choice((0, 8, 16, 24, 32, 40, 48, 56)))), 1

    def emit(self, parts, label=None, comment=None):
        mn = parts[0]
        ops = [p if isinstance(p, tuple) else (p, p) for p in parts[1:]]
        return self.insn(mn, *ops, label=label, comment=comment)

    # -- chunks -------------------------------------------------------------

    def maybe_comment(self, p=0.3):
        return self.comment_text() if self.r.random() < p else None

    def routine(self, name):
        """A routine: (lines, size)."""
        r = self.r
        self.upper = r.random() < 0.08
        self.tabs = r.random() < 0.6
        dollar = r.random() < 0.1
        out = []
        if r.random() < 0.8:
            out.append(("", ""))
        for _ in range(r.randint(2, 6)):
            t = "; " + self.comment_text()
            out.append((t, t))
        pos = 0
        defined = []            # (local, pos)
        pending = []            # (local, end of the jr that needs it)
        nloc = 0

        def new_local():
            nonlocal nloc
            nloc += 1
            return f"{nloc}$" if dollar else f"{r.choice(LOCALS)}{nloc}"

        label = self.cat(name, ":") if r.random() < 0.85 or self.tabs else (name, name + ":")
        first = True
        if self.family == "macro":
            # shares of macro calls, rept blocks, jr/djnz and call/jp
            p_macro, p_rept, p_jr, p_call = 0.38, 0.44, 0.50, 0.55
        else:
            p_macro, p_rept, p_jr, p_call = 0.0, 0.0, 0.08, 0.15
        for _ in range(r.randint(6, 45)):
            if not first:
                x = r.random()
                if x < 0.12:
                    t = "; " + self.comment_text()
                    out.append(("\t" + t if r.random() < 0.5 else t, t))
                elif x < 0.15:
                    out.append(("", ""))
            kind = r.random()
            macro_call = kind < p_macro
            rept_block = p_macro <= kind < p_rept
            body = []
            if macro_call:
                body, size = self.macro_call()
            elif rept_block:
                body, size = self.rept_block()
            # anything that makes a pending forward target too far places it now
            est = size if (macro_call or rept_block) else 4
            for p in list(pending):
                if pos + est - p[1] > 100:
                    out.append(self.local_def(name, p[0]))
                    defined.append((p[0], pos))
                    pending.remove(p)
            lab = label if first else None
            first = False
            if macro_call or rept_block:
                if lab:
                    out.append(lab)
                out.extend(body)
                pos += size
                continue
            if not lab and r.random() < 0.08:
                loc = new_local()
                lab = self.local_def(name, loc)
                defined.append((loc, pos))
                if not dollar and r.random() < 0.5:
                    self.scoped.append((name, loc))
            comment = self.maybe_comment(0.25)
            if kind < p_jr:
                back = [d for d in defined if pos + 2 - d[1] <= 100]
                op = r.choice(("djnz", "jr", "jr", "jr"))
                cond = () if op == "djnz" or r.random() < 0.3 else (self.kw(r.choice(JRCOND)),)
                if back and r.random() < 0.5:
                    t = r.choice(back)[0]
                elif r.random() < 0.05:
                    out.append(self.emit((op,) + cond + (("$", "."),), lab, comment))
                    pos += 2
                    continue
                else:
                    t = new_local()
                    pending.append((t, pos + 2))
                out.append(self.emit((op,) + cond + (self.local_ref(name, t, name),), lab, comment))
                pos += 2
            elif kind < p_call:
                op = r.choice(("call", "call", "jp"))
                cond = (self.kw(r.choice(COND)),) if r.random() < 0.35 else ()
                out.append(self.emit((op,) + cond + (self.target_label(),), lab, comment))
                pos += 3
            else:
                parts, size = self.simple_insn()
                if lab and parts[0] == "set":
                    # "label set" would be a redefinable equate
                    out.append(lab)
                    lab = None
                out.append(self.emit(parts, lab, comment))
                pos += size
        for p in pending:
            out.append(self.local_def(name, p[0]))
        x = r.random()
        if x < 0.8:
            out.append(self.insn("ret"))
            pos += 1
        elif x < 0.9:
            out.append(self.insn("jp", self.target_label()))
            pos += 3
        else:
            out.append(self.insn("jp", self.kw("(hl)")))
            pos += 1
        return out, pos

    def string_text(self):
        s = " ".join(self.r.choice(WORDS) for _ in range(self.r.randint(1, 6)))
        if self.r.random() < 0.3:
            s += self.r.choice("!?.:,")
        return s

    def data_block(self):
        """A table: a label, data lines, an end label and a length equate."""
        r = self.r
        self.upper = r.random() < 0.08
        self.tabs = r.random() < 0.6
        self.counter += 1
        name = f"tbl_{r.choice(NOUNS)}_{self.counter}"
        out = [("", ""), (f"{name}:", f"{name}:")]
        size = 0
        for _ in range(r.randint(1, 8)):
            x = r.random()
            if x < 0.35:
                items = [self.cat('"', self.string_text(), '"')]
                size += len(items[0][0]) - 2
                for _ in range(r.randint(0, 2)):
                    items.append(self.num(r.choice((0, 10, 13, 255))))
                    size += 1
                out.append(self.directive(("db", "db", "defb", "byte"), ".db", items))
            elif x < 0.6:
                items = [self.imm8() if r.random() < 0.2 else self.num(r.randint(0, 255))
                         for _ in range(r.randint(2, 16))]
                size += len(items)
                out.append(self.directive(("db", "defb"), ".db", items))
            elif x < 0.85:
                items = [self.target_label() if r.random() < 0.7 else self.num(r.randint(0, 65535), 16)
                         for _ in range(r.randint(1, 8))]
                size += 2 * len(items)
                out.append(self.directive(("dw", "dw", "defw", "word"), ".dw", items))
            else:
                n = r.randint(1, 16)
                size += n
                if r.random() < 0.5:
                    out.append(self.directive(("ds", "defs"), ".ds", [self.num(n)]))
                else:
                    out.append(self.directive(("ds", "defs"), ".ds",
                                              [self.num(n), self.num(r.randint(0, 255))]))
        length = f"{name.upper()}_LEN"
        x = r.random()
        if x < 0.5:
            out.append((f"{length}\tequ\t$-{name}", f"{length} = .-{name}"))
        else:
            out.append((f"{name}_end:", f"{name}_end:"))
            out.append((f"{length}\t= {name}_end-{name}", f".equ {length}, {name}_end-{name}"))
        self.tables.append((name, length))
        return out, size

    def equates(self, n, late=False):
        r = self.r
        out = []
        for _ in range(n):
            self.counter += 1
            kind = r.random()
            noun = r.choice(NOUNS).upper()
            if kind < 0.35:
                name, v, pool, bits = f"{noun}_{self.counter}", r.randint(0, 200), self.const8, 8
            elif kind < 0.55:
                name, v, pool, bits = f"{noun}_W{self.counter}", r.randint(0, 0x7FFF), self.const16, 16
            elif kind < 0.7:
                name, v, pool, bits = f"OFS_{noun}_{self.counter}", r.randint(0, 60), self.offsets, 8
            elif kind < 0.9:
                name, v, pool, bits = f"VAR_{noun}_{self.counter}", r.randint(0xC000, 0xFF00), self.ramvars, 16
            else:
                name, v, pool, bits = f"PORT_{noun}_{self.counter}", r.randint(0, 255), self.ports, 8
            if late:
                pool = self.late
                v = r.randint(0, 255)
                bits = 8
            val = self.num(v, bits)
            if not late and pool and r.random() < 0.2 and pool is self.const16:
                base = r.choice(pool)
                if base[1] + v // 4 < 0xFFFF:
                    val = self.cat(self.sym(base[0]), "+", self.num(v // 4, 16))
                    v = base[1] + v // 4
            style = r.random()
            if style < 0.6:
                q = f"{name}\tequ\t{val[0]}"
            elif style < 0.85:
                q = f"{name} = {val[0]}"
            else:
                q = f"{name}:\tEQU {val[0]}"
            out.append((q, f".equ {name}, {val[1]}" if style < 0.5 else f"{name} = {val[1]}"))
            pool.append((name, v))
        return out

    # -- macro family ---------------------------------------------------------

    MACROS = [
        # name, params (name, kind), body lines, size(args)
        ("out_port", [("port", "port"), ("val", "imm8")],
         ["ld a,{2}", "out ({1}),a"], lambda a: 4),
        ("fill_mem", [("dst", "addr"), ("cnt", "imm8"), ("val", "imm8")],
         ["ld hl,{1}", "ld b,{2}", "ld a,{3}", "{U:f} ld (hl),a", "inc hl", "djnz {U:f}"],
         lambda a: 11),
        ("copy_mem", [("src", "addr"), ("dst", "addr"), ("len", "imm16")],
         ["ld hl,{1}", "ld de,{2}", "ld bc,{3}", "ldir"], lambda a: 11),
        ("delay", [("cnt", "imm8")], ["ld b,{1}", "{U:d} djnz {U:d}"], lambda a: 4),
        ("set_field", [("ofs", "disp"), ("val", "imm8")], ["ld (ix+{1}),{2}"], lambda a: 4),
        ("inc_field", [("ofs", "disp")],
         ["inc (ix+{1})", "jr nz,{U:s}", "inc (ix+{1}+1)", "{U:s}"], lambda a: 8),
        ("add_bcd", [("reg", "r8")], ["add a,{1}", "daa"], lambda a: 2),
        ("ldi_n", [("count", "count")], ["rept {1}", "ldi", "endr"], lambda a: 2 * int(a[0][1])),
        ("shl_a", [("count", "count")], ["rept {1}", "add a,a", "endr"], lambda a: int(a[0][1])),
        ("cp_jump", [("val", "imm8"), ("dest", "addr")], ["cp {1}", "jp z,{2}"], lambda a: 5),
        ("save_call", [("dest", "addr")],
         ["push hl", "push de", "call {1}", "pop de", "pop hl"], lambda a: 7),
        ("store16", [("val", "imm16"), ("var", "var")], ["ld hl,{1}", "ld ({2}),hl"], lambda a: 6),
        ("test_flag", [("bit", "bit"), ("ofs", "disp"), ("dest", "addr")],
         ["bit {1},(iy+{2})", "jr z,{U:t}", "call {3}", "{U:t}"], lambda a: 9),
        ("clear_n", [("count", "count")],
         ["xor a", "rept {1}", "ld (hl),a", "inc hl", "endr"], lambda a: 1 + 2 * int(a[0][1])),
        ("out_pair", [("port", "port"), ("v1", "imm8"), ("v2", "imm8")],
         ["out_port {1},{2}", "out_port {1},{3}"], lambda a: 8),
        ("table_fill", [("count", "count"), ("val", "imm8")],
         ["rept {1}", "rept 2", "ld (hl),{2}", "inc hl", "endr", "endr"],
         lambda a: 6 * int(a[0][1])),
        ("wait_port", [("port", "port")],
         ["{U:w} in a,({1})", "and 128", "jr z,{U:w}"], lambda a: 6),
        ("sum_table", [("tbl", "addr"), ("n", "imm8")],
         ["ld hl,{1}", "ld b,{2}", "xor a", "{U:a} add a,(hl)", "inc hl", "djnz {U:a}"],
         lambda a: 10),
        ("swap_regs", [("r1", "r8"), ("r2", "r8")],
         ["ld a,{1}", "ld {1},{2}", "ld {2},a"], lambda a: 3),
        ("select_bank", [("bank", "imm8")],
         ["ld a,{1}", "ld (VAR_BANK),a", "out (PORT_BANK),a"], lambda a: 7),
    ]

    def render_body_line(self, text, params, positional):
        """Turns a body template into (quom, gas) text."""
        label = None
        if text.startswith("{U:"):
            end = text.index("}")
            tag = text[3:end]
            label = (f".{tag}\\@:", f".L{tag}\\@:")
            text = text[end + 1:].strip()
        q, g = text, text
        for i, (pname, _) in enumerate(params, 1):
            q = q.replace("{%d}" % i, f"\\{i}" if positional else f"\\{pname}")
            g = g.replace("{%d}" % i, f"\\{pname}")
        for tag in "fdstwa":
            q = q.replace("{U:%s}" % tag, f".{tag}\\@")
            g = g.replace("{U:%s}" % tag, f".L{tag}\\@")
        if q.startswith("rept "):
            return ("\t" + q, " ." + g)
        if q in ("endr",):
            return ("\tendr", " .endr")
        if not text:
            return label
        mn, _, ops = q.partition(" ")
        gmn, _, gops = g.partition(" ")
        qline = f"{label[0] if label else ''}\t{mn}" + (f"\t{ops}" if ops else "")
        gline = f"{label[1] if label else ''} {gmn}" + (f" {gops}" if gops else "")
        return (qline, gline)

    def macro_definitions(self):
        r = self.r
        out = [("; macros", "; macros")]
        for name, params, body, _ in self.MACROS:
            positional = r.random() < 0.5
            pl = ", ".join(p for p, _ in params)
            form = r.random()
            if form < 0.4:
                q = f"{name}\tmacro\t{pl}"
            elif form < 0.7:
                q = f"\tmacro\t{name}, {pl}"
            else:
                q = f"{name}:\tMACRO {pl}"
            out.append(("", ""))
            t = "; " + self.comment_text()
            out.append((t, t))
            out.append((q, f" .macro {name} {pl}"))
            for line in body:
                out.append(self.render_body_line(line, params, positional))
            out.append(("\t" + r.choice(("endm", "endm", "endmacro", "ENDM")), " .endm"))
        return out

    def macro_arg(self, kind):
        r = self.r
        if kind == "imm8":
            tok = self.imm8()
            return tok if "'" not in tok[0] else self.num(r.randint(1, 255))
        if kind == "imm16":
            return self.num(r.randint(1, 4096), 16) if r.random() < 0.6 else self.sym(
                r.choice(self.const16)[0])
        if kind == "addr":
            t = self.target_label()
            return t
        if kind == "port":
            return self.sym(r.choice(self.ports)[0]) if r.random() < 0.7 else self.num(r.randint(0, 255))
        if kind == "disp":
            return self.sym(r.choice(self.offsets)[0]) if r.random() < 0.5 else str(r.randint(0, 60))
        if kind == "r8":
            return self.kw(r.choice(R8))
        if kind == "bit":
            return str(r.randint(0, 7))
        if kind == "count":
            return str(r.randint(2, 8))
        if kind == "var":
            return self.sym(r.choice(self.ramvars)[0])
        raise ValueError(kind)

    def macro_call(self):
        m = self.r.choice(self.MACROS)
        name, params, _, size = m
        args = [self.macro_arg(k) for _, k in params]
        args = [a if isinstance(a, tuple) else (a, a) for a in args]
        ops = self.cat(*sum(([a, ", " if self.r.random() < 0.5 else ","] for a in args), [])[:-1])
        comment = self.maybe_comment(0.15)
        q = f"\t{name}\t{ops[0]}" if self.tabs else f"        {name:<8} {ops[0]}"
        g = f" {name} {ops[1]}"
        if comment:
            q += "\t; " + comment
            g += " ; " + comment
        return [(q, g)], size(args)

    def rept_block(self):
        r = self.r
        out = []

        def simple_list(n):
            lines, size = [], 0
            for _ in range(n):
                while True:
                    parts, s = self.simple_insn()
                    # Small instructions only, and none with a quote (af' or
                    # a character constant): GNU as takes a quote in a .rept
                    # body for the start of a string that runs on into the
                    # following lines.
                    if s <= 3 and not any("'" in (p if isinstance(p, str) else p[0])
                                          for p in parts):
                        break
                lines.append(self.emit(parts))
                size += s
            return lines, size

        outer = r.randint(2, 5)
        inner = r.randint(2, 8)
        pre, ps = simple_list(r.randint(0, 2))
        mid, ms = simple_list(r.randint(1, 2))
        post, qs = simple_list(r.randint(0, 2))
        out.append(self.directive(("rept", "repeat"), ".rept", [str(outer)]))
        out.extend(pre)
        out.append(self.directive(("rept",), ".rept", [str(inner)]))
        out.extend(mid)
        out.append(self.directive(("endr",), ".endr", []))
        out.extend(post)
        out.append(self.directive(("endr", "endrep"), ".endr", []))
        return out, outer * (ps + qs + inner * ms)

    # -- the whole program -----------------------------------------------------

    def build(self):
        r = self.r
        head = [f"; generated program: family {self.family}, about {self.target} lines",
                "; a banked Z80 program: routines, tables and equates"]
        for t in head:
            self.header.append(("; " + t[2:], "; " + t[2:]))
        self.header.extend(self.equates(60))
        self.header.append(("VAR_BANK\tequ\t0FFFEh", ".equ VAR_BANK, 0xfffe"))
        self.header.append(("PORT_BANK\tequ\t0FEh", ".equ PORT_BANK, 0xfe"))
        for _ in range(12):
            self.late.append((f"LATE_{r.choice(NOUNS).upper()}_{len(self.late)}", 0))
        if self.family == "macro":
            self.header.extend(self.macro_definitions())
        used = len(self.header) + 4 * MIN_BANKS + 40
        while used < self.target:
            x = r.random()
            if x < 0.1:
                lines, size = self.data_block()
            elif x < 0.13:
                lines, size = self.equates(r.randint(1, 6)), 0
            else:
                if self.future and r.random() < 0.5:
                    name = self.future.pop(0)
                else:
                    name = self.new_routine_name()
                lines, size = self.routine(name)
                self.routines.append(name)
            self.chunks.append((lines, size))
            used += len([l for l in lines if l[0] is not None])
        # routines referenced but not written yet
        self.upper, self.tabs = False, True
        for name in self.future:
            self.chunks.append(([(f"{name}:", f"{name}:"), self.insn("ret")], 1))
        self.routines.extend(self.future)
        self.future = []
        # late equates: used above, defined here
        self.trailer.append(("; constants used before their definition",
                             "; constants used before their definition"))
        for name, _ in self.late:
            v = r.randint(0, 255)
            self.trailer.append((f"{name}\tequ\t{v}", f".equ {name}, {v}"))

    def banks(self):
        """Cuts the chunks into banks: lists of chunk indices."""
        total = sum(c[1] for c in self.chunks)
        per_bank = total / MIN_BANKS
        banks, cur, done, size = [], [], 0, 0
        for i, (_, s) in enumerate(self.chunks):
            if cur and (size + s > BANK_LIMIT or
                        (done >= per_bank * (len(banks) + 1) and len(banks) < MIN_BANKS - 1)):
                banks.append(cur)
                cur, size = [], 0
            if s > BANK_LIMIT:
                sys.exit(f"chunk of {s} bytes does not fit a bank")
            cur.append(i)
            done += s
            size += s
        banks.append(cur)
        return banks

    def write(self, out_dir, name):
        banks = self.banks()
        q_lines, g_lines = [], []

        def put(pair):
            if pair[0] is not None:
                q_lines.append(pair[0])
            if pair[1] is not None:
                g_lines.append(pair[1])

        for p in self.header:
            put(p)
        put(("", ""))
        put(("\torg\t0", None))
        total = 0
        for b, idxs in enumerate(banks):
            put((f"; ---- bank {b}", f"; ---- bank {b}"))
            put((f"\tphase\t{BANK_BASE:X}h", f" .section .bk{b},\"x\""))
            for i in idxs:
                for p in self.chunks[i][0]:
                    put(p)
                total += self.chunks[i][1]
            put(("\tdephase", None))
        for p in self.trailer:
            put(p)
        with open(os.path.join(out_dir, name + ".asm"), "w") as f:
            f.write("\n".join(q_lines) + "\n")
        with open(os.path.join(out_dir, name + ".s"), "w") as f:
            f.write("\n".join(g_lines) + "\n")
        with open(os.path.join(out_dir, name + ".ld"), "w") as f:
            # The banks overlap (link with --no-check-sections); the image is
            # the sections' contents in bank order, as ld cannot place load
            # addresses beyond 64K for this target.
            f.write(f"/* {len(banks)} banks, each an output section that runs at 0x{BANK_BASE:x} */\n")
            f.write("SECTIONS\n{\n")
            for b in range(len(banks)):
                f.write(f"  .bk{b} 0x{BANK_BASE:x} : {{ *(.bk{b}) }}\n")
            f.write("}\n")
        return len(q_lines), len(banks), total


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--family", choices=("plain", "macro"), required=True)
    ap.add_argument("--lines", type=int, required=True, help="lines of the quom source")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--out-dir", default=".")
    ap.add_argument("--name", help="file name without extension (default FAMILY-LINES)")
    a = ap.parse_args()
    p = Program(a.family, a.lines, a.seed)
    p.build()
    name = a.name or f"{a.family}-{a.lines}"
    os.makedirs(a.out_dir, exist_ok=True)
    lines, banks, size = p.write(a.out_dir, name)
    print(f"{name}: {lines} lines, {banks} banks, {size} bytes", file=sys.stderr)


if __name__ == "__main__":
    main()
