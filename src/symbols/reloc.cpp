// Relocations: creation, the -pic check and the dump form.
#include "symbols/reloc.h"

#include "core/atom.h"
#include "core/error.h"
#include "output/dump.h"
#include "symbols/symbol.h"

namespace quom {

namespace {

// Indexed by relocation type; only abs and pc are ever created, the rest
// exist so that the dump can name them.
constexpr const char* reloc_type_names[] = {
    "none",    "abs",    "pc",  "got",  "gotrel",   "gotoff",  "globdat", "plt",    "pltrel",
    "pltoff",  "sd",     "uabs", "localpc", "loadrel", "copy", "jmpslot", "secoff",
};
constexpr int reloc_type_count = static_cast<int>(sizeof reloc_type_names / sizeof reloc_type_names[0]);

}  // namespace

reloc* add_reloc(reloc_list* list, symbol* sym, target_addr addend, int type, uint32_t size, uint32_t bit_offset) {
    // Addresses in an absolute section are final already.
    if (sym->sec && (sym->sec->flags & SECTION_ABSOLUTE)) return nullptr;
    reloc& r = list->emplace_back();
    r.bit_offset = bit_offset;
    r.size = size;
    r.mask = -1;
    r.addend = addend;
    r.sym = sym;
    r.type = type;
    return &r;
}

void check_pic_relocs(const reloc_list& list) {
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (it->type == RELOC_ABS || it->type == RELOC_UABS) report(general_msg::relocation_not_allowed);
    }
}

void print_reloc(std::FILE* file, int type, const reloc& r) {
    if (type >= 0 && type < reloc_type_count) {
        std::fprintf(file, "r%s(%lu,%lu,0x%llx,0x%llx,", reloc_type_names[type], static_cast<unsigned long>(r.bit_offset),
                     static_cast<unsigned long>(r.size), static_cast<unsigned long long>(masked_address(r.mask)),
                     static_cast<unsigned long long>(masked_address(r.addend)));
    } else {
        std::fputs("unknown reloc(", file);
    }
    print_symbol(file, r.sym);
    std::fputs(") ", file);
}

}  // namespace quom
