#include "symbols/symtab.h"

#include <cstring>
#include <utility>

#include "core/error.h"
#include "core/quom.h"
#include "symbols/name_words.h"

namespace quom {

namespace {

using namespace name_words;

constexpr uint32_t HASH_SEED = 5381;
constexpr uint32_t MIN_SLOTS = 8;

inline uint8_t fold(uint8_t b) { return (b >= 'A' && b <= 'Z') ? static_cast<uint8_t>(b + ('a' - 'A')) : b; }

template <bool Fold>
inline uint32_t step(uint32_t h, char c) {
    const uint8_t b = static_cast<uint8_t>(c);
    return h * 33u + (Fold ? fold(b) : b);
}

template <bool Fold>
uint32_t string_hash(const char* text, uint32_t length) {
    uint32_t h = HASH_SEED;
    for (uint32_t i = 0; i < length; i++) h = step<Fold>(h, text[i]);
    return h;
}

// The tables index by table_hash (symtab.h), a hash of their own that takes
// a name a machine word at a time: local label names (" scope name") run to
// twenty bytes and more, and the string hash's step a byte was most of a
// lookup's work.

struct measured {
    uint32_t hash;
    uint32_t length;
};

// The table hash and the length of a terminated name.
template <bool Fold>
measured measure(const char* text) {
    const uint32_t length = static_cast<uint32_t>(std::strlen(text));
    return {table_hash<Fold>(text, length), length};
}

template <bool Fold>
bool same_key(const hashtable* table, const hashslot& slot, const char* text, uint32_t length) {
    return slot.length == length && same_words<Fold>(table->key_of(slot.data), text, length);
}

uint32_t slot_mask(const hashtable* table) { return static_cast<uint32_t>(table->slots.size() - 1); }

uint32_t home_slot(const hashtable* table, uint32_t h) { return hash_home_slot(table, h); }

// The first entry along the probe from the hash's home that matches: the
// newest of equal keys. Every run of used slots ends at a free one, since
// at most five eighths of the slots are used.
template <bool Fold>
const hashslot* find_entry(const hashtable* table, uint32_t h, const char* text, uint32_t length) {
    const hashslot* slots = table->slots.data();
    const uint32_t mask = slot_mask(table);
    for (uint32_t i = home_slot(table, h);; i = (i + 1) & mask) {
        const hashslot& slot = slots[i];
        if (slot.length == FREE_SLOT) return nullptr;
        if (slot.hash == h && same_key<Fold>(table, slot, text, length)) return &slot;
    }
}

template <bool Fold>
hash_search search_entry(const hashtable* table, uint32_t h, const char* text, uint32_t length) {
    return hash_search_keyed<Fold>(table, h, text, length, table->key_of);
}

int found(const hashslot* slot, uintptr_t* data) {
    if (slot == nullptr) return 0;
    *data = slot->data;
    return 1;
}

// Puts an entry into the first free slot from its home, behind every entry
// already on the way.
void place_last(hashtable* table, const hashslot& entry) {
    const uint32_t mask = slot_mask(table);
    uint32_t i = home_slot(table, entry.hash);
    while (table->slots[i].length != FREE_SLOT) i = (i + 1) & mask;
    table->slots[i] = entry;
}

// Takes a larger power of two of slots. Entries of one hash share a home
// and lie in one run of used slots, newest first; walking the old slots from
// a free one reaches every run from its start, so placing each entry behind
// those already placed keeps that order.
void grow_to(hashtable* table, size_t size) {
    std::vector<hashslot, large_block_allocator<hashslot>> old(std::move(table->slots));
    table->slots.assign(size, hashslot{});
    const size_t mask = old.size() - 1;
    size_t start = 0;
    while (old[start].length != FREE_SLOT) start++;
    for (size_t k = 1; k <= old.size(); k++) {
        const hashslot& entry = old[(start + k) & mask];
        if (entry.length != FREE_SLOT) place_last(table, entry);
    }
}

void grow(hashtable* table) { grow_to(table, table->slots.size() * 2); }

}  // namespace

hashtable* new_hashtable(uint32_t bucket_count, hash_key_of key_of) {
    if (bucket_count == 0 || key_of == nullptr) internal_error(__LINE__, "symtab");
    hashtable* table = make_record<hashtable>();
    table->key_of = key_of;
    size_t size = MIN_SLOTS;
    while (size < bucket_count) size *= 2;
    table->slots.assign(size, hashslot{});
    return table;
}

void hash_reserve(hashtable* table, uint32_t entry_count) {
    // Straight to the final size: doubling step by step would fill and drop
    // every smaller table on the way (for a large source, as many bytes
    // again as the final table).
    size_t size = table->slots.size();
    while (static_cast<size_t>(entry_count) * 8 > size * 5) size *= 2;
    if (size != table->slots.size()) grow_to(table, size);
}

uint32_t hash_string(const char* text) { return string_hash<false>(text, static_cast<uint32_t>(std::strlen(text))); }

uint32_t hash_string_nocase(const char* text) { return string_hash<true>(text, static_cast<uint32_t>(std::strlen(text))); }

uint32_t hash_string_counted(const char* text, uint32_t length) { return string_hash<false>(text, length); }

uint32_t hash_string_counted_nocase(const char* text, uint32_t length) { return string_hash<true>(text, length); }

uint32_t hash_name(const char* text, uint32_t length, bool fold_case) {
    return fold_case ? table_hash<true>(text, length) : table_hash<false>(text, length);
}

uint32_t chained_collisions(const std::vector<std::string_view>& keys, uint32_t bucket_count) {
    if (bucket_count == 0) internal_error(__LINE__, "symtab");
    std::vector<bool> taken(bucket_count);
    uint32_t collisions = 0;
    for (std::string_view key : keys) {
        const uint32_t length = static_cast<uint32_t>(key.size());
        const uint32_t h = options.nocase ? string_hash<true>(key.data(), length) : string_hash<false>(key.data(), length);
        if (taken[h % bucket_count]) collisions++;
        taken[h % bucket_count] = true;
    }
    return collisions;
}

void hash_add(hashtable* table, const char* key, uintptr_t data) {
    const measured m = options.nocase ? measure<true>(key) : measure<false>(key);
    if ((static_cast<size_t>(table->entry_count) + 1) * 8 > table->slots.size() * 5) grow(table);
    // The new entry takes the place of the first entry of its hash, which
    // takes the next one's, and so on; the last goes to the free slot that
    // ends the run. A search meets equal keys newest first.
    hashslot carried{data, m.hash, m.length};
    const uint32_t mask = slot_mask(table);
    for (uint32_t i = home_slot(table, m.hash);; i = (i + 1) & mask) {
        hashslot& slot = table->slots[i];
        if (slot.length == FREE_SLOT) {
            slot = carried;
            break;
        }
        if (slot.hash == carried.hash) std::swap(slot, carried);
    }
    table->entry_count++;
}

int hash_find(hashtable* table, const char* key, uintptr_t* data) {
    if (options.nocase) return hash_find_nocase(table, key, data);
    const measured m = measure<false>(key);
    return found(find_entry<false>(table, m.hash, key, m.length), data);
}

int hash_find_nocase(hashtable* table, const char* key, uintptr_t* data) {
    const measured m = measure<true>(key);
    return found(find_entry<true>(table, m.hash, key, m.length), data);
}

int hash_find_counted(hashtable* table, const char* text, uint32_t length, uintptr_t* data) {
    if (options.nocase) return hash_find_counted_nocase(table, text, length, data);
    return found(find_entry<false>(table, table_hash<false>(text, length), text, length), data);
}

int hash_find_counted_nocase(hashtable* table, const char* text, uint32_t length, uintptr_t* data) {
    return found(find_entry<true>(table, table_hash<true>(text, length), text, length), data);
}

hash_search hash_search_counted(hashtable* table, const char* text, uint32_t length) {
    if (options.nocase) return search_entry<true>(table, table_hash<true>(text, length), text, length);
    return search_entry<false>(table, table_hash<false>(text, length), text, length);
}

void hash_add_searched(hashtable* table, const hash_search& search, uintptr_t data) {
    if (search.found) internal_error(__LINE__, "symtab");
    const hashslot entry{data, search.hash, search.length};
    if ((static_cast<size_t>(table->entry_count) + 1) * 8 > table->slots.size() * 5) {
        grow(table);
        place_last(table, entry);
    } else {
        // No entry has this key, so the order among the entries of its hash
        // does not matter: the free slot that ended the search will do.
        table->slots[search.free_slot] = entry;
    }
    table->entry_count++;
}

void hash_remove(hashtable* table, const char* key, bool fold_case) {
    const measured m = fold_case ? measure<true>(key) : measure<false>(key);
    const hashslot* entry = fold_case ? find_entry<true>(table, m.hash, key, m.length)
                                      : find_entry<false>(table, m.hash, key, m.length);
    if (entry == nullptr) internal_error(__LINE__, "symtab");
    // Backward shift instead of a tombstone: each later entry of the run
    // moves into the hole when the hole lies on its way from its home, so
    // every entry stays reachable, entries of one hash keep their order,
    // and searches never step over dead slots.
    const uint32_t mask = slot_mask(table);
    uint32_t hole = static_cast<uint32_t>(entry - table->slots.data());
    for (uint32_t j = (hole + 1) & mask; table->slots[j].length != FREE_SLOT; j = (j + 1) & mask) {
        const uint32_t home = home_slot(table, table->slots[j].hash);
        if (((j - home) & mask) >= ((j - hole) & mask)) {
            table->slots[hole] = table->slots[j];
            hole = j;
        }
    }
    table->slots[hole] = hashslot{};
    table->entry_count--;
}

}  // namespace quom
