// The final bytes of a program held in memory, for the writers whose formats
// need the whole image before the first byte is written (lengths, checksums
// and headers that come first), and the small helpers those writers share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quom {

struct section;
struct symbol;

// The bytes of one section as the bin image holds them: alignment gaps as
// zeros, spaces as their fill.
struct image_block {
    uint64_t address;
    std::vector<uint8_t> bytes;
};

// The sections that hold bytes, in ascending order of origin, chosen as the
// bin writer chooses them. Runs the bin writer's checks (undefined symbols,
// fatal overlap) and reports a section that runs past the top of the address
// space. False when any of these reported an error: the caller then writes
// nothing.
bool build_memory_image(section* first_section, symbol* first_symbol, std::vector<image_block>* blocks);

// The blocks as one image from address `from` (at most the first block's
// address), zero bytes in the gaps as in the bin image.
std::vector<uint8_t> join_image_blocks(const std::vector<image_block>& blocks, uint64_t from);

// Evaluates the text of an entry option (an expression, usually a label)
// against the final symbol values. False after reporting when it names an
// undefined symbol, is not an expression, or lies outside 0..limit.
bool evaluate_entry_address(const std::string& text, uint64_t limit, uint64_t* value);

// The output file's name without its directory and its last extension
// ("build/game.tap" gives "game").
std::string output_base_name();

}  // namespace quom
