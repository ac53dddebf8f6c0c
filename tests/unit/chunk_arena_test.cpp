#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <set>
#include <vector>

#include "core/chunk_arena.h"
#include "core/poison.h"
#include "core/slot_pool.h"
#include "core/supp.h"

namespace quom {
namespace {

constexpr size_t CHUNK = chunk_arena::CHUNK_BYTES;

// Chunks are aligned, disjoint and keep what is written into them across
// several regions, which double in size; a chunk given back is handed out
// again before new memory is taken.
TEST(ChunkArena, ChunksAreAlignedDisjointAndReused) {
    chunk_arena arena;
    EXPECT_EQ(arena.region_bytes(), 0u);
    // Past the first two regions (2 and 4 MiB), into the third.
    const size_t n = (6 * 1024 * 1024) / CHUNK + 5;
    std::vector<unsigned char*> chunks;
    for (size_t i = 0; i < n; i++) {
        auto* p = static_cast<unsigned char*>(arena.allocate());
        ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % CHUNK, 0u);
        // The first and the last byte, and the middle, of every chunk.
        p[0] = p[CHUNK / 2] = p[CHUNK - 1] = static_cast<unsigned char>(i);
        chunks.push_back(p);
    }
    EXPECT_EQ(arena.chunks_in_use(), n);
    EXPECT_EQ(arena.region_bytes(), (2 + 4 + 8) * size_t{1024 * 1024});
    std::set<uintptr_t> starts;
    for (unsigned char* p : chunks) starts.insert(reinterpret_cast<uintptr_t>(p));
    ASSERT_EQ(starts.size(), n);
    for (auto it = starts.begin(); std::next(it) != starts.end(); ++it) ASSERT_GE(*std::next(it) - *it, CHUNK);
    for (size_t i = 0; i < n; i++) {
        const auto mark = static_cast<unsigned char>(i);
        ASSERT_EQ(chunks[i][0], mark);
        ASSERT_EQ(chunks[i][CHUNK / 2], mark);
        ASSERT_EQ(chunks[i][CHUNK - 1], mark);
    }

    std::set<uintptr_t> released;
    for (size_t i = 0; i < n; i += 3) {
        released.insert(reinterpret_cast<uintptr_t>(chunks[i]));
        arena.release(chunks[i]);
    }
    EXPECT_EQ(arena.chunks_in_use(), n - released.size());
    const size_t count = released.size();
    for (size_t i = 0; i < count; i++) EXPECT_EQ(released.erase(reinterpret_cast<uintptr_t>(arena.allocate())), 1u);
    EXPECT_TRUE(released.empty());
    EXPECT_EQ(arena.region_bytes(), (2 + 4 + 8) * size_t{1024 * 1024});
    for (size_t i = 1; i < n; i += 3) ASSERT_EQ(chunks[i][CHUNK - 1], static_cast<unsigned char>(i));
}

#ifndef QUOM_ASAN
// The flags the host lists for the mapping that holds an address ("hg":
// huge pages asked for); nothing where it does not list them.
std::optional<std::string> mapping_flags(const void* address) {
    std::ifstream maps("/proc/self/smaps");
    if (!maps) return std::nullopt;
    const auto wanted = reinterpret_cast<uintptr_t>(address);
    bool inside = false;
    for (std::string entry; std::getline(maps, entry);) {
        unsigned long first, end;
        if (std::sscanf(entry.c_str(), "%lx-%lx ", &first, &end) == 2 && entry.find(':') > entry.find(' ')) {
            inside = wanted >= first && wanted < end;
        } else if (inside && entry.compare(0, 8, "VmFlags:") == 0) {
            return entry.substr(8);
        }
    }
    return std::nullopt;
}

// Huge pages are asked for only in a run whose main source is large, and
// never for the first region.
TEST(ChunkArena, HugePagesOnlyForALargeSourceAfterTheFirstRegion) {
    const size_t first_region = chunk_arena::REGION_ALIGN / CHUNK;
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large ? "large source" : "small source");
        chunk_arena arena;
        arena.expect_source_size(large ? chunk_arena::LARGE_SOURCE_BYTES : chunk_arena::LARGE_SOURCE_BYTES - 1);
        std::vector<void*> chunks;
        for (size_t i = 0; i <= first_region; i++) chunks.push_back(arena.allocate());
        const std::optional<std::string> first = mapping_flags(chunks.front());
        const std::optional<std::string> second = mapping_flags(chunks.back());
        if (!first || !second) GTEST_SKIP() << "no mapping flags listed";
        EXPECT_EQ(first->find(" hg"), std::string::npos) << *first;
        EXPECT_EQ(second->find(" hg") != std::string::npos, large) << *second;
    }
}
#endif

#ifdef QUOM_ASAN
// A chunk given back, and a slot released, cannot be touched unnoticed.
TEST(ChunkArena, FreeChunksAndSlotsArePoisoned) {
    chunk_arena arena;
    auto* chunk = static_cast<unsigned char*>(arena.allocate());
    EXPECT_FALSE(__asan_region_is_poisoned(chunk, CHUNK));
    arena.release(chunk);
    EXPECT_TRUE(__asan_address_is_poisoned(chunk));
    EXPECT_TRUE(__asan_address_is_poisoned(chunk + CHUNK - 1));
    // Handed out again, it is whole.
    EXPECT_EQ(arena.allocate(), chunk);
    EXPECT_FALSE(__asan_region_is_poisoned(chunk, CHUNK));
    // Never handed out: poisoned from the start.
    auto* next = static_cast<unsigned char*>(arena.allocate());
    arena.release(next);
    EXPECT_TRUE(__asan_address_is_poisoned(next + 1));

    slot_pool pool(40, 8);
    auto* kept = static_cast<unsigned char*>(pool.allocate());
    auto* dropped = static_cast<unsigned char*>(pool.allocate());
    EXPECT_FALSE(__asan_region_is_poisoned(kept, 40));
    EXPECT_TRUE(__asan_address_is_poisoned(dropped + 40));  // a free neighbour
    pool.release(dropped);
    EXPECT_TRUE(__asan_address_is_poisoned(dropped));
    EXPECT_FALSE(__asan_region_is_poisoned(kept, 40));
    pool.release(kept);
}
#endif

// Arrays of the large block allocator keep their values as they grow past
// the size from which blocks are mapped, and as they shrink below it again.
TEST(LargeBlocks, ArraysKeepTheirValuesAcrossTheMappedSize) {
    // Not a whole number of mappings: the last one is partly used.
    const size_t n = 3 * chunk_arena::REGION_ALIGN / sizeof(uint64_t) + 3;
    std::vector<uint64_t, large_block_allocator<uint64_t>> values(n);
    for (size_t i = 0; i < n; i++) values[i] = i * 0x9e3779b97f4a7c15u;
    values.push_back(1);  // moved to a larger block
    for (size_t i = 0; i < n; i++) ASSERT_EQ(values[i], i * 0x9e3779b97f4a7c15u);
    EXPECT_EQ(values.back(), 1u);
    values.resize(100);
    values.shrink_to_fit();  // back on the heap
    for (size_t i = 0; i < values.size(); i++) ASSERT_EQ(values[i], i * 0x9e3779b97f4a7c15u);
    const std::vector<uint64_t, large_block_allocator<uint64_t>> small(10, 5u);
    EXPECT_EQ(small.back(), 5u);
}

// A record that notes its making and its destruction.
struct noted_record {
    static inline std::vector<int> destroyed;
    int number;
    char payload[100];
    explicit noted_record(int n) : number(n) { std::memset(payload, n & 0x7f, sizeof payload); }
    noted_record(const noted_record&) = delete;
    ~noted_record() { destroyed.push_back(number); }
};

// Records keep their places and values across chunks; release destroys
// each exactly once, in the order they were made, and gives the chunks
// back; the pool takes records again afterwards.
TEST(RecordPool, RecordsStayInPlaceAndAreDestroyedInOrder) {
    const size_t before = run_chunks().chunks_in_use();
    record_detail::record_pool<noted_record> pool;
    for (int round = 0; round < 2; round++) {
        const int n = static_cast<int>(3 * CHUNK / sizeof(noted_record)) + 7;  // a partly filled fourth chunk
        std::vector<noted_record*> made;
        for (int i = 0; i < n; i++) made.push_back(pool.make(i));
        EXPECT_EQ(run_chunks().chunks_in_use(), before + 4);
        std::set<noted_record*> distinct(made.begin(), made.end());
        EXPECT_EQ(distinct.size(), made.size());
        for (int i = 0; i < n; i++) {
            ASSERT_EQ(made[i]->number, i);
            ASSERT_EQ(made[i]->payload[99], static_cast<char>(i & 0x7f));
        }
        noted_record::destroyed.clear();
        pool.release();
        ASSERT_EQ(noted_record::destroyed.size(), static_cast<size_t>(n));
        for (int i = 0; i < n; i++) ASSERT_EQ(noted_record::destroyed[i], i);
        EXPECT_EQ(run_chunks().chunks_in_use(), before);
    }
    // Destroyed with the pool too.
    noted_record::destroyed.clear();
    {
        record_detail::record_pool<noted_record> scoped;
        scoped.make(1);
        scoped.make(2);
    }
    EXPECT_EQ(noted_record::destroyed, (std::vector<int>{1, 2}));
    EXPECT_EQ(run_chunks().chunks_in_use(), before);
}

}  // namespace
}  // namespace quom
