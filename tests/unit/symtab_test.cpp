#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/quom.h"
#include "symbols/symtab.h"
#include "message_fixture.h"

using namespace quom;

namespace {

// Restores the global case and debug settings after each test.
class SymtabTest : public ::testing::Test {
protected:
    void TearDown() override {
        options.nocase = false;
        options.debug = false;
    }
};

uintptr_t find(hashtable* t, const char* key, int expected_found = 1) {
    uintptr_t data = 0xdead;
    EXPECT_EQ(hash_find(t, key, &data), expected_found) << key;
    return data;
}

}  // namespace

TEST_F(SymtabTest, HashFunctionWorkedValues) {
    EXPECT_EQ(hash_string(""), 5381u);
    EXPECT_EQ(hash_string("ld"), 5863573u);
    EXPECT_EQ(hash_string("ld") % 4096, 2197u);
    EXPECT_EQ(hash_string("LD"), 5862485u);
    EXPECT_EQ(hash_string_nocase("LD"), 5863573u);
    EXPECT_EQ(hash_string("start"), 274811347u);
    EXPECT_EQ(hash_string("start") % 65536, 18899u);
    // Counted forms hash exactly the given bytes.
    EXPECT_EQ(hash_string_counted("ld a,b", 2), 5863573u);
    EXPECT_EQ(hash_string_counted_nocase("LD a,b", 2), 5863573u);
    EXPECT_EQ(hash_string_counted("xyz", 0), 5381u);
    // Bytes above 127 are taken unsigned and never folded.
    EXPECT_EQ(hash_string("\xC4"), 5381u * 33u + 0xC4u);
    EXPECT_EQ(hash_string_nocase("\xC4"), hash_string("\xC4"));
    // Wrap-around modulo 2^32 on a long key.
    uint32_t h = 5381;
    const char* longkey = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (const char* p = longkey; *p; p++) h = h * 33u + static_cast<uint8_t>(*p);
    EXPECT_EQ(hash_string(longkey), h);
}

TEST_F(SymtabTest, CaseRulesFollowTheSetting) {
    hashtable* t = new_hashtable(64);
    hash_add(t, "start", 1);
    hash_add(t, "Start", 2);
    EXPECT_EQ(find(t, "start"), 1u);
    EXPECT_EQ(find(t, "Start"), 2u);
    find(t, "START", 0);
    // A folding lookup searches the bucket of the folded hash, where only
    // the key inserted in lower case lives (exact insertion).
    uintptr_t data = 0;
    EXPECT_EQ(hash_find_nocase(t, "START", &data), 1);
    EXPECT_EQ(data, 1u);

    options.nocase = true;
    hashtable* n = new_hashtable(64);
    hash_add(n, "Start", 7);
    EXPECT_EQ(find(n, "start"), 7u);
    EXPECT_EQ(find(n, "sTART"), 7u);
    EXPECT_EQ(hash_find_counted(n, "START:", 5, &data), 1);
    EXPECT_EQ(data, 7u);
}

TEST_F(SymtabTest, LowerCaseTablesAreFoundInAnyCase) {
    for (bool fold : {false, true}) {
        options.nocase = fold;
        hashtable* t = new_hashtable(4096);
        hash_add(t, "ld", 10);
        hash_add(t, "org", 20);
        for (const char* text : {"LD a,b", "ld a,b", "Ld a,b"}) {
            uintptr_t data = 0;
            EXPECT_EQ(hash_find_counted_nocase(t, text, 2, &data), 1) << text << " nocase=" << fold;
            EXPECT_EQ(data, 10u);
        }
        uintptr_t data = 0;
        EXPECT_EQ(hash_find_counted_nocase(t, "ORG", 3, &data), 1);
        EXPECT_EQ(data, 20u);
    }
}

TEST_F(SymtabTest, CountedLookupNeedsTheWholeKey) {
    hashtable* t = new_hashtable(4096);
    hash_add(t, "ld", 1);
    hash_add(t, "ldx", 2);
    struct {
        const char* text;
        uint32_t length;
        int found;
        uintptr_t data;
    } cases[] = {
        {"ld a,b", 2, 1, 1},
        {"ldx", 3, 1, 2},
        {"ldir", 3, 0, 0},  // "ldi" is no key, although "ld" and "ldx" share its start
        {"l", 1, 0, 0},
        {"ldxy", 4, 0, 0},
    };
    for (const auto& c : cases) {
        uintptr_t data = 0;
        EXPECT_EQ(hash_find_counted(t, c.text, c.length, &data), c.found) << c.text << "/" << c.length;
        EXPECT_EQ(data, c.data) << c.text;
    }
    hashtable* only_ld = new_hashtable(4096);
    hash_add(only_ld, "ld", 1);
    uintptr_t data = 0;
    EXPECT_EQ(hash_find_counted(only_ld, "ldx", 3, &data), 0);
    EXPECT_EQ(hash_find_counted(only_ld, "l", 1, &data), 0);
}

TEST_F(SymtabTest, NewerEntryShadowsAndRemovalUncovers) {
    hashtable* t = new_hashtable(16);
    hash_add(t, "k", 1);
    hash_add(t, "k", 2);
    EXPECT_EQ(find(t, "k"), 2u);
    hash_remove(t, "k", false);
    EXPECT_EQ(find(t, "k"), 1u);
    hash_remove(t, "k", false);
    find(t, "k", 0);

    // The empty key is an ordinary key.
    hash_add(t, "", 9);
    EXPECT_EQ(find(t, ""), 9u);
    EXPECT_EQ(t->buckets[5381 % 16]->data, 9u);

    // Removal with folding finds an entry stored in another case, and only
    // the first match goes.
    hash_add(t, "Abc", 3);
    hash_add(t, "abc", 4);
    hash_remove(t, "ABC", true);
    EXPECT_EQ(find(t, "Abc"), 3u);
    find(t, "abc", 0);
}

TEST_F(SymtabTest, RemovingAMissingKeyIsFatal) {
    hashtable* t = new_hashtable(16);
    hash_add(t, "abc", 1);
    EXPECT_RUN_STOPPED(hash_remove(t, "ABC", false), "internal error .* of symtab");
}

TEST_F(SymtabTest, CounterCountsCollisionsUnderDebugAndFailedProbes) {
    // 5381*33+'a' and 5381*33+'b' differ by one, so with one bucket every
    // key collides; with two buckets "a" and "c" share a bucket.
    hashtable* t = new_hashtable(2);
    hash_add(t, "a", 1);
    hash_add(t, "b", 2);
    hash_add(t, "c", 3);
    EXPECT_EQ(t->counter, 0) << "collisions count only under -debug";

    options.debug = true;
    hashtable* d = new_hashtable(2);
    hash_add(d, "a", 1);
    hash_add(d, "b", 2);
    EXPECT_EQ(d->counter, 0) << "different buckets";
    hash_add(d, "c", 3);
    EXPECT_EQ(d->counter, 1);
    options.debug = false;

    // Lookups count every entry they step over, whatever -debug says.
    uintptr_t data;
    EXPECT_EQ(hash_find(d, "a", &data), 1);  // behind "c"
    EXPECT_EQ(d->counter, 2);
    EXPECT_EQ(hash_find(d, "e", &data), 0);  // "c" and "a" are both probed
    EXPECT_EQ(d->counter, 4);
}

// A growing table keeps every key findable across its doublings, and equal
// keys keep their order: the newest shadows, removal uncovers the older.
TEST_F(SymtabTest, GrowingTableKeepsKeysAndTheirOrder) {
    hashtable* t = new_growing_hashtable(4);
    hash_add(t, "k", 1);
    hash_add(t, "k", 2);
    std::vector<std::string> keys;
    for (int i = 0; i < 1000; i++) keys.push_back("name" + std::to_string(i));
    for (size_t i = 0; i < keys.size(); i++) hash_add(t, keys[i].c_str(), i + 10);
    hash_add(t, "k", 3);
    EXPECT_GE(t->bucket_count, 1002u);
    EXPECT_EQ(t->bucket_count & (t->bucket_count - 1), 0u);
    for (size_t i = 0; i < keys.size(); i++) EXPECT_EQ(find(t, keys[i].c_str()), i + 10);
    for (uintptr_t expected : {3u, 2u, 1u}) {
        EXPECT_EQ(find(t, "k"), expected);
        hash_remove(t, "k", false);
    }
    find(t, "k", 0);
    EXPECT_EQ(t->entry_count, keys.size());
}
