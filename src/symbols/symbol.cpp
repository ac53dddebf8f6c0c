#include "symbols/symbol.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <memory>
#include <ostream>
#include <vector>

#include "core/atom.h"
#include "core/supp.h"
#include "core/error.h"
#include "core/quom.h"
#include "source/parse.h"
#include "symbols/name_words.h"
#include "symbols/symtab.h"

namespace quom {

void symbol_name::assign(std::string_view text) {
    char* to = inline_text;
    if (text.size() >= sizeof inline_text) {
        if (text.size() > heap_capacity) {
            heap_text = std::make_unique_for_overwrite<char[]>(text.size() + 1);
            heap_capacity = static_cast<uint32_t>(text.size());
        }
        to = heap_text.get();
    }
    // The text may be this name's own (a copy to itself); an empty one may
    // have no bytes at all (clear), which memmove must not be given.
    if (!text.empty()) std::memmove(to, text.data(), text.size());
    to[text.size()] = '\0';
    length = static_cast<uint32_t>(text.size());
}

std::ostream& operator<<(std::ostream& out, const symbol_name& name) { return out << name.view(); }

symbol* symbol_list = nullptr;
hashtable* symbol_table = nullptr;
std::string last_global_label;

namespace {

// The first size of the symbol table; it doubles as symbols come.
constexpr uint32_t SYMBOL_TABLE_SLOTS = 4096;
// Programs define about one symbol per 170 bytes of source (labels, local
// labels, equates); the table is made ready for a little more. A source
// with fewer has a table at most about twice its need, which for a source
// of n bytes is at most n / 3 bytes; one with more grows as before.
constexpr size_t SOURCE_BYTES_PER_SYMBOL = 160;

// Symbol records live in a pool of their own, in chunks of the run arena
// that are kept for the run, so that pointers to them stay valid; records
// freed by discard_new_symbols go to a free list and are reused. The
// instruction selector discards the imports of every failed operand match,
// so without reuse the pool would grow with every line of a large source.
// The walks over every symbol after the passes follow the list through
// neighbouring records, which the processor can stream, where a deque's
// 512-byte blocks lay them all over the heap (each walk was over 1% of a
// large program's time). The pool is this module's own, not the shared one
// of make_record, because the symbol table is emptied on its own schedule.
record_detail::record_pool<symbol> symbols;
symbol* free_symbols = nullptr;

unsigned long temp_label_counter = 0;
symbol* discard_mark = nullptr;
bool discard_mark_set = false;

symbol* new_symbol_record() {
    if (free_symbols != nullptr) {
        symbol* s = free_symbols;
        free_symbols = s->next;
        s->next = nullptr;
        return s;
    }
    return symbols.make();
}

void free_symbol_record(symbol* s) {
    s->tree.reset();
    s->size.reset();
    s->name.clear();
    s->type = IMP;
    s->flags = 0;
    s->sec = nullptr;
    s->pc = 0;
    s->align = 0;
    s->next = free_symbols;
    free_symbols = s;
}

// The key of a symbol table entry: its record's name.
const char* symbol_key(uintptr_t data) { return reinterpret_cast<const symbol*>(data)->name.c_str(); }

// The table's search for a name, which create_symbol completes on a miss:
// hash_search_counted with the key function known, so that the probe and
// the comparison are compiled into each caller.
hash_search search_symbol(std::string_view name) {
    const char* text = name.data();
    const auto length = static_cast<uint32_t>(name.size());
    if (options.nocase) return hash_search_keyed<true>(symbol_table, table_hash<true>(text, length), text, length, symbol_key);
    return hash_search_keyed<false>(symbol_table, table_hash<false>(text, length), text, length, symbol_key);
}

// A fresh record with its name, at the head of the list and in the table,
// where the search for the name found nothing. A recycled record keeps its
// name's buffer.
symbol* create_symbol(std::string_view name, int type, const hash_search& search) {
    symbol* s = new_symbol_record();
    s->type = type;
    s->flags = 0;
    s->name.assign(name);
    s->tree.reset();
    s->size.reset();
    s->sec = nullptr;
    s->pc = 0;
    s->align = 0;
    s->next = symbol_list;
    symbol_list = s;
    hash_add_searched(symbol_table, search, reinterpret_cast<uintptr_t>(s));
    return s;
}

// A local label written in a macro body is defined again when the macro is
// expanded twice in one scope, and every use then reaches the first
// expansion: the warning says where the label comes from and how to make it
// unique.
void report_label_redefined(const char* written, const std::string& name) {
    const macro* from = current_source != nullptr ? current_source->mac() : nullptr;
    if (written[0] != ' ' || from == nullptr) {
        report(general_msg::symbol_redefined, name.c_str());
        return;
    }
    // A local name is " scope name"; the message shows the name as written.
    const size_t blank = name.find(' ', 1);
    const std::string local = blank == std::string::npos ? name : name.substr(blank + 1);
    report(general_msg::macro_local_label_redefined, local.c_str(), from->name.c_str());
}

const char* scope_word(uint32_t scope) {
    if (scope & EXPORT) return "global";
    if (scope & WEAK) return "weak";
    return "local";
}

}  // namespace

void reset_symbol_state() {
    symbol_list = nullptr;
    symbol_table = nullptr;
    last_global_label.clear();
    symbols.release();
    free_symbols = nullptr;
    temp_label_counter = 0;
    discard_mark = nullptr;
    discard_mark_set = false;
}

int symbol_init() {
    symbol_table = new_hashtable(SYMBOL_TABLE_SLOTS, symbol_key);
    return 1;
}

void expect_source_size(size_t bytes) {
    const size_t expected = std::min<size_t>(bytes / SOURCE_BYTES_PER_SYMBOL, UINT32_MAX / 8);
    hash_reserve(symbol_table, static_cast<uint32_t>(expected));
}

symbol* lookup_symbol(const char* name) {
    uintptr_t data;
    if (hash_find(symbol_table, name, &data)) return reinterpret_cast<symbol*>(data);
    return nullptr;
}

symbol* reference_import(std::string_view name) {
    const hash_search search = search_symbol(name);
    if (search.found) return reinterpret_cast<symbol*>(search.data);
    return create_symbol(name, IMP, search);
}

symbol* define_equate(const char* name, expr_ptr tree) {
    const hash_search search = search_symbol(name);
    symbol* s = reinterpret_cast<symbol*>(search.data);
    if (s != nullptr) {
        if (s->type != IMP && s->type != EXPR) report(general_msg::symbol_redefined, s->name.c_str());
    } else {
        s = create_symbol(name, EXPR, search);
    }
    s->type = EXPR;
    s->sec = nullptr;
    // The replaced tree is released: trees that used it were given copies.
    s->tree = std::move(tree);
    return s;
}

symbol* define_label(section* sec, const char* name) {
    if (sec == nullptr) sec = ensure_default_section();
    if (sec == nullptr) {
        report(general_msg::no_current_section);
        return reference_import(name);
    }
    sec->flags |= SECTION_HAS_SYMBOLS;

    std::string joined;
    std::string_view key = name;
    if (sec->flags & SECTION_LABEL_PREFIX) {
        make_local_name(&joined, sec->name.c_str(), sec->name.size(), name, std::strlen(name));
        key = joined;
    }

    const hash_search search = search_symbol(key);
    symbol* s = reinterpret_cast<symbol*>(search.data);
    if (s != nullptr && s->type != IMP) {
        // The table keeps the first definition; only the caller's label atom
        // holds the copy, so the second position is still marked.
        symbol* copy = new_symbol_record();
        copy->next = nullptr;
        copy->type = s->type;
        copy->flags = s->flags;
        copy->name = s->name;
        copy->tree = copy_expr(s->tree.get());
        copy->size = copy_expr(s->size.get());
        copy->sec = s->sec;
        copy->pc = s->pc;
        copy->align = s->align;
        report_label_redefined(name, s->name);
        s = copy;
    } else if (s == nullptr) {
        s = create_symbol(key, LAB, search);
    }
    s->type = LAB;
    s->sec = sec;
    s->pc = sec->pc;
    if (s->name.empty() || s->name[0] != ' ') last_global_label = s->name;
    return s;
}

symbol* make_temporary_label(section* sec) {
    char name[40];
    std::snprintf(name, sizeof name, " *tmp%09lu*", temp_label_counter);
    temp_label_counter++;
    return define_label(sec, name);
}

symbol* define_internal_symbol(const char* name) {
    if (symbol* s = lookup_symbol(name)) {
        if (s->type != EXPR || (s->flags & (EXPORT | COMMON | WEAK)) != 0) {
            report(general_msg::internal_symbol_redefined, s->name.c_str());
            return s;
        }
        return s;
    }
    symbol* s = define_equate(name, make_number_expr(0));
    s->flags |= INTERNAL;
    return s;
}

void make_local_name(std::string* result, const char* prefix, size_t prefix_length, const char* name,
                     size_t name_length) {
    std::string_view pre = prefix_length == 0 ? std::string_view(last_global_label) : std::string_view(prefix, prefix_length);
    // Sized once and filled in place: a name is built for every local label
    // an expression names.
    result->resize(pre.size() + name_length + 2);
    char* p = result->data();
    *p++ = ' ';
    name_words::copy_name(p, pre.data(), pre.size());
    p += pre.size();
    *p++ = ' ';
    name_words::copy_name(p, name, name_length);
}

std::string make_local_name(const char* prefix, size_t prefix_length, const char* name, size_t name_length) {
    std::string result;
    make_local_name(&result, prefix, prefix_length, name, name_length);
    return result;
}

void set_symbol_scope(symbol* sym, uint32_t scope) {
    uint32_t current = sym->flags & (EXPORT | WEAK | LOCAL);
    if (current != 0 && current != scope) {
        report(syntax_msg::symbol_scope_conflict, sym->name.c_str(), scope_word(current));
        return;
    }
    sym->flags |= scope;
}

void mark_symbol_list() {
    discard_mark = symbol_list;
    discard_mark_set = true;
}

void discard_new_symbols() {
    if (!discard_mark_set) return;
    symbol* kept = nullptr;
    symbol* s = symbol_list;
    while (s != nullptr && s != discard_mark) {
        symbol* next = s->next;
        if (s->flags & PROTECTED) {
            s->next = kept;
            kept = s;
        } else {
            hash_remove(symbol_table, s->name.c_str(), options.nocase);
            free_symbol_record(s);
        }
        s = next;
    }
    // The protected records, collected in reverse of their old order, come
    // first, then the marked record and everything older.
    if (kept == nullptr) {
        symbol_list = s;
    } else {
        symbol_list = kept;
        symbol* tail = kept;
        while (tail->next != nullptr) tail = tail->next;
        tail->next = s;
    }
    discard_mark = nullptr;
    discard_mark_set = false;
}

}  // namespace quom
