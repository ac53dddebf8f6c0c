// Names read a machine word at a time, for the name tables' hash and the
// keyword tables' packed keys: eight bytes per load instead of a loop over
// each byte, never reading past the name.
//
// A word holds a text's first byte in its lowest byte on every host, as a
// little-endian load gives: the callers' masks of "the first n bytes", their
// shifts and their countr_zero / 8 for the first marked byte all count from
// the low end. On a big-endian host the loads and stores swap the bytes.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quom::name_words {

constexpr uint64_t BYTE_ONES = 0x0101010101010101u;
constexpr uint64_t BYTE_HIGHS = 0x8080808080808080u;

// An unsigned word in memory order from the host's order, the first byte
// lowest: nothing to do on a little-endian host.
template <class Word>
constexpr Word little_endian(Word w) {
    if constexpr (std::endian::native == std::endian::little) {
        return w;
    } else {
        Word swapped = 0;
        for (size_t i = 0; i < sizeof w; i++, w >>= 8) swapped = static_cast<Word>((swapped << 8) | (w & 0xff));
        return swapped;
    }
}

inline uint64_t load_word(const char* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return little_endian(w);
}

inline uint32_t load_half(const char* p) {
    uint32_t w;
    std::memcpy(&w, p, sizeof w);
    return little_endian(w);
}

// The n bytes at p (n < 8) in the low end of a word, the rest zero.
inline uint64_t load_tail(const char* p, uint32_t n) {
    if (n >= 4) {
        const uint32_t first = load_half(p);
        const uint32_t last = load_half(p + n - 4);
        return first | (static_cast<uint64_t>(last) << (8 * (n - 4)));  // the overlap holds equal bytes
    }
    if (n == 0) return 0;
    const auto byte = [p](uint32_t i) { return static_cast<uint64_t>(static_cast<uint8_t>(p[i])) << (8 * i); };
    return byte(0) | byte(n / 2) | byte(n - 1);
}

// The bytes from i to the end of a name of length bytes (fewer than 8) in
// the low end of a word, the rest zero: load_tail's word. A name of 8 bytes
// or more has them at the top of its last 8 bytes, one load instead of two
// or three.
inline uint64_t load_rest(const char* text, uint32_t i, uint32_t length) {
    const uint32_t n = length - i;
    if (length < 8) return load_tail(text + i, n);
    if (n == 0) return 0;
    return load_word(text + length - 8) >> (8 * (8 - n));
}

inline void store_word(char* p, uint64_t w) {
    w = little_endian(w);
    std::memcpy(p, &w, sizeof w);
}

// Copies the n bytes at from to to (which do not overlap) a word at a
// time, overlapping the last word with those before it: for the few dozen
// bytes of a name, where a call of memcpy with a length known only now
// costs more than the copy. Neither side is touched past n bytes.
inline void copy_name(char* to, const char* from, size_t n) {
    if (n >= 8) {
        for (size_t i = 0; i + 8 < n; i += 8) store_word(to + i, load_word(from + i));
        store_word(to + n - 8, load_word(from + n - 8));
    } else if (n >= 4) {
        uint32_t first;
        uint32_t last;
        std::memcpy(&first, from, 4);
        std::memcpy(&last, from + n - 4, 4);
        std::memcpy(to, &first, 4);
        std::memcpy(to + n - 4, &last, 4);
    } else if (n > 0) {
        const char first = from[0];
        const char middle = from[n / 2];
        const char last = from[n - 1];
        to[0] = first;
        to[n / 2] = middle;
        to[n - 1] = last;
    }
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
    const uint64_t w = load_rest(text, i, length);
    return mix(h, Fold ? fold_word(w) : w);
}

// Whether the length bytes at a and b are the same (but for the case of
// ASCII letters when Fold), a word at a time: the name tables compare a
// key with the name of the record a slot leads to, and the names are a few
// dozen bytes at most. Neither text is read past its length.
template <bool Fold>
bool same_words(const char* a, const char* b, uint32_t length) {
    const auto folded = [](uint64_t w) { return Fold ? fold_word(w) : w; };
    if (length < 8) return folded(load_tail(a, length)) == folded(load_tail(b, length));
    for (uint32_t i = 0; i + 8 < length; i += 8) {
        if (folded(load_word(a + i)) != folded(load_word(b + i))) return false;
    }
    // The last 8 bytes, which may overlap the words compared already.
    return folded(load_word(a + length - 8)) == folded(load_word(b + length - 8));
}

}  // namespace quom::name_words
