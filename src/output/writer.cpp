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

// Unit of the large writes: both the zero writer and the space filler cut long runs into pieces of
// about this size.
constexpr size_t WRITE_BLOCK = 65536;

// A short count from fwrite is reported at once. Buffered data can still fail later, which
// finish_output catches through ferror.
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
        // The last piece takes what is left: 150000 zeros go out as 65536, 65536 and 18928.
        const size_t n = static_cast<size_t>(std::min<uint64_t>(count, zeros.size()));
        write_block(file, zeros.data(), n);
        count -= n;
    }
}

void write_bytes(std::FILE* file, const uint8_t* bytes, size_t count) {
    write_block(file, bytes, count);
}

// Builds one block of repeated elements and writes it as often as needed. element_size must not be
// 0, since it divides WRITE_BLOCK.
void write_space_fill(std::FILE* file, const space_block& space) {
    // Whole elements repeated up to the block size, then written as often as
    // they fit, and the rest.
    const size_t element = space.element_size;
    const size_t pattern = std::min<size_t>(element, sizeof space.fill);
    // An element wider than WRITE_BLOCK still gets a block of one. With 3-byte elements 21845 fit,
    // so the block is 65535 bytes and no element is split.
    const size_t per_block = std::max<size_t>(1, WRITE_BLOCK / element);
    std::vector<uint8_t> block;
    block.reserve(std::min<uint64_t>(per_block, space.count) * element);
    for (size_t i = 0; i < per_block && i < space.count; i++) {
        block.insert(block.end(), space.fill, space.fill + pattern);
        // A 12-byte element takes 8 bytes of fill and 4 zeros; for elements no wider than the
        // pattern this adds nothing.
        block.resize(block.size() + (element - pattern), 0);
    }
    for (uint64_t left = space.count; left > 0;) {
        const uint64_t n = std::min<uint64_t>(left, per_block);
        // The block holds min(per_block, count) elements, so n never reaches past it. 50000
        // two-byte elements go out as 32768, then 17232.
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

section_extent measure_section(section* sec, uint64_t org) {
    section_extent extent{org, 0};
    bool relocated = false;
    uint64_t run_base = 0;   // the address a relocated block runs at
    uint64_t load_base = 0;  // and where it lies in the image
    // A reference, so the returned end advances with each atom.
    uint64_t& pos = extent.end;
    for (atom* a = sec->first; a; a = a->next) {
        const uint64_t start = pos;
        pos = align_position(pos, a->alignment);
        // The size is computed at the aligned position, so the alignment step must come first.
        pos += static_cast<uint64_t>(compute_atom_size(a, sec, static_cast<target_addr>(pos)));
        // Atoms that add neither bytes nor a gap leave run_end alone; it stays 0 for a section
        // without bytes.
        if (pos > start) {
            const uint64_t run_end = relocated ? run_base + (pos - load_base) : pos;
            extent.run_end = std::max(extent.run_end, run_end);
        }
        // Handled after the atom's own gap and size, which still count under the previous
        // addressing. If the block starts at 0x8100 in the image and runs at 0xC000, 0x20 bytes
        // later end is 0x8120 and run_end 0xC020.
        if (a->kind == ATOM_RORG) {
            relocated = true;
            run_base = masked_address(a->rorg_address);
            load_base = pos;
        } else if (a->kind == ATOM_RORG_END) {
            relocated = false;
        }
    }
    return extent;
}

void report_unresolved_imports(symbol* first_symbol) {
    for (symbol* sym = first_symbol; sym; sym = sym->next) {
        if (sym->type == IMP) report(output_msg::undefined_symbol, sym->name.c_str());
    }
}

bool check_image_sections(const std::vector<image_section>& sections, symbol* first_symbol) {
    const int errors_before = error_count;
    report_unresolved_imports(first_symbol);
    // A byte that would run at an address beyond the top of the address
    // space is an error (a bin image would otherwise grow to gigabytes of
    // alignment gap or reservation). Code assembled for other addresses
    // (phase ... dephase) runs at those: an image of banks may outgrow the
    // address space, up to a limit of its own.
    bool refused = false;
    for (const image_section& s : sections) {
        if (s.sec->pc == s.sec->org) continue;  // no byte of the image
        const section_extent extent = measure_section(s.sec, s.org);
        // run_end is one past the last byte, so a byte at address_mask itself is still accepted.
        if (extent.run_end > address_mask + 1) {
            report(output_msg::section_past_address_space, s.sec->name.c_str(),
                   static_cast<unsigned long long>(extent.run_end - 1));
            refused = true;
        } else if (extent.end > MAX_IMAGE_BYTES) {
            report(output_msg::image_too_large, s.sec->name.c_str(), static_cast<unsigned long long>(extent.end),
                   static_cast<unsigned long long>(MAX_IMAGE_BYTES));
            refused = true;
        }
    }
    if (refused) return false;
    // Each pair is tested in both orders, so a section that encloses another is caught when it
    // takes the role of s1. Ranges are half-open: sections that merely touch pass.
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
            // Flushed before the report, which ends the run, so that the line with the addresses
            // comes out first.
            std::fflush(stdout);
            report(output_msg::sections_overlap);
        }
    }
    // Unresolved imports do not set refused, yet they raise error_count and so make the result
    // false here.
    return error_count == errors_before;
}

image_section* next_image_section(std::vector<image_section>& sections, uint64_t pos) {
    image_section* best = nullptr;
    for (image_section& s : sections) {
        if (s.written || s.org < pos) continue;
        // The strict comparison keeps the earlier section on equal origins. The result points into
        // the vector, which must not grow while it is in use.
        if (!best || s.org < best->org) best = &s;
    }
    if (best) best->written = true;
    return best;
}

}  // namespace quom
