#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/quom.h"
#include "symbols/name_words.h"
#include "symbols/symtab.h"
#include "message_fixture.h"

using namespace quom;

namespace {

// A table's data leads to its key: here a record of the key and a tag that
// tells entries with equal keys apart.
struct entry {
    std::string key;
    uintptr_t tag;
};
std::deque<entry> entries;

hashtable* new_table(uint32_t bucket_count) {
    return new_hashtable(bucket_count, [](uintptr_t data) { return reinterpret_cast<const entry*>(data)->key.c_str(); });
}

void add(hashtable* t, const std::string& key, uintptr_t tag) {
    const entry& e = entries.emplace_back(entry{key, tag});
    hash_add(t, e.key.c_str(), reinterpret_cast<uintptr_t>(&e));
}

// The tag of what a lookup found (0 for data left at 0).
uintptr_t tag(uintptr_t data) { return data == 0 ? 0 : reinterpret_cast<const entry*>(data)->tag; }

// Restores the global case and debug settings after each test.
class SymtabTest : public ::testing::Test {
protected:
    void TearDown() override {
        options.nocase = false;
        options.debug = false;
        entries.clear();
    }
};

uintptr_t find(hashtable* t, const char* key, int expected_found = 1) {
    uintptr_t data = 0;
    EXPECT_EQ(hash_find(t, key, &data), expected_found) << key;
    return tag(data);
}

// The table against a model: every key finds the newest of its entries
// (the back of its stack) or nothing, and the table counts them all.
void check_against_model(hashtable* t, const std::map<std::string, std::vector<uintptr_t>>& model,
                         size_t model_entries, uintptr_t step) {
    for (const auto& [key, data] : model) {
        uintptr_t got = 0;
        ASSERT_EQ(hash_find(t, key.c_str(), &got), data.empty() ? 0 : 1) << key << " at step " << step;
        if (!data.empty()) {
            ASSERT_EQ(tag(got), data.back()) << key << " at step " << step;
        }
    }
    ASSERT_EQ(t->entry_count, model_entries);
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
    hashtable* t = new_table(64);
    add(t, "start", 1);
    add(t, "Start", 2);
    EXPECT_EQ(find(t, "start"), 1u);
    EXPECT_EQ(find(t, "Start"), 2u);
    find(t, "START", 0);
    // A folding lookup searches the bucket of the folded hash, where only
    // the key inserted in lower case lives (exact insertion).
    uintptr_t data = 0;
    EXPECT_EQ(hash_find_nocase(t, "START", &data), 1);
    EXPECT_EQ(tag(data), 1u);

    options.nocase = true;
    hashtable* n = new_table(64);
    add(n, "Start", 7);
    EXPECT_EQ(find(n, "start"), 7u);
    EXPECT_EQ(find(n, "sTART"), 7u);
    EXPECT_EQ(hash_find_counted(n, "START:", 5, &data), 1);
    EXPECT_EQ(tag(data), 7u);
}

TEST_F(SymtabTest, LowerCaseTablesAreFoundInAnyCase) {
    for (bool fold : {false, true}) {
        options.nocase = fold;
        hashtable* t = new_table(4096);
        add(t, "ld", 10);
        add(t, "org", 20);
        for (const char* text : {"LD a,b", "ld a,b", "Ld a,b"}) {
            uintptr_t data = 0;
            EXPECT_EQ(hash_find_counted_nocase(t, text, 2, &data), 1) << text << " nocase=" << fold;
            EXPECT_EQ(tag(data), 10u);
        }
        uintptr_t data = 0;
        EXPECT_EQ(hash_find_counted_nocase(t, "ORG", 3, &data), 1);
        EXPECT_EQ(tag(data), 20u);
    }
}

TEST_F(SymtabTest, CountedLookupNeedsTheWholeKey) {
    hashtable* t = new_table(4096);
    add(t, "ld", 1);
    add(t, "ldx", 2);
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
        EXPECT_EQ(tag(data), c.data) << c.text;
    }
    hashtable* only_ld = new_table(4096);
    add(only_ld, "ld", 1);
    uintptr_t data = 0;
    EXPECT_EQ(hash_find_counted(only_ld, "ldx", 3, &data), 0);
    EXPECT_EQ(hash_find_counted(only_ld, "l", 1, &data), 0);
}

TEST_F(SymtabTest, NewerEntryShadowsAndRemovalUncovers) {
    hashtable* t = new_table(16);
    add(t, "k", 1);
    add(t, "k", 2);
    EXPECT_EQ(find(t, "k"), 2u);
    hash_remove(t, "k", false);
    EXPECT_EQ(find(t, "k"), 1u);
    hash_remove(t, "k", false);
    find(t, "k", 0);

    // The empty key is an ordinary key.
    add(t, "", 9);
    EXPECT_EQ(find(t, ""), 9u);
    uintptr_t data = 0;
    EXPECT_EQ(hash_find_counted(t, "xyz", 0, &data), 1);
    EXPECT_EQ(tag(data), 9u);

    // Removal with folding finds an entry stored in another case, and only
    // the first match goes.
    add(t, "Abc", 3);
    add(t, "abc", 4);
    hash_remove(t, "ABC", true);
    EXPECT_EQ(find(t, "Abc"), 3u);
    find(t, "abc", 0);
}

TEST_F(SymtabTest, RemovingAMissingKeyIsFatal) {
    hashtable* t = new_table(16);
    add(t, "abc", 1);
    EXPECT_RUN_STOPPED(hash_remove(t, "ABC", false), "internal error .* of symtab");
}

TEST_F(SymtabTest, ChainedCollisionsCountKeysWhoseBucketIsTaken) {
    // 5381*33+'a' and 5381*33+'b' differ by one, so with two buckets "a" and
    // "c" share a bucket, and so do "b" and "d".
    EXPECT_EQ(chained_collisions({"a", "b"}, 2), 0u);
    EXPECT_EQ(chained_collisions({"a", "b", "c"}, 2), 1u);
    EXPECT_EQ(chained_collisions({"a", "b", "c", "d", "e", "f", "g", "h", "i"}, 2), 7u);
    EXPECT_EQ(chained_collisions({"a", "b", "c"}, 1), 2u);
    // "A" and "a" hash alike only when case is ignored.
    EXPECT_EQ(chained_collisions({"A", "a"}, 4096), 0u);
    options.nocase = true;
    EXPECT_EQ(chained_collisions({"A", "a"}, 4096), 1u);
}

// The table keeps every key findable across its doublings, and equal keys
// keep their order: the newest shadows, removal uncovers the older.
TEST_F(SymtabTest, GrowingTableKeepsKeysAndTheirOrder) {
    hashtable* t = new_table(4);
    add(t, "k", 1);
    add(t, "k", 2);
    std::vector<std::string> keys;
    for (int i = 0; i < 1000; i++) keys.push_back("name" + std::to_string(i));
    for (size_t i = 0; i < keys.size(); i++) add(t, keys[i], i + 10);
    add(t, "k", 3);
    EXPECT_GE(t->slots.size(), 2 * 1003u);
    EXPECT_EQ(t->slots.size() & (t->slots.size() - 1), 0u);
    for (size_t i = 0; i < keys.size(); i++) EXPECT_EQ(find(t, keys[i].c_str()), i + 10);
    for (uintptr_t expected : {3u, 2u, 1u}) {
        EXPECT_EQ(find(t, "k"), expected);
        hash_remove(t, "k", false);
    }
    find(t, "k", 0);
    EXPECT_EQ(t->entry_count, keys.size());
}

// The tables' hash reads names a word at a time: every byte of a name of
// any length must count, capitals must fold only when asked, and bytes
// above 127 never fold.
TEST_F(SymtabTest, TableHashTakesEveryByteAndFoldsOnlyCapitals) {
    const std::string base = "abcdefghijklmnopqrstuvwxyz0123";
    for (uint32_t length = 0; length <= base.size(); length++) {
        const std::string name = base.substr(0, length);
        std::string upper = name;
        for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
        const uint32_t h = hash_name(name.data(), length, false);
        EXPECT_EQ(hash_name(upper.data(), length, true), h) << upper;
        EXPECT_EQ(hash_name(name.data(), length, true), h) << name;
        for (uint32_t i = 0; i < length; i++) {
            std::string changed = name;
            changed[i] = '_';
            EXPECT_NE(hash_name(changed.data(), length, false), h) << changed;
            if (upper[i] != name[i]) {
                EXPECT_NE(hash_name(upper.data(), length, false), h) << upper;
            }
        }
    }
    // Beyond the counted bytes nothing is read into the hash.
    EXPECT_EQ(hash_name("ldir", 2, false), hash_name("ld", 2, false));
    for (const char* high : {"\xC4", "x\xC4yz", "abcdefg\xC4"}) {
        std::string lower = high;
        for (char& c : lower) c = c == '\xC4' ? '\xE4' : c;
        const uint32_t n = uint32_t(lower.size());
        EXPECT_NE(hash_name(high, n, true), hash_name(lower.data(), n, true)) << lower;
    }
    // Characters next to the capitals do not fold.
    for (const char* pair : {"@`", "[{", "^~"}) EXPECT_NE(hash_name(pair, 1, true), hash_name(pair + 1, 1, true)) << pair;
}

// Distinct names that share the tables' hash, found among 2^18 names of two
// words: a 32-bit hash gives about eight pairs there. At most the given
// number of pairs, each pair's names side by side.
std::string numbered_name(uint32_t i) {
    std::string digits = std::to_string(i);
    return "n" + std::string(7 - digits.size(), '0') + digits + "_label";
}

std::vector<std::string> names_in_colliding_pairs(size_t pairs) {
    std::vector<std::pair<uint32_t, uint32_t>> hashes;
    for (uint32_t i = 0; i < (1u << 18); i++) {
        const std::string name = numbered_name(i);
        hashes.emplace_back(hash_name(name.data(), uint32_t(name.size()), false), i);
    }
    std::sort(hashes.begin(), hashes.end());
    std::vector<std::string> names;
    for (size_t k = 1; k < hashes.size() && names.size() < 2 * pairs; k++) {
        if (hashes[k].first != hashes[k - 1].first) continue;
        names.push_back(numbered_name(hashes[k - 1].second));
        names.push_back(numbered_name(hashes[k].second));
    }
    return names;
}

// Random additions and removals against a model (a stack of data per key),
// over pairs of names that share one hash mixed with ordinary names, from a
// table small enough to grow several times. Runs of used slots then wrap
// around the table's end, removals shift entries of long runs back, and
// equal keys among equal hashes must keep their order.
TEST_F(SymtabTest, ModelOfAdditionsAndRemovalsWithEqualHashes) {
    std::vector<std::string> names = names_in_colliding_pairs(3);
    ASSERT_EQ(names.size(), 6u);
    for (size_t i = 0; i < names.size(); i += 2) {
        ASSERT_EQ(hash_name(names[i].data(), uint32_t(names[i].size()), false),
                  hash_name(names[i + 1].data(), uint32_t(names[i + 1].size()), false));
    }
    for (int i = 0; i < 150; i++) names.push_back("label_" + std::to_string(i * 7919));
    // A quarter of the operations are on the colliding names.
    const size_t colliding = 6;

    hashtable* t = new_table(8);
    std::map<std::string, std::vector<uintptr_t>> model;
    size_t model_entries = 0;
    std::mt19937 random(16);
    for (uintptr_t step = 1; step <= 12000; step++) {
        const std::string& name =
            random() % 4 == 0 ? names[random() % colliding] : names[colliding + random() % (names.size() - colliding)];
        std::vector<uintptr_t>& stack = model[name];
        // Mostly additions early on, mostly removals later, so the table
        // both grows and empties.
        const bool adding = stack.empty() || random() % 12000 >= step;
        if (adding) {
            add(t, name, step);
            stack.push_back(step);
            model_entries++;
        } else {
            hash_remove(t, name.c_str(), false);
            stack.pop_back();
            model_entries--;
        }
        if (step % 97 == 0 || step > 11900) {
            ASSERT_NO_FATAL_FAILURE(check_against_model(t, model, model_entries, step));
        }
    }
    EXPECT_GE(t->slots.size(), 512u);
}

// Find-or-add: a search that misses is completed by hash_add_searched
// without a second probe. Against a model, over colliding names and
// ordinary ones, from a table small enough to grow during the additions
// (the slot a search remembered is then stale), with removals and shadowing
// additions between them.
TEST_F(SymtabTest, SearchThenAddMatchesAModel) {
    std::vector<std::string> names = names_in_colliding_pairs(3);
    ASSERT_EQ(names.size(), 6u);
    for (int i = 0; i < 120; i++) names.push_back("x" + std::to_string(i * 104729));

    hashtable* t = new_table(8);
    std::map<std::string, std::vector<uintptr_t>> model;
    size_t model_entries = 0;
    size_t searched_additions = 0;
    std::mt19937 random(61);
    for (uintptr_t step = 1; step <= 6000; step++) {
        const std::string& name = names[random() % names.size()];
        std::vector<uintptr_t>& stack = model[name];
        const unsigned roll = random() % 8;
        if (roll == 0 && !stack.empty()) {
            hash_remove(t, name.c_str(), false);
            stack.pop_back();
            model_entries--;
        } else if (roll == 1) {
            add(t, name, step);  // shadows an equal key
            stack.push_back(step);
            model_entries++;
        } else {
            const hash_search s = hash_search_counted(t, name.data(), uint32_t(name.size()));
            ASSERT_EQ(s.found, !stack.empty()) << name << " at step " << step;
            if (s.found) {
                ASSERT_EQ(tag(s.data), stack.back()) << name << " at step " << step;
            } else {
                const entry& e = entries.emplace_back(entry{name, step});
                hash_add_searched(t, s, reinterpret_cast<uintptr_t>(&e));
                stack.push_back(step);
                model_entries++;
                searched_additions++;
            }
        }
        ASSERT_NO_FATAL_FAILURE(check_against_model(t, model, model_entries, step));
    }
    EXPECT_GE(searched_additions, 100u);
    EXPECT_GE(t->slots.size(), 128u);
}

TEST_F(SymtabTest, SearchFollowsTheCaseSetting) {
    for (bool fold : {false, true}) {
        options.nocase = fold;
        hashtable* t = new_table(64);
        add(t, "Start", 3);
        const hash_search exact = hash_search_counted(t, "Start:", 5);
        EXPECT_TRUE(exact.found);
        EXPECT_EQ(tag(exact.data), 3u);
        const hash_search other = hash_search_counted(t, "START", 5);
        EXPECT_EQ(other.found, fold) << "nocase=" << fold;
        if (!fold) {
            // Added under the other spelling, both are found apart.
            const entry& e = entries.emplace_back(entry{"START", 4});
            hash_add_searched(t, other, reinterpret_cast<uintptr_t>(&e));
            EXPECT_EQ(find(t, "START"), 4u);
            EXPECT_EQ(find(t, "Start"), 3u);
        }
    }
}

// Reserving grows the table at once and keeps what it holds: every key
// still found, equal keys still newest first; the reserved entries then
// fit without another growth.
TEST_F(SymtabTest, ReserveGrowsOnceAndKeepsEntries) {
    std::vector<std::string> names = names_in_colliding_pairs(2);
    ASSERT_EQ(names.size(), 4u);
    hashtable* t = new_table(8);
    for (size_t i = 0; i < names.size(); i++) add(t, names[i], 10 + i);
    add(t, names[0], 20);  // shadows the first
    hash_reserve(t, 1000);
    const size_t reserved = t->slots.size();
    EXPECT_GE(reserved * 5, 1000u * 8);
    EXPECT_LE(reserved, 2048u);
    EXPECT_EQ(find(t, names[0].c_str()), 20u);
    for (size_t i = 1; i < names.size(); i++) EXPECT_EQ(find(t, names[i].c_str()), 10 + i) << names[i];
    hash_remove(t, names[0].c_str(), false);
    EXPECT_EQ(find(t, names[0].c_str()), 10u);
    for (int i = 0; t->entry_count < 1000; i++) add(t, "r" + std::to_string(i), 100);
    EXPECT_EQ(t->slots.size(), reserved);
    // Reserving less than the table holds changes nothing.
    hash_reserve(t, 10);
    EXPECT_EQ(t->slots.size(), reserved);
}

// The word-at-a-time helpers of name_words.h against byte loops, for every
// length up to a few words and every position of a difference: a name
// compares equal only to itself (in any case when folding), the rest of a
// word is its last bytes, a word holds the first byte lowest, and a copy
// writes exactly its bytes.
TEST(NameWords, WordHelpersAgreeWithByteLoops) {
    const std::string text = "Ab_9zZ.q0123456789aBcDeFgHiJkLmNoPqRsTuVw@[`{";
    for (uint32_t length = 0; length <= 40; length++) {
        const char* a = text.data();
        std::string lower(text, 0, length);
        for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE(name_words::same_words<false>(a, text.data(), length)) << length;
        EXPECT_TRUE(name_words::same_words<true>(a, lower.data(), length)) << length;
        EXPECT_EQ(name_words::same_words<false>(a, lower.data(), length), std::memcmp(a, lower.data(), length) == 0) << length;
        for (uint32_t i = 0; i < length; i++) {
            std::string changed(text, 0, length);
            changed[i] = changed[i] == '#' ? '$' : '#';
            EXPECT_FALSE(name_words::same_words<false>(a, changed.data(), length)) << length << " at " << i;
            EXPECT_FALSE(name_words::same_words<true>(a, changed.data(), length)) << length << " at " << i;
        }
        for (uint32_t i = length >= 7 ? length - 7 : 0; i <= length; i++) {
            uint64_t expected = 0;
            for (uint32_t k = i; k < length; k++) expected |= uint64_t(uint8_t(a[k])) << (8 * (k - i));
            EXPECT_EQ(name_words::load_rest(a, i, length), expected) << length << " from " << i;
        }
        // A word holds the first byte lowest, whatever the host's order.
        uint64_t first_bytes = 0;
        for (uint32_t k = 0; k < std::min<uint32_t>(length, 8); k++) first_bytes |= uint64_t(uint8_t(a[k])) << (8 * k);
        if (length < 8) {
            EXPECT_EQ(name_words::load_tail(a, length), first_bytes) << length;
        } else if (length == 8) {
            EXPECT_EQ(name_words::load_word(a), first_bytes);
        }
        std::string to(length + 16, '-');
        name_words::copy_name(to.data() + 8, a, length);
        EXPECT_EQ(to, std::string(8, '-') + std::string(text, 0, length) + std::string(8, '-')) << length;
    }
}
