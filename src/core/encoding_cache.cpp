/*
 * Turns short statement texts into keys and keeps their encoded bytes in a two-way table. The low
 * bits of a key's hash choose the set and its top sixteen give the tag; add then writes tag and
 * entry together. All entries share one context, so adding under another empties the table first.
 */
#include "core/encoding_cache.h"

#include <algorithm>
#include <cstring>

#include "symbols/name_words.h"

namespace quom {

static_assert((encoding_cache::set_count & (encoding_cache::set_count - 1)) == 0, "a power of two");

namespace {

// The last k bytes (0 to 8) at `at`, as a word.
uint64_t last_word(const char* at, uint32_t k) {
    return k == 8 ? name_words::load_word(at) : name_words::load_tail(at, k);
}

}  // namespace

// Splits the text into words as key_of does, so a text short enough to be kept hashes the same
// either way: 20 characters give words of 8, 8 and 4.
uint64_t encoding_cache::hash_of(std::string_view key) {
    const char* p = key.data();
    const auto n = static_cast<uint32_t>(key.size());
    if (n > 24) return name_words::word_hash<false>(p, n);
    uint64_t first = 0, second = 0, third = 0;
    if (n > 16) {
        first = name_words::load_word(p);
        second = name_words::load_word(p + 8);
        third = last_word(p + 16, n - 16);
    } else if (n > 8) {
        first = name_words::load_word(p);
        second = last_word(p + 8, n - 8);
    } else {
        first = last_word(p, n);
    }
    return hash_of_words(first, second, third, n);
}

encoding_cache::key encoding_cache::key_of(std::string_view text) {
    const auto n = static_cast<uint32_t>(text.size());
    if (n == 0 || n > max_key_length) return {};
    std::array<uint64_t, 3> words{};
    for (uint32_t i = 0; i < n; i += 8) {
        const uint32_t k = std::min<uint32_t>(n - i, 8);
        words[i / 8] = last_word(text.data() + i, k);
    }
    return key_of_words(words[0], words[1], words[2], n);
}

void encoding_cache::add(const key& k, uint64_t context, std::span<const uint8_t> bytes) {
    if (k.length == 0 || bytes.size() > max_bytes) return;
    if (context != context_) {
        // clear() sets context_ to 0, so the new context must be stored after it.
        clear();
        context_ = context;
    }
    if (!sets_) {
        sets_ = std::make_unique_for_overwrite<entry_set[]>(set_count);
        tags_.assign(set_count, {});
        recent_.assign(set_count, 0);
    }
    const size_t set = set_of(k.hash);
    const uint16_t tag = tag_of(k.hash);
    std::array<uint16_t, ways>& tags = tags_[set];
    // The key's own slot when it is kept already, else a free one, else
    // the one used less recently.
    size_t way = 0;
    while (way < ways && !(tags[way] == tag && holds(sets_[set].slots[way], k))) way++;
    if (way == ways) {
        way = 0;
        while (way < ways && tags[way] != 0) way++;
    }
    if (way == ways) way = recent_[set] ^ 1u;
    static_assert(ways == 2, "the slot used less recently is the other one");
    tags[way] = tag;
    recent_[set] = static_cast<uint8_t>(way);
    entry& e = sets_[set].slots[way];
    // The text fills at most six bytes of the third word; a text of 5 characters with 2 bytes kept
    // puts 0x0205 in the top two.
    e.key = {k.words[0], k.words[1], last_word_with_length(k) | static_cast<uint64_t>(bytes.size()) << SIZE_SHIFT};
    e.bytes = {};
    std::copy(bytes.begin(), bytes.end(), e.bytes.begin());
}

// Frees the sets, so spans returned by earlier lookups dangle afterwards; the next add allocates
// again.
void encoding_cache::clear() {
    sets_.reset();
    tags_.clear();
    tags_.shrink_to_fit();
    recent_.clear();
    recent_.shrink_to_fit();
    context_ = 0;
}

}  // namespace quom
