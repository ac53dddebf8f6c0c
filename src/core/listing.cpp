// The listing file: source lines as read, with their message marks, the
// bytes they produced, and the section, source and symbol tables.
#include <algorithm>
#include <deque>
#include <unordered_map>
#include <vector>

#include "core/atom.h"
#include "core/error.h"
#include "core/output_file.h"
#include "core/quom.h"
#include "output/dump.h"
#include "source/parse.h"
#include "symbols/symbol.h"

namespace quom {

listing_line* current_listing_line = nullptr;
bool listing_on = false;

namespace {

constexpr size_t LISTING_TEXT_LIMIT = 120;
constexpr size_t LISTED_BYTES_LIMIT = 32;
constexpr size_t BYTES_PER_ROW = 16;

// Listing lines in reading order; a deque keeps their addresses stable.
std::deque<listing_line> listing_lines;
// The line of each atom appended while a line was current.
std::unordered_map<const atom*, listing_line*> atom_lines;

void write_line_bytes(std::FILE* file, const listing_line& line) {
    const int section_index = line.sec ? line.sec->index : 0;
    target_addr address = line.address;
    for (const atom* a = line.first_atom; a;) {
        if (holds_bytes(a)) {
            const std::span<const uint8_t> bytes = data_bytes(a);
            const size_t shown = std::min(bytes.size(), LISTED_BYTES_LIMIT);
            for (size_t i = 0; i < shown; i++) {
                if (i % BYTES_PER_ROW == 0) {
                    const uint32_t at = static_cast<uint32_t>(address) + static_cast<uint32_t>(i);
                    std::fprintf(file, "\n               S%02d:%08lX: ", section_index, static_cast<unsigned long>(at));
                }
                std::fprintf(file, " %02X", bytes[i]);
            }
            if (data_relocs(a)) std::fputs(" [R]", file);
            address = static_cast<target_addr>(static_cast<uint32_t>(address) + static_cast<uint32_t>(bytes.size()));
        }
        // The bytes of one listing line are the atoms appended while it was
        // current. A repeated body line is read (and listed) once per
        // repetition with the same source and line number, so comparing
        // those would list the later repetitions' bytes again.
        const atom* next = a->next;
        if (!next || atom_listing(next) != &line) break;
        a = next;
        if (a->alignment > 1) address = align_address(address, a->alignment);
    }
}

}  // namespace

void reset_listing_state() {
    current_listing_line = nullptr;
    listing_on = false;
    listing_lines.clear();
    atom_lines.clear();
}

listing_line* atom_listing(const atom* a) {
    if (atom_lines.empty()) return nullptr;
    const auto found = atom_lines.find(a);
    return found == atom_lines.end() ? nullptr : found->second;
}

void set_atom_listing(const atom* a, listing_line* line) {
    if (line) {
        atom_lines[a] = line;
    } else {
        atom_lines.erase(a);
    }
}

void set_listing(bool on) {
    listing_on = on && options.listing_requested;
}

void record_listing_line(source* src, int32_t line, const char* text) {
    if (!listing_on) return;
    listing_line* previous = listing_lines.empty() ? nullptr : &listing_lines.back();
    listing_line& entry = listing_lines.emplace_back();
    entry.src = src;
    entry.line = line;
    entry.text.assign(text, std::find(text, text + LISTING_TEXT_LIMIT, '\0'));
    if (previous) previous->next = &entry;
    current_listing_line = &entry;
}

void write_listing(const char* file_name) {
    output_file listing;
    if (!listing.open(file_name, false)) report(general_msg::cannot_open_output, file_name);
    std::FILE* file = listing.stream();

    int32_t index = 1;
    for (section* sec = first_section; sec; sec = sec->next) sec->index = index++;

    // Sources listed at the end, by their number.
    std::vector<const source*> sources(1, nullptr);
    for (const listing_line& line : listing_lines) {
        const uint32_t id = line.src ? line.src->id : 0;
        if (id >= sources.size()) sources.resize(static_cast<size_t>(id) + 1, nullptr);
        if (line.src) sources[id] = line.src;
        char mark[12] = "     ";
        if (line.error_number != 0) std::snprintf(mark, sizeof mark, "E%04d", static_cast<int>(line.error_number));
        std::fprintf(file, "F%02u:%04d %s %s", static_cast<unsigned>(id), static_cast<int>(line.line), mark,
                     line.text.c_str());
        write_line_bytes(file, line);
        std::fputs("\n", file);
    }

    std::fputs("\n\nSections:\n", file);
    for (section* sec = first_section; sec; sec = sec->next) {
        std::fprintf(file, "S%02d  %s\n", static_cast<int>(sec->index), sec->name.c_str());
    }
    std::fputs("\n\nSources:\n", file);
    for (size_t i = 0; i < sources.size(); i++) {
        if (sources[i]) std::fprintf(file, "F%02u  %s\n", static_cast<unsigned>(i), source_name(sources[i]).c_str());
    }
    std::fputs("\n\nSymbols:\n", file);
    for (symbol* sym = symbol_list; sym; sym = sym->next) {
        print_symbol(file, sym);
        std::fputs("\n", file);
    }
    if (error_count == 0) {
        std::fputs("\nThere have been no errors.\n", file);
    } else {
        std::fprintf(file, "\nThere have been %d errors!\n", error_count);
    }
    // The listing is put in place once complete, also after errors in the
    // source, which it shows; a failed write keeps the old one.
    if (!listing.commit()) report(general_msg::write_error_on, file_name);

    // The lines are gone: nothing may reach them through an atom any more.
    atom_lines.clear();
    current_listing_line = nullptr;
    listing_lines.clear();
}

}  // namespace quom
