// Placeholders for functions still to be written; each is removed
// when its real definition lands.
#include "symbols/reloc.h"
#include "core/supp.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace quom {

reloc* add_reloc(reloc_list* list, symbol* sym, target_addr addend, int type, uint32_t size, uint32_t bit_offset) { not_yet_implemented("add_reloc"); }
void check_pic_relocs(const reloc_list& list) { not_yet_implemented("check_pic_relocs"); }
void print_reloc(std::FILE* file, int type, const reloc& r) { not_yet_implemented("print_reloc"); }

}  // namespace quom
