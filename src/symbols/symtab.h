// Hash tables from a name to one data word: open addressing with linear
// probing, each slot holding the key's full hash, its length and the data,
// so a lookup reads one slot line (and the key only when hash and length
// agree) instead of walking a chain through memory. The key is not stored:
// every table's data leads to it (a symbol record, a row of a table), which
// keeps a slot at 16 bytes. A newer entry whose key equals an older one's
// shadows it; removing it uncovers the older.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/chunk_arena.h"
#include "symbols/name_words.h"

namespace quom {

// No key is this long: the length of a free slot.
constexpr uint32_t FREE_SLOT = UINT32_MAX;

struct hashslot {
    uintptr_t data = 0;
    uint32_t hash = 0;
    uint32_t length = FREE_SLOT;  // of the key, without its terminator
};

// The key an entry's data belongs to, terminated. The key must not change
// while the entry is in the table.
using hash_key_of = const char* (*)(uintptr_t data);

struct hashtable {
    hash_key_of key_of = nullptr;
    // A power of two of slots, at most five eighths of them used: the table
    // doubles before an addition would fill more, which keeps the runs that
    // a missing name is probed through short (four slots on average, one
    // cache line).
    std::vector<hashslot, large_block_allocator<hashslot>> slots;
    uint32_t entry_count = 0;
};

// A table of bucket_count slots (rounded up to a power of two) at first,
// growing with its entries.
hashtable* new_hashtable(uint32_t bucket_count, hash_key_of key_of);
// Grows the table now, so that it takes entry_count entries without
// growing again.
void hash_reserve(hashtable* table, uint32_t entry_count);
// Adds data under key, which must be key_of(data).
void hash_add(hashtable* table, const char* key, uintptr_t data);
int hash_find(hashtable* table, const char* key, uintptr_t* data);
int hash_find_nocase(hashtable* table, const char* key, uintptr_t* data);
int hash_find_counted(hashtable* table, const char* text, uint32_t length, uintptr_t* data);
int hash_find_counted_nocase(hashtable* table, const char* text, uint32_t length, uintptr_t* data);
void hash_remove(hashtable* table, const char* key, bool fold_case);

// Find-or-add in one probe: a search remembers the hash and where its probe
// ended, so that adding the key after a miss neither hashes nor probes
// again (each new symbol was searched for and then added).
struct hash_search {
    uintptr_t data = 0;      // what was found
    uint32_t hash = 0;
    uint32_t length = 0;
    uint32_t free_slot = 0;  // on a miss: the free slot that ended the probe
    bool found = false;
};
// A search for the length bytes at text, with capitals folded when
// options.nocase is set, as hash_find_counted.
hash_search hash_search_counted(hashtable* table, const char* text, uint32_t length);
// Adds data under the key of a search that found nothing, the table
// unchanged since; the key must be key_of(data).
void hash_add_searched(hashtable* table, const hash_search& search, uintptr_t data);

// The search itself, for a caller that knows how its table's data leads to
// the key: key_of (a function of the data, as the table's own) is called
// directly, so that it and the comparison are inlined into the caller's
// loop. The symbol table is searched for every name an operand reads.
// Fold as options.nocase.
template <bool Fold>
uint32_t table_hash(const char* text, uint32_t length) {
    return static_cast<uint32_t>(name_words::word_hash<Fold>(text, length) >> 32);
}
// The slot where the search for a hash starts. The low bits of the string
// hash differ too little between names that end alike (" main .loop",
// " init .loop"); multiplying spreads every bit of it over the top bits,
// which pick the slot.
inline uint32_t hash_home_slot(const hashtable* table, uint32_t h) {
    return static_cast<uint32_t>((static_cast<uint64_t>(h * 2654435769u) * table->slots.size()) >> 32);
}
template <bool Fold, typename KeyOf>
hash_search hash_search_keyed(const hashtable* table, uint32_t h, const char* text, uint32_t length, KeyOf key_of) {
    const hashslot* slots = table->slots.data();
    const uint32_t mask = static_cast<uint32_t>(table->slots.size() - 1);
    hash_search result;
    result.hash = h;
    result.length = length;
    // Every run of used slots ends at a free one, since at most five eighths
    // of the slots are used; the first match along the probe is the newest
    // of equal keys.
    for (uint32_t i = hash_home_slot(table, h);; i = (i + 1) & mask) {
        const hashslot& slot = slots[i];
        if (slot.length == FREE_SLOT) {
            result.free_slot = i;
            return result;
        }
        if (slot.hash == h && slot.length == length && name_words::same_words<Fold>(key_of(slot.data), text, length)) {
            result.data = slot.data;
            result.found = true;
            return result;
        }
    }
}
// The string hash (h * 33 + byte from 5381), on which the -debug collision
// count rests; the tables index by hash_name.
uint32_t hash_string(const char* text);
uint32_t hash_string_nocase(const char* text);
uint32_t hash_string_counted(const char* text, uint32_t length);
uint32_t hash_string_counted_nocase(const char* text, uint32_t length);
// The hash the tables index by, with capitals folded to lower case or not.
uint32_t hash_name(const char* text, uint32_t length, bool fold_case);
// How many of the keys, added in order to a chained table of bucket_count
// buckets (the bucket being the hash modulo bucket_count), would find their
// bucket taken: the figure -debug shows for the mnemonics.
uint32_t chained_collisions(const std::vector<std::string_view>& keys, uint32_t bucket_count);

}  // namespace quom
