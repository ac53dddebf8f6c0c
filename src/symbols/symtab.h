// Fixed-size chained hash tables from a name to one data word.
#pragma once

#include <cstdint>
#include <vector>

namespace quom {

struct hashentry {
    const char* key;  // not owned: must outlive the entry
    uintptr_t data;
    hashentry* next;
};

struct hashtable {
    std::vector<hashentry*> buckets;
    uint32_t bucket_count = 0;
    int32_t counter = 0;  // collisions and probes (see hash_add, hash_find)
};

hashtable* new_hashtable(uint32_t bucket_count);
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
