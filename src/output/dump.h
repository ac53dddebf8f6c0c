// The readable dump of sections, atoms, expressions and symbols. The test
// writer, the -debug dump, the listing's symbol table and the relocation
// printer all use it, so its text is fixed to the byte.
#pragma once

#include <cstdio>

namespace quom {

struct section;
struct symbol;
struct atom;
struct expr;

// One line per atom, and per statement of a run, each with its address.
void print_section(std::FILE* file, section* sec);
// The text of one atom's line, without the address.
void print_atom(std::FILE* file, atom* a);
void print_expr(std::FILE* file, expr* tree);
void print_symbol(std::FILE* file, symbol* sym);

}  // namespace quom
