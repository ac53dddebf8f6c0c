// Placeholders for functions still to be written; each is removed
// when its real definition lands.
#include "cpu/z80cpu.h"
#include "core/supp.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace quom {

int32_t cpu_instruction_size(instruction* inst, section* sec, target_addr pc) { not_yet_implemented("cpu_instruction_size"); }
data_block* cpu_encode_instruction(instruction* inst, section* sec, target_addr pc) { not_yet_implemented("cpu_encode_instruction"); }
data_block* cpu_encode_data(operand* op, uint32_t bits, section* sec, target_addr pc) { not_yet_implemented("cpu_encode_data"); }

}  // namespace quom
