// The directive table and the handlers of the directives that are not
// conditionals or structures.
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <strings.h>

#include "core/atom.h"
#include "core/error.h"
#include "core/quom.h"
#include "expr/expr.h"
#include "source/parse.h"
#include "symbols/symbol.h"
#include "symbols/keyword_table.h"
#include "syntax/directives_internal.h"
#include "syntax/syntax.h"

namespace quom {

// Turns the first word of a statement into a handler call, and the operands into atoms or into
// calls on the source, section and symbol code. directive_index checks the word against
// directive_names, then looks it up in directive_keywords, which gives its position in
// directive_table. dispatch_directive runs the handler at that position, while find_directive only
// returns the position and moves the cursor. index_directives has to run before either, since an
// unfilled filter turns every word away. A handler walks its operands with a cursor of its own,
// and most finish with check_end_of_line.
bool end_seen = false;
keyword_table directive_keywords;

namespace {

// Most statements are instructions: their mnemonics are turned away here
// without being hashed. The filter knows, per length, which pairs of first
// and last characters the names have (five bits of each, so that both
// cases of a letter agree): the first and the last character each on
// their own would let most three-letter mnemonics through (add, inc, out,
// ret ...), the pairs nearly none. "No" is certain; "yes" is left to the
// table.
class directive_filter {
public:
    // The name must not be empty, because front() and back() are read without a test.
    void add(std::string_view name) {
        if (name.size() > LONGEST) {
            has_longer_ = true;
            return;
        }
        // "org" has length 3, o gives 15 and g gives 7, so it sets bit 7 of pairs_[3][15].
        pairs_[name.size()][code(name.front())] |= uint32_t(1) << code(name.back());
    }

    bool may_contain(std::string_view word) const {
        if (word.empty()) return false;
        // No per-length row exists past LONGEST, so one flag answers for all longer words; it
        // stays false while the table holds no such name.
        if (word.size() > LONGEST) return has_longer_;
        // The shift binds tighter than the mask. "add" asks for bit 4 (d) of pairs_[3][1], where
        // only "asc" has set a bit, bit 3, so the answer is no.
        return (pairs_[word.size()][code(word.front())] >> code(word.back()) & 1) != 0;
    }

    void clear() { *this = directive_filter{}; }

private:
    static constexpr size_t LONGEST = 15;
    // The mask keeps the result within 0 to 31, valid both as a row index and as a shift of a
    // 32-bit word. Other characters share codes with letters ('0' and 'p' both give 16), which can
    // only cause a needless look-up, never a missed name.
    static unsigned code(char c) { return static_cast<unsigned char>(c) & 31; }

    std::array<std::array<uint32_t, 32>, LONGEST + 1> pairs_{};
    bool has_longer_ = false;
};

directive_filter directive_names;

}  // namespace

// On failure the message is already reported, so callers just return.
bool expect_identifier(const char** cursor, std::string* name) {
    if (parse_identifier(cursor, name)) return true;
    report(syntax_msg::identifier_expected);
    return false;
}

namespace {

// ds and its siblings: count [, fill], both kept as expressions so that
// they may depend on labels defined later.
void space_directive(const char* text, uint32_t element_size) {
    const char* p = text;
    expr_ptr count = parse_expression_tmp(&p);
    p = skip_blanks(p);
    // Stays null when no fill is given, which is how the atom is told that there is none.
    expr_ptr fill;
    if (*p == ',') {
        p = skip_blanks(p + 1);
        fill = parse_expression_tmp(&p);
    }
    // The atom is appended before the line's end is checked, so trailing text is complained about
    // without losing the space.
    append_atom(nullptr, new_space_atom(std::move(count), element_size, std::move(fill)));
    check_end_of_line(p);
}

// The count is in bytes, as the element size is fixed at 1: byt passes 1 and wrd passes 2. The
// operand text is not read as a count, only checked for leftovers.
void reserve_elements(const char* text, int32_t count) {
    append_atom(nullptr, new_space_atom(make_number_expr(count), 1, nullptr));
    check_end_of_line(text);
}

// An atom's alignment is a signed 32-bit field, so 2^30 is the largest power
// of two it can hold; every larger request gets that, which aligns any
// address of the 16- and 24-bit targets to the same place 2^31 would once
// masked. A negative power asks for no alignment at all.
int32_t alignment_for_power(target_addr n) {
    // Both limits also keep the shift below within 0 to 30. A power of 3 gives 8, -1 gives 1, and
    // 40 gives 2^30.
    if (n < 0) return 1;
    if (n > 30) return int32_t(1) << 30;
    return int32_t(1) << n;
}

// An alignment travels on a space atom with a count of zero, so the atom itself asks for no bytes.
void append_alignment(int32_t alignment) {
    atom* a = new_space_atom(make_number_expr(0), 1, nullptr);
    a->alignment = alignment;
    append_atom(nullptr, a);
}

void rorg_directive(const char* text) {
    const char* p = text;
    // The address is needed as a number at once, unlike the counts of space_directive, which stay
    // expressions.
    target_addr address = parse_constant_expression(&p);
    append_atom(nullptr, new_rorg_atom(address));
    check_end_of_line(p);
}

void rend_directive(const char* text) {
    append_atom(nullptr, new_rorg_end_atom());
    check_end_of_line(text);
}

void align_directive(const char* text) {
    const char* p = text;
    target_addr n = parse_constant_expression(&p);
    // Powers from 31 to 63 are reduced to 30 without a message. Above 63 the error is reported,
    // and the reduced alignment is still appended.
    if (n > 63) report(syntax_msg::alignment_too_big);
    append_alignment(alignment_for_power(n));
    check_end_of_line(p);
}

void even_directive(const char* text) {
    append_alignment(2);
    check_end_of_line(text);
}

// The second argument is the element width in bits. The third is an offset, which only abyte takes
// from the source.
void data8_directive(const char* text) { data_directive(text, 8, 0); }
void data16_directive(const char* text) { data_directive(text, 16, 0); }

// One zero byte after the whole list, so that 'asciiz "Hi",13,10' ends with
// the terminator its name promises, after the line end.
void asciiz_directive(const char* text) {
    data_directive(text, 8, 0);
    data_block* terminator = make_record<data_block>();
    terminator->bytes.assign(1, 0);
    // The terminator is an atom of its own, so it has to be appended after data_directive has
    // dealt with the list.
    append_atom(nullptr, new_data_atom(terminator, 1));
}
void data24_directive(const char* text) { data_directive(text, 24, 0); }
void data32_directive(const char* text) { data_directive(text, 32, 0); }

// The offset comes first, then a comma and an ordinary byte list: 'abyte 128,1,2' hands "1,2" to
// data_directive with offset 128. Without the comma nothing is emitted.
void abyte_directive(const char* text) {
    const char* p = text;
    target_addr offset = parse_constant_expression(&p);
    p = skip_blanks(p);
    if (*p != ',') {
        report(syntax_msg::comma_expected);
        return;
    }
    data_directive(skip_blanks(p + 1), 8, offset);
}

void defm_directive(const char* text) { text_directive(text); }

void space8_directive(const char* text) { space_directive(text, 1); }
void space16_directive(const char* text) { space_directive(text, 2); }
void byt_directive(const char* text) { reserve_elements(text, 1); }
void wrd_directive(const char* text) { reserve_elements(text, 2); }

void assert_directive(const char* text) {
    const char* p = text;
    expr_ptr condition = parse_expression(&p);
    // The condition's text is copied while p still stands right after the expression, so it
    // includes neither the comma nor the message.
    std::string source_text(text, size_t(trimmed_length(p, text)));
    p = skip_blanks(p);
    std::string message;
    bool has_message = false;
    if (*p == ',') {
        p = skip_blanks(p + 1);
        has_message = parse_name_or_string(&p, &message);
    }
    append_atom(nullptr, new_assert_atom(std::move(condition), source_text,
                                         has_message ? message.c_str() : nullptr));
}

// Shares the assert atom: there is no condition, and the raw operand text serves as the message.
void fail_directive(const char* text) {
    append_atom(nullptr, new_assert_atom(nullptr, std::string(), text));
}

void include_directive(const char* text) {
    const char* p = text;
    std::string name;
    if (!parse_name_or_string(&p, &name)) return;
    // The rest of this line is checked before include_source is called, so a complaint about it
    // comes ahead of anything the included source causes.
    check_end_of_line(p);
    include_source(name.c_str());
}

void incdir_directive(const char* text) {
    const char* p = text;
    std::string name;
    if (parse_name_or_string(&p, &name)) add_include_path(name.c_str());
    check_end_of_line(p);
}

void incbin_directive(const char* text) {
    const char* p = text;
    std::string name;
    if (!parse_name_or_string(&p, &name)) return;
    // Offset and length are optional and stay 0 when left out. A length can only follow an offset,
    // so 'incbin "f",0,16' is the way to give a length alone.
    target_addr offset = 0;
    target_addr length = 0;
    p = skip_blanks(p);
    if (*p == ',') {
        p = skip_blanks(p + 1);
        offset = parse_constant_expression(&p);
        // A negative offset is taken as the start of the file; the length is passed on as written.
        if (offset < 0) offset = 0;
        p = skip_blanks(p);
        if (*p == ',') {
            p = skip_blanks(p + 1);
            length = parse_constant_expression(&p);
        }
    }
    check_end_of_line(p);
    include_binary(name.c_str(), offset, length);
}

void rept_directive(const char* text) {
    const char* p = text;
    target_addr count = parse_constant_expression(&p);
    check_end_of_line(p);
    // Both word lists depend on options.dotdir: with it they hold .rept and .endr, without it the
    // undotted forms.
    start_repeat_block(count, repeat_start_words(), repeat_end_words());
}

// The end words are in the table so that one dispatched as a statement of its own gets a specific
// message.
void stray_endr_directive(const char*) { report(syntax_msg::endr_without_rept); }
void stray_endm_directive(const char*) { report(syntax_msg::endr_without_macro); }

void macro_directive(const char* text) {
    const char* p = text;
    std::string name;
    if (!expect_identifier(&p, &name)) return;
    p = skip_blanks(p);
    // params points into the operand text just after the comma, blanks included, and is not copied
    // here; without a comma it is an empty string.
    const char* params = "";
    if (*p == ',')
        params = p + 1;
    else
        check_end_of_line(p);
    start_macro_definition(name.c_str(), macro_end_words(), params);
}

void end_directive(const char* text) {
    // Set before the line's end is checked, so trailing text does not keep the directive from
    // taking effect.
    end_seen = true;
    check_end_of_line(text);
}

void section_directive(const char* text) {
    const char* p = text;
    std::string name;
    if (!parse_name_or_string(&p, &name)) return;
    p = skip_blanks(p);
    std::string attributes;
    bool has_attributes = false;
    if (*p == ',') {
        p = skip_blanks(p + 1);
        // A missing opening quote is reported, but the attributes are still read, up to a quote or
        // the end of the line.
        if (*p == '"')
            ++p;
        else
            report(syntax_msg::char_expected, int('"'));
        const char* start = p;
        while (*p && *p != '"') ++p;
        attributes.assign(start, size_t(p - start));
        if (*p == '"') ++p;
        has_attributes = true;
    }
    // Defaults apply only when no comma was given. The name is compared exactly, so ".BSS" gets
    // "acrwx" like any other section.
    if (!has_attributes) attributes = name == ".bss" ? "aurw" : "acrwx";
    // The section is created first because switch_section is given only its name.
    create_section(name.c_str(), attributes.c_str(), 1);
    switch_section(name.c_str());
    check_end_of_line(p);
}

void defc_directive(const char* text) {
    const char* p = text;
    std::string name;
    if (!expect_identifier(&p, &name)) return;
    p = skip_blanks(p);
    if (*p != '=') return;
    p = skip_blanks(p + 1);
    // The expression is handed over unevaluated; define_equate receives the tree, not a number.
    define_equate(name.c_str(), parse_expression_tmp(&p));
}

// Applies one scope to a comma-separated list of names. Each name is handled as soon as it is
// read, so those before a malformed one keep their new scope.
void scope_directive(const char* text, uint32_t scope) {
    const char* p = text;
    std::string name;
    if (!parse_identifier(&p, &name)) return;
    for (;;) {
        set_symbol_scope(reference_import(name.c_str()), scope);
        p = skip_blanks(p);
        if (*p != ',') break;
        p = skip_blanks(p + 1);
        if (!parse_identifier(&p, &name)) break;
    }
    check_end_of_line(p);
}

// Also serves xref and extern, so names defined elsewhere get the same scope as names offered to
// others.
void export_directive(const char* text) { scope_directive(text, EXPORT); }
void local_directive(const char* text) { scope_directive(text, LOCAL); }
void weak_directive(const char* text) { scope_directive(text, WEAK); }

void list_directive(const char*) { set_listing(true); }
void nolist_directive(const char*) { set_listing(false); }

}  // namespace

void org_directive(const char* text) {
    const char* p = text;
    // 'org *+16' reserves 16 bytes in place instead of starting a section, and takes a fill like
    // ds. The test looks at the first character, so leading blanks must already be skipped.
    // Anything else, '*-4' included, is parsed from the start as a constant address.
    if (*p == current_pc_char) {
        const char* after = skip_blanks(p + 1);
        if (*after == '+') {
            space_directive(skip_blanks(after + 1), 1);
            return;
        }
    }
    target_addr address = parse_constant_expression(&p);
    start_org_section(address);
    check_end_of_line(p);
}

// Table order matters: it is the order of the names' indexes.
const directive_entry directive_table[] = {
    {"org", org_directive},
    {"rorg", rorg_directive},
    {"phase", rorg_directive},
    {"rend", rend_directive},
    {"dephase", rend_directive},
    {"align", align_directive},
    {"even", even_directive},
    {"byte", data8_directive},
    {"db", data8_directive},
    {"dfb", data8_directive},
    {"defb", data8_directive},
    {"asc", data8_directive},
    {"data", data8_directive},
    {"ascii", data8_directive},
    {"asciiz", asciiz_directive},
    {"string", data8_directive},
    {"fcb", data8_directive},
    {"defm", defm_directive},
    {"text", defm_directive},
    {"fcc", defm_directive},
    {"wor", data16_directive},
    {"word", data16_directive},
    {"addr", data16_directive},
    {"dw", data16_directive},
    {"dfw", data16_directive},
    {"defw", data16_directive},
    {"fdb", data16_directive},
    {"abyte", abyte_directive},
    {"ds", space8_directive},
    {"dsb", space8_directive},
    {"fill", space8_directive},
    {"reserve", space8_directive},
    {"spc", space8_directive},
    {"blk", space8_directive},
    {"dc", space8_directive},
    {"defs", space8_directive},
    {"rmb", space8_directive},
    {"bsz", space8_directive},
    {"zmb", space8_directive},
    {"dsw", space16_directive},
    {"blkw", space16_directive},
    {"byt", byt_directive},
    {"wrd", wrd_directive},
    {"assert", assert_directive},
    {"ifdef", ifdef_directive},
    {"ifd", ifdef_directive},
    {"ifndef", ifndef_directive},
    {"ifnd", ifndef_directive},
    {"if", if_ne_directive},
    {"ifne", if_ne_directive},
    {"ifeq", if_eq_directive},
    {"ifgt", if_gt_directive},
    {"ifge", if_ge_directive},
    {"iflt", if_lt_directive},
    {"ifle", if_le_directive},
    {"ifused", ifused_directive},
    {"ifnused", ifnused_directive},
    {"else", else_directive},
    {"el", else_directive},
    {"endif", endif_directive},
    {"incbin", incbin_directive},
    {"mdat", incbin_directive},
    {"binary", incbin_directive},
    {"incdir", incdir_directive},
    {"include", include_directive},
    {"rept", rept_directive},
    {"repeat", rept_directive},
    {"endr", stray_endr_directive},
    {"endrep", stray_endr_directive},
    {"endrepeat", stray_endr_directive},
    {"mac", macro_directive},
    {"macro", macro_directive},
    {"endm", stray_endm_directive},
    {"endmac", stray_endm_directive},
    {"endmacro", stray_endm_directive},
    {"end", end_directive},
    {"fail", fail_directive},
    {"section", section_directive},
    {"defp", data24_directive},
    {"defl", data32_directive},
    {"defc", defc_directive},
    {"xdef", export_directive},
    {"xref", export_directive},
    {"lib", export_directive},
    {"xlib", export_directive},
    {"global", export_directive},
    {"extern", export_directive},
    {"local", local_directive},
    {"weak", weak_directive},
    {"list", list_directive},
    {"nolist", nolist_directive},
    {"struct", struct_directive},
    {"structure", struct_directive},
    {"endstruct", endstruct_directive},
    {"endstructure", endstruct_directive},
};
// Computed here because sizeof needs the full array; the header declares the table without a size.
const int directive_count = int(sizeof directive_table / sizeof directive_table[0]);
// Adding or removing an entry means changing this number too.
static_assert(sizeof directive_table / sizeof directive_table[0] == 95);

// Scans the table itself, so it works before index_directives has run. Lengths are compared first,
// which keeps "if" from matching "ifdef" and lets name go without a terminator. A leading dot is
// not stripped, so ".org" is not found.
bool is_directive_name(const char* name, int length) {
    if (length <= 0) return false;
    for (const directive_entry& entry : directive_table) {
        if (std::strlen(entry.name) == size_t(length) &&
            strncasecmp(entry.name, name, size_t(length)) == 0)
            return true;
    }
    return false;
}

// Clearing first makes it repeatable. Both structures must receive the same names: one missing
// from the filter would never reach the table.
void index_directives() {
    directive_keywords.clear();
    directive_names.clear();
    for (int i = 0; i < directive_count; ++i) {
        directive_keywords.add(directive_table[i].name, uint32_t(i));
        directive_names.add(directive_table[i].name);
    }
}

int directive_index(const char* start, const char* end) {
    const char* name = start;
    // With dotdir the dot is optional: ".org" and "org" both give index 0. Without it the dot
    // stays part of the word, and no table name starts with one. A lone dot leaves an empty word,
    // which the filter refuses.
    if (options.dotdir && *name == '.') ++name;
    const std::string_view word(name, size_t(end - name));
    uint32_t index = 0;
    if (!directive_names.may_contain(word) || !directive_keywords.find(word, &index)) return -1;
    return int(index);
}

int find_directive(const char** cursor) {
    const char* start = skip_blanks(*cursor);
    const char* end = identifier_end(start);
    if (!end) return -1;
    const int index = directive_index(start, end);
    // The cursor moves only on success, to just after the name; blanks before the operands are
    // left to the caller.
    if (index >= 0) *cursor = end;
    return index;
}

// True means the name was a directive, even if its handler reported an error; false means nothing
// was run.
bool dispatch_directive(const char* start, const char* name_end) {
    const int index = directive_index(start, name_end);
    if (index < 0) return false;
    // Handlers rely on blanks being skipped here, as org_directive does when it tests the first
    // character.
    directive_table[index].handler(skip_blanks(name_end));
    return true;
}

}  // namespace quom
