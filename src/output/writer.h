// Helpers shared by the output writers: finishing the output file, and the
// memory image that the image writers (bin, hex) build from the sections.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

namespace quom {

struct section;
struct symbol;

// Flushes the output file; a write that failed at any point (buffered writes
// only fail when the buffer is handed to the system) is the fatal 3003.
void finish_output(std::FILE* file);

// Writes count zero bytes.
void write_zeros(std::FILE* file, uint64_t count);

// Rounds an image position up to a multiple of an atom's alignment.
inline uint64_t align_position(uint64_t pos, int32_t alignment) {
    if (alignment <= 1) return pos;
    uint64_t a = static_cast<uint64_t>(alignment);
    return (pos + a - 1) / a * a;
}

// A section as the image writers see it: origin and end sign-extended and
// masked with address_mask.
struct image_section {
    section* sec;
    uint64_t org;
    uint64_t end;
    bool written;
};

// The section list in list order, or an empty vector when there is none.
std::vector<image_section> collect_image_sections(section* first_section);
// Reports every imported symbol, exported or not (3007): an image has no
// place for a reference to a name that is defined nowhere.
void report_unresolved_imports(symbol* first_symbol);
// Reports every imported symbol (3007), then stops the run at the first
// overlapping pair of sections (the overlap line on stdout, fatal 3001).
void check_image_sections(const std::vector<image_section>& sections, symbol* first_symbol);
// The unwritten section with the lowest origin at or above pos (the earlier
// one on equal origins), marked written; nullptr when none is left.
image_section* next_image_section(std::vector<image_section>& sections, uint64_t pos);

}  // namespace quom
