// The fixed word lists looked up by the first word of a statement (the
// mnemonics, the directives), matched in any case. Every word has at most
// LONGEST bytes, so a name folded to lower case fits in two machine words:
// a lookup folds and packs the text once, and each probe compares two
// words, with no string hash and no key read from elsewhere.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "symbols/name_words.h"

namespace quom {

class keyword_table {
public:
    static constexpr size_t LONGEST = 16;

    // Adds a name (1 to LONGEST bytes, no NUL); a name added again takes
    // the new data. Anything else is an internal error.
    void add(std::string_view name, uint32_t data);

    // The data of the name in any case, if it is in the table.
    bool find(std::string_view text, uint32_t* data) const {
        packed key;
        if (slots_.empty() || !pack(text, &key)) return false;
        const size_t mask = slots_.size() - 1;
        for (size_t i = home(key);; i = (i + 1) & mask) {
            const slot& s = slots_[i];
            if (s.key.low == key.low && s.key.high == key.high) {
                *data = s.data;
                return true;
            }
            if (s.key.low == 0) return false;
        }
    }

    bool empty() const { return count_ == 0; }
    void clear() { *this = keyword_table{}; }

private:
    // The name's bytes, folded, little-endian from low to high, zero after
    // the end. No name is empty or holds a NUL, so a free slot has low == 0.
    struct packed {
        uint64_t low = 0;
        uint64_t high = 0;
    };
    struct slot {
        packed key;
        uint32_t data = 0;
    };

    static bool pack(std::string_view text, packed* key) {
        using namespace name_words;
        const uint32_t n = static_cast<uint32_t>(text.size());
        if (n == 0 || n > LONGEST) return false;
        const char* p = text.data();
        const uint64_t low = n >= 8 ? load_word(p) : load_tail(p, n);
        const uint64_t high = n <= 8 ? 0 : n == 16 ? load_word(p + 8) : load_tail(p + 8, n - 8);
        if (has_zero_byte(low, n) || (n > 8 && has_zero_byte(high, n - 8))) return false;
        key->low = fold_word(low);
        key->high = fold_word(high);
        return true;
    }

    // The top bits of a multiplicative mix of both words pick the slot.
    size_t home(const packed& key) const {
        const uint64_t mixed = key.low * 0x9e3779b97f4a7c15u ^ key.high * 0xc2b2ae3d27d4eb4fu;
        return static_cast<size_t>(mixed >> shift_);
    }

    void grow();

    std::vector<slot> slots_;
    size_t count_ = 0;
    unsigned shift_ = 64;  // 64 - log2 of the slot count
};

}  // namespace quom
