// Character classes of the source language, for every module that scans
// text. The C functions (isalpha, isspace ...) depend on the locale and are
// undefined for negative chars; the language knows only ASCII letters and
// digits, so bytes above 127 belong to none of these classes.
#pragma once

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

}  // namespace quom
