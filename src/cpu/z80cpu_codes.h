// The codes that the mnemonic table, the operand parser and the encoder
// share: processor masks, the operand type word (class and flags), register
// codes, encoding classes, prefix flags and the per-processor columns.
// z80cpu_table.cpp shows how each is written in the table.
#pragma once

#include <cstdint>

namespace quom {

// ---- processors: one bit each in an entry's cpu mask and in cpu_type
enum : uint8_t {
    CPU_8080 = 0x01,
    CPU_Z80 = 0x02,
    CPU_R2000 = 0x04,
    CPU_R3000 = 0x08,
    CPU_R4000 = 0x10,
    CPU_Z180 = 0x20,
    CPU_Z180_EXTRA = 0x40,  // set beside CPU_Z180 on most entries; never selected
    CPU_GBZ80 = 0x80,
    CPU_ALL = 0xff,
    CPU_RABBIT = 0x1c,
    CPU_RABBIT_OR_GB = 0x9c,
    CPU_RABBIT_OR_Z180 = 0x3c,
    CPU_NO_INDEX = 0x81,
};

// ---- operand type word
// A table entry states for each operand the word it wants; the parser
// yields the word of what was written, and the matcher decides whether the
// two fit (z80cpu.cpp). Bits 0-5 are the class, the bits above are flags.
inline constexpr uint32_t OPND_CLASS = 0x3f;

// Classes.
inline constexpr uint32_t OPND_N = 1;           // 8-bit immediate
inline constexpr uint32_t OPND_NN = 2;          // 16-bit immediate or address
inline constexpr uint32_t OPND_R = 4;           // 8-bit register, (hl), (ix+d), (iy+d)
inline constexpr uint32_t OPND_AF = 5;
inline constexpr uint32_t OPND_SP = 6;
inline constexpr uint32_t OPND_HL = 7;          // also ix, iy (with OPND_INDEX)
inline constexpr uint32_t OPND_DE = 8;
inline constexpr uint32_t OPND_BC = 9;
inline constexpr uint32_t OPND_JK = 10;
inline constexpr uint32_t OPND_BCDE = 11;
inline constexpr uint32_t OPND_JKHL = 12;
inline constexpr uint32_t OPND_A = 13;
inline constexpr uint32_t OPND_REFRESH = 14;    // r, eir
inline constexpr uint32_t OPND_INTERRUPT = 15;  // i, iir
inline constexpr uint32_t OPND_F = 16;
inline constexpr uint32_t OPND_PORT_C = 17;     // (c)
inline constexpr uint32_t OPND_CC = 18;         // nz z nc c po pe p m lz lo
inline constexpr uint32_t OPND_CC4 = 19;        // the Rabbit 4000's gt gtu lt v
inline constexpr uint32_t OPND_MEM = 20;        // (nn)
inline constexpr uint32_t OPND_K = 21;          // bit number, interrupt mode, restart, shift count
inline constexpr uint32_t OPND_PORT = 22;       // (n)
inline constexpr uint32_t OPND_IP = 23;
inline constexpr uint32_t OPND_XPC = 24;
inline constexpr uint32_t OPND_N24 = 25;        // 24-bit immediate
inline constexpr uint32_t OPND_N32 = 32;        // 32-bit immediate
inline constexpr uint32_t OPND_MEM24 = 33;      // (n24)
inline constexpr uint32_t OPND_IX = 35;         // ix alone: its identity is part of the opcode
inline constexpr uint32_t OPND_IY = 36;
inline constexpr uint32_t OPND_POINTER = 37;    // pw px py pz
inline constexpr uint32_t OPND_SU = 38;
inline constexpr uint32_t OPND_HTR = 39;
inline constexpr uint32_t OPND_LXPC = 40;
inline constexpr uint32_t OPND_HIGH_PAGE = 41;  // the Game Boy's ldh (n): 0-255 or $FF00-$FFFF
inline constexpr uint32_t OPND_HL_INC = 42;     // the Game Boy's (hl+), also (hli)
inline constexpr uint32_t OPND_HL_DEC = 43;     // the Game Boy's (hl-), also (hld)
inline constexpr uint32_t OPND_ANY = 62;        // any operand: data directives and structures

// Flags. In a wanted word they state what the slot requires or accepts; in
// a written word what was written.
inline constexpr uint32_t OPND_PAREN = 0x40;     // in parentheses
inline constexpr uint32_t OPND_INDEX = 0x80;     // index registers accepted / an index register
inline constexpr uint32_t OPND_ALT = 0x100;      // alternate register required / an alternate register
inline constexpr uint32_t OPND_DISP = 0x200;     // displacement after "+" or "-" (0 when none written)
inline constexpr uint32_t OPND_GROUP_SS = 0x400;  // any of bc de hl sp ix iy
inline constexpr uint32_t OPND_GROUP_QQ = 0x800;  // any of bc de hl af ix iy
inline constexpr uint32_t OPND_GROUP_RR = 0x1000;  // any of bc de hl
inline constexpr uint32_t OPND_GROUPS = OPND_GROUP_SS | OPND_GROUP_QQ | OPND_GROUP_RR;
inline constexpr uint32_t OPND_ALT_OK = 0x2000;   // on a Rabbit an alternate register too (written with altd)
inline constexpr uint32_t OPND_ALT_HL_OK = 0x4000;  // with OPND_ALT_OK: the alternate (hl) slot too
// The register that must follow "+": (px+hl), (ix+a), p+de.
inline constexpr uint32_t OPND_PLUS_A = 0x8000;
inline constexpr uint32_t OPND_PLUS_HL = 0x10000;
inline constexpr uint32_t OPND_PLUS_BC = 0x20000;
inline constexpr uint32_t OPND_PLUS_DE = 0x40000;
inline constexpr uint32_t OPND_PLUS_IX = 0x80000;
inline constexpr uint32_t OPND_PLUS_IY = 0x100000;
inline constexpr uint32_t OPND_PLUS_ANY = 0x1f8000;

// ---- register codes (operand::reg)
// Bits 0-4 the register's number in its class: b c d e h l (hl) a are
// 0 to 7, the pairs bc de hl sp af are 0 to 4 (ix and iy count as hl), the
// pointers pw to pz 0x10 to 0x13. Above them which index register the code
// belongs to, whether it is an alternate, and whether the matcher made it
// the memory slot of an index register.
enum : int {
    REG_NUMBER = 0x1f,
    REG_IX = 0x20,
    REG_IY = 0x40,
    REG_ALTERNATE = 0x80,
    REG_INDEXED = 0x100,  // (ix+d), (iy+d) in an 8-bit slot
};
enum : int {
    REG_C = 1,
    REG_PAIR_HL = 2,   // hl, ix, iy as a pair
    REG_CODE_SP = 3,
    REG_PAIR_AF = 4,
    REG_HL_SLOT = 6,   // (hl), (ix+d), (iy+d) in an 8-bit slot
    REG_A = 7,
    REG_CODE_IX = REG_IX | REG_PAIR_HL,
    REG_CODE_IY = REG_IY | REG_PAIR_HL,
};

// ---- encoding classes: how the operands are folded into the opcode
enum : int {
    ENC_CLASS_PLAIN = 0,           // nothing folded
    ENC_CLASS_REG_LOW = 1,         // 8-bit register in bits 0-2 (add, rl, ...)
    ENC_CLASS_REG_MID = 2,         // 8-bit register in bits 3-5 (inc, ld r,n, in r,(c))
    ENC_CLASS_LD_R_R = 3,          // ld r,r': destination bits 3-5, source bits 0-2
    ENC_CLASS_PAIR = 4,            // register pair in bits 4-5
    ENC_CLASS_CONDITION = 5,       // condition in bits 3-5 (jp, call, ret)
    ENC_CLASS_RELATIVE = 6,        // as 5, and the immediate is relative (jr, djnz)
    ENC_CLASS_BIT = 7,             // bit number in bits 3-5, register in 0-2
    ENC_CLASS_RST = 8,             // the restart address
    ENC_CLASS_IM = 9,              // interrupt mode 0, 1, 2
    ENC_CLASS_LDP = 10,            // the index prefix, or ED, is the opcode's first byte
    ENC_CLASS_IPSET = 11,          // interrupt priority 0 to 3
    ENC_CLASS_POINTER = 12,        // a pointer register in bits 4-5; no index prefix
    ENC_CLASS_INDEX_IN_OPCODE = 13,  // the index prefix is part of the opcode
    ENC_CLASS_TWO_POINTERS = 14,   // base pointer in bits 4-5, the other in bits 6-7
    ENC_CLASS_OUT_C_ZERO = 15,     // out (c),0
    ENC_CLASS_SHIFT_COUNT = 16,    // count 1, 2 or 4, less one, in bits 0-2
    ENC_CLASS_ROTATE_COUNT = 17,   // count 1, 2, 4 or 8, less one, in bits 0-2
    ENC_CLASS_LAST = ENC_CLASS_ROTATE_COUNT,
};

// ---- prefix flags: what the Rabbit prefix words do to a form
enum : int {
    PREFIX_FLAG_IO = 1,                // ioi/ioe act: the form reaches memory other than (hl)
    PREFIX_FLAG_ALTD = 2,              // altd allowed
    PREFIX_FLAG_ALTD_REDUNDANT = 4,    // altd redundant (warning)
    PREFIX_FLAG_ALTD_HL_NO_EFFECT = 8,  // altd has no effect on an (hl) destination (warning)
};

// ---- per-processor columns (Rabbit 2000, 3000, 4000, Game Boy)
enum : int8_t {
    COLUMN_USE = 0,      // the processor runs this form
    COLUMN_NEXT = 1,     // use the next entry of the name that the processor has
    COLUMN_EMULATE = 2,  // the processor lacks it; a call can stand in (-rcmemu)
};

}  // namespace quom
