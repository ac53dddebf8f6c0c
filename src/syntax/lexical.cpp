// The lexical rules shared by the whole front end: identifiers, local-label
// forms, number radixes, the syntax options and the block-word tables.
#include <array>
#include <cstdint>
#include <cstring>

#include "core/chars.h"
#include "core/options.h"
#include "source/parse.h"
#include "symbols/symbol.h"
#include "syntax/syntax.h"

namespace quom {

// Character-level scanning that tells where a word ends, which local label it names and what radix
// a number has. The label scanner and the number functions take a pointer into the line and report
// failure by a false result or a radix of 0 instead of raising a message. Number reading takes two
// steps: the base function picks the radix and the first digit, then, once the digits are read,
// the suffix function steps over a trailing letter. Both rely on the same suffix test, so they
// agree on whether that letter exists. Local names without a scope depend on the last global
// label.
const char comment_char = ';';
char current_pc_char = '*';

namespace {

const char* skip_white(const char* p) {
    while (is_white_space(*p)) ++p;
    return p;
}

// Every name in the source is walked here; four characters a step halve
// the loop's own work. A character is only read after one that continues
// the name, so the walk never passes the line's end.
const char* identifier_tail(const char* p) {
    for (;; p += 4) {
        if (!is_name_char(p[0])) return p;
        if (!is_name_char(p[1])) return p + 1;
        if (!is_name_char(p[2])) return p + 2;
        if (!is_name_char(p[3])) return p + 3;
    }
}

// For each hex digit the smallest of the radixes 2, 8, 10 and 16 that holds
// it; 0 for any other character. Every number literal is walked with it.
constexpr std::array<uint8_t, 256> digit_radix = [] {
    std::array<uint8_t, 256> radix{};
    for (int c = 0; c < 256; c++) {
        if (!is_hex_digit(static_cast<char>(c))) continue;
        if (c == '0' || c == '1') {
            radix[c] = 2;
        } else if (c >= '2' && c <= '7') {
            radix[c] = 8;
        } else if (c == '8' || c == '9') {
            radix[c] = 10;
        } else {
            radix[c] = 16;
        }
    }
    return radix;
}();

// How a word starts, for every word an expression reads: a name (a letter,
// an underscore or a dot) or a run of digits and letters.
enum : uint8_t { NO_WORD, NAME_START, DIGIT_START };
constexpr std::array<uint8_t, 256> word_starts = [] {
    std::array<uint8_t, 256> starts{};
    for (int c = 0; c < 256; c++) {
        const char ch = static_cast<char>(c);
        if (ch == '.' || ch == '_' || is_letter(ch)) {
            starts[c] = NAME_START;
        } else if (is_digit(ch)) {
            starts[c] = DIGIT_START;
        }
    }
    return starts;
}();

// Each length must equal its word's character count, including the dot in the dotted tables, and
// the zero entry ends the list.
constexpr block_word plain_macro_end[] = {{4, "endm"}, {6, "endmac"}, {8, "endmacro"}, {0, nullptr}};
constexpr block_word dotted_macro_end[] = {{5, ".endm"}, {7, ".endmac"}, {9, ".endmacro"}, {0, nullptr}};
constexpr block_word plain_repeat_start[] = {{4, "rept"}, {6, "repeat"}, {0, nullptr}};
constexpr block_word dotted_repeat_start[] = {{5, ".rept"}, {7, ".repeat"}, {0, nullptr}};
constexpr block_word plain_repeat_end[] = {{4, "endr"}, {6, "endrep"}, {9, "endrepeat"}, {0, nullptr}};
constexpr block_word dotted_repeat_end[] = {{5, ".endr"}, {7, ".endrep"}, {10, ".endrepeat"}, {0, nullptr}};

}  // namespace

// The choice is made at each call, so a table fetched before -dotdir is set stays the plain one.
const block_word* macro_end_words() { return options.dotdir ? dotted_macro_end : plain_macro_end; }
const block_word* repeat_start_words() { return options.dotdir ? dotted_repeat_start : plain_repeat_start; }
const block_word* repeat_end_words() { return options.dotdir ? dotted_repeat_end : plain_repeat_end; }

int syntax_options(const char* option) {
    if (std::strcmp(option, "-dotdir") == 0) {
        options.dotdir = true;
        return 1;
    }
    if (std::strcmp(option, "-autoexp") == 0) {
        options.autoexp = true;
        return 1;
    }
    return 0;
}

const char* identifier_end(const char* position) {
    char c = *position;
    if (c != '.' && c != '_' && !is_letter(c)) return nullptr;
    return identifier_tail(position + 1);
}

const char* word_end(const char* position) {
    if (is_digit(*position)) return identifier_tail(position + 1);
    return identifier_end(position);
}

name_reading syntax_read_name(const char* text, std::string* local) {
    const char c = text[0];
    const uint8_t start = word_starts[static_cast<unsigned char>(c)];
    if (start == NO_WORD) return {};
    const bool starts_name = start == NAME_START;
    // The word as word_end reads it: a name or a run of digits and letters.
    const char* w = identifier_tail(text + 1);
    if (w[0] == '.' && starts_name && c != '.' && is_name_char(w[1])) {
        // scope.name: the scope is the word itself
        const char* after = identifier_tail(w + 1);
        make_local_name(local, text, size_t(w - text), w + 1, size_t(after - (w + 1)));
        return {name_kind::local_label, after};
    }
    if (c == '.' && w - text >= 2) {
        make_local_name(local, last_global_label.data(), last_global_label.size(), text + 1, size_t(w - (text + 1)));
        return {name_kind::local_label, w};
    }
    if (w[0] == '$') {
        make_local_name(local, last_global_label.data(), last_global_label.size(), text, size_t(w + 1 - text));
        return {name_kind::local_label, w + 1};
    }
    // A word of digits is no identifier (a number, perhaps).
    if (!starts_name) return {name_kind::none, w};
    return {name_kind::identifier, w};
}

bool syntax_parse_local_label(const char** cursor, std::string* name) {
    const name_reading word = syntax_read_name(*cursor, name);
    if (word.kind != name_kind::local_label) return false;
    *cursor = skip_white(word.end);
    return true;
}

int number_suffix_radix(const char* text) {
    const char* p = text;
    int radix = 2;
    int before_last = 2;
    for (int r; (r = digit_radix[static_cast<unsigned char>(*p)]) != 0; ++p) {
        before_last = radix;
        if (r > radix) radix = r;
    }
    if (p == text) return 0;
    char next = *p;
    if (next == 'h' || next == 'H') return 16;
    if ((next == 'o' || next == 'O' || next == 'q' || next == 'Q') && radix <= 8) return 8;
    char last = p[-1];
    if ((last == 'd' || last == 'D') && before_last <= 10) return 10;
    if ((last == 'b' || last == 'B') && before_last <= 2) return 2;
    return 0;
}

number_base syntax_read_number_base(const char* text) {
    char c = text[0];
    if (is_digit(c)) {
        if (int r = number_suffix_radix(text)) return {text, r, true};
        if (c == '0' && (text[1] == 'b' || text[1] == 'B')) return {text + 2, 2, false};
        if (c == '0' && (text[1] == 'x' || text[1] == 'X')) return {text + 2, 16, false};
        if (c == '0') return {text, 8, false};
        if (c >= '2' && text[1] == '#') return {text + 2, c - '0', false};
        return {text, 10, false};
    }
    if ((c == '$' || c == '&' || c == '#') && is_hex_digit(text[1])) return {text + 1, 16, false};
    if (c == '@' || c == '%') return {text + 1, 2, false};
    return {text, 0, false};
}

const char* syntax_number_base(const char* text, int* radix) {
    const number_base base = syntax_read_number_base(text);
    *radix = base.radix;
    return base.digits;
}

// Here start is the number's first character and position the end of its digits, where the suffix
// letter stands if there is one.
const char* syntax_skip_number_suffix(const char* start, const char* position) {
    return number_suffix_radix(start) != 0 ? position + 1 : position;
}

}  // namespace quom
