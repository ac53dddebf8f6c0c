// Placeholders for functions still to be written; each is removed
// when its real definition lands.
#include "symbols/symbol.h"
#include "core/supp.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace quom {

// Stands in for the symbol functions with bodies that do nothing but pass their own name to
// not_yet_implemented, next to the three globals for the symbol list, its table and the last
// global label, which start out null or empty. No body here reads or changes those globals or
// looks at its arguments.
symbol* symbol_list{};
hashtable* symbol_table{};
std::string last_global_label{};
// From here to make_local_name the bodies have no return statement, so they depend on
// not_yet_implemented never returning: running off their end would be undefined behaviour.
int symbol_init() { not_yet_implemented("symbol_init"); }
symbol* lookup_symbol(const char* name) { not_yet_implemented("lookup_symbol"); }
symbol* reference_import(const char* name) { not_yet_implemented("reference_import"); }
symbol* define_equate(const char* name, expr_ptr tree) { not_yet_implemented("define_equate"); }
symbol* define_label(section* sec, const char* name) { not_yet_implemented("define_label"); }
symbol* make_temporary_label(section* sec) { not_yet_implemented("make_temporary_label"); }
symbol* define_internal_symbol(const char* name) { not_yet_implemented("define_internal_symbol"); }
std::string make_local_name(const char* prefix, size_t prefix_length, const char* name, size_t name_length) { not_yet_implemented("make_local_name"); }
// This body and the two after it return void, so reaching their end is well defined, unlike the
// ones above.
void set_symbol_scope(symbol* sym, uint32_t scope) { not_yet_implemented("set_symbol_scope"); }
void mark_symbol_list() { not_yet_implemented("mark_symbol_list"); }
void discard_new_symbols() { not_yet_implemented("discard_new_symbols"); }

}  // namespace quom
