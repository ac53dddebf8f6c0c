// The tap writer: a ZX Spectrum tape image. The program's bytes, from its
// lowest address to its highest with the bin image's zero gaps, become a
// CODE file: a 17-byte header block and a data block. With -tapbas a BASIC
// program file that loads and starts the code comes first.
//
// Every tape block is a length word (little-endian, counting the flag and
// checksum bytes), a flag byte (0x00 header, 0xFF data), the bytes and the
// XOR of the flag and all bytes.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "core/quom.h"
#include "output/memory_image.h"
#include "output/output.h"
#include "output/writer.h"

namespace quom {

namespace {

const char* const tap_identification = "quom tap output 0.1";

constexpr uint8_t header_flag = 0x00;
constexpr uint8_t data_flag = 0xff;

// Header file types.
constexpr uint8_t type_program = 0;
constexpr uint8_t type_code = 3;

constexpr size_t name_length = 10;
// The length word also counts the flag and the checksum.
constexpr uint64_t max_block_bytes = 0xffff - 2;
// A CODE header's second parameter has no meaning; 32768 is what the ROM's
// SAVE writes there.
constexpr uint16_t code_parameter2 = 32768;
// The loader's only line.
constexpr uint16_t loader_line = 10;

// ZX Spectrum BASIC: keyword tokens and the marker of a number's hidden
// five-byte form.
constexpr uint8_t token_clear = 0xfd;
constexpr uint8_t token_load = 0xef;
constexpr uint8_t token_code = 0xaf;
constexpr uint8_t token_randomize = 0xf9;
constexpr uint8_t token_usr = 0xc0;
constexpr uint8_t number_marker = 0x0e;
constexpr uint8_t end_of_line = 0x0d;

bool name_given = false;
std::string tape_name;
bool basic_loader = false;
bool entry_given = false;
std::string entry_text;

void put_word(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value & 0xff));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// A header: type, the name padded with blanks, the data length and two
// parameters (the autostart line and the program length for a program, the
// load address and code_parameter2 for code).
std::vector<uint8_t> make_header(uint8_t type, const std::string& name, uint16_t length, uint16_t parameter1,
                                 uint16_t parameter2) {
    std::vector<uint8_t> header{type};
    for (size_t i = 0; i < name_length; i++) {
        header.push_back(i < name.size() ? static_cast<uint8_t>(name[i]) : ' ');
    }
    put_word(header, length);
    put_word(header, parameter1);
    put_word(header, parameter2);
    return header;
}

// A number in a program line as the ROM stores a typed one: its decimal
// digits for the listing, then the marker and the value in the small-integer
// form (0, sign 0 for positive, low byte, high byte, 0) that the interpreter
// reads.
void put_number(std::vector<uint8_t>& line, uint16_t value) {
    for (char digit : std::to_string(value)) line.push_back(static_cast<uint8_t>(digit));
    line.push_back(number_marker);
    line.push_back(0);
    line.push_back(0);
    put_word(line, value);
    line.push_back(0);
}

// 10 CLEAR <start-1>: LOAD "" CODE : RANDOMIZE USR <entry>
std::vector<uint8_t> make_loader(uint16_t start, uint16_t entry) {
    std::vector<uint8_t> text{token_clear};
    put_number(text, static_cast<uint16_t>(start - 1));
    text.insert(text.end(), {':', token_load, '"', '"', token_code, ':', token_randomize, token_usr});
    put_number(text, entry);
    text.push_back(end_of_line);
    // The line number is stored high byte first, the text length low first.
    std::vector<uint8_t> program{static_cast<uint8_t>(loader_line >> 8), static_cast<uint8_t>(loader_line & 0xff)};
    put_word(program, static_cast<uint16_t>(text.size()));
    program.insert(program.end(), text.begin(), text.end());
    return program;
}

void write_block(std::FILE* file, uint8_t flag, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> block;
    put_word(block, static_cast<uint16_t>(bytes.size() + 2));
    block.push_back(flag);
    block.insert(block.end(), bytes.begin(), bytes.end());
    uint8_t checksum = flag;
    for (uint8_t byte : bytes) checksum ^= byte;
    block.push_back(checksum);
    std::fwrite(block.data(), 1, block.size(), file);
}

void tap_write_output(std::FILE* file, section* first_section, symbol* first_symbol) {
    const int errors_before = error_count;
    std::vector<image_block> blocks;
    if (!build_memory_image(first_section, first_symbol, &blocks)) return;
    if (blocks.empty()) return;  // no bytes, no tape, as the bin image
    const uint64_t start = blocks.front().address;
    const std::vector<uint8_t> code = join_image_blocks(blocks, start);
    const uint64_t end = start + code.size();

    if (code.size() > max_block_bytes) {
        report(output_msg::tap_image_too_long, static_cast<unsigned long long>(code.size()));
    } else if (end > 0x10000) {
        report(output_msg::tap_image_beyond_64k, static_cast<unsigned long long>(start), static_cast<unsigned long long>(end - 1));
    }
    uint64_t entry = start;
    if (basic_loader) {
        if (start == 0) report(output_msg::tap_loader_needs_start);
        if (entry_given) evaluate_entry_address(entry_text, 0xffff, &entry);
    } else if (entry_given) {
        report(output_msg::tapentry_without_tapbas);
    }
    if (error_count != errors_before) return;

    const std::string name = name_given ? tape_name : output_base_name();
    if (basic_loader) {
        const std::vector<uint8_t> program = make_loader(static_cast<uint16_t>(start), static_cast<uint16_t>(entry));
        const uint16_t length = static_cast<uint16_t>(program.size());
        // No variables follow the program, so they start at its end.
        write_block(file, header_flag, make_header(type_program, name, length, loader_line, length));
        write_block(file, data_flag, program);
    }
    write_block(file, header_flag,
                make_header(type_code, name, static_cast<uint16_t>(code.size()), static_cast<uint16_t>(start),
                            code_parameter2));
    write_block(file, data_flag, code);
    finish_output(file);
}

bool take_value(std::string_view arg, std::string_view prefix, bool* given, std::string* value) {
    if (arg.substr(0, prefix.size()) != prefix) return false;
    *given = true;
    *value = arg.substr(prefix.size());
    return true;
}

int tap_options(const char* option) {
    const std::string_view arg(option);
    if (arg == "-tapbas") {
        basic_loader = true;
        return 1;
    }
    if (take_value(arg, "-tapname=", &name_given, &tape_name)) return 1;
    if (take_value(arg, "-tapentry=", &entry_given, &entry_text)) return 1;
    return 0;
}

}  // namespace

int output_init_tap(const char** identification, write_output_fn* writer, output_options_fn* options) {
    name_given = false;
    tape_name.clear();
    basic_loader = false;
    entry_given = false;
    entry_text.clear();
    *identification = tap_identification;
    *writer = tap_write_output;
    *options = tap_options;
    return 1;
}

}  // namespace quom
