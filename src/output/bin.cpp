// The bin writer: a raw memory image of all sections in ascending order of
// origin, zero bytes in the gaps; with -gbfix a Game Boy ROM (gbfix.cpp).
#include <cstdio>
#include <span>
#include <string_view>
#include <vector>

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

// The image's bytes, gathered into blocks before they are written: an
// image is made of millions of pieces of a few bytes each, and one fwrite
// per piece was most of the writer's time. Gaps and reserved space, rare
// and perhaps large, are written directly after the bytes gathered so far.
class image_writer {
public:
    explicit image_writer(std::FILE* file) : file_(file) { block_.reserve(BLOCK_SIZE); }

    void bytes(std::span<const uint8_t> piece) {
        if (block_.size() + piece.size() > BLOCK_SIZE) flush();
        if (piece.size() > BLOCK_SIZE) {
            write_bytes(file_, piece.data(), piece.size());
        } else {
            block_.insert(block_.end(), piece.begin(), piece.end());
        }
    }
    void zeros(uint64_t count) {
        if (count == 0) return;
        flush();
        write_zeros(file_, count);
    }
    void space_fill(const space_block& space) {
        flush();
        write_space_fill(file_, space);
    }
    // Writes what is gathered; the bytes left when a fatal message ends
    // the run are dropped with the file.
    void flush() {
        write_bytes(file_, block_.data(), block_.size());
        block_.clear();
    }

private:
    static constexpr size_t BLOCK_SIZE = 65536;
    std::FILE* file_;
    std::vector<uint8_t> block_;
};

// Writes one section from its masked origin; returns the address after it.
uint64_t write_bin_section(image_writer& out, section* sec, uint64_t org) {
    uint64_t pos = org;
    for (atom* a = sec->first; a; a = a->next) {
        uint64_t aligned = align_position(pos, a->alignment);
        out.zeros(aligned - pos);
        pos = aligned;
        if (holds_bytes(a)) {
            out.bytes(data_bytes(a));
        } else if (a->kind == ATOM_SPACE && a->space) {
            out.space_fill(*a->space);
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
    image_writer out(file);
    uint64_t pos = 0;
    while (image_section* s = next_image_section(sections, pos)) {
        // An empty section holds no byte of the image: it neither extends the
        // image with fill up to its origin nor moves the position.
        if (s->sec->pc == s->sec->org) continue;
        if (s->org > pos && (pos != 0 || fill_start)) out.zeros(s->org - pos);
        pos = write_bin_section(out, s->sec, s->org);
    }
    out.flush();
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
