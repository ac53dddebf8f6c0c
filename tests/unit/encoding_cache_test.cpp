#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <utility>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/encoding_cache.h"

using namespace quom;

namespace {

// The cache with the key of each text made here.
struct keyed_cache {
    encoding_cache cache;
    encoding_cache::lookup find(std::string_view key, uint64_t context) const {
        return cache.find(encoding_cache::key_of(key), context);
    }
    void add(std::string_view key, uint64_t context, std::span<const uint8_t> bytes) {
        cache.add(encoding_cache::key_of(key), context, bytes);
    }
    void clear() { cache.clear(); }
};

std::vector<uint8_t> found_bytes(const keyed_cache& cache, const std::string& key, uint64_t context) {
    const encoding_cache::lookup known = cache.find(key, context);
    EXPECT_TRUE(known.found) << key;
    return {known.bytes.begin(), known.bytes.end()};
}

}  // namespace

// A key finds the bytes kept for it and no other's: many more keys than
// slots, so that keys share slots; a key whose slot another took is simply
// not found.
TEST(EncodingCache, FindsOnlyWhatWasKeptForTheKey) {
    keyed_cache cache;
    EXPECT_FALSE(cache.find("nop", 1).found);
    const size_t keys = encoding_cache::slot_count * 3;
    auto key_of = [](size_t i) { return "ld\na\n" + std::to_string(i); };
    auto bytes_of = [](size_t i) {
        return std::vector<uint8_t>{0x3e, static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8),
                                    static_cast<uint8_t>(i % 7)};
    };
    for (size_t i = 0; i < keys; i++) {
        const std::vector<uint8_t> bytes = bytes_of(i);
        cache.add(key_of(i), 1, {bytes.data(), i % 5});  // sizes 0 to 4
    }
    size_t found = 0;
    for (size_t i = 0; i < keys; i++) {
        const encoding_cache::lookup known = cache.find(key_of(i), 1);
        if (!known.found) continue;
        found++;
        const std::vector<uint8_t> bytes = bytes_of(i);
        EXPECT_EQ(std::vector<uint8_t>(known.bytes.begin(), known.bytes.end()),
                  std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(i % 5)))
            << key_of(i);
    }
    // The last key written to each slot is found.
    EXPECT_GT(found, encoding_cache::slot_count / 2);
    EXPECT_LE(found, encoding_cache::slot_count);
    // The latest bytes of a key replace the earlier ones.
    cache.add("ret", 1, std::vector<uint8_t>{0xc9});
    cache.add("ret", 1, std::vector<uint8_t>{0xc8});
    EXPECT_EQ(found_bytes(cache, "ret", 1), std::vector<uint8_t>{0xc8});
}

// Another processor or option set finds nothing and, once something is
// kept under it, the entries of the old one are gone; texts and encodings
// beyond the limits are not kept.
TEST(EncodingCache, ContextAndLimits) {
    keyed_cache cache;
    const std::vector<uint8_t> ret{0xc9};
    cache.add("ret", 1, ret);
    EXPECT_FALSE(cache.find("ret", 2).found);
    EXPECT_EQ(found_bytes(cache, "ret", 1), ret);
    cache.add("nop", 2, std::vector<uint8_t>{0x00});
    EXPECT_FALSE(cache.find("ret", 1).found);
    EXPECT_FALSE(cache.find("ret", 2).found);
    EXPECT_TRUE(cache.find("nop", 2).found);

    const std::string longest(encoding_cache::max_key_length, 'x');
    const std::string longer(encoding_cache::max_key_length + 1, 'x');
    cache.add(longest, 2, ret);
    cache.add(longer, 2, ret);
    cache.add("", 2, ret);
    cache.add("ld\nhl\n1", 2, std::vector<uint8_t>(encoding_cache::max_bytes + 1, 0x21));
    EXPECT_TRUE(cache.find(longest, 2).found);
    EXPECT_FALSE(cache.find(longer, 2).found);
    EXPECT_FALSE(cache.find("", 2).found);
    EXPECT_FALSE(cache.find("ld\nhl\n1", 2).found);

    cache.clear();
    EXPECT_FALSE(cache.find("nop", 2).found);
}

// Keys of one set: with the same tag too (the tag only turns keys away, a
// key is found only by its whole text), and more of them than the set has
// slots (the one used less recently gives way).
TEST(EncodingCache, KeysOfOneSet) {
    static_assert(encoding_cache::ways == 2);
    // Keys by set and tag, until two share both.
    std::map<std::pair<size_t, uint16_t>, std::string> seen;
    std::string first;
    std::string second;
    for (int i = 0; first.empty() && i < 1000000; i++) {
        std::string key = "ld\na\n" + std::to_string(i);
        const uint64_t hash = encoding_cache::hash_of(key);
        auto [place, fresh] = seen.try_emplace({encoding_cache::set_of(hash), encoding_cache::tag_of(hash)}, key);
        if (!fresh) {
            first = place->second;
            second = key;
        }
    }
    ASSERT_FALSE(first.empty()) << "no two keys share a set and a tag";
    const size_t set = encoding_cache::set_of(encoding_cache::hash_of(first));
    // Two more keys of that set, with other tags.
    std::vector<std::string> others;
    for (const auto& [place, key] : seen) {
        if (place.first == set && key != first && others.size() < 2) others.push_back(key);
    }
    ASSERT_EQ(others.size(), 2u);

    keyed_cache cache;
    const std::vector<uint8_t> one{0x3e, 0x01};
    const std::vector<uint8_t> two{0x3e, 0x02};
    const std::vector<uint8_t> three{0x3e, 0x03};
    cache.add(first, 1, one);
    EXPECT_FALSE(cache.find(second, 1).found);
    EXPECT_EQ(found_bytes(cache, first, 1), one);
    cache.add(second, 1, two);
    EXPECT_EQ(found_bytes(cache, second, 1), two);
    EXPECT_EQ(found_bytes(cache, first, 1), one);

    // first was found last: second gives way, then first (found before
    // others[0] was kept).
    cache.add(others[0], 1, three);
    EXPECT_FALSE(cache.find(second, 1).found);
    EXPECT_EQ(found_bytes(cache, first, 1), one);
    EXPECT_EQ(found_bytes(cache, others[0], 1), three);
    cache.add(others[1], 1, two);
    EXPECT_FALSE(cache.find(first, 1).found);
    EXPECT_EQ(found_bytes(cache, others[0], 1), three);
    EXPECT_EQ(found_bytes(cache, others[1], 1), two);
    // A key kept again replaces its own bytes and nothing else.
    cache.add(others[1], 1, one);
    EXPECT_EQ(found_bytes(cache, others[1], 1), one);
    EXPECT_EQ(found_bytes(cache, others[0], 1), three);
}

// may_hold is never false for a key that is kept (in either slot of its
// set), and false for nearly every key that is not.
TEST(EncodingCache, MayHoldOnlyWhatTheTagsAllow) {
    keyed_cache cache;
    EXPECT_FALSE(cache.cache.may_hold(encoding_cache::hash_of("nop")));
    auto key_of = [](size_t i) { return "ld\na\n" + std::to_string(i); };
    const std::vector<uint8_t> bytes{0x3e, 0x00};
    const size_t keys = encoding_cache::slot_count * 2;
    for (size_t i = 0; i < keys; i++) cache.add(key_of(i), 1, bytes);
    size_t kept = 0;
    for (size_t i = 0; i < keys; i++) {
        if (!cache.find(key_of(i), 1).found) continue;
        kept++;
        EXPECT_TRUE(cache.cache.may_hold(encoding_cache::hash_of(key_of(i)))) << key_of(i);
    }
    EXPECT_GT(kept, encoding_cache::slot_count / 2);
    size_t allowed = 0;
    for (size_t i = 0; i < 10000; i++) {
        if (cache.cache.may_hold(encoding_cache::hash_of("jp\n" + std::to_string(i)))) allowed++;
    }
    EXPECT_LT(allowed, 20u);  // two 15-bit tags a set: about one in 16,000
}
