// The srec writer: Motorola S-records. An S0 header with the output file's
// name, data records of at most 32 bytes (S1 with 16-bit addresses, S2 with
// the 24-bit addresses of -hd64180) and an end record (S9 or S8) holding the
// entry address. Every byte of the bin image within a section is written,
// the fill of spaces included, so that a loader builds the same memory;
// gaps between sections produce no records.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/quom.h"
#include "output/memory_image.h"
#include "output/output.h"
#include "output/writer.h"

namespace quom {

namespace {

const char* const srec_identification = "quom srec output 0.1";

constexpr size_t max_record_bytes = 32;
// An S0 record holds the name in its data field; longer names are cut.
constexpr size_t max_header_name = 32;

// Record types by address width.
struct record_types {
    char data;
    char end;
    int address_bytes;
};
constexpr record_types types_16bit{'1', '9', 2};
constexpr record_types types_24bit{'2', '8', 3};

bool entry_given = false;
std::string entry_text;

// One record: type, count (address, data and checksum bytes), address, data
// and the ones' complement of the low byte of the sum of count, address and
// data bytes.
void write_record(std::FILE* file, char type, int address_bytes, uint64_t address, const uint8_t* data, size_t n) {
    const unsigned count = static_cast<unsigned>(address_bytes + n + 1);
    std::fprintf(file, "S%c%02X", type, count);
    unsigned sum = count;
    for (int i = address_bytes - 1; i >= 0; i--) {
        const unsigned byte = static_cast<unsigned>(address >> (8 * i)) & 0xff;
        std::fprintf(file, "%02X", byte);
        sum += byte;
    }
    for (size_t i = 0; i < n; i++) {
        std::fprintf(file, "%02X", data[i]);
        sum += data[i];
    }
    std::fprintf(file, "%02X\n", ~sum & 0xff);
}

void srec_write_output(std::FILE* file, section* first_section, symbol* first_symbol) {
    if (!first_section) return;  // as the hex writer: no sections, no records
    std::vector<image_block> blocks;
    if (!build_memory_image(first_section, first_symbol, &blocks)) return;
    uint64_t entry = blocks.empty() ? 0 : blocks.front().address;
    if (entry_given && !evaluate_entry_address(entry_text, address_mask, &entry)) return;
    const record_types& types = address_mask > 0xffff ? types_24bit : types_16bit;

    const std::string name = output_base_name().substr(0, max_header_name);
    write_record(file, '0', 2, 0, reinterpret_cast<const uint8_t*>(name.data()), name.size());
    for (const image_block& block : blocks) {
        for (size_t done = 0; done < block.bytes.size(); done += max_record_bytes) {
            const size_t n = std::min(max_record_bytes, block.bytes.size() - done);
            write_record(file, types.data, types.address_bytes, block.address + done, block.bytes.data() + done, n);
        }
    }
    write_record(file, types.end, types.address_bytes, entry, nullptr, 0);
    finish_output(file);
}

int srec_options(const char* option) {
    const std::string_view arg(option);
    constexpr std::string_view entry_option = "-srecentry=";
    if (arg.substr(0, entry_option.size()) == entry_option) {
        entry_given = true;
        entry_text = arg.substr(entry_option.size());
        return 1;
    }
    return 0;
}

}  // namespace

int output_init_srec(const char** identification, write_output_fn* writer, output_options_fn* options) {
    entry_given = false;
    entry_text.clear();
    *identification = srec_identification;
    *writer = srec_write_output;
    *options = srec_options;
    return 1;
}

}  // namespace quom
