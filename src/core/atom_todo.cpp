// Placeholders for functions still to be written; each is removed
// when its real definition lands.
#include "core/atom.h"
#include "core/supp.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace quom {

// These start out null, and no stub below assigns them. They are full definitions, not
// declarations, so moving one to another source file means deleting it here, or the link finds
// two.
section* current_section{};
section* first_section{};
section* last_section{};
// No return follows the call, here or in the other stubs with a result, so not_yet_implemented
// must not come back: running off the end of such a function is undefined behaviour. The name is
// passed as text and has to be changed by hand along with the function.
section* lookup_section(const char* name) { not_yet_implemented("lookup_section"); }
section* create_section(const char* name, const char* attributes, int32_t alignment) { not_yet_implemented("create_section"); }
section* ensure_default_section() { not_yet_implemented("ensure_default_section"); }
// Without a result there is no undefined behaviour if the call returns, but the caller would then
// go on with current_section unchanged.
void switch_section(const char* name) { not_yet_implemented("switch_section"); }
void start_org_section(target_addr address) { not_yet_implemented("start_org_section"); }
void start_offset_section(const char* name) { not_yet_implemented("start_offset_section"); }
atom* new_label_atom(symbol* sym) { not_yet_implemented("new_label_atom"); }
atom* new_data_atom(data_block* block, int32_t alignment) { not_yet_implemented("new_data_atom"); }
atom* new_datadef_atom(uint32_t bits, operand* op) { not_yet_implemented("new_datadef_atom"); }
atom* new_space_atom(expr_ptr count, uint32_t element_size, expr_ptr fill) { not_yet_implemented("new_space_atom"); }
space_block* new_space_block(expr_ptr count, uint32_t element_size, expr_ptr fill) { not_yet_implemented("new_space_block"); }
atom* new_instruction_atom(instruction* inst) { not_yet_implemented("new_instruction_atom"); }
atom* new_rorg_atom(target_addr address) { not_yet_implemented("new_rorg_atom"); }
atom* new_rorg_end_atom() { not_yet_implemented("new_rorg_end_atom"); }
atom* new_assert_atom(expr_ptr condition, const std::string& text, const char* message) { not_yet_implemented("new_assert_atom"); }
data_block* new_data_block() { not_yet_implemented("new_data_block"); }
atom* clone_atom(const atom* original) { not_yet_implemented("clone_atom"); }
void append_atom(section* sec, atom* a) { not_yet_implemented("append_atom"); }
// No argument is read, so a null atom or section reaches the same call as a valid one.
int32_t compute_atom_size(atom* a, section* sec, target_addr pc) { not_yet_implemented("compute_atom_size"); }
instruction* new_instruction(const char* mnemonic, int length, int operand_count, const char* const* operands, const int* operand_lengths) { not_yet_implemented("new_instruction"); }

}  // namespace quom
