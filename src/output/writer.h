// Helpers shared by the output writers: finishing the output file, and the
// memory image that the image writers (bin, hex) build from the sections.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

namespace quom {

struct section;
struct space_block;
struct symbol;

// Flushes the output file; a write that failed at any point (buffered writes
// only fail when the buffer is handed to the system) is the fatal 3003.
void finish_output(std::FILE* file);

// Write count zero bytes, the bytes of a block, and the fill of a space
// (its 8-byte pattern, zero beyond it for wider elements), in large blocks;
// a failed write is the fatal 3003.
void write_zeros(std::FILE* file, uint64_t count);
void write_bytes(std::FILE* file, const uint8_t* bytes, size_t count);
void write_space_fill(std::FILE* file, const space_block& space);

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

// The largest image a section may make: room for many banks of code
// assembled with phase ... dephase for the same addresses (8 times the
// largest Game Boy cartridge), while an image of gigabytes is refused.
constexpr uint64_t MAX_IMAGE_BYTES = uint64_t{64} << 20;

// Where a section ends when it is written from its masked origin, atom by
// atom with the alignment gaps, not masked: end, the address after its last
// byte in the image; run_end, the highest address after a byte of it as the
// code runs (inside phase ... dephase the relocated one).
struct section_extent {
    uint64_t end;
    uint64_t run_end;
};
section_extent measure_section(section* sec, uint64_t org);

// The section list in list order, or an empty vector when there is none.
std::vector<image_section> collect_image_sections(section* first_section);
// Reports every imported symbol, exported or not (3007): an image has no
// place for a reference to a name that is defined nowhere.
void report_unresolved_imports(symbol* first_symbol);
// Reports every imported symbol (3007), every section with a byte that runs
// past the top of the address space (3012) and every section that makes an
// image beyond MAX_IMAGE_BYTES (3021); then, when there was none of these,
// stops the run at the first overlapping pair of sections (the overlap line
// on stdout, fatal 3001). False when it reported an error: the writer then
// writes nothing, since the output is not kept.
bool check_image_sections(const std::vector<image_section>& sections, symbol* first_symbol);
// The unwritten section with the lowest origin at or above pos (the earlier
// one on equal origins), marked written; nullptr when none is left.
image_section* next_image_section(std::vector<image_section>& sections, uint64_t pos);

}  // namespace quom
