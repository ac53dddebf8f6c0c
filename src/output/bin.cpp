// The bin writer: a raw memory image of all sections in ascending order of
// origin, zero bytes in the gaps. Also the section checks and the ordering
// that the hex writer shares.
#include <cstdio>
#include <string_view>

#include "core/atom.h"
#include "core/error.h"
#include "core/supp.h"
#include "output/output.h"
#include "symbols/symbol.h"

namespace quom {

namespace {

const char* const bin_identification = "quom bin output 0.1";

bool fill_start = false;

void write_zeros(std::FILE* file, uint64_t count) {
    for (uint64_t i = 0; i < count; i++) write_byte(file, 0);
}

// Writes one section from its masked origin; returns the address after it.
uint64_t write_bin_section(std::FILE* file, section* sec, uint64_t org) {
    uint64_t pos = org;
    for (atom* a = sec->first; a; a = a->next) {
        uint64_t aligned = align_position(pos, a->alignment);
        write_zeros(file, aligned - pos);
        pos = aligned;
        if (a->kind == ATOM_DATA && a->data) {
            for (uint8_t byte : a->data->bytes) write_byte(file, byte);
        } else if (a->kind == ATOM_SPACE && a->space) {
            if (!write_space_fill(file, *a->space)) report_output_error(3003);
        }
        pos += static_cast<uint64_t>(compute_atom_size(a, sec, static_cast<target_addr>(pos)));
    }
    return pos;
}

void bin_write_output(std::FILE* file, section* first_section, symbol* first_symbol) {
    std::vector<image_section> sections = collect_image_sections(first_section);
    if (sections.empty()) return;
    check_image_sections(sections, first_symbol);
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
    if (std::string_view(option) == "-fill-start") {
        fill_start = true;
        return 1;
    }
    return 0;
}

}  // namespace

int output_init_bin(const char** identification, write_output_fn* writer, output_options_fn* options) {
    fill_start = false;
    *identification = bin_identification;
    *writer = bin_write_output;
    *options = bin_options;
    return 1;
}

void finish_output(std::FILE* file) {
    if (std::fflush(file) != 0 || std::ferror(file)) report_output_error(3003);
}

std::vector<image_section> collect_image_sections(section* first_section) {
    std::vector<image_section> sections;
    for (section* sec = first_section; sec; sec = sec->next) {
        sections.push_back({sec, masked_address(sec->org), masked_address(sec->pc), false});
    }
    return sections;
}

void check_image_sections(const std::vector<image_section>& sections, symbol* first_symbol) {
    for (symbol* sym = first_symbol; sym; sym = sym->next) {
        if (sym->type == IMP) report_output_error(3007, sym->name.c_str());
    }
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
            report_output_error(3001);
            return;
        }
    }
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
