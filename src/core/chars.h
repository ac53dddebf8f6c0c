// Character classes of the source language, for every module that scans
// text. The C functions (isalpha, isspace ...) depend on the locale and are
// undefined for negative chars; the language knows only ASCII letters and
// digits, so bytes above 127 belong to none of these classes.
#pragma once

#include <cstddef>

namespace quom {

// Space or tab: what separates the words of a line.
constexpr bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Any white space, line ends included.
constexpr bool is_white_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

constexpr bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_letter_or_digit(char c) { return is_letter(c) || is_digit(c); }
constexpr bool is_hex_digit(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// A character that may continue a name (symbol, register, mnemonic).
constexpr bool is_name_char(char c) { return is_letter_or_digit(c) || c == '_'; }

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
