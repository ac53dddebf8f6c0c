// The final bytes of a program held in memory, shared by the tap, srec and
// Game Boy writers.
#include "output/memory_image.h"

#include <algorithm>

#include "core/atom.h"
#include "core/error.h"
#include "core/quom.h"
#include "expr/expr.h"
#include "output/writer.h"
#include "symbols/symbol.h"

namespace quom {

namespace {

void append_space(std::vector<uint8_t>& bytes, const space_block& space) {
    // The fill pattern holds 8 bytes; wider elements are zero beyond it.
    const size_t pattern = std::min<size_t>(space.element_size, sizeof space.fill);
    for (uint32_t i = 0; i < space.count; i++) {
        bytes.insert(bytes.end(), space.fill, space.fill + pattern);
        bytes.resize(bytes.size() + (space.element_size - pattern), 0);
    }
}

// Appends one section from its masked origin, atom by atom as the bin writer
// writes it; returns the address after it (not masked: above the address
// space when the section runs past its top).
uint64_t append_section(std::vector<uint8_t>& bytes, section* sec, uint64_t org) {
    uint64_t pos = org;
    for (atom* a = sec->first; a; a = a->next) {
        const uint64_t aligned = align_position(pos, a->alignment);
        bytes.resize(bytes.size() + (aligned - pos), 0);
        pos = aligned;
        if (holds_bytes(a)) {
            const std::span<const uint8_t> data = data_bytes(a);
            bytes.insert(bytes.end(), data.begin(), data.end());
        } else if (a->kind == ATOM_SPACE && a->space) {
            append_space(bytes, *a->space);
        }
        pos += static_cast<uint64_t>(compute_atom_size(a, sec, static_cast<target_addr>(pos)));
    }
    return pos;
}

// True when every symbol the expression depends on has a value: labels, and
// equates made of them; the current location has none once the program is
// assembled. Called after evaluation, which has already stopped the run on an
// equate that refers to itself.
bool only_defined_symbols(const expr* tree) {
    if (!tree) return true;
    if (tree->kind == NODE_SYMBOL) {
        const symbol* sym = tree->sym;
        if (sym->type == IMP || sym == current_pc_symbol) return false;
        if (sym->type == EXPR) return only_defined_symbols(sym->tree.get());
        return true;
    }
    return only_defined_symbols(tree->left.get()) && only_defined_symbols(tree->right.get());
}

}  // namespace

bool build_memory_image(section* first_section, symbol* first_symbol, std::vector<image_block>* blocks) {
    const int errors_before = error_count;
    std::vector<image_section> sections = collect_image_sections(first_section);
    if (sections.empty()) return true;
    if (!check_image_sections(sections, first_symbol)) return false;
    uint64_t pos = 0;
    while (image_section* s = next_image_section(sections, pos)) {
        if (s->sec->pc == s->sec->org) continue;  // as in the bin image
        image_block block{s->org, {}};
        pos = append_section(block.bytes, s->sec, s->org);
        // These formats give each byte its place as an address: one beyond
        // the top cannot be written, even in a bank of phased code (which a
        // bin image may hold).
        if (pos > address_mask + 1) {
            report(output_msg::section_past_address_space, s->sec->name.c_str(), static_cast<unsigned long long>(pos - 1));
        }
        blocks->push_back(std::move(block));
    }
    return error_count == errors_before;
}

std::vector<uint8_t> join_image_blocks(const std::vector<image_block>& blocks, uint64_t from) {
    std::vector<uint8_t> image;
    for (const image_block& block : blocks) {
        image.resize(block.address - from, 0);
        image.insert(image.end(), block.bytes.begin(), block.bytes.end());
    }
    return image;
}

bool evaluate_entry_address(const std::string& text, uint64_t limit, uint64_t* value) {
    const int errors_before = error_count;
    const char* p = text.c_str();
    expr_ptr tree = parse_expression(&p);
    target_addr result = 0;
    // Labels of sections without an origin are not constant to the
    // evaluator, but their value is final here: every section is written at
    // its origin.
    evaluate_expr(tree.get(), &result, nullptr, 0);
    if (error_count != errors_before || *p != '\0' || text.empty() || !only_defined_symbols(tree.get())) {
        report(output_msg::entry_not_evaluable, text.c_str());
        return false;
    }
    if (result < 0 || static_cast<uint64_t>(result) > limit) {
        report(output_msg::entry_out_of_range, text.c_str(), static_cast<unsigned long long>(limit));
        return false;
    }
    *value = static_cast<uint64_t>(result);
    return true;
}

std::string output_base_name() {
    std::string name = options.output_file_name;
    const size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) name.erase(0, slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

}  // namespace quom
