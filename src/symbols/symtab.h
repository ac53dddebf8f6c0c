// Chained hash tables from a name to one data word. A chain holds the newest
// entry first, so a newer entry with an equal key shadows the older one.
#pragma once

#include <cstdint>
#include <vector>

namespace quom {

struct hashentry {
    const char* key;  // not owned: must outlive the entry
    uintptr_t data;
    hashentry* next;
    // The key's full hash: a lookup compares it before it reads the key,
    // which lies elsewhere in memory.
    uint32_t hash;
};

struct hashtable {
    std::vector<hashentry*> buckets;
    uint32_t bucket_count = 0;
    int32_t counter = 0;  // collisions and probes (see hash_add, hash_find)
    uint32_t entry_count = 0;
    // A growing table doubles its buckets when it holds more entries than
    // buckets; the others keep the size they were made with.
    bool grows = false;
};

hashtable* new_hashtable(uint32_t bucket_count);
// A table that grows from bucket_count (a power of two) with its entries, for
// the symbols, whose number ranges from a handful to millions.
hashtable* new_growing_hashtable(uint32_t bucket_count);
// Destroys the entries of every table (at the end of a run, when no table
// is used any more).
void release_hash_entries();
void hash_add(hashtable* table, const char* key, uintptr_t data);
int hash_find(hashtable* table, const char* key, uintptr_t* data);
int hash_find_nocase(hashtable* table, const char* key, uintptr_t* data);
int hash_find_counted(hashtable* table, const char* text, uint32_t length, uintptr_t* data);
int hash_find_counted_nocase(hashtable* table, const char* text, uint32_t length, uintptr_t* data);
void hash_remove(hashtable* table, const char* key, bool fold_case);
uint32_t hash_string(const char* text);
uint32_t hash_string_nocase(const char* text);
uint32_t hash_string_counted(const char* text, uint32_t length);
uint32_t hash_string_counted_nocase(const char* text, uint32_t length);

}  // namespace quom
