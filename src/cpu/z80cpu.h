// The cpu module: processor variants, operands, the mnemonic table, the
// encoders and the Rabbit emulation calls.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/atom.h"
#include "core/supp.h"
#include "cpu/z80cpu_codes.h"
#include "expr/expr.h"

namespace quom {

struct symbol;

// The pointer first, so that the four words pack without padding: 24 bytes.
struct operand {
    expr_ptr value;
    int reg = 0;        // register code
    int type = -1;      // operand type word after matching
    int condition = 0;
    int reg2 = -1;      // second register after "+" (px+hl), -1 when none
};

// What a form makes of an operand that fits its wanted word: the type word
// the encoder works with, the register code (an (hl) or (ix+d) slot has its
// own) and whether a displacement 0 stands in for one not written ((ix)).
struct operand_fit {
    uint32_t type = 0;
    int reg = 0;
    bool zero_displacement = false;
    bool by_condition = false;  // read as a condition name
};

// An operand's text without blanks around it, as the operand reader takes
// it: where it stands in its line (in_place), or a NUL-terminated copy.
struct operand_text {
    std::string_view text;
    // Where the expression parser stops after reading the whole text: in
    // place, on the comma, comment or line end after the blanks that follow
    // it; in a copy, at its end.
    const char* parsed_end = nullptr;
    bool in_place = true;
    // Its parentheses as far as the reader must know them: none to look at
    // (none at all, or, known from the one-scan split, balanced ones that
    // do not enclose the whole text), one pair around the whole text and no
    // quote (the commonest: (hl), (ix+5)), or any others, which the reader
    // walks.
    enum parens_kind : uint8_t { NO_PARENS, ENCLOSED, OTHER_PARENS };
    parens_kind parens = NO_PARENS;
};

// An operand of a statement, read once and tried against every form of the
// mnemonic. Its text reads one way for the whole statement, except that a
// condition slot takes a condition name as a condition (c there is no
// register, nz no symbol); that reading needs no parse and is found when
// the operand is prepared. The other reading is made at the first form
// that needs it, so it raises its messages and creates its symbols once.
struct statement_operand {
    operand_text text;
    std::string copy;             // the text, when it is not read in place
    uint32_t condition_type = 0;  // OPND_CC or OPND_CC4 when text names a condition
    int condition = 0;
    bool read = false;      // reading has been made
    bool readable = false;  // ... and is an operand at all
    uint32_t written = 0;   // its type word
    operand reading;
    // The classes (bits 0-63) of the condition reading and of the other
    // once made: a form whose slot takes none of them cannot fit.
    uint64_t classes = 0;
};

// One form of the mnemonic table.
struct mnemonic_entry {
    const char* name;
    uint32_t operand1;
    uint32_t operand2;
    int encoding_class;
    uint32_t opcode;
    uint8_t cpu_mask;
    int prefix_flags;
    int8_t rabbit2000;
    int8_t rabbit3000;
    int8_t rabbit4000;
    int8_t gameboy;
    uint32_t operand3 = 0;  // only lljp cc,lxpc,mn has a third operand
};

// The mnemonic table, derived while compiling from its written form in
// z80cpu_table.cpp. The size is checked against the rows there.
inline constexpr int mnemonic_table_size = 445;
extern const std::array<mnemonic_entry, mnemonic_table_size> mnemonic_table;

extern const char* const cpu_identification;
extern uint8_t cpu_type;
extern const char* cpu_name;
extern bool swap_ixiy;
extern bool emulate_missing;
extern bool pindle_mode;
extern instruction_ext pending_prefixes;
extern int byte_select;  // 0, OP_LOW_BYTE or OP_HIGH_BYTE
extern int bytes_per_address;

// Back to the settings before a run: the Z80, no option.
void reset_cpu_state();
int cpu_init();
int cpu_options(const char* option);
// The processors an option selects, in the order of the option table (the
// Z80 is the default and has none).
struct processor_option {
    const char* option;
    const char* name;
};
std::vector<processor_option> processor_options();
const char* cpu_parse_special(char* text);
operand* cpu_new_operand();
// Whether the operand reader takes the unparenthesised text [text, end),
// which lies in a NUL-terminated line, for a register, alone or with what
// follows it (b+1, hl+de): its first word, as the reader cuts it, names one.
// Otherwise a value slot's reader parses the whole text as an expression.
bool cpu_starts_with_register(const char* text, const char* end);
// 1 when the text (length characters, the first NUL ending it sooner) is an
// operand of the required type word, with op filled; else 0 and op cleared.
// The text lies in a NUL-terminated line: it is read where it stands when
// what follows it allows. Refused: a
// parenthesised 8-bit register other than (hl)/(ix+d)/(iy+d), a
// parenthesised or displaced register pair in a group slot, text after a
// register other than "+register" or a displacement, a register where a
// value is wanted, text after an expression and unbalanced parentheses.
int cpu_parse_operand(const char* text, int length, operand* op, uint32_t required);
// A statement's operand: prepare it, try it against forms (the first try
// that needs the reading makes it), and take the accepted form's operand.
// The text, as for cpu_parse_operand, lies in the statement's line, which
// must stay unchanged until the statement's form is chosen. The facts, when
// given, are split_plain_operands's of this text: the text is then taken as
// it is, without a walk.
void cpu_prepare_operand(statement_operand* s, const char* text, int length, const operand_facts* facts = nullptr);
// The classes of written operands (bit n for class n) that can fit the
// wanted word; a quick refusal before matching.
uint64_t cpu_fitting_classes(uint32_t wanted);
void cpu_read_operand(statement_operand* s);
bool cpu_fit_operand(statement_operand* s, uint32_t wanted, operand_fit* fit);
// A tree for the number 0: the displacement of (ix) written without one.
expr_ptr number_zero();
// The accepted form's operand: the reading with what the form made of it,
// its type word, its register and a displacement 0 for one not written.
inline void cpu_apply_fit(operand* op, const operand_fit& fit) {
    op->type = static_cast<int>(fit.type);
    op->reg = fit.reg;
    if (fit.zero_displacement) op->value = number_zero();
}
// Makes each of the count readings the accepted form's operand where it
// stands, as its fit says: the form's type word and register, and a
// displacement 0 for one not written; a condition takes the condition in
// place of any reading made at another form. Every statement fits its
// operands, here rather than in a call.
inline void cpu_fit_readings(statement_operand* written, const operand_fit* fits, int count) {
    for (int i = 0; i < count; i++) {
        const operand_fit& fit = fits[i];
        operand& op = written[i].reading;
        if (fit.by_condition) {
            op.type = static_cast<int>(fit.type);
            op.value.reset();
            op.reg = 0;
            op.condition = written[i].condition;
            op.reg2 = -1;
            continue;
        }
        cpu_apply_fit(&op, fit);
    }
}

// The prefix words of the statement's line; every statement takes them.
inline void cpu_init_instruction_ext(instruction_ext* ext) {
    if (ext) *ext = pending_prefixes;
}
int32_t cpu_instruction_size(instruction* inst, section* sec, target_addr pc);
// The encoders replace the content of block (bytes and relocations).
void cpu_encode_instruction(instruction* inst, section* sec, target_addr pc, data_block* block);
// The same for an instruction that cpu_instruction_size has sized already,
// to `size`: sizing settles the form, and sizing again keeps it and the size.
void cpu_encode_sized(instruction* inst, int32_t size, section* sec, target_addr pc, data_block* block);
// The same into room of its own: the instruction's size in zero bytes (they
// stay zero where it is refused); its relocations are appended to relocs,
// with bit offsets from the first of the bytes.
void cpu_encode_into(instruction* inst, std::span<uint8_t> bytes, section* sec, target_addr pc, reloc_list* relocs);
// Encodes, silently, an instruction whose bytes cannot depend on its address
// or on any symbol, and that encodes without a message; false (block
// unspecified) for any other. inst is left as it is.
bool cpu_encode_fixed(const instruction* inst, data_block* block);
void cpu_encode_data(operand* op, uint32_t bits, section* sec, target_addr pc, data_block* block);
// Whether cpu_encode_data puts the value into a field of `bits` without a
// message: the field holds its signed and its unsigned values.
bool cpu_data_field_holds(target_addr value, int bits);
int cpu_find_base(symbol** base, expr* node, section* sec, target_addr pc);
int cpu_unary_eval(int kind, target_addr value, target_addr* result, int constant);
bool alternate_check(uint32_t wanted, uint32_t written, int reg);
// Every register name the operand parser knows, as written in a source
// (the fuzzer's dictionary is made from them).
std::vector<std::string_view> register_names();

}  // namespace quom
