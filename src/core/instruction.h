// An instruction statement as chosen from the mnemonic table: its form and
// its operands, kept for the final pass when its bytes are not known yet.
#pragma once

#include <cstdint>
#include <type_traits>

namespace quom {

struct operand;

// The cpu module's part of an instruction: the prefix words of its line.
struct instruction_ext {
    bool altd = false;
    bool ioi = false;
    bool ioe = false;
};

// The pointers first, so that index and ext share the last word: 32 bytes.
// Runs copy it into their statement records.
struct instruction {
    // Three for the Rabbit 4000's lljp cc,lxpc,mn; every other form has at
    // most two.
    operand* op[3] = {nullptr, nullptr, nullptr};
    int32_t index = -1;  // mnemonic-table entry; negative means removed
    instruction_ext ext;
};
static_assert(std::is_trivially_copyable_v<instruction>);

}  // namespace quom
