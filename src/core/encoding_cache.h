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
    // Longer texts are not kept: they are rare and seldom repeated.
    static constexpr size_t max_key_length = 48;
    static constexpr size_t max_bytes = 8;

    // The hash of a key, eight characters at a time.
    static uint64_t hash_of(std::string_view key);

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
    // One cache line, the text inside it: a lookup touches nothing else.
    struct alignas(64) entry {
        uint8_t key_length = 0;  // 0: the slot is free (no statement has an empty text)
        uint8_t size = 0;
        std::array<uint8_t, max_bytes> bytes{};
        std::array<char, max_key_length> key{};
    };
    static_assert(sizeof(entry) == 64);

    std::vector<entry> slots_;  // slot_count of them once anything is kept
    uint64_t context_ = 0;
};

}  // namespace quom
