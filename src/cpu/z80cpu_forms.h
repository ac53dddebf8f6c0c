// What sizing and encoding need to know about each form of the mnemonic
// table on the selected processor, worked out once per processor from the
// form's row instead of at every statement. Most statements meet none of the
// processor, prefix-word and index-register checks: their size and bytes
// follow from these facts and the type words of their operands, and only
// the others take the encoder's checked path.
#pragma once

#include <cstdint>

#include "core/atom.h"
#include "core/instruction.h"

namespace quom {

// How a form is sized on the selected processor.
enum class form_sizing : uint8_t {
    by_operands,          // opcode, index prefix, displacement, immediates and prefix words
    as_call,              // a call stands in for it (or would, with -rcmemu): three bytes
    as_conditional_call,  // a Rabbit's conditional call: a jump over a call, five or six bytes
};

// Where an index register's prefix goes.
enum class index_prefix_rule : uint8_t {
    before_opcode,  // DD or FD before the opcode, counted in the size
    in_opcode,      // the opcode names the index register itself: no prefix
    ldp,            // DD, FD or else ED takes the place of the opcode's first byte
};

enum : uint8_t {
    // Sizing may move to another entry: the sibling form of the other index
    // register under -swapixiy, or a later entry of the name that serves
    // this processor.
    FORM_RESOLVE = 0x01,
    // Not run as it stands on this processor (refused, or stood in for by
    // calls): the encoder takes its checked path.
    FORM_CHECKED = 0x02,
    // Its bytes may depend on its address or on a symbol even when every
    // operand is a number: a relative jump, or a call that stands in for it.
    FORM_NOT_FIXED = 0x04,
    // An index register (FORM_INDEX_CHECKED) or an 8-bit half of one
    // (FORM_HALF_CHECKED) raises a message on this processor.
    FORM_INDEX_CHECKED = 0x08,
    FORM_HALF_CHECKED = 0x10,
};

struct form_row {
    uint8_t flags = 0;
    form_sizing sizing = form_sizing::by_operands;
    index_prefix_rule index_prefix = index_prefix_rule::before_opcode;
    uint8_t opcode_length = 1;    // 1 to 4 bytes
    uint8_t alternate_slots = 0;  // bit n: slot n takes an alternate register, through altd
};

// The row of mnemonic_table[index] for the selected processor and -swapixiy.
const form_row& form_row_of(int index);

// The encoder's checked path alone, which every statement took before the
// rows: the same bytes, relocations and messages as cpu_encode_sized.
void cpu_encode_checked(instruction* inst, int32_t size, section* sec, target_addr pc, data_block* block);

}  // namespace quom
