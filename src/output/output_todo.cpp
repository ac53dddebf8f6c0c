// Placeholders for functions still to be written; each is removed
// when its real definition lands.
#include "output/output.h"
#include "core/supp.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace quom {

// No value is returned and none of the three out-parameters is set, so this body relies on
// not_yet_implemented not returning control to it.
int output_init_bin(const char** identification, write_output_fn* writer, output_options_fn* options) { not_yet_implemented("output_init_bin"); }
int output_init_hex(const char** identification, write_output_fn* writer, output_options_fn* options) { not_yet_implemented("output_init_hex"); }
int output_init_test(const char** identification, write_output_fn* writer, output_options_fn* options) { not_yet_implemented("output_init_test"); }
// The parameter types of the printers must match output/dump.h exactly: a different type would
// define a separate overload, and callers of the declared function would not link to it.
void print_section(std::FILE* file, section* sec) { not_yet_implemented("print_section"); }
void print_atom(std::FILE* file, atom* a) { not_yet_implemented("print_atom"); }
void print_expr(std::FILE* file, expr* tree) { not_yet_implemented("print_expr"); }
void print_symbol(std::FILE* file, symbol* sym) { not_yet_implemented("print_symbol"); }

}  // namespace quom
