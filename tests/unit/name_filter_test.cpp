#include <gtest/gtest.h>

#include <string>

#include "core/name_filter.h"

using namespace quom;

// What was added is always let through, in either case; the filter may only
// turn away names that no added name could match.
TEST(NameFilter, NeverTurnsAwayAnAddedName) {
    name_filter filter;
    EXPECT_FALSE(filter.may_contain("ld"));
    const std::string longest(31, 'x');
    const std::string longer(32, 'y');
    for (const char* name : {"db", "endm", "_loop", ".local", "a1", "z_9"}) filter.add(name);
    filter.add(longest);
    for (const char* name : {"db", "DB", "dB", "ENDM", "_LOOP", ".LOCAL", "A1", "Z_9"}) {
        EXPECT_TRUE(filter.may_contain(name)) << name;
    }
    EXPECT_TRUE(filter.may_contain(longest));
    // Another length, another first or last letter, or nothing at all.
    for (const char* name : {"d", "dbx", "ld", "dx", "endx", "xndm", "", "_loo"}) {
        EXPECT_FALSE(filter.may_contain(name)) << name;
    }
    // Beyond 31 characters only whether any such name was added is known.
    EXPECT_FALSE(filter.may_contain(longer));
    filter.add(longer);
    EXPECT_TRUE(filter.may_contain(std::string(40, 'q')));
    filter.clear();
    EXPECT_FALSE(filter.may_contain("db"));
    EXPECT_FALSE(filter.may_contain(longer));
    // A filter that holds only a long name is not empty.
    filter.add(longer);
    EXPECT_TRUE(filter.may_contain(std::string(40, 'q')));
    EXPECT_FALSE(filter.may_contain("db"));
}
