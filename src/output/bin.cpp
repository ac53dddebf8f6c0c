// The bin writer: a raw memory image of all sections in ascending order of
// origin, zero bytes in the gaps; with -gbfix a Game Boy ROM (gbfix.cpp).
#include <cstdio>
#include <string_view>

#include "core/atom.h"
#include "core/error.h"
#include "core/supp.h"
#include "output/gbfix.h"
#include "output/output.h"
#include "output/writer.h"
#include "symbols/symbol.h"

namespace quom {

namespace {

const char* const bin_identification = "quom bin output 0.1";

bool fill_start = false;
bool gameboy_fix = false;

// Writes one section from its masked origin; returns the address after it.
uint64_t write_bin_section(std::FILE* file, section* sec, uint64_t org) {
    uint64_t pos = org;
    for (atom* a = sec->first; a; a = a->next) {
        uint64_t aligned = align_position(pos, a->alignment);
        write_zeros(file, aligned - pos);
        pos = aligned;
        if (a->kind == ATOM_DATA) {
            const std::span<const uint8_t> bytes = data_bytes(a);
            write_bytes(file, bytes.data(), bytes.size());
        } else if (a->kind == ATOM_SPACE && a->space) {
            write_space_fill(file, *a->space);
        }
        pos += static_cast<uint64_t>(compute_atom_size(a, sec, static_cast<target_addr>(pos)));
    }
    return pos;
}

void bin_write_output(std::FILE* file, section* first_section, symbol* first_symbol) {
    if (gameboy_fix) {
        write_gameboy_rom(file, first_section, first_symbol);
        return;
    }
    std::vector<image_section> sections = collect_image_sections(first_section);
    if (sections.empty() || !check_image_sections(sections, first_symbol)) return;
    uint64_t pos = 0;
    while (image_section* s = next_image_section(sections, pos)) {
        // An empty section holds no byte of the image: it neither extends the
        // image with fill up to its origin nor moves the position.
        if (s->sec->pc == s->sec->org) continue;
        if (s->org > pos && (pos != 0 || fill_start)) write_zeros(file, s->org - pos);
        pos = write_bin_section(file, s->sec, s->org);
    }
    finish_output(file);
}

int bin_options(const char* option) {
    const std::string_view arg(option);
    if (arg == "-fill-start") {
        fill_start = true;
        return 1;
    }
    if (arg == "-gbfix") {
        gameboy_fix = true;
        return 1;
    }
    return 0;
}

}  // namespace

int output_init_bin(const char** identification, write_output_fn* writer, output_options_fn* options) {
    fill_start = false;
    gameboy_fix = false;
    *identification = bin_identification;
    *writer = bin_write_output;
    *options = bin_options;
    return 1;
}

}  // namespace quom
