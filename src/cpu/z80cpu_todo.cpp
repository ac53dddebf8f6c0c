// Placeholders for functions still to be written; each is removed
// when its real definition lands.
#include "cpu/z80cpu.h"
#include "core/supp.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace quom {

// Gives the cpu module's shared state zero or null starting values and lets its entry points link,
// while a call to one of them only passes its own name to not_yet_implemented.
const mnemonic_entry mnemonic_table[1]{};
// Stays 0 although the array has one element, since C++ allows no zero-length array.
const int mnemonic_table_size{};
const char* const cpu_identification{};
uint8_t cpu_type{};
const char* cpu_name{};
bool swap_ixiy{};
bool emulate_missing{};
bool pindle_mode{};
instruction_ext pending_prefixes{};
int byte_select{};
// At 0, character_constant rejects even 'A': its count reaches 1, 1 > 0 is reported, and the value
// stays 0.
int bytes_per_address{};
// Has no return statement, so not_yet_implemented must not return; running off the end would be
// undefined behaviour.
int cpu_init() { not_yet_implemented("cpu_init"); }
int cpu_options(const char* option) { not_yet_implemented("cpu_options"); }
const char* cpu_parse_special(char* text) { not_yet_implemented("cpu_parse_special"); }
operand* cpu_new_operand() { not_yet_implemented("cpu_new_operand"); }
int cpu_parse_operand(const char* text, int length, operand* op, uint32_t required) { not_yet_implemented("cpu_parse_operand"); }
void cpu_init_instruction_ext(instruction_ext* ext) { not_yet_implemented("cpu_init_instruction_ext"); }
int cpu_find_base(symbol** base, expr* node, section* sec, target_addr pc) { not_yet_implemented("cpu_find_base"); }
int cpu_unary_eval(int kind, target_addr value, target_addr* result, int constant) { not_yet_implemented("cpu_unary_eval"); }
bool alternate_check(uint32_t wanted, uint32_t written, int reg) { not_yet_implemented("alternate_check"); }

}  // namespace quom
