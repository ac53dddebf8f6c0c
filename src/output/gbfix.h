// The Game Boy cartridge image that the bin writer writes under -gbfix.
#pragma once

#include <cstdio>

namespace quom {

struct section;
struct symbol;

// Writes the program as a Game Boy ROM from address 0: the logo and both
// checksums filled in, padded to the next ROM size with its code at 0x0148.
// Writes nothing after reporting why when the program cannot be one.
void write_gameboy_rom(std::FILE* file, section* first_section, symbol* first_symbol);

}  // namespace quom
