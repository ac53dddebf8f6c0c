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

uint64_t encoding_cache::hash_of(std::string_view key) {
    // Every statement's text is hashed, and those that may be kept are at
    // most three words long: their words are multiplied apart and mixed
    // once. The slot is picked by the low bits, which the last step mixes
    // with the high ones.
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
    uint64_t h = (first ^ n) * 0x9e3779b97f4a7c15u;
    h ^= second * 0xc2b2ae3d27d4eb4fu;
    h ^= third * 0x165667b19e3779f9u;
    h ^= h >> 29;
    h *= 0xbf58476d1ce4e5b9u;
    return h ^ (h >> 32);
}

bool encoding_cache::holds(const entry& e, std::string_view key) const {
    return e.key_length == key.size() && std::memcmp(e.key.data(), key.data(), key.size()) == 0;
}

encoding_cache::lookup encoding_cache::find(std::string_view key, uint64_t hash, uint64_t context) const {
    if (sets_.empty() || context != context_ || key.empty() || key.size() > max_key_length) return {};
    const size_t set = set_of(hash);
    const uint16_t tag = tag_of(hash);
    const std::array<uint16_t, ways>& tags = tags_[set];
    for (size_t way = 0; way < ways; way++) {
        if (tags[way] != tag) continue;
        const entry& e = sets_[set].slots[way];
        if (!holds(e, key)) continue;
        recent_[set] = static_cast<uint8_t>(way);
        return {true, std::span<const uint8_t>(e.bytes.data(), e.size)};
    }
    return {};
}

void encoding_cache::add(std::string_view key, uint64_t hash, uint64_t context, std::span<const uint8_t> bytes) {
    if (key.empty() || key.size() > max_key_length || bytes.size() > max_bytes) return;
    if (context != context_) {
        clear();
        context_ = context;
    }
    if (sets_.empty()) {
        sets_.resize(set_count);
        tags_.assign(set_count, {});
        recent_.assign(set_count, 0);
    }
    const size_t set = set_of(hash);
    const uint16_t tag = tag_of(hash);
    std::array<uint16_t, ways>& tags = tags_[set];
    // The key's own slot when it is kept already, else a free one, else
    // the one used less recently.
    size_t way = 0;
    while (way < ways && !(tags[way] == tag && holds(sets_[set].slots[way], key))) way++;
    if (way == ways) {
        way = 0;
        while (way < ways && tags[way] != 0) way++;
    }
    if (way == ways) way = recent_[set] ^ 1u;
    static_assert(ways == 2, "the slot used less recently is the other one");
    tags[way] = tag;
    recent_[set] = static_cast<uint8_t>(way);
    entry& e = sets_[set].slots[way];
    e.key_length = static_cast<uint8_t>(key.size());
    std::copy(key.begin(), key.end(), e.key.begin());
    e.size = static_cast<uint8_t>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), e.bytes.begin());
}

void encoding_cache::clear() {
    sets_.clear();
    sets_.shrink_to_fit();
    tags_.clear();
    tags_.shrink_to_fit();
    recent_.clear();
    recent_.shrink_to_fit();
    context_ = 0;
}

}  // namespace quom
