// Names read a machine word at a time, for the name tables' hash and the
// keyword tables' packed keys: eight bytes per load instead of a loop over
// each byte, never reading past the name.
#pragma once

#include <cstdint>
#include <cstring>

namespace quom::name_words {

constexpr uint64_t BYTE_ONES = 0x0101010101010101u;
constexpr uint64_t BYTE_HIGHS = 0x8080808080808080u;

inline uint64_t load_word(const char* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// The n bytes at p (n < 8) in the low end of a word, the rest zero.
inline uint64_t load_tail(const char* p, uint32_t n) {
    if (n >= 4) {
        uint32_t first;
        uint32_t last;
        std::memcpy(&first, p, 4);
        std::memcpy(&last, p + n - 4, 4);
        return first | (static_cast<uint64_t>(last) << (8 * (n - 4)));  // the overlap holds equal bytes
    }
    if (n == 0) return 0;
    const auto byte = [p](uint32_t i) { return static_cast<uint64_t>(static_cast<uint8_t>(p[i])) << (8 * i); };
    return byte(0) | byte(n / 2) | byte(n - 1);
}

// Each ASCII capital in a word to lower case, the other bytes unchanged.
inline uint64_t fold_word(uint64_t w) {
    const uint64_t low7 = w & ~BYTE_HIGHS;  // no carry crosses a byte below
    const uint64_t from_a = (low7 + (0x80 - 'A') * BYTE_ONES) & BYTE_HIGHS;
    const uint64_t past_z = (low7 + (0x80 - 'Z' - 1) * BYTE_ONES) & BYTE_HIGHS;
    return w | ((from_a & ~past_z & ~w) >> 2);
}

// Whether one of the first n bytes of a word (n <= 8) is zero. A borrow
// only runs upwards, so a zero byte beyond n cannot mark one below it.
inline bool has_zero_byte(uint64_t w, uint32_t n) {
    const uint64_t zeros = (w - BYTE_ONES) & ~w & BYTE_HIGHS;
    const uint64_t counted = n >= 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * n)) - 1;
    return (zeros & counted) != 0;
}

// A hash of the length bytes at text, a word per multiply-xorshift step
// (capitals folded first when Fold): for names and statement texts of a
// few dozen bytes, where a step per byte would be most of a lookup's work.
// Both halves of the result are mixed.
template <bool Fold>
uint64_t word_hash(const char* text, uint32_t length) {
    const auto mix = [](uint64_t h, uint64_t w) {
        h = (h ^ w) * 0x9e3779b97f4a7c15u;
        return h ^ (h >> 32);
    };
    uint64_t h = length;
    uint32_t i = 0;
    for (; i + 8 <= length; i += 8) {
        const uint64_t w = load_word(text + i);
        h = mix(h, Fold ? fold_word(w) : w);
    }
    const uint64_t w = load_tail(text + i, length - i);
    return mix(h, Fold ? fold_word(w) : w);
}

}  // namespace quom::name_words
