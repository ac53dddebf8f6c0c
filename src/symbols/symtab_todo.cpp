// Placeholders for functions still to be written; each is removed
// when its real definition lands.
#include "symbols/symtab.h"
#include "core/supp.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace quom {

// Gives the hash table functions bodies that pass their own name to not_yet_implemented and do
// nothing else: no table is allocated, no slot read and no key hashed. The find functions
// therefore leave *data as the caller set it. Control must not come back from not_yet_implemented,
// because the functions with a result have no return statement and running off their end is
// undefined behaviour.
hashtable* new_hashtable(uint32_t bucket_count) { not_yet_implemented("new_hashtable"); }
void hash_add(hashtable* table, const char* key, uintptr_t data) { not_yet_implemented("hash_add"); }
int hash_find(hashtable* table, const char* key, uintptr_t* data) { not_yet_implemented("hash_find"); }
int hash_find_nocase(hashtable* table, const char* key, uintptr_t* data) { not_yet_implemented("hash_find_nocase"); }
int hash_find_counted(hashtable* table, const char* text, uint32_t length, uintptr_t* data) { not_yet_implemented("hash_find_counted"); }
int hash_find_counted_nocase(hashtable* table, const char* text, uint32_t length, uintptr_t* data) { not_yet_implemented("hash_find_counted_nocase"); }
void hash_remove(hashtable* table, const char* key, bool fold_case) { not_yet_implemented("hash_remove"); }
uint32_t hash_string(const char* text) { not_yet_implemented("hash_string"); }
uint32_t hash_string_nocase(const char* text) { not_yet_implemented("hash_string_nocase"); }
uint32_t hash_string_counted(const char* text, uint32_t length) { not_yet_implemented("hash_string_counted"); }
uint32_t hash_string_counted_nocase(const char* text, uint32_t length) { not_yet_implemented("hash_string_counted_nocase"); }

}  // namespace quom
