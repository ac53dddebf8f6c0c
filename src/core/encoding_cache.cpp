#include "core/encoding_cache.h"

#include <algorithm>
#include <functional>

namespace quom {

encoding_cache::entry& encoding_cache::slot_of(std::string_view key) {
    const size_t hash = std::hash<std::string_view>{}(key);
    return slots_[hash & (slot_count - 1)];
}

encoding_cache::lookup encoding_cache::find(std::string_view key, uint64_t context) {
    if (slots_.empty() || context != context_ || key.empty() || key.size() > max_key_length) return {};
    const entry& e = slot_of(key);
    if (e.key != key) return {};
    return {true, std::span<const uint8_t>(e.bytes.data(), e.size)};
}

void encoding_cache::add(std::string_view key, uint64_t context, std::span<const uint8_t> bytes) {
    if (key.empty() || key.size() > max_key_length || bytes.size() > max_bytes) return;
    if (context != context_) {
        clear();
        context_ = context;
    }
    if (slots_.empty()) slots_.resize(slot_count);
    entry& e = slot_of(key);
    e.key.assign(key);
    e.size = static_cast<uint8_t>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), e.bytes.begin());
}

void encoding_cache::clear() {
    slots_.clear();
    slots_.shrink_to_fit();
    context_ = 0;
}

static_assert((encoding_cache::slot_count & (encoding_cache::slot_count - 1)) == 0, "a power of two");

}  // namespace quom
