#include "core/byte_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace quom {
namespace {

std::vector<uint8_t> counting(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; i++) v[i] = static_cast<uint8_t>(i * 7 + 1);
    return v;
}

// Contents on both sides of the inline capacity go through every way a
// block's bytes are made, copied and moved, and keep their bytes.
TEST(ByteBuffer, KeepsItsBytesInsideAndOnTheHeap) {
    for (size_t n : {size_t{0}, size_t{1}, size_t{4}, byte_buffer::INLINE_CAPACITY, byte_buffer::INLINE_CAPACITY + 1,
                     size_t{1000}}) {
        const std::vector<uint8_t> want = counting(n);
        byte_buffer b;
        b = want;
        EXPECT_EQ(b, want) << n;
        EXPECT_EQ(b.size(), n);

        byte_buffer copy(b);
        copy.resize(n + 3, 0xee);  // the copy is its own
        EXPECT_EQ(b, want) << n;
        std::vector<uint8_t> longer = want;
        longer.insert(longer.end(), 3, 0xee);
        EXPECT_EQ(copy, longer) << n;

        byte_buffer moved(std::move(copy));
        EXPECT_EQ(moved, longer) << n;
        EXPECT_TRUE(copy.empty());
        copy = moved;  // a moved-from buffer takes new bytes
        EXPECT_EQ(copy, longer) << n;
        moved = std::move(b);
        EXPECT_EQ(moved, want) << n;
        EXPECT_EQ(std::vector<uint8_t>(moved), want) << n;

        byte_buffer pushed;
        for (uint8_t byte : want) pushed.push_back(byte);
        EXPECT_EQ(pushed, want) << n;
    }
}

TEST(ByteBuffer, AssignAndResizeFillWithTheValue) {
    byte_buffer b;
    b.assign(3, 0xaa);
    EXPECT_EQ(b, (std::vector<uint8_t>{0xaa, 0xaa, 0xaa}));
    b.resize(40);
    EXPECT_EQ(b.size(), 40u);
    EXPECT_EQ(b[2], 0xaa);
    EXPECT_EQ(b[3], 0x00);
    EXPECT_EQ(b[39], 0x00);
    b.resize(2);
    b.resize(4, 0x55);  // bytes beyond the size are written again
    EXPECT_EQ(b, (std::vector<uint8_t>{0xaa, 0xaa, 0x55, 0x55}));
    b.assign(1, 0);
    EXPECT_EQ(b, (std::vector<uint8_t>{0}));
}

// assign fills an inline buffer a word at a time: every count up to the
// inline capacity and past it, after contents of both kinds, holds the
// value alone.
TEST(ByteBuffer, AssignReplacesWhateverWasThere) {
    const size_t counts[] = {0, 1, 7, 8, 9, byte_buffer::INLINE_CAPACITY - 1, byte_buffer::INLINE_CAPACITY,
                             byte_buffer::INLINE_CAPACITY + 1, 40};
    for (size_t before : counts) {
        for (size_t n : counts) {
            byte_buffer b;
            b = counting(before);
            b.assign(n, 0x5a);
            EXPECT_EQ(b, std::vector<uint8_t>(n, 0x5a)) << before << " then " << n;
            b.assign(n, 0);
            EXPECT_EQ(b, std::vector<uint8_t>(n, 0)) << before << " then " << n;
        }
    }
}

}  // namespace
}  // namespace quom
