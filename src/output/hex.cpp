// The hex writer: Intel hex data records of at most 32 bytes, extended linear
// address records for addresses above 0xFFFF, and the end record. Gaps
// between sections, alignment gaps and spaces (without -write-space) produce
// no records, since every record carries its address.
#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "core/atom.h"
#include "core/supp.h"
#include "output/output.h"
#include "output/writer.h"
#include "symbols/symbol.h"

namespace quom {

namespace {

const char* const hex_identification = "quom hex output 0.1";

constexpr size_t hex_buffer_size = 64000;
constexpr size_t max_record_bytes = 32;

struct record_formats {
    const char* data_head;
    const char* byte;
    const char* checksum;
    const char* extended_address;
    const char* end;
};

constexpr record_formats upper_case_formats{":%02X%04X00", "%02X", "%02X\n", ":02000004%04X", ":00000001FF\n"};
constexpr record_formats lower_case_formats{":%02x%04x00", "%02x", "%02x\n", ":02000004%04x", ":00000001ff\n"};

bool lower_case = false;
bool write_space = false;

// One section at a time is collected here and written as records whenever
// the buffer is flushed; it is empty between sections.
struct record_buffer {
    std::FILE* file = nullptr;
    const record_formats* formats = &upper_case_formats;
    uint64_t start = 0;  // address of bytes[0]
    size_t fill = 0;
    std::array<uint8_t, hex_buffer_size> bytes{};
};

record_buffer buffer;

unsigned checksum(unsigned sum) { return (0x100 - (sum & 0xff)) & 0xff; }

void write_extended_address(std::FILE* file, const record_formats& f, unsigned upper) {
    std::fprintf(file, f.extended_address, upper);
    std::fprintf(file, f.checksum, checksum(0x02 + 0x04 + (upper >> 8) + (upper & 0xff)));
}

void write_data_record(std::FILE* file, const record_formats& f, const uint8_t* data, size_t n, unsigned address) {
    std::fprintf(file, f.data_head, static_cast<unsigned>(n), address);
    unsigned sum = static_cast<unsigned>(n) + (address >> 8) + (address & 0xff);
    for (size_t i = 0; i < n; i++) {
        std::fprintf(file, f.byte, data[i]);
        sum += data[i];
    }
    std::fprintf(file, f.checksum, checksum(sum));
}

unsigned upper_bits(uint64_t address) { return static_cast<unsigned>((address >> 16) & 0xffff); }

// Writes n bytes as records from address; a record is never split at a
// 64 KiB boundary.
void write_records(const uint8_t* data, size_t n, uint64_t address) {
    std::FILE* file = buffer.file;
    const record_formats& f = *buffer.formats;
    unsigned current_upper = upper_bits(address);
    if (current_upper != 0) write_extended_address(file, f, current_upper);
    for (size_t done = 0; done < n;) {
        if (upper_bits(address) != current_upper) {
            current_upper = upper_bits(address);
            write_extended_address(file, f, current_upper);
        }
        size_t len = std::min(max_record_bytes, n - done);
        write_data_record(file, f, data + done, len, static_cast<unsigned>(address & 0xffff));
        done += len;
        address += len;
    }
}

void flush_buffer() {
    if (buffer.fill == 0) return;
    write_records(buffer.bytes.data(), buffer.fill, buffer.start);
    buffer.start += buffer.fill;
    buffer.fill = 0;
}

size_t free_space() { return hex_buffer_size - buffer.fill; }

void append_bytes(const uint8_t* data, size_t n) {
    if (n > free_space()) flush_buffer();
    if (n <= free_space()) {
        std::memcpy(buffer.bytes.data() + buffer.fill, data, n);
        buffer.fill += n;
    } else {
        write_records(data, n, buffer.start);
        buffer.start += n;
    }
}

// Skips n addresses: the bytes after them keep their addresses.
void skip_addresses(uint64_t n) {
    flush_buffer();
    buffer.start += n;
}

// Zero bytes written as data; a run larger than the buffer is written
// buffer by buffer.
void append_zeros(uint64_t n) {
    if (n > free_space()) flush_buffer();
    while (n > 0) {
        size_t len = static_cast<size_t>(std::min<uint64_t>(n, free_space()));
        std::memset(buffer.bytes.data() + buffer.fill, 0, len);
        buffer.fill += len;
        n -= len;
        if (n > 0) flush_buffer();
    }
}

void append_space(const space_block& space) {
    if (!write_space) {
        skip_addresses(static_cast<uint64_t>(space.count) * space.element_size);
        return;
    }
    size_t pattern = std::min<size_t>(space.element_size, sizeof space.fill);
    for (uint32_t i = 0; i < space.count; i++) {
        append_bytes(space.fill, pattern);
        // The fill pattern holds 8 bytes; wider elements are zero beyond it.
        if (space.element_size > pattern) append_zeros(space.element_size - pattern);
    }
}

// Writes one section from its masked origin; returns the address after it.
uint64_t write_hex_section(section* sec, uint64_t org) {
    uint64_t pos = org;
    buffer.start = org;
    buffer.fill = 0;
    for (atom* a = sec->first; a; a = a->next) {
        // An alignment gap is reserved space like a space atom's (an align
        // directive is one): with -write-space it is written as zeros,
        // otherwise it is skipped, so that a large alignment costs no records.
        uint64_t aligned = align_position(pos, a->alignment);
        if (aligned > pos) {
            if (write_space) {
                append_zeros(aligned - pos);
            } else {
                skip_addresses(aligned - pos);
            }
        }
        pos = aligned;
        if (holds_bytes(a)) {
            const std::span<const uint8_t> bytes = data_bytes(a);
            append_bytes(bytes.data(), bytes.size());
        } else if (a->kind == ATOM_SPACE && a->space) {
            append_space(*a->space);
        }
        pos += static_cast<uint64_t>(compute_atom_size(a, sec, static_cast<target_addr>(pos)));
    }
    flush_buffer();
    return pos;
}

void hex_write_output(std::FILE* file, section* first_section, symbol* first_symbol) {
    std::vector<image_section> sections = collect_image_sections(first_section);
    if (sections.empty() || !check_image_sections(sections, first_symbol)) return;
    buffer.file = file;
    buffer.formats = lower_case ? &lower_case_formats : &upper_case_formats;
    uint64_t pos = 0;
    while (image_section* s = next_image_section(sections, pos)) {
        if (s->sec->pc == s->sec->org) continue;  // as in the bin image
        pos = write_hex_section(s->sec, s->org);
    }
    std::fputs(buffer.formats->end, file);
    finish_output(file);
}

int hex_options(const char* option) {
    std::string_view arg(option);
    if (arg == "-write-space") {
        write_space = true;
        return 1;
    }
    if (arg == "-lower-case") {
        lower_case = true;
        return 1;
    }
    return 0;
}

}  // namespace

int output_init_hex(const char** identification, write_output_fn* writer, output_options_fn* options) {
    lower_case = false;
    write_space = false;
    *identification = hex_identification;
    *writer = hex_write_output;
    *options = hex_options;
    return 1;
}

}  // namespace quom
