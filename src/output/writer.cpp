// Helpers shared by the output writers.
#include "output/writer.h"

#include <algorithm>
#include <array>

#include "core/atom.h"
#include "core/error.h"
#include "core/quom.h"
#include "core/supp.h"
#include "symbols/symbol.h"

namespace quom {

namespace {

constexpr size_t WRITE_BLOCK = 65536;

void write_block(std::FILE* file, const uint8_t* bytes, size_t count) {
    if (count != 0 && std::fwrite(bytes, 1, count, file) != count) report(output_msg::write_error);
}

}  // namespace

void finish_output(std::FILE* file) {
    if (std::fflush(file) != 0 || std::ferror(file)) report(output_msg::write_error);
}

void write_zeros(std::FILE* file, uint64_t count) {
    static constexpr std::array<uint8_t, WRITE_BLOCK> zeros{};
    while (count > 0) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(count, zeros.size()));
        write_block(file, zeros.data(), n);
        count -= n;
    }
}

void write_bytes(std::FILE* file, const uint8_t* bytes, size_t count) {
    write_block(file, bytes, count);
}

void write_space_fill(std::FILE* file, const space_block& space) {
    // Whole elements repeated up to the block size, then written as often as
    // they fit, and the rest.
    const size_t element = space.element_size;
    const size_t pattern = std::min<size_t>(element, sizeof space.fill);
    const size_t per_block = std::max<size_t>(1, WRITE_BLOCK / element);
    std::vector<uint8_t> block;
    block.reserve(std::min<uint64_t>(per_block, space.count) * element);
    for (size_t i = 0; i < per_block && i < space.count; i++) {
        block.insert(block.end(), space.fill, space.fill + pattern);
        block.resize(block.size() + (element - pattern), 0);
    }
    for (uint64_t left = space.count; left > 0;) {
        const uint64_t n = std::min<uint64_t>(left, per_block);
        write_block(file, block.data(), static_cast<size_t>(n * element));
        left -= n;
    }
}

std::vector<image_section> collect_image_sections(section* first_section) {
    std::vector<image_section> sections;
    for (section* sec = first_section; sec; sec = sec->next) {
        sections.push_back({sec, masked_address(sec->org), masked_address(sec->pc), false});
    }
    return sections;
}

uint64_t section_image_end(section* sec, uint64_t org) {
    uint64_t pos = org;
    for (atom* a = sec->first; a; a = a->next) {
        pos = align_position(pos, a->alignment);
        pos += static_cast<uint64_t>(compute_atom_size(a, sec, static_cast<target_addr>(pos)));
    }
    return pos;
}

void report_unresolved_imports(symbol* first_symbol) {
    for (symbol* sym = first_symbol; sym; sym = sym->next) {
        if (sym->type == IMP) report(output_msg::undefined_symbol, sym->name.c_str());
    }
}

bool check_image_sections(const std::vector<image_section>& sections, symbol* first_symbol) {
    const int errors_before = error_count;
    report_unresolved_imports(first_symbol);
    // Every byte of these images has an address; one beyond the top cannot
    // be written, and a bin image would otherwise grow to gigabytes of gap.
    bool beyond_top = false;
    for (const image_section& s : sections) {
        if (s.sec->pc == s.sec->org) continue;  // no byte of the image
        const uint64_t end = section_image_end(s.sec, s.org);
        if (end > address_mask + 1) {
            report(output_msg::section_past_address_space, s.sec->name.c_str(), static_cast<unsigned long long>(end - 1));
            beyond_top = true;
        }
    }
    if (beyond_top) return false;
    for (const image_section& s1 : sections) {
        for (const image_section& s2 : sections) {
            if (&s1 == &s2) continue;
            bool starts_inside = s1.org <= s2.org && s2.org < s1.end;
            bool ends_inside = s1.org < s2.end && s2.end <= s1.end;
            if (!starts_inside && !ends_inside) continue;
            std::printf("ERROR: Overlapping sections detected: s1->org=0x%04llX s1->end=0x%04llX "
                        "s2->org=0x%04llX s2->end=0x%04llX\n",
                        static_cast<unsigned long long>(s1.org), static_cast<unsigned long long>(s1.end),
                        static_cast<unsigned long long>(s2.org), static_cast<unsigned long long>(s2.end));
            std::fflush(stdout);
            report(output_msg::sections_overlap);
        }
    }
    return error_count == errors_before;
}

image_section* next_image_section(std::vector<image_section>& sections, uint64_t pos) {
    image_section* best = nullptr;
    for (image_section& s : sections) {
        if (s.written || s.org < pos) continue;
        if (!best || s.org < best->org) best = &s;
    }
    if (best) best->written = true;
    return best;
}

}  // namespace quom
