#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpu/z80cpu.h"
#include "message_fixture.h"
#include "symbols/keyword_table.h"

using namespace quom;

namespace {

// The data found for a text, or -1.
long lookup(const keyword_table& table, std::string_view text) {
    uint32_t data = 0;
    return table.find(text, &data) ? long(data) : -1;
}

}  // namespace

// Names are packed into two words: the cases straddle the end of the first
// word (8 bytes) and the end of the second (16 bytes, the longest name).
TEST(KeywordTable, FindsEachNameInAnyCaseAndNothingElse) {
    keyword_table table;
    EXPECT_EQ(lookup(table, "ld"), -1) << "an empty table";
    const std::vector<std::string> names = {"ld", "ldir", "a", "abcdefgh", "abcdefgh1", "abcdefgh2",
                                            "abcdefghijklmnop", "abcdefghijklmnoq", "x\xC4y"};
    for (size_t i = 0; i < names.size(); i++) table.add(names[i], uint32_t(i + 100));
    EXPECT_FALSE(table.empty());
    for (size_t i = 0; i < names.size(); i++) {
        std::string upper = names[i], mixed = names[i];
        for (size_t k = 0; k < upper.size(); k++) {
            if (upper[k] >= 'a' && upper[k] <= 'z') upper[k] = char(upper[k] - 32);
            if (k % 2 == 0) mixed[k] = upper[k];
        }
        for (const std::string& text : {names[i], upper, mixed}) EXPECT_EQ(lookup(table, text), long(i + 100)) << text;
    }
    for (const char* text : {"l", "ldi", "ldirx", "b", "abcdefg", "abcdefgh3", "abcdefgh12", "abcdefghijklmno",
                             "abcdefghijklmnopq", "abcdefghijklmnoo", "", "ld ", "[d", "LD\x01",
                             // bytes above 127 are taken as they are: 0xE4 is not 0xC4 in lower case
                             "x\xE4y", "X\xE4Y"}) {
        EXPECT_EQ(lookup(table, text), -1) << text;
    }
    // A counted text ends where it is told to; a NUL inside is never a name.
    EXPECT_EQ(lookup(table, std::string_view("ldir,a", 4)), 101);
    EXPECT_EQ(lookup(table, std::string_view("ld\0", 3)), -1);
    EXPECT_EQ(lookup(table, std::string_view("abcdefgh\0", 9)), -1);
    EXPECT_EQ(lookup(table, std::string_view("abcdefgh1\0", 10)), -1);
}

TEST(KeywordTable, AddingAgainReplacesAndTheTableGrows) {
    keyword_table table;
    table.add("org", 1);
    table.add("ORG", 2);
    EXPECT_EQ(lookup(table, "org"), 2);
    std::vector<std::string> names;
    for (int i = 0; i < 2000; i++) names.push_back(std::string("w").append(std::to_string(i * 7)));
    for (size_t i = 0; i < names.size(); i++) table.add(names[i], uint32_t(i));
    for (size_t i = 0; i < names.size(); i++) EXPECT_EQ(lookup(table, names[i]), long(i)) << names[i];
    EXPECT_EQ(lookup(table, "org"), 2);
    EXPECT_EQ(lookup(table, "w1"), -1);
    table.clear();
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(lookup(table, "org"), -1);
}

TEST(KeywordTable, NamesItCannotHoldAreRefused) {
    keyword_table table;
    EXPECT_RUN_STOPPED(table.add("", 0), "internal error .* of keyword_table");
    EXPECT_RUN_STOPPED(table.add("abcdefghijklmnopq", 0), "internal error .* of keyword_table");
    EXPECT_RUN_STOPPED(table.add(std::string_view("a\0b", 3), 0), "internal error .* of keyword_table");
}

// Every mnemonic of the processor table is at most as long as a name can be.
TEST(KeywordTable, EveryMnemonicFits) {
    for (const mnemonic_entry& entry : mnemonic_table) {
        EXPECT_LE(std::string_view(entry.name).size(), keyword_table::LONGEST) << entry.name;
    }
}
