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
    // Slots, each holding the last statement whose text hashed to it: the
    // memory stays small however many different statements a program has.
    static constexpr size_t slot_count = 16384;
    // Longer texts are not kept: the statements met again are short (a
    // mnemonic and a register or two), and a short key keeps an entry small.
    static constexpr size_t max_key_length = 22;
    static constexpr size_t max_bytes = 8;

    // The hash of a key, eight characters at a time.
    static uint64_t hash_of(std::string_view key);
    // The slot of a hash, and the tag that tells most other keys of that
    // slot apart without reading the slot's entry (never 0, the tag of a
    // free slot).
    static size_t slot_of(uint64_t hash) { return hash & (slot_count - 1); }
    static uint16_t tag_of(uint64_t hash) { return static_cast<uint16_t>(hash >> 48) | 1; }

    // The bytes kept for the key (whose hash_of is hash) under this context
    // (the processor and the options the encoding depends on, packed into a
    // number), or an empty span with found false.
    struct lookup {
        bool found = false;
        std::span<const uint8_t> bytes;
    };
    lookup find(std::string_view key, uint64_t hash, uint64_t context) const;
    // Keeps the bytes of the key (nothing for a key or bytes too long). A
    // context other than the one of the entries kept forgets them all.
    void add(std::string_view key, uint64_t hash, uint64_t context, std::span<const uint8_t> bytes);
    void clear();

private:
    // Half a cache line, the text inside it: a lookup that passes the tag
    // touches nothing else. The entries are far more than the caches hold
    // beside the program's text and records, so most lookups that read one
    // wait for memory; half of the lookups are of statements that are never
    // kept (they name symbols), and their tag, from an array the caches
    // hold, turns them away first.
    struct alignas(32) entry {
        uint8_t key_length = 0;  // 0: the slot is free (no statement has an empty text)
        uint8_t size = 0;
        std::array<uint8_t, max_bytes> bytes{};
        std::array<char, max_key_length> key{};
    };
    static_assert(sizeof(entry) == 32);

    std::vector<uint16_t> tags_;  // per slot, 0 when free
    std::vector<entry> slots_;    // slot_count of each once anything is kept
    uint64_t context_ = 0;
};

}  // namespace quom
