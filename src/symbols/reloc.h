// Relocations: fields of byte blocks that depend on a symbol's address.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/supp.h"

namespace quom {

struct symbol;

enum : int { RELOC_NONE = 0, RELOC_ABS = 1, RELOC_PC = 2, RELOC_UABS = 11 };

struct reloc {
    uint32_t bit_offset = 0;
    uint32_t size = 0;
    target_addr mask = -1;
    target_addr addend = 0;
    symbol* sym = nullptr;
    int type = RELOC_ABS;
};

// Stored in creation order; the list order (newest first) is the reverse.
using reloc_list = std::vector<reloc>;

// Returns the new relocation (valid until the next add to the same list), or
// nullptr when the symbol lies in an absolute section.
reloc* add_reloc(reloc_list* list, symbol* sym, target_addr addend, int type, uint32_t size, uint32_t bit_offset);
void check_pic_relocs(const reloc_list& list);
void print_reloc(std::FILE* file, int type, const reloc& r);

}  // namespace quom
