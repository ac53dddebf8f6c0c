/*
 * Checks small helpers that store integers as bytes, turn path separators, classify characters and
 * do wrapping 32-bit arithmetic, against fixed values or the C library.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>

#include "core/chars.h"
#include "core/supp.h"

using namespace quom;

TEST(Supp, PutBytesLittleEndian) {
    uint8_t buf[4] = {};
    // Three bytes are asked for, so the top byte 0x11 is dropped and buf[3] keeps its zero.
    EXPECT_EQ(put_bytes_le(buf, 0x11223344u, 3), 3);
    EXPECT_EQ(buf[0], 0x44);
    EXPECT_EQ(buf[1], 0x33);
    EXPECT_EQ(buf[2], 0x22);
    EXPECT_EQ(buf[3], 0x00);
}

TEST(Supp, PutValueBothOrders) {
    uint8_t buf[8] = {};
    // True stores the most significant byte first: the low three bytes go out as bb cc dd, and the
    // result points just past them.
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

// Every byte against the C library's classes in the "C" locale (the
// program never changes it), which are ASCII-only there too.
TEST(Supp, CharacterClassesMatchTheCLocale) {
    // The ctype functions need the value as 0 to 255, while the same byte as a char may be
    // negative.
    for (int byte = 0; byte < 256; byte++) {
        const char c = static_cast<char>(byte);
        SCOPED_TRACE(byte);
        EXPECT_EQ(is_blank(c), std::isblank(byte) != 0);
        EXPECT_EQ(is_white_space(c), std::isspace(byte) != 0);
        EXPECT_EQ(is_letter(c), std::isalpha(byte) != 0);
        EXPECT_EQ(is_digit(c), std::isdigit(byte) != 0);
        EXPECT_EQ(is_letter_or_digit(c), std::isalnum(byte) != 0);
        EXPECT_EQ(is_hex_digit(c), std::isxdigit(byte) != 0);
        EXPECT_EQ(is_name_char(c), std::isalnum(byte) != 0 || c == '_');
    }
}

TEST(Supp, WrappingArithmetic) {
    EXPECT_EQ(wrap_add(INT32_MAX, 1), INT32_MIN);
    EXPECT_EQ(wrap_add(-1, 1), 0);
    EXPECT_EQ(wrap_sub(INT32_MIN, 1), INT32_MAX);
    EXPECT_EQ(wrap_sub(0x1000, 0x10), 0xff0);
}
