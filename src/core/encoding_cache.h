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
#include <memory>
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

    // A text as the cache compares it: its bytes in three words, zero
    // beyond its length, so that a lookup compares three words instead of
    // calling memcmp; the length (0 for a text that is never kept: empty
    // or longer than max_key_length) and the hash.
    struct key {
        std::array<uint64_t, 3> words{};
        uint32_t length = 0;
        uint64_t hash = 0;
    };
    static key key_of(std::string_view text);
    // The key of the first n bytes (1 to max_key_length) of the words, which
    // are zero beyond them: the line scanner loads the words itself.
    static key key_of_words(uint64_t first, uint64_t second, uint64_t third, uint32_t n) {
        return {{first, second, third}, n, hash_of_words(first, second, third, n)};
    }

    // The hash of a key, eight characters at a time.
    static uint64_t hash_of(std::string_view key);
    // The hash of a text of at most 24 bytes from its words, zero beyond
    // its n bytes: every statement's text is hashed, and those that may be
    // kept are at most three words long, so their words are multiplied
    // apart and mixed once. The slot is picked by the low bits, which the
    // last step mixes with the high ones.
    static uint64_t hash_of_words(uint64_t first, uint64_t second, uint64_t third, uint32_t n) {
        uint64_t h = (first ^ n) * 0x9e3779b97f4a7c15u;
        h ^= second * 0xc2b2ae3d27d4eb4fu;
        h ^= third * 0x165667b19e3779f9u;
        h ^= h >> 29;
        h *= 0xbf58476d1ce4e5b9u;
        return h ^ (h >> 32);
    }
    // The set of a hash, and the tag that tells most other keys of that set
    // apart without reading the set's entries (never 0, the tag of a free
    // slot).
    static size_t set_of(uint64_t hash) { return hash & (set_count - 1); }
    static uint16_t tag_of(uint64_t hash) { return static_cast<uint16_t>(hash >> 48) | 1; }

    // The bytes kept for the key under this context (the processor and the
    // options the encoding depends on, packed into a number), or an empty
    // span with found false.
    struct lookup {
        bool found = false;
        std::span<const uint8_t> bytes;
    };
    lookup find(const key& k, uint64_t context) const {
        return context == context_ ? find_kept(k) : lookup{};
    }
    // The bytes kept for the key, of whatever context: found from the tags
    // first, so that a text never kept (half of the lookups: those that
    // name symbols) is mostly turned away before its context is worked out
    // and compared with context().
    lookup find_kept(const key& k) const {
        if (tags_.empty() || k.length == 0) return {};
        const size_t set = set_of(k.hash);
        const std::array<uint16_t, ways>& tags = tags_[set];
        const uint16_t tag = tag_of(k.hash);
        for (size_t way = 0; way < ways; way++) {
            if (tags[way] != tag) continue;
            const entry& e = sets_[set].slots[way];
            if (!holds(e, k)) continue;
            recent_[set] = static_cast<uint8_t>(way);
            return {true, std::span<const uint8_t>(e.bytes.data(), e.key[2] >> SIZE_SHIFT)};
        }
        return {};
    }
    // The context of the entries kept.
    uint64_t context() const { return context_; }
    // Whether a key of this hash may be kept, from the tags alone: false
    // is sure, and needs neither the key nor the context.
    bool may_hold(uint64_t hash) const {
        if (tags_.empty()) return false;
        const std::array<uint16_t, ways>& tags = tags_[set_of(hash)];
        const uint16_t tag = tag_of(hash);
        return tags[0] == tag || tags[1] == tag;
    }
    // Keeps the bytes of the key (nothing for a key not kept or bytes too
    // long). A context other than the one of the entries kept forgets them
    // all.
    void add(const key& k, uint64_t context, std::span<const uint8_t> bytes);
    void clear();

private:
    // Half a cache line, the text inside it; a set is one line, so that a
    // lookup that passes a tag touches nothing else. The sets are far more
    // than the caches hold beside the program's text and records, so most
    // lookups that read one wait for memory; half of the lookups are of
    // statements that are never kept (they name symbols), and the tags,
    // from an array the caches hold, turn them away first.
    // The key's words as a key holds them, but for the two top bytes of
    // the last, which no key reaches: the key's length and the number of
    // bytes kept.
    // Not initialised: a slot is read only once its tag says it is written
    // (a tag is never 0, the tag of a free slot), so the sets need no
    // clearing when they are made.
    struct entry {
        std::array<uint64_t, 3> key;
        std::array<uint8_t, max_bytes> bytes;
    };
    static_assert(sizeof(entry) == 32);
    static_assert(max_key_length <= 22, "the top two bytes of the last key word hold the lengths");
    static constexpr int LENGTH_SHIFT = 48;
    static constexpr int SIZE_SHIFT = 56;
    struct alignas(64) entry_set {
        std::array<entry, ways> slots;
    };

    // The last key word with the length, as an entry compares it.
    static uint64_t last_word_with_length(const key& k) {
        return k.words[2] | static_cast<uint64_t>(k.length) << LENGTH_SHIFT;
    }
    static bool holds(const entry& e, const key& k) {
        const uint64_t last = e.key[2] & ~(uint64_t{0xff} << SIZE_SHIFT);
        return ((e.key[0] ^ k.words[0]) | (e.key[1] ^ k.words[1]) | (last ^ last_word_with_length(k))) == 0;
    }

    std::vector<std::array<uint16_t, ways>> tags_;  // per set and slot, 0 when free
    mutable std::vector<uint8_t> recent_;           // per set, the slot used last (a lookup notes it)
    std::unique_ptr<entry_set[]> sets_;             // set_count of them once anything is kept
    uint64_t context_ = 0;
};

}  // namespace quom
