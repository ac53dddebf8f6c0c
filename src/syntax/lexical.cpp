// The lexical rules shared by the whole front end: identifiers, local-label
// forms, number radixes, the syntax options and the block-word tables.
#include <cstring>

#include "core/chars.h"
#include "core/options.h"
#include "source/parse.h"
#include "symbols/symbol.h"
#include "syntax/syntax.h"

namespace quom {

const char comment_char = ';';
char current_pc_char = '*';

namespace {

const char* skip_white(const char* p) {
    while (is_white_space(*p)) ++p;
    return p;
}

const char* identifier_tail(const char* p) {
    while (is_name_char(*p)) ++p;
    return p;
}

// Smallest of the radixes 2, 8, 10 and 16 that holds the digit.
int digit_radix(char c) {
    if (c == '0' || c == '1') return 2;
    if (c >= '2' && c <= '7') return 8;
    if (c == '8' || c == '9') return 10;
    return 16;
}

constexpr block_word plain_macro_end[] = {{4, "endm"}, {6, "endmac"}, {8, "endmacro"}, {0, nullptr}};
constexpr block_word dotted_macro_end[] = {{5, ".endm"}, {7, ".endmac"}, {9, ".endmacro"}, {0, nullptr}};
constexpr block_word plain_repeat_start[] = {{4, "rept"}, {6, "repeat"}, {0, nullptr}};
constexpr block_word dotted_repeat_start[] = {{5, ".rept"}, {7, ".repeat"}, {0, nullptr}};
constexpr block_word plain_repeat_end[] = {{4, "endr"}, {6, "endrep"}, {9, "endrepeat"}, {0, nullptr}};
constexpr block_word dotted_repeat_end[] = {{5, ".endr"}, {7, ".endrep"}, {10, ".endrepeat"}, {0, nullptr}};

}  // namespace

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

const char* read_local_label(const char* start, const char* w, std::string* name) {
    if ((start[0] == '_' || is_letter(start[0])) && w[0] == '.' && is_name_char(w[1])) {
        // scope.name: the scope is the word itself
        const char* after = identifier_tail(w + 1);
        make_local_name(name, start, size_t(w - start), w + 1, size_t(after - (w + 1)));
        return after;
    }
    if (start[0] == '.' && w - start >= 2) {
        make_local_name(name, last_global_label.data(), last_global_label.size(), start + 1,
                        size_t(w - (start + 1)));
        return w;
    }
    if (w > start && w[0] == '$') {
        make_local_name(name, last_global_label.data(), last_global_label.size(), start,
                        size_t(w + 1 - start));
        return w + 1;
    }
    return nullptr;
}

bool syntax_parse_local_label(const char** cursor, std::string* name) {
    const char* start = *cursor;
    const char* w = word_end(start);
    if (!w) return false;
    const char* after = read_local_label(start, w, name);
    if (!after) return false;
    *cursor = skip_white(after);
    return true;
}

int number_suffix_radix(const char* text) {
    const char* p = text;
    int radix = 2;
    int before_last = 2;
    while (is_hex_digit(*p)) {
        before_last = radix;
        int r = digit_radix(*p);
        if (r > radix) radix = r;
        ++p;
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

const char* syntax_number_base(const char* text, int* radix) {
    char c = text[0];
    if (is_digit(c)) {
        if (int r = number_suffix_radix(text)) {
            *radix = r;
            return text;
        }
        if (c == '0' && (text[1] == 'b' || text[1] == 'B')) {
            *radix = 2;
            return text + 2;
        }
        if (c == '0' && (text[1] == 'x' || text[1] == 'X')) {
            *radix = 16;
            return text + 2;
        }
        if (c == '0') {
            *radix = 8;
            return text;
        }
        if (c >= '2' && text[1] == '#') {
            *radix = c - '0';
            return text + 2;
        }
        *radix = 10;
        return text;
    }
    if ((c == '$' || c == '&' || c == '#') && is_hex_digit(text[1])) {
        *radix = 16;
        return text + 1;
    }
    if (c == '@' || c == '%') {
        *radix = 2;
        return text + 1;
    }
    *radix = 0;
    return text;
}

const char* syntax_skip_number_suffix(const char* start, const char* position) {
    return number_suffix_radix(start) != 0 ? position + 1 : position;
}

}  // namespace quom
