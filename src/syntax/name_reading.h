// The scan of a name where it stands in a line, shared by syntax_read_name
// (lexical.cpp) and the expression parser, which compiles it into its own
// loop: nearly every operand is a name or a number.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/chars.h"
#include "core/state.h"
#include "symbols/symbol.h"
#include "syntax/syntax.h"

namespace quom::name_scan {

// Every name in the source is walked here; four characters a step halve
// the loop's own work. A character is only read after one that continues
// the name, so the walk never passes the line's end.
inline const char* identifier_tail(const char* p) {
    for (;; p += 4) {
        if (!is_name_char(p[0])) return p;
        if (!is_name_char(p[1])) return p + 1;
        if (!is_name_char(p[2])) return p + 2;
        if (!is_name_char(p[3])) return p + 3;
    }
}

// How a word starts, for every word an expression reads: a name (a letter,
// an underscore or a dot) or a run of digits and letters. One look-up
// instead of the tests of each class.
enum : uint8_t { NO_WORD, NAME_START, DIGIT_START };
inline constexpr std::array<uint8_t, 256> word_starts = [] {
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

// The local name writers of the two forms of syntax_read_name.
inline void write_local(std::string* local, std::string_view scope, const char* name, size_t name_length) {
    make_local_name(local, scope.data(), scope.size(), name, name_length);
}

inline void write_local(local_name_buffer* local, std::string_view scope, const char* name, size_t name_length) {
    local->assign(scope, name, name_length);
}

// syntax_read_name, compiled into each caller.
template <typename Local>
[[gnu::always_inline]] inline name_reading read_name(const char* text, Local* local) {
    const char c = text[0];
    const uint8_t start = word_starts[static_cast<unsigned char>(c)];
    if (start == NO_WORD) return {};
    const bool starts_name = start == NAME_START;
    // The word as word_end reads it: a name or a run of digits and letters.
    const char* w = identifier_tail(text + 1);
    if (w[0] == '.' && starts_name && c != '.' && is_name_char(w[1])) {
        // scope.name: the scope is the word itself
        const char* after = identifier_tail(w + 1);
        write_local(local, std::string_view(text, size_t(w - text)), w + 1, size_t(after - (w + 1)));
        return {name_kind::local_label, after};
    }
    if (c == '.' && w - text >= 2) {
        write_local(local, last_global_label, text + 1, size_t(w - (text + 1)));
        return {name_kind::local_label, w};
    }
    if (w[0] == '$') {
        write_local(local, last_global_label, text, size_t(w + 1 - text));
        return {name_kind::local_label, w + 1};
    }
    // A word of digits is no identifier (a number, perhaps).
    if (!starts_name) return {name_kind::none, w};
    return {name_kind::identifier, w};
}

}  // namespace quom::name_scan
