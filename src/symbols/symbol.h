// Symbols: labels, imports and equates, with their redefinition rules.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/state.h"
#include "core/supp.h"
#include "expr/expr.h"

namespace quom {

struct section;
struct hashtable;

enum : int { LAB = 1, IMP = 2, EXPR = 3 };

enum : uint32_t {
    SYMBOL_OBJECT_TYPE_MASK = 0x7,
    EXPORT = 0x8,
    EVALUATING = 0x10,
    COMMON = 0x20,
    WEAK = 0x40,
    INTERNAL = 0x80,
    PROTECTED = 0x100,
    LOCAL = 0x1000000,
};

struct symbol {
    symbol* next = nullptr;
    int type = IMP;
    uint32_t flags = 0;
    std::string name;
    expr_ptr tree;       // the value of an EXPR
    expr_ptr size;       // optional size expression
    section* sec = nullptr;
    target_addr pc = 0;
    target_addr align = 0;
};

// Back to the state before a run: no symbol, every record released.
void reset_symbol_state();
int symbol_init();
// Makes room in the symbol table for the labels of a main source of this
// many bytes, saving the table's growth while it is read.
void expect_source_size(size_t bytes);
symbol* lookup_symbol(const char* name);
// The symbol of a name, a new import when there is none.
symbol* reference_import(std::string_view name);
symbol* define_equate(const char* name, expr_ptr tree);
symbol* define_label(section* sec, const char* name);
symbol* make_temporary_label(section* sec);
symbol* define_internal_symbol(const char* name);
// The table name of a local label: " prefix name", the prefix being the
// last global label when prefix_length is 0. The first form writes it over
// *result, whose buffer a caller that builds many names keeps.
void make_local_name(std::string* result, const char* prefix, size_t prefix_length, const char* name,
                     size_t name_length);
std::string make_local_name(const char* prefix, size_t prefix_length, const char* name, size_t name_length);
// Sets a scope flag (EXPORT, WEAK or LOCAL) with the scope-conflict warning.
void set_symbol_scope(symbol* sym, uint32_t scope);
void mark_symbol_list();
void discard_new_symbols();

}  // namespace quom
