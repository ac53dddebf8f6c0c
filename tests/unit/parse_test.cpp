#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/atom.h"
#include "core/quom.h"
#include "source/parse.h"

using namespace quom;

namespace {

// Restores the escape setting whatever a test does with it.
struct escape_setting {
    bool saved = escapes_enabled;
    explicit escape_setting(bool on) { escapes_enabled = on; }
    ~escape_setting() { escapes_enabled = saved; }
};

}  // namespace

TEST(OperandScan, FindOperandEndStopsAtTopLevelComma) {
    struct scan_case {
        const char* text;
        int end;
    };
    const scan_case cases[] = {
        {"a,b", 1},
        {"(ix+5),a", 6},
        {"(1,(2,3)),4", 9},
        {"\"a,b\",c", 5},
        {"'a,(b',c", 6},
        {"af',x", 3},      // the apostrophe of af' opens no string
        {"a+'x',b", 5},    // after a non-letter it does
        {"'it''s',z", 7},  // doubled delimiter stays inside
        {"1 + 2  ", 7},
        {"", 0},
    };
    for (const scan_case& c : cases) {
        EXPECT_EQ(find_operand_end(c.text) - c.text, c.end) << c.text;
    }
}

TEST(OperandScan, TrimmedLengthDropsTrailingWhiteSpace) {
    const char text[] = "ld a, b \t\r ";
    EXPECT_EQ(trimmed_length(text + std::strlen(text), text), 7);
    EXPECT_EQ(trimmed_length(text + 3, text + 3), 0);
    EXPECT_EQ(skip_blanks(" \t\v\fx") - " \t\v\fx", 4);
}

TEST(OperandScan, ParseIdentifier) {
    struct ident_case {
        const char* text;
        const char* name;  // nullptr: no identifier
    };
    const ident_case cases[] = {
        {"abc1 x", "abc1"}, {".loc,", ".loc"}, {"_x_9+", "_x_9"},
        {"a.b", "a"},       {"1abc", nullptr}, {" abc", nullptr},
        {"$", nullptr},
    };
    for (const ident_case& c : cases) {
        const char* cursor = c.text;
        std::string name = "unchanged";
        bool found = parse_identifier(&cursor, &name);
        if (c.name == nullptr) {
            EXPECT_FALSE(found) << c.text;
            EXPECT_EQ(cursor, c.text);
            EXPECT_EQ(name, "unchanged");
        } else {
            ASSERT_TRUE(found) << c.text;
            EXPECT_EQ(name, c.name);
            EXPECT_EQ(cursor, c.text + std::strlen(c.name));
        }
    }
}

TEST(OperandScan, ParseNameOrString) {
    struct name_case {
        const char* text;
        const char* name;  // nullptr: none
        const char* rest;  // text left at the cursor
    };
    const name_case cases[] = {
        {"\"my file.inc\"  , 3", "my file.inc", ", 3"},
        {"'a,b'", "a,b", ""},
        {"dir/x.bin,4", "dir/x.bin", ",4"},
        {"name\t x", "name", "x"},
        {"\"open", "open", ""},
        {"\"\" x", nullptr, nullptr},
        {",x", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    for (const name_case& c : cases) {
        const char* cursor = c.text;
        std::string name;
        bool found = parse_name_or_string(&cursor, &name);
        if (c.name == nullptr) {
            EXPECT_FALSE(found) << c.text;
            EXPECT_EQ(cursor, c.text);
        } else {
            ASSERT_TRUE(found) << c.text;
            EXPECT_EQ(name, c.name);
            EXPECT_STREQ(cursor, c.rest);
        }
    }
}

TEST(Strings, EscapeSequences) {
    struct escape_case {
        const char* text;  // starts at the backslash
        int value;
        int length;
    };
    const escape_case cases[] = {
        {"\\\"", 34, 2},    {"\\'", 39, 2},    {"\\\\", 92, 2},   {"\\b", 8, 2},
        {"\\e", 27, 2},     {"\\f", 12, 2},    {"\\n", 10, 2},    {"\\r", 13, 2},
        {"\\t", 9, 2},      {"\\101x", 65, 4}, {"\\0", 0, 2},     {"\\777", 0xff, 4},
        {"\\18", 1, 2},     {"\\x41g", 65, 4}, {"\\X7f", 127, 4}, {"\\x123", 0x23, 5},
        {"\\xg", 0, 2},     {"\\", 92, 1},
    };
    escape_setting on(true);
    for (const escape_case& c : cases) {
        uint8_t byte = 0xAA;
        const char* end = parse_escape(c.text, &byte);
        EXPECT_EQ(byte, c.value) << c.text;
        EXPECT_EQ(end - c.text, c.length) << c.text;
    }
}

TEST(Strings, EscapesOffKeepTheBackslash) {
    escape_setting off(false);
    for (const char* text : {"\\n", "\\x41", "\\\\", "\\\""}) {
        uint8_t byte = 0;
        EXPECT_EQ(parse_escape(text, &byte), text + 1) << text;
        EXPECT_EQ(byte, '\\') << text;
    }
}

TEST(Strings, ScanStringCountsCharacters) {
    struct string_case {
        const char* text;
        char delimiter;
        bool escapes;
        int count;
        int length;  // characters consumed
    };
    const string_case cases[] = {
        {"\"ab\",1", '"', false, 2, 4},
        {"\"\"", '"', false, 0, 2},
        {"'it''s'", '\'', false, 4, 7},
        {"\"a\\n\"", '"', false, 3, 5},
        {"\"a\\n\"", '"', true, 2, 5},
        {"\"\\x41\"", '"', true, 1, 6},
        {"\"a\\\"b\"", '"', true, 3, 6},   // an escaped quote does not end it
        {"\"a\\\"b\"", '"', false, 2, 4},  // without -esc it does
        {"'a\"b'", '\'', false, 3, 5},
        {"/hi/ x", '/', false, 2, 4},
    };
    for (const string_case& c : cases) {
        escape_setting setting(c.escapes);
        int count = -1;
        const char* end = scan_string(c.text, c.delimiter, &count);
        EXPECT_EQ(count, c.count) << c.text;
        EXPECT_EQ(end - c.text, c.length) << c.text;
    }
}

TEST(Strings, ParseStringBytes) {
    struct bytes_case {
        const char* text;
        bool escapes;
        int bits;
        std::vector<uint8_t> bytes;
    };
    const bytes_case cases[] = {
        {"\"ab\"", false, 8, {'a', 'b'}},
        {"\"\"", false, 8, {}},
        {"'it''s'", false, 8, {'i', 't', '\'', 's'}},
        {"\"a\\n\"", false, 8, {'a', '\\', 'n'}},
        {"\"a\\n\"", true, 8, {'a', 10}},
        {"\"\\101\\x42\"", true, 8, {65, 0x42}},
        {"\"ab\"", false, 16, {'a', 0, 'b', 0}},
    };
    for (const bytes_case& c : cases) {
        escape_setting setting(c.escapes);
        const char* cursor = c.text;
        data_block* block = parse_string_bytes(&cursor, c.text[0], c.bits);
        ASSERT_NE(block, nullptr) << c.text;
        EXPECT_EQ(block->bytes, c.bytes) << c.text;
        EXPECT_EQ(cursor, c.text + std::strlen(c.text)) << c.text;
    }
}

TEST(Strings, OneCharacterStringIsLeftToTheExpressionParser) {
    escape_setting on(true);
    for (const char* text : {"'a'", "\"\\n\"", "''''"}) {
        const char* cursor = text;
        EXPECT_EQ(parse_string_bytes(&cursor, text[0], 8), nullptr) << text;
        EXPECT_EQ(cursor, text) << text;
    }
}
