// The Game Boy cartridge image of -gbfix. The boot ROM compares the logo at
// 0x0104-0x0133 with its own copy and checks the header checksum at 0x014D
// before it starts the cartridge at 0x0100; the global checksum at
// 0x014E-0x014F is not checked by the hardware but by tools and emulators.
// The image is the ROM from address 0, padded to a cartridge size (32 KiB
// times a power of two), whose code goes to 0x0148.
#include "output/gbfix.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "core/error.h"
#include "cpu/z80cpu.h"
#include "output/memory_image.h"
#include "output/writer.h"

namespace quom {

namespace {

constexpr uint64_t entry_point = 0x0100;
constexpr size_t logo_start = 0x0104;
constexpr size_t title_start = 0x0134;  // the header checksum covers 0x0134-0x014C
constexpr size_t rom_size_code = 0x0148;
constexpr size_t header_checksum = 0x014d;
constexpr size_t global_checksum = 0x014e;  // high byte first

constexpr uint64_t smallest_rom = 32 * 1024;
constexpr int largest_rom_code = 8;  // 32 KiB << 8 = 8 MiB

// The bitmap that the boot ROM scrolls down the screen and compares.
constexpr std::array<uint8_t, 48> boot_logo{
    0xce, 0xed, 0x66, 0x66, 0xcc, 0x0d, 0x00, 0x0b, 0x03, 0x73, 0x00, 0x83, 0x00, 0x0c, 0x00, 0x0d,
    0x00, 0x08, 0x11, 0x1f, 0x88, 0x89, 0x00, 0x0e, 0xdc, 0xcc, 0x6e, 0xe6, 0xdd, 0xdd, 0xd9, 0x99,
    0xbb, 0xbb, 0x67, 0x63, 0x6e, 0x0e, 0xec, 0xcc, 0xdd, 0xdc, 0x99, 0x9f, 0xbb, 0xb9, 0x33, 0x3e,
};

bool covers(const image_block& block, uint64_t address) {
    return block.address <= address && address < block.address + block.bytes.size();
}

// Zeros in the logo area are a program's placeholder; other bytes that are
// not the logo's were meant as something else and are lost.
bool logo_area_differs(const std::vector<uint8_t>& rom) {
    for (size_t i = 0; i < boot_logo.size(); i++) {
        const uint8_t byte = rom[logo_start + i];
        if (byte != 0 && byte != boot_logo[i]) return true;
    }
    return false;
}

void fix_header(std::vector<uint8_t>& rom, int size_code) {
    if (logo_area_differs(rom)) report(output_msg::gb_logo_replaced);
    std::copy(boot_logo.begin(), boot_logo.end(), rom.begin() + logo_start);
    rom[rom_size_code] = static_cast<uint8_t>(size_code);
    uint8_t check = 0;
    for (size_t i = title_start; i < header_checksum; i++) check = static_cast<uint8_t>(check - rom[i] - 1);
    rom[header_checksum] = check;
    uint16_t sum = 0;
    for (size_t i = 0; i < rom.size(); i++) {
        if (i != global_checksum && i != global_checksum + 1) sum = static_cast<uint16_t>(sum + rom[i]);
    }
    rom[global_checksum] = static_cast<uint8_t>(sum >> 8);
    rom[global_checksum + 1] = static_cast<uint8_t>(sum & 0xff);
}

}  // namespace

void write_gameboy_rom(std::FILE* file, section* first_section, symbol* first_symbol) {
    if (cpu_type != CPU_GBZ80) {
        report(output_msg::gbfix_needs_gbz80);
        return;
    }
    std::vector<image_block> blocks;
    if (!build_memory_image(first_section, first_symbol, &blocks)) return;
    bool has_entry = false;
    for (const image_block& block : blocks) has_entry = has_entry || covers(block, entry_point);
    if (!has_entry) {
        report(output_msg::gb_no_entry_code);
        return;
    }
    const uint64_t end = blocks.back().address + blocks.back().bytes.size();
    int size_code = 0;
    while ((smallest_rom << size_code) < end && size_code <= largest_rom_code) size_code++;
    if (size_code > largest_rom_code) {
        report(output_msg::gb_rom_too_large, static_cast<unsigned long long>(end));
        return;
    }
    std::vector<uint8_t> rom = join_image_blocks(blocks, 0);
    rom.resize(smallest_rom << size_code, 0);
    fix_header(rom, size_code);
    std::fwrite(rom.data(), 1, rom.size(), file);
    finish_output(file);
}

}  // namespace quom
