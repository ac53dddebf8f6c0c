// Placeholders for functions still to be written; each is removed
// when its real definition lands.
#include "core/quom.h"
#include "core/supp.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace quom {

bool final_pass{};
void resolve() { not_yet_implemented("resolve"); }
void assemble_final() { not_yet_implemented("assemble_final"); }
void remove_unallocated_sections() { not_yet_implemented("remove_unallocated_sections"); }
void convert_relative_equates() { not_yet_implemented("convert_relative_equates"); }

}  // namespace quom
