// The bytes of statements encoded when read, by the statement's text.
//
// A program writes the same few hundred statements of registers and
// numbers (push hl, ld a,(ix+5), ret) over and over, in its own text and in
// every expansion of its macros and repeat blocks. Such a statement is
// encoded the same way wherever and whenever it stands, as long as the
// processor and the options are the same, it read no name (a symbol's value
// may change, "$" moves) and it raised no message (which the next time must
// be shown again). Its bytes are kept here so that the next time the text
// is met it is not read, matched and encoded again.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quom {

class encoding_cache {
public:
    // Sets of two slots, each slot holding a statement whose text hashed
    // to its set: the memory stays small however many different statements
    // a program has. A statement seen once (most of those that name a
    // number) takes the slot used less recently, so that it cannot push
    // out one met again and again that shares its set.
    static constexpr size_t set_count = 16384;
    static constexpr size_t ways = 2;
    static constexpr size_t slot_count = set_count * ways;
    // Longer texts are not kept: the statements met again are short (a
    // mnemonic and a register or two), and a short key keeps an entry small.
    static constexpr size_t max_key_length = 22;
    static constexpr size_t max_bytes = 8;

    // The hash of a key, eight characters at a time.
    static uint64_t hash_of(std::string_view key);
    // The set of a hash, and the tag that tells most other keys of that set
    // apart without reading the set's entries (never 0, the tag of a free
    // slot).
    static size_t set_of(uint64_t hash) { return hash & (set_count - 1); }
    static uint16_t tag_of(uint64_t hash) { return static_cast<uint16_t>(hash >> 48) | 1; }

    // The bytes kept for the key (whose hash_of is hash) under this context
    // (the processor and the options the encoding depends on, packed into a
    // number), or an empty span with found false.
    struct lookup {
        bool found = false;
        std::span<const uint8_t> bytes;
    };
    lookup find(std::string_view key, uint64_t hash, uint64_t context) const;
    // Whether a key of this hash may be kept, from the tags alone: false
    // is sure, and needs neither the key nor the context.
    bool may_hold(uint64_t hash) const {
        if (tags_.empty()) return false;
        const std::array<uint16_t, ways>& tags = tags_[set_of(hash)];
        const uint16_t tag = tag_of(hash);
        return tags[0] == tag || tags[1] == tag;
    }
    // Keeps the bytes of the key (nothing for a key or bytes too long). A
    // context other than the one of the entries kept forgets them all.
    void add(std::string_view key, uint64_t hash, uint64_t context, std::span<const uint8_t> bytes);
    void clear();

private:
    // Half a cache line, the text inside it; a set is one line, so that a
    // lookup that passes a tag touches nothing else. The sets are far more
    // than the caches hold beside the program's text and records, so most
    // lookups that read one wait for memory; half of the lookups are of
    // statements that are never kept (they name symbols), and the tags,
    // from an array the caches hold, turn them away first.
    struct entry {
        uint8_t key_length = 0;
        uint8_t size = 0;
        std::array<uint8_t, max_bytes> bytes{};
        std::array<char, max_key_length> key{};
    };
    static_assert(sizeof(entry) == 32);
    struct alignas(64) entry_set {
        std::array<entry, ways> slots;
    };

    bool holds(const entry& e, std::string_view key) const;

    std::vector<std::array<uint16_t, ways>> tags_;  // per set and slot, 0 when free
    mutable std::vector<uint8_t> recent_;           // per set, the slot used last (a lookup notes it)
    std::vector<entry_set> sets_;                   // set_count of each once anything is kept
    uint64_t context_ = 0;
};

}  // namespace quom
