#include "symbols/symtab.h"

#include <deque>

#include "core/error.h"
#include "core/quom.h"

namespace quom {

namespace {

// Entries of every table come from one pool; removed entries go to a free
// list and are reused, so the symbol table's add/remove churn during operand
// matching costs no allocation once the pool has warmed up.
std::deque<hashentry> entry_pool;
hashentry* free_entries = nullptr;

hashentry* new_entry(const char* key, uintptr_t data, hashentry* next, uint32_t hash) {
    hashentry* e;
    if (free_entries != nullptr) {
        e = free_entries;
        free_entries = e->next;
    } else {
        e = &entry_pool.emplace_back();
    }
    *e = hashentry{key, data, next, hash};
    return e;
}

void free_entry(hashentry* e) {
    e->key = nullptr;
    e->next = free_entries;
    free_entries = e;
}

inline uint8_t fold(uint8_t b) { return (b >= 'A' && b <= 'Z') ? static_cast<uint8_t>(b + ('a' - 'A')) : b; }

inline uint32_t step(uint32_t h, uint8_t b) { return h * 33u + b; }

bool equal_exact(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) {
        a++;
        b++;
    }
    return *a == *b;
}

bool equal_nocase(const char* a, const char* b) {
    while (*a != '\0' && fold(static_cast<uint8_t>(*a)) == fold(static_cast<uint8_t>(*b))) {
        a++;
        b++;
    }
    return fold(static_cast<uint8_t>(*a)) == fold(static_cast<uint8_t>(*b));
}

// The key matches the first length bytes of text and ends right there.
template <bool Fold>
bool equal_counted(const char* key, const char* text, uint32_t length) {
    for (uint32_t i = 0; i < length; i++) {
        uint8_t k = static_cast<uint8_t>(key[i]);
        uint8_t t = static_cast<uint8_t>(text[i]);
        if (k == '\0') return false;
        if (Fold ? fold(k) != fold(t) : k != t) return false;
    }
    return key[length] == '\0';
}

// A growing table spreads the hash over its power-of-two buckets by
// multiplication: the low bits of this hash alone differ too little between
// names that end alike (" main .loop", " init .loop"), and long chains made
// the symbol lookups a quarter of a large program's time. Fixed tables keep
// the plain remainder (the -debug mnemonic collision count depends on it).
uint32_t bucket_index(const hashtable* table, uint32_t h) {
    if (!table->grows) return h % table->bucket_count;
    return static_cast<uint32_t>((static_cast<uint64_t>(h * 2654435769u) * table->bucket_count) >> 32);
}

hashentry*& bucket_of(hashtable* table, uint32_t h) { return table->buckets[bucket_index(table, h)]; }

// Doubles the buckets. Entries with equal keys land in one chain again, in
// the order they had: each old chain is appended, front to back, to the
// tails of the new chains.
void grow(hashtable* table) {
    std::vector<hashentry*> old(std::move(table->buckets));
    table->bucket_count *= 2;
    table->buckets.assign(table->bucket_count, nullptr);
    std::vector<hashentry**> tails(table->bucket_count);
    for (uint32_t i = 0; i < table->bucket_count; i++) tails[i] = &table->buckets[i];
    for (hashentry* chain : old) {
        while (chain != nullptr) {
            hashentry* next = chain->next;
            hashentry**& tail = tails[bucket_index(table, chain->hash)];
            chain->next = nullptr;
            *tail = chain;
            tail = &chain->next;
            chain = next;
        }
    }
}

template <class Match>
int walk_chain(hashtable* table, uint32_t h, uintptr_t* data, Match match) {
    for (hashentry* e = bucket_of(table, h); e != nullptr; e = e->next) {
        if (e->hash == h && match(e->key)) {
            *data = e->data;
            return 1;
        }
        table->counter++;
    }
    return 0;
}

}  // namespace

void release_hash_entries() {
    std::deque<hashentry>().swap(entry_pool);
    free_entries = nullptr;
}

hashtable* new_hashtable(uint32_t bucket_count) {
    if (bucket_count == 0) internal_error(__LINE__, "symtab");
    hashtable* table = make_record<hashtable>();
    table->buckets.assign(bucket_count, nullptr);
    table->bucket_count = bucket_count;
    table->counter = 0;
    return table;
}

hashtable* new_growing_hashtable(uint32_t bucket_count) {
    if ((bucket_count & (bucket_count - 1)) != 0) internal_error(__LINE__, "symtab");
    hashtable* table = new_hashtable(bucket_count);
    table->grows = true;
    return table;
}

uint32_t hash_string(const char* text) {
    uint32_t h = 5381;
    for (; *text != '\0'; text++) h = step(h, static_cast<uint8_t>(*text));
    return h;
}

uint32_t hash_string_nocase(const char* text) {
    uint32_t h = 5381;
    for (; *text != '\0'; text++) h = step(h, fold(static_cast<uint8_t>(*text)));
    return h;
}

uint32_t hash_string_counted(const char* text, uint32_t length) {
    uint32_t h = 5381;
    for (uint32_t i = 0; i < length; i++) h = step(h, static_cast<uint8_t>(text[i]));
    return h;
}

uint32_t hash_string_counted_nocase(const char* text, uint32_t length) {
    uint32_t h = 5381;
    for (uint32_t i = 0; i < length; i++) h = step(h, fold(static_cast<uint8_t>(text[i])));
    return h;
}

void hash_add(hashtable* table, const char* key, uintptr_t data) {
    uint32_t h = options.nocase ? hash_string_nocase(key) : hash_string(key);
    if (table->grows && table->entry_count >= table->bucket_count) grow(table);
    hashentry*& head = bucket_of(table, h);
    if (options.debug && head != nullptr) table->counter++;
    head = new_entry(key, data, head, h);
    table->entry_count++;
}

int hash_find(hashtable* table, const char* key, uintptr_t* data) {
    if (options.nocase) return hash_find_nocase(table, key, data);
    return walk_chain(table, hash_string(key), data, [key](const char* k) { return equal_exact(k, key); });
}

int hash_find_nocase(hashtable* table, const char* key, uintptr_t* data) {
    return walk_chain(table, hash_string_nocase(key), data, [key](const char* k) { return equal_nocase(k, key); });
}

int hash_find_counted(hashtable* table, const char* text, uint32_t length, uintptr_t* data) {
    if (options.nocase) return hash_find_counted_nocase(table, text, length, data);
    return walk_chain(table, hash_string_counted(text, length), data,
                      [text, length](const char* k) { return equal_counted<false>(k, text, length); });
}

int hash_find_counted_nocase(hashtable* table, const char* text, uint32_t length, uintptr_t* data) {
    return walk_chain(table, hash_string_counted_nocase(text, length), data,
                      [text, length](const char* k) { return equal_counted<true>(k, text, length); });
}

void hash_remove(hashtable* table, const char* key, bool fold_case) {
    uint32_t h = fold_case ? hash_string_nocase(key) : hash_string(key);
    for (hashentry** link = &bucket_of(table, h); *link != nullptr; link = &(*link)->next) {
        hashentry* e = *link;
        if (e->hash == h && (fold_case ? equal_nocase(e->key, key) : equal_exact(e->key, key))) {
            *link = e->next;
            free_entry(e);
            table->entry_count--;
            return;
        }
    }
    internal_error(__LINE__, "symtab");
}

}  // namespace quom
