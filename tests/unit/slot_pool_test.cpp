#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "core/slot_pool.h"

namespace quom {
namespace {

// Slots are distinct, aligned and do not overlap, across more than one
// chunk; a released slot is handed out again before new memory, and what
// the other slots hold is untouched by the traffic.
TEST(SlotPool, SlotsAreDisjointAlignedAndReused) {
    struct Case {
        size_t size;
        size_t align;
        size_t slot;
    } cases[] = {{40, 8, 40}, {1, 1, sizeof(void*)}, {20, 4, 24}, {24, 16, 32}};
    for (const Case& c : cases) {
        slot_pool pool(c.size, c.align);
        ASSERT_EQ(pool.slot_size(), c.slot) << c.size;
        const size_t n = 3 * 64 * 1024 / c.slot + 7;  // spans several chunks
        std::vector<unsigned char*> slots;
        for (size_t i = 0; i < n; i++) {
            auto* p = static_cast<unsigned char*>(pool.allocate());
            ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % (c.align < alignof(void*) ? alignof(void*) : c.align), 0u);
            std::memset(p, static_cast<int>(i & 0xff), c.size);
            slots.push_back(p);
        }
        EXPECT_EQ(pool.live(), n);
        std::set<uintptr_t> starts;
        for (unsigned char* p : slots) starts.insert(reinterpret_cast<uintptr_t>(p));
        ASSERT_EQ(starts.size(), n) << c.size;
        for (auto it = starts.begin(); std::next(it) != starts.end(); ++it) {
            ASSERT_GE(*std::next(it) - *it, c.slot) << c.size;
        }

        // Release every other slot, then allocate as many again: the same
        // addresses come back, and the kept slots still hold their bytes.
        std::set<uintptr_t> released;
        for (size_t i = 0; i < n; i += 2) {
            released.insert(reinterpret_cast<uintptr_t>(slots[i]));
            pool.release(slots[i]);
        }
        EXPECT_EQ(pool.live(), n / 2);
        for (size_t i = 0; i < n; i += 2) {
            auto* p = static_cast<unsigned char*>(pool.allocate());
            EXPECT_EQ(released.erase(reinterpret_cast<uintptr_t>(p)), 1u) << c.size;
            std::memset(p, 0xee, c.size);
        }
        EXPECT_TRUE(released.empty());
        for (size_t i = 1; i < n; i += 2) {
            for (size_t k = 0; k < c.size; k++) ASSERT_EQ(slots[i][k], static_cast<unsigned char>(i & 0xff));
        }
        for (unsigned char* p : slots) pool.release(p);
        EXPECT_EQ(pool.live(), 0u);
    }
}

TEST(SlotPool, RefusesAnAlignmentTheHeapDoesNotGive) {
    EXPECT_THROW(slot_pool(8, 2 * __STDCPP_DEFAULT_NEW_ALIGNMENT__), std::invalid_argument);
    EXPECT_THROW(slot_pool(8, 12), std::invalid_argument);
}

}  // namespace
}  // namespace quom
