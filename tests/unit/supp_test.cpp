#include <gtest/gtest.h>

#include "core/supp.h"

using namespace quom;

TEST(Supp, PutBytesLittleEndian) {
    uint8_t buf[4] = {};
    EXPECT_EQ(put_bytes_le(buf, 0x11223344u, 3), 3);
    EXPECT_EQ(buf[0], 0x44);
    EXPECT_EQ(buf[1], 0x33);
    EXPECT_EQ(buf[2], 0x22);
    EXPECT_EQ(buf[3], 0x00);
}

TEST(Supp, PutValueBothOrders) {
    uint8_t buf[8] = {};
    EXPECT_EQ(put_value(true, buf, 3, 0xaabbccddull), buf + 3);
    EXPECT_EQ(buf[0], 0xbb);
    EXPECT_EQ(buf[2], 0xdd);
    put_value(false, buf, 2, 0x1234);
    EXPECT_EQ(buf[0], 0x34);
    EXPECT_EQ(buf[1], 0x12);
}

TEST(Supp, NativePathTurnsBackslashes) {
    EXPECT_EQ(dup_native_path("a\\b/c\\d.inc"), "a/b/c/d.inc");
}
