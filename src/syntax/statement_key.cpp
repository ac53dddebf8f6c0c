#include "syntax/statement_key.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "core/chars.h"
#include "symbols/name_words.h"
#include "syntax/syntax.h"

namespace quom {

namespace {

using name_words::BYTE_HIGHS;
using name_words::BYTE_ONES;

constexpr uint64_t LOW_SEVEN = 0x7f7f7f7f7f7f7f7fu;

const uint64_t comment_bytes = BYTE_ONES * static_cast<unsigned char>(comment_char);
constexpr uint64_t double_quote_bytes = BYTE_ONES * static_cast<unsigned char>('"');
constexpr uint64_t single_quote_bytes = BYTE_ONES * static_cast<unsigned char>('\'');

// Where the key may stop in a word of the field: the high bit of each byte
// that is the line's end, the comment character or a quote. A byte's low
// seven bits plus 0x7f set its high bit unless they are all zero, and no
// carry leaves the byte; so for each stop (none with its high bit set) the
// sum marks the bytes that differ from it in their low bits, and a byte
// that every sum marks, or whose own high bit is set, is no stop. Four
// stops cost two operations each.
uint64_t stop_marks(uint64_t w) {
    const uint64_t low = w & LOW_SEVEN;
    const uint64_t differs = (low + LOW_SEVEN) & ((low ^ comment_bytes) + LOW_SEVEN) &
                             ((low ^ double_quote_bytes) + LOW_SEVEN) & ((low ^ single_quote_bytes) + LOW_SEVEN);
    return ~(differs | w) & BYTE_HIGHS;
}

// The n lowest bytes of a word (all of them from 8 on).
constexpr uint64_t low_bytes(uint32_t n) { return n >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * n)) - 1; }

bool ends_field(char c) { return c == '\0' || c == comment_char; }

}  // namespace

encoding_cache::key statement_key(const char* field) {
    static_assert(STATEMENT_KEY_REACH == 24 && encoding_cache::max_key_length < STATEMENT_KEY_REACH,
                  "three words hold every text kept and one character more");
    // Most fields stop (end, comment or quote) within the three words that
    // a kept text fits in: the first stop is found a word at a time.
    uint32_t end = 0;
    if (const uint64_t marks = stop_marks(name_words::load_word(field)); marks != 0) {
        end = static_cast<uint32_t>(std::countr_zero(marks)) / 8;
    } else if (const uint64_t marks = stop_marks(name_words::load_word(field + 8)); marks != 0) {
        end = 8 + static_cast<uint32_t>(std::countr_zero(marks)) / 8;
    } else if (const uint64_t marks = stop_marks(name_words::load_word(field + 16)); marks != 0) {
        end = 16 + static_cast<uint32_t>(std::countr_zero(marks)) / 8;
    } else {
        // No stop within reach: a text short enough to keep has only white
        // space from there to the end or the comment.
        end = encoding_cache::max_key_length;
        while (is_white_space(field[end])) ++end;
        if (!ends_field(field[end])) return {};
    }
    // After a quote the field runs to the end of the line.
    if (!ends_field(field[end])) end += static_cast<uint32_t>(std::strlen(field + end));
    while (end > 0 && is_white_space(field[end - 1])) --end;
    if (end == 0 || end > encoding_cache::max_key_length) return {};
    const uint64_t first = name_words::load_word(field) & low_bytes(end);
    const uint64_t second = end > 8 ? name_words::load_word(field + 8) & low_bytes(end - 8) : 0;
    const uint64_t third = end > 16 ? name_words::load_word(field + 16) & low_bytes(end - 16) : 0;
    return encoding_cache::key_of_words(first, second, third, end);
}

}  // namespace quom
