// Character classes of the source language, for every module that scans
// text. The C functions (isalpha, isspace ...) depend on the locale and are
// undefined for negative chars; the language knows only ASCII letters and
// digits, so bytes above 127 belong to none of these classes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace quom {

namespace char_detail {

enum : uint8_t {
    BLANK = 1,        // space, tab
    WHITE_SPACE = 2,  // blanks and line ends
    LETTER = 4,
    DIGIT = 8,
    HEX_DIGIT = 16,
    NAME = 32,  // letters, digits, underscore
};

// One lookup per character instead of a chain of comparisons: the scanners
// test these classes in their innermost loops.
constexpr std::array<uint8_t, 256> classes = [] {
    std::array<uint8_t, 256> table{};
    for (int c : {' ', '\t'}) table[c] |= BLANK;
    for (int c : {' ', '\t', '\n', '\r', '\v', '\f'}) table[c] |= WHITE_SPACE;
    for (int c = 'a'; c <= 'z'; c++) table[c] |= LETTER | NAME;
    for (int c = 'A'; c <= 'Z'; c++) table[c] |= LETTER | NAME;
    for (int c = '0'; c <= '9'; c++) table[c] |= DIGIT | HEX_DIGIT | NAME;
    for (int c = 'a'; c <= 'f'; c++) table[c] |= HEX_DIGIT;
    for (int c = 'A'; c <= 'F'; c++) table[c] |= HEX_DIGIT;
    table['_'] |= NAME;
    return table;
}();

constexpr bool in_class(char c, uint8_t mask) { return (classes[static_cast<unsigned char>(c)] & mask) != 0; }

}  // namespace char_detail

// Space or tab: what separates the words of a line.
constexpr bool is_blank(char c) { return char_detail::in_class(c, char_detail::BLANK); }

// Any white space, line ends included.
constexpr bool is_white_space(char c) { return char_detail::in_class(c, char_detail::WHITE_SPACE); }

constexpr bool is_letter(char c) { return char_detail::in_class(c, char_detail::LETTER); }
constexpr bool is_digit(char c) { return char_detail::in_class(c, char_detail::DIGIT); }
constexpr bool is_letter_or_digit(char c) { return char_detail::in_class(c, char_detail::LETTER | char_detail::DIGIT); }
constexpr bool is_hex_digit(char c) { return char_detail::in_class(c, char_detail::HEX_DIGIT); }

// A character that may continue a name (symbol, register, mnemonic).
constexpr bool is_name_char(char c) { return char_detail::in_class(c, char_detail::NAME); }

constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether the n characters at a and b are the same but for the case of
// their letters: strncasecmp in the C locale, for texts without a NUL in
// the first n characters, and without a library call on the paths that
// compare every operand with the register and condition names.
constexpr bool equal_nocase(const char* a, const char* b, size_t n) {
    for (size_t i = 0; i < n; i++) {
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    }
    return true;
}

}  // namespace quom
