// Output modules: each writer registers its identification, its write
// function and its option parser. The helpers they share are in
// output/writer.h, the readable dump printers in output/dump.h.
#pragma once

#include <cstdio>

namespace quom {

struct section;
struct symbol;

using write_output_fn = void (*)(std::FILE* file, section* first_section, symbol* first_symbol);
using output_options_fn = int (*)(const char* option);

int output_init_bin(const char** identification, write_output_fn* writer, output_options_fn* options);
int output_init_hex(const char** identification, write_output_fn* writer, output_options_fn* options);
int output_init_test(const char** identification, write_output_fn* writer, output_options_fn* options);
int output_init_srec(const char** identification, write_output_fn* writer, output_options_fn* options);
int output_init_tap(const char** identification, write_output_fn* writer, output_options_fn* options);

}  // namespace quom
