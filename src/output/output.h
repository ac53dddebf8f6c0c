// Output modules: bin, hex, test and srec writers, and the shared dump
// printers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

namespace quom {

struct section;
struct symbol;
struct atom;
struct expr;

using write_output_fn = void (*)(std::FILE* file, section* first_section, symbol* first_symbol);
using output_options_fn = int (*)(const char* option);

int output_init_bin(const char** identification, write_output_fn* writer, output_options_fn* options);
int output_init_hex(const char** identification, write_output_fn* writer, output_options_fn* options);
int output_init_test(const char** identification, write_output_fn* writer, output_options_fn* options);
int output_init_srec(const char** identification, write_output_fn* writer, output_options_fn* options);

// Shared printers (the test dump, the -debug dump, the listing).
void print_section(std::FILE* file, section* sec);
void print_atom(std::FILE* file, atom* a);
void print_expr(std::FILE* file, expr* tree);
void print_symbol(std::FILE* file, symbol* sym);

// Shared by the writers.

// Flushes the output file; a write that failed at any point (buffered writes
// only fail when the buffer is handed to the system) is the fatal 3003.
void finish_output(std::FILE* file);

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
// Reports every imported symbol (3007), then stops the run at the first
// overlapping pair of sections (the overlap line on stdout, fatal 3001).
void check_image_sections(const std::vector<image_section>& sections, symbol* first_symbol);
// The unwritten section with the lowest origin at or above pos (the earlier
// one on equal origins), marked written; nullptr when none is left.
image_section* next_image_section(std::vector<image_section>& sections, uint64_t pos);

}  // namespace quom
