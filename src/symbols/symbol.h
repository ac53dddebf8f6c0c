// Symbols: labels, imports and equates, with their redefinition rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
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

// A symbol's name, kept inside the record when it is short (as nearly all
// are, local label names " scope name" included), else on the heap. The
// symbol table compares a key with the name of the record it found, which
// the caller reads next anyway: a name on the heap was one more cache miss
// per lookup. Terminated, for the table and the messages.
class symbol_name {
public:
    static constexpr size_t npos = std::string_view::npos;

    symbol_name() { inline_text[0] = '\0'; }
    symbol_name(const symbol_name& other) : symbol_name() { assign(other.view()); }
    symbol_name& operator=(const symbol_name& other) {
        if (this != &other) assign(other.view());
        return *this;
    }
    symbol_name& operator=(std::string_view text) {
        assign(text);
        return *this;
    }
    // A heap buffer, once made, is kept for the record's later names.
    void assign(std::string_view text);
    void clear() { assign(std::string_view()); }

    const char* c_str() const { return length < sizeof inline_text ? inline_text : heap_text.get(); }
    const char* data() const { return c_str(); }
    size_t size() const { return length; }
    bool empty() const { return length == 0; }
    char operator[](size_t i) const { return c_str()[i]; }
    std::string_view view() const { return {c_str(), length}; }
    operator std::string_view() const { return view(); }
    operator std::string() const { return std::string(view()); }
    size_t find(char c, size_t from = 0) const { return view().find(c, from); }
    std::string substr(size_t from, size_t count = npos) const { return std::string(view().substr(from, count)); }

    int compare(size_t from, size_t count, std::string_view other) const { return view().compare(from, count, other); }

    friend bool operator==(const symbol_name& a, std::string_view b) { return a.view() == b; }
    friend std::ostream& operator<<(std::ostream& out, const symbol_name& name);

private:
    uint32_t length = 0;
    uint32_t heap_capacity = 0;  // of heap_text, without the terminator
    std::unique_ptr<char[]> heap_text;
    char inline_text[32];
};

struct symbol {
    symbol* next = nullptr;
    int type = IMP;
    uint32_t flags = 0;
    symbol_name name;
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
