// Output modules: bin, hex and test writers, and the shared dump printers.
#pragma once

#include <cstdio>

namespace quom {

struct section;
struct symbol;
struct atom;
struct expr;

using write_output_fn = void (*)(std::FILE* file, section* first_section, symbol* first_symbol);
using output_options_fn = int (*)(const char* option);

int output_init_bin(const char** identification, write_output_fn* writer, output_options_fn* options);
int output_init_hex(const char** identification, write_output_fn* writer, output_options_fn* options);
int output_init_test(const char** identification, write_output_fn* writer, output_options_fn* options);

// Shared printers (the test dump, the -debug dump, the listing).
void print_section(std::FILE* file, section* sec);
void print_atom(std::FILE* file, atom* a);
void print_expr(std::FILE* file, expr* tree);
void print_symbol(std::FILE* file, symbol* sym);

}  // namespace quom
