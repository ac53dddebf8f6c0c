// The line parser: the per-line loop, the label field and the dispatch of
// the statement field.
#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <string_view>

#include "core/atom.h"
#include "core/chars.h"
#include "core/encoding_cache.h"
#include "core/error.h"
#include "core/options.h"
#include "cpu/z80cpu.h"
#include "expr/expr.h"
#include "source/parse.h"
#include "symbols/symbol.h"
#include "symbols/keyword_table.h"
#include "syntax/directives_internal.h"
#include "syntax/statement_key.h"
#include "syntax/syntax.h"

namespace quom {

const char* const syntax_identification = "quom syntax 0.1";
const char* const default_section_name = ".text";
const char* const default_section_attributes = "acrwx";

namespace {

constexpr int MAX_IF_LEVEL = 63;
constexpr int MAX_OPERANDS = 3;  // lljp cc,lxpc,mn

bool at_statement_end(const char* p) { return *p == '\0' || *p == comment_char; }

char* skip_white(char* p) {
    while (is_white_space(*p)) ++p;
    return p;
}

// A keyword after a label: matched in any case and followed by white space
// (or, where allowed, by the end of the line). Returns the position after it.
// Every label tries several, and most are followed by a statement: the
// comparison stops at the first letter that differs.
const char* label_keyword(const char* p, std::string_view word, bool may_end_line) {
    for (size_t i = 0; i < word.size(); i++) {
        if (ascii_lower(p[i]) != word[i]) return nullptr;  // stops at the NUL too
    }
    char next = p[word.size()];
    if (is_white_space(next) || (may_end_line && next == '\0')) return p + word.size();
    return nullptr;
}

void mark_autoexport(symbol* sym, bool plain_identifier) {
    if (options.autoexp && plain_identifier && sym) sym->flags |= EXPORT;
}

// A statement's field lies in the line buffer, which has room for the key's
// reads past its end.
static_assert(LINE_PADDING + 1 >= static_cast<int>(STATEMENT_KEY_REACH));

void parse_statement(char* text) {
    char* p = skip_white(text);
    if (at_statement_end(p)) return;
    // A statement met before whose bytes are kept takes them at once.
    const encoding_cache::key known_as = statement_key(p);
    if (known_as.length != 0 && append_known_statement(known_as)) return;
    const unsigned long messages_before = messages_raised();
    const unsigned long names_before = expression_names_read;
    // Most statements start with no prefix word: p stays where it was found
    // to hold neither white space nor the field's end.
    if (char* after_prefixes = const_cast<char*>(cpu_parse_special(p)); after_prefixes != p) {
        p = skip_white(after_prefixes);
        if (at_statement_end(p)) return;
    }

    if (*p == current_pc_char && p[1] == '=') {
        org_directive(skip_white(p + 2));
        return;
    }
    // No directive's name starts otherwise.
    char c = *p;
    if (c != '.' && c != '_' && !is_letter(c)) {
        report(syntax_msg::identifier_expected);
        return;
    }
    // The first word's leading identifier may name a directive; the word,
    // to white space, a macro, a structure or an instruction.
    char* mnemonic = p;
    char* word_end = p + 1;
    while (is_name_char(*word_end)) ++word_end;
    if (dispatch_directive(p, word_end)) return;
    while (*word_end && !is_white_space(*word_end)) ++word_end;
    int mnemonic_length = int(word_end - mnemonic);
    char* operands = skip_white(word_end);

    // Most words name neither a macro nor a structure: their filters say so
    // before any lookup.
    const std::string_view word(mnemonic, size_t(mnemonic_length));
    if (macro_names.may_contain(word) && execute_macro(mnemonic, mnemonic_length, operands)) return;
    if (may_name_structure(word) && struct_instance(mnemonic, mnemonic_length, operands)) return;

    // Filled up to count, and read no further.
    const char* texts[MAX_OPERANDS];
    int lengths[MAX_OPERANDS];
    operand_facts facts[MAX_OPERANDS];
    // The facts of the one-scan split, not of the split by find_operand_end.
    const operand_facts* known_facts = facts;
    int count = 0;
    const char* q = operands;
    if (!at_statement_end(q) && (count = split_plain_operands(q, texts, lengths, MAX_OPERANDS, facts)) < 0) {
        known_facts = nullptr;
        count = 0;
        for (;;) {
            const char* end = find_operand_end(q);
            int length = trimmed_length(end, q);
            if (length == 0) {
                report(syntax_msg::missing_operand);
            } else {
                texts[count] = q;
                lengths[count] = length;
                ++count;
            }
            q = end;
            if (count == MAX_OPERANDS || *q != ',') break;
            q = skip_blanks(q + 1);
        }
        check_end_of_line(q);
    }
    const std::optional<std::span<const uint8_t>> bytes =
        append_statement(mnemonic, mnemonic_length, count, texts, lengths, known_facts);
    if (bytes && known_as.length != 0 && messages_raised() == messages_before &&
        expression_names_read == names_before) {
        remember_statement(known_as, *bytes);
    }
}

// The name of the label being defined. It lives from line to line so that
// its buffer is made once: a local label's name, which holds its scope, is
// mostly longer than a string keeps in itself.
std::string label_name;

// The label field, then the statement field.
void parse_line(char* line) {
    const char c = line[0];
    // Most lines start with white space: they have no label field, and no
    // label form can start there. The statement field starts after it.
    if (is_white_space(c)) {
        parse_statement(line + 1);
        return;
    }
    // An empty line, or a comment from the first column, holds nothing to
    // do (unless the current-position character begins it).
    if ((c == '\0' || c == comment_char) && c != current_pc_char) return;
    std::string& name = label_name;
    const char* cursor = line;
    bool plain_identifier = false;
    // A local label, or else a name: both start with the first word.
    const name_reading word = syntax_read_name(line, &name);
    if (word.kind == name_kind::local_label) {
        cursor = skip_blanks(word.end);
    } else {
        if (c != '.' && c != '_' && !is_letter(c) && c != current_pc_char) {
            parse_statement(line);
            return;
        }
        // The name's characters: the word itself, or none after the
        // current-position character.
        const char* end = word.kind == name_kind::identifier ? word.end : line + 1;
        while (is_name_char(*end)) ++end;
        if (c == current_pc_char && end - line > 1) {
            report(syntax_msg::identifier_expected);
            return;
        }
        name.assign(line, size_t(end - line));
        plain_identifier = true;
        cursor = skip_blanks(end);
    }
    if (*cursor == ':') cursor = skip_blanks(cursor + 1);
    bool origin_label = plain_identifier && name.size() == 1 && name[0] == current_pc_char;

    const char* after = nullptr;
    if ((after = label_keyword(cursor, "equ", false)) || (after = label_keyword(cursor, "eq", false)) ||
        (*cursor == '=' && (after = cursor + 1))) {
        after = skip_blanks(after);
        if (origin_label) {
            org_directive(after);
            return;
        }
        if (symbol* old = lookup_symbol(name.c_str()); old && old->type != IMP)
            report(syntax_msg::repeatedly_defined_symbol);
        symbol* sym = define_equate(name.c_str(), parse_expression_tmp(&after));
        mark_autoexport(sym, plain_identifier);
        parse_statement(const_cast<char*>(after));
        return;
    }
    if ((after = label_keyword(cursor, "set", false))) {
        if (origin_label) {
            report(syntax_msg::identifier_expected);
            parse_statement(const_cast<char*>(cursor));
            return;
        }
        after = skip_blanks(after);
        symbol* sym = define_equate(name.c_str(), parse_expression_tmp(&after));
        mark_autoexport(sym, plain_identifier);
        parse_statement(const_cast<char*>(after));
        return;
    }
    if ((after = label_keyword(cursor, "macro", true)) || (after = label_keyword(cursor, "mac", true))) {
        const char* name_end = line[0] == current_pc_char ? nullptr : identifier_end(line);
        if (!name_end) {
            report(syntax_msg::identifier_expected);
            return;
        }
        std::string macro_name(line, size_t(name_end - line));
        start_macro_definition(macro_name.c_str(), macro_end_words(), skip_blanks(after));
        return;
    }

    symbol* sym = define_label(ensure_default_section(), name.c_str());
    if (sym) append_atom(nullptr, new_label_atom(sym));
    if (*cursor == ':') cursor = skip_blanks(cursor + 1);
    mark_autoexport(sym, plain_identifier);
    parse_statement(const_cast<char*>(cursor));
}

}  // namespace

void reset_syntax_state() {
    end_seen = false;
    directive_keywords.clear();
    std::fill(std::begin(if_stack), std::end(if_stack), false);
    if_depth = 0;
    skip_nesting = 0;
    current_pc_char = '*';
    reset_structure_state();
}

int syntax_init() {
    index_directives();
    if_stack[0] = true;
    if_depth = 0;
    skip_nesting = 0;
    named_macro_params = true;
    max_macro_args = 36;
    current_pc_char = '*';
    return 1;
}

void syntax_parse() {
    while (char* line = read_next_line()) {
        if (end_seen) continue;
        if (if_depth >= MAX_IF_LEVEL) report(syntax_msg::if_nesting_too_deep, if_depth);
        if (!if_stack[if_depth]) {
            skip_line(line);
            continue;
        }
        parse_line(line);
    }
    if (if_depth > 0) report(syntax_msg::if_without_endif);
}

}  // namespace quom
