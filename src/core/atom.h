// Sections, atoms and their payloads, and the instruction records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/state.h"
#include "core/byte_buffer.h"
#include "core/encoding_cache.h"
#include "core/instruction.h"
#include "core/operand_facts.h"
#include "core/statement_run.h"
#include "core/supp.h"
#include "expr/expr.h"
#include "symbols/reloc.h"

namespace quom {

struct symbol;
struct source;
struct listing_line;
struct operand;

enum : uint32_t {
    SECTION_HAS_SYMBOLS = 0x1,
    SECTION_RESOLVE_WARN = 0x2,
    SECTION_UNALLOCATED = 0x4,
    SECTION_LABEL_PREFIX = 0x8,
    SECTION_ABSOLUTE = 0x10,
};

enum : int {
    ATOM_LABEL = 1,
    ATOM_DATA = 2,
    ATOM_INSTRUCTION = 3,
    ATOM_SPACE = 4,
    ATOM_DATADEF = 5,
    ATOM_RUN = 6,  // consecutive statements; see core/statement_run.h
    ATOM_RORG = 11,
    ATOM_RORG_END = 12,
    ATOM_ASSERT = 13,
};

struct atom;

struct section {
    section* next = nullptr;
    std::string name;
    std::string attributes;
    atom* first = nullptr;
    atom* last = nullptr;
    int32_t alignment = 1;
    uint32_t flags = 0;
    target_addr org = 0;
    target_addr pc = 0;
    int32_t index = 0;
};

struct data_block {
    byte_buffer bytes;  // the byte count is bytes.size()
    reloc_list relocs;
};

struct space_block {
    uint32_t count = 0;
    expr_ptr count_expr;
    uint32_t element_size = 1;
    uint8_t fill[8] = {};
    expr_ptr fill_expr;
    reloc_list relocs;
};

struct data_definition {
    uint32_t bits = 0;
    operand* op = nullptr;
};

struct assertion {
    expr_ptr condition;  // none for an unconditional failure
    std::string text;
    std::string message;
    bool has_message = false;
};

// The most bytes an ATOM_DATA atom holds in its own payload word.
constexpr size_t ATOM_INLINE_BYTES = 8;

// One of a section's items. A large program has millions of them, so the
// payload is one pointer (or an address) read according to kind, and the
// small fields are packed: 40 bytes on a 64-bit host. The listing line of
// an atom is kept aside (atom_listing), since only a listing needs it.
struct atom {
    atom* next = nullptr;
    source* src = nullptr;
    // Payload, by kind.
    union {
        symbol* label = nullptr;       // ATOM_LABEL
        data_block* data;              // ATOM_DATA, unless bytes_inline
        uint8_t bytes[ATOM_INLINE_BYTES];  // ATOM_DATA with bytes_inline
        instruction* inst;             // ATOM_INSTRUCTION
        space_block* space;            // ATOM_SPACE
        data_definition* datadef;      // ATOM_DATADEF
        target_addr rorg_address;      // ATOM_RORG
        assertion* assert_info;        // ATOM_ASSERT
        statement_run* run;            // ATOM_RUN
    };
    int32_t alignment = 1;
    int32_t last_size = 0;
    int32_t line = 0;
    uint8_t kind = 0;
    // Passes in which the size changed, counted up to 255: only whether it
    // passed a small limit matters.
    uint8_t changes = 0;
    // An encoded instruction is a few bytes without relocations: kept in
    // the payload word (inline_size of them), a block would cost more than
    // the atom. Read them through data_bytes and data_relocs. An
    // ATOM_INSTRUCTION with bytes_inline was encoded when it was read; it
    // becomes ATOM_DATA in the final pass like every other.
    bool bytes_inline = false;
    uint8_t inline_size = 0;
};

// Whether the atom is bytes for the image: ATOM_DATA, and runs of statements
// (complete once the final pass has encoded their kept statements).
inline bool holds_bytes(const atom* a) { return a->kind == ATOM_DATA || a->kind == ATOM_RUN; }

// The bytes of an atom that holds_bytes, wherever they are kept.
inline std::span<const uint8_t> data_bytes(const atom* a) {
    if (a->kind == ATOM_RUN) return {a->run->bytes, a->run->size};
    if (a->bytes_inline) return {a->bytes, a->inline_size};
    if (!a->data) return {};
    return {a->data->bytes.data(), a->data->bytes.size()};
}

// The relocations of an atom that holds_bytes; nullptr when it has none.
inline const reloc_list* data_relocs(const atom* a) {
    if (a->kind == ATOM_RUN) return run_relocs(a);
    if (a->bytes_inline || !a->data || a->data->relocs.empty()) return nullptr;
    return &a->data->relocs;
}

// Back to the state before a run: no section.
void reset_section_state();

section* lookup_section(const char* name);
section* create_section(const char* name, const char* attributes, int32_t alignment);
section* ensure_default_section();
void switch_section(const char* name);
void start_org_section(target_addr address);
void start_offset_section(const char* name);

atom* new_label_atom(symbol* sym);
atom* new_data_atom(data_block* block, int32_t alignment);
atom* new_datadef_atom(uint32_t bits, operand* op);
atom* new_space_atom(expr_ptr count, uint32_t element_size, expr_ptr fill);
space_block* new_space_block(expr_ptr count, uint32_t element_size, expr_ptr fill);
atom* new_instruction_atom(instruction* inst);
atom* new_rorg_atom(target_addr address);
atom* new_rorg_end_atom();
atom* new_assert_atom(expr_ptr condition, const std::string& text, const char* message);
data_block* new_data_block();
// Makes a an ATOM_DATA atom with the content of block (which is left empty):
// in the atom itself when it fits and has no relocations, else in a new
// pooled block.
void set_data_content(atom* a, data_block& block);
atom* clone_atom(const atom* original);

void append_atom(section* sec, atom* a);
int32_t compute_atom_size(atom* a, section* sec, target_addr pc);

// Operand texts are not NUL-terminated: each comes with its length.
instruction* new_instruction(const char* mnemonic, int length, int operand_count,
                             const char* const* operands, const int* operand_lengths);
// The statement as an ATOM_INSTRUCTION atom (not yet appended), or nullptr
// after a message. One whose bytes cannot depend on its address or on any
// symbol holds them already, without an instruction record. The statement
// as append_statement (below) reads it, on its own.
atom* new_statement_atom(const char* mnemonic, int length, int operand_count,
                         const char* const* operands, const int* operand_lengths);
// Reads the statement and appends it to the current section; nothing after a
// message. Consecutive statements whose bytes are known when they are read
// join into one ATOM_RUN, unless a listing is made (it shows each statement's
// atoms) or the section is uninitialised (each such statement is reported).
// Answers those bytes, or nothing when the statement was kept. The facts,
// when given, are split_plain_operands's of the operands, which spare their
// reader a walk over them.
std::optional<std::span<const uint8_t>> append_statement(const char* mnemonic, int length, int operand_count,
                                                         const char* const* operands, const int* operand_lengths,
                                                         const operand_facts* facts = nullptr);

// Statements met again. A statement of registers and numbers is encoded the
// same way wherever and whenever its text stands, under the same processor
// and options, as long as reading it read no name and raised no message;
// the statement field's text (prefix words, mnemonic and operands, without
// the comment) is then kept with its bytes (core/encoding_cache.h).
// Appends the statement of that text (its key: statement_key of the field,
// which is encoding_cache::key_of of the text) when its bytes are kept.
// The processor and options are taken as they were at the first lookup or
// addition after forget_statement_encodings: none may change until it is
// called again (an addition under other settings is an internal error).
bool append_known_statement(const encoding_cache::key& text);
void remember_statement(const encoding_cache::key& text, std::span<const uint8_t> bytes);
// Forgets the statements kept and the settings they were kept under: a new
// run, or a name that may now stand for something else than a mnemonic (a
// structure).
void forget_statement_encodings();

// Rounds pc up to the next multiple of alignment. The alignment is read as
// unsigned (2^31 does not fit the signed field) and one below 2 changes
// nothing. The rounding is a floor division in 64 bits, so an address that is
// already aligned never moves, even a negative one, and the result wraps
// modulo 2^32 like every other address.
inline target_addr align_address(target_addr pc, int32_t alignment) {
    const int64_t a = static_cast<uint32_t>(alignment);
    if (a < 2) return pc;
    int64_t rest = static_cast<int64_t>(pc) % a;
    if (rest < 0) rest += a;
    if (rest == 0) return pc;
    return static_cast<target_addr>(static_cast<uint32_t>(static_cast<int64_t>(pc) + (a - rest)));
}

}  // namespace quom
