#include "core/encoding_cache.h"

#include <algorithm>
#include <cstring>

#include "symbols/name_words.h"

namespace quom {

static_assert((encoding_cache::slot_count & (encoding_cache::slot_count - 1)) == 0, "a power of two");

uint64_t encoding_cache::hash_of(std::string_view key) {
    // The slot is picked by the low bits, which the hash mixes with the high ones.
    return name_words::word_hash<false>(key.data(), static_cast<uint32_t>(key.size()));
}

encoding_cache::lookup encoding_cache::find(std::string_view key, uint64_t hash, uint64_t context) const {
    if (slots_.empty() || context != context_ || key.empty() || key.size() > max_key_length) return {};
    const size_t slot = slot_of(hash);
    if (tags_[slot] != tag_of(hash)) return {};
    const entry& e = slots_[slot];
    if (e.key_length != key.size() || std::memcmp(e.key.data(), key.data(), key.size()) != 0) return {};
    return {true, std::span<const uint8_t>(e.bytes.data(), e.size)};
}

void encoding_cache::add(std::string_view key, uint64_t hash, uint64_t context, std::span<const uint8_t> bytes) {
    if (key.empty() || key.size() > max_key_length || bytes.size() > max_bytes) return;
    if (context != context_) {
        clear();
        context_ = context;
    }
    if (slots_.empty()) {
        slots_.resize(slot_count);
        tags_.assign(slot_count, 0);
    }
    const size_t slot = slot_of(hash);
    tags_[slot] = tag_of(hash);
    entry& e = slots_[slot];
    e.key_length = static_cast<uint8_t>(key.size());
    std::copy(key.begin(), key.end(), e.key.begin());
    e.size = static_cast<uint8_t>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), e.bytes.begin());
}

void encoding_cache::clear() {
    slots_.clear();
    slots_.shrink_to_fit();
    tags_.clear();
    tags_.shrink_to_fit();
    context_ = 0;
}

}  // namespace quom
