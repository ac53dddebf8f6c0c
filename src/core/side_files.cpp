// The files written beside the output: a make dependency file (-M) and a
// symbol file for emulators and debuggers (-sym).
#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/atom.h"
#include "core/error.h"
#include "core/output_file.h"
#include "core/quom.h"
#include "cpu/z80cpu.h"
#include "expr/expr.h"
#include "output/writer.h"
#include "source/parse.h"
#include "symbols/symbol.h"

namespace quom {

namespace {

std::FILE* open_side_file(output_file& file, const char* file_name) {
    if (!file.open(file_name, false)) report(general_msg::cannot_open_output, file_name);
    return file.stream();
}

void close_side_file(output_file& file) {
    if (!file.commit()) report(output_msg::write_error);
}

// A file name as make reads it in a rule: blanks and '#' escaped with a
// backslash, '$' doubled.
std::string make_quoted(const std::string& name) {
    std::string quoted;
    for (char c : name) {
        if (c == ' ' || c == '\t' || c == '#') quoted += '\\';
        if (c == '$') quoted += '$';
        quoted += c;
    }
    return quoted;
}

// A symbol as a debugger shows it: a local label or a structure member
// (" scope name") as scope.name; none for the names the assembler makes for
// itself (" *tmp...*", " *current pc dummy*").
bool display_name(const symbol* sym, std::string* name) {
    const std::string& n = sym->name;
    if (n.empty() || (sym->flags & INTERNAL)) return false;
    if (n[0] != ' ') {
        *name = n;
        return true;
    }
    if (n.size() > 1 && n[1] == '*') return false;
    const size_t blank = n.find(' ', 1);
    if (blank == std::string::npos) return false;
    *name = n.substr(1, blank - 1) + "." + n.substr(blank + 1);
    return true;
}

struct symbol_line {
    uint64_t bank;
    uint64_t address;
    std::string name;
};

// Where each label's bytes lie in the image, as the image writers place
// them: a label inside a relocated-origin block (rorg/phase) has the value
// of the address it runs at, but its bytes lie where the section puts them.
std::unordered_map<const symbol*, uint64_t> label_image_positions() {
    std::unordered_map<const symbol*, uint64_t> positions;
    for (section* sec = first_section; sec; sec = sec->next) {
        uint64_t pos = masked_address(sec->org);
        for (atom* a = sec->first; a; a = a->next) {
            pos = align_position(pos, a->alignment);
            if (a->kind == ATOM_LABEL && a->label) positions.emplace(a->label, pos);
            if (a->kind == ATOM_RUN) {
                for (const run_label& label : run_labels(a)) positions.emplace(label.sym, pos + label.offset);
            }
            pos += static_cast<uint64_t>(compute_atom_size(a, sec, static_cast<target_addr>(pos)));
        }
    }
    return positions;
}

constexpr uint64_t GB_BANK_SIZE = 0x4000;
constexpr uint64_t GB_ROM_END = 0x8000;

// The Game Boy sees ROM bank 0 at 0000-3FFF and a switchable bank at
// 4000-7FFF; in the image the assembler writes, bank n is the n-th 16 KiB
// block. A label in 4000-7FFF therefore belongs to the bank its bytes lie
// in (1 for plain code there, 2 for code at image address 8000 assembled
// with 'rorg 4000h'); an equate in that range has no bytes and gets bank 1.
// Everything else (bank 0, video and work RAM, I/O) is bank 0.
uint64_t gameboy_bank(const symbol* sym, uint64_t address,
                      const std::unordered_map<const symbol*, uint64_t>& positions) {
    if (address < GB_BANK_SIZE || address >= GB_ROM_END) return 0;
    const auto found = positions.find(sym);
    if (found == positions.end()) return 1;
    return found->second / GB_BANK_SIZE;
}

}  // namespace

void write_dependency_file(const char* file_name) {
    output_file side;
    std::FILE* file = open_side_file(side, file_name);
    std::fprintf(file, "%s:", make_quoted(options.output_file_name).c_str());
    for (const std::string& input : opened_files) std::fprintf(file, " %s", make_quoted(input).c_str());
    std::fputs("\n", file);
    // The main source comes first; the others get empty rules.
    for (size_t i = 1; i < opened_files.size(); i++) {
        std::fprintf(file, "\n%s:\n", make_quoted(opened_files[i]).c_str());
    }
    close_side_file(side);
}

void write_symbol_file(const char* file_name) {
    const bool gameboy = cpu_type == CPU_GBZ80;
    std::unordered_map<const symbol*, uint64_t> positions;
    if (gameboy) positions = label_image_positions();

    std::vector<symbol_line> lines;
    for (const symbol* sym = symbol_list; sym; sym = sym->next) {
        std::string name;
        if (!display_name(sym, &name)) continue;
        target_addr value = 0;
        if (sym->type == LAB) {
            value = sym->pc;
        } else if (sym->type != EXPR || !sym->tree || !evaluate_expr(sym->tree.get(), &value, nullptr, 0)) {
            continue;  // imports, and equates that depend on one
        }
        const uint64_t address = masked_address(value);
        const uint64_t bank = gameboy ? gameboy_bank(sym, address, positions) : 0;
        lines.push_back({bank, address, std::move(name)});
    }
    std::sort(lines.begin(), lines.end(), [](const symbol_line& a, const symbol_line& b) {
        if (a.bank != b.bank) return a.bank < b.bank;
        if (a.address != b.address) return a.address < b.address;
        return a.name < b.name;
    });

    output_file side;
    std::FILE* file = open_side_file(side, file_name);
    const int digits = address_mask > 0xffff ? 6 : 4;
    for (const symbol_line& line : lines) {
        if (gameboy) std::fprintf(file, "%02llX:", static_cast<unsigned long long>(line.bank));
        std::fprintf(file, "%0*llX %s\n", digits, static_cast<unsigned long long>(line.address), line.name.c_str());
    }
    close_side_file(side);
}

}  // namespace quom
