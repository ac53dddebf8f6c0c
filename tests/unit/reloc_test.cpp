#include <gtest/gtest.h>

#include "core/atom.h"
#include "symbols/reloc.h"
#include "symbols/symbol.h"

using namespace quom;

namespace {

TEST(Reloc, OnlyLabelsOfAbsoluteSectionsGetNoRelocation) {
    section org_section;
    org_section.flags = SECTION_ABSOLUTE;
    section named;
    symbol in_org, in_named, import;
    in_org.type = LAB;
    in_org.sec = &org_section;
    in_named.type = LAB;
    in_named.sec = &named;
    import.type = IMP;

    reloc_list list;
    EXPECT_EQ(add_reloc(&list, &in_org, 0x8000, RELOC_ABS, 16, 8), nullptr);
    EXPECT_TRUE(list.empty());

    reloc* r = add_reloc(&list, &in_named, 0x1234, RELOC_ABS, 16, 8);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->bit_offset, 8u);
    EXPECT_EQ(r->size, 16u);
    EXPECT_EQ(r->mask, -1);
    EXPECT_EQ(r->addend, 0x1234);
    EXPECT_EQ(r->sym, &in_named);
    EXPECT_EQ(r->type, RELOC_ABS);
    r->mask = 0xff00;  // callers narrow the mask through the result
    EXPECT_EQ(list.back().mask, 0xff00);

    ASSERT_NE(add_reloc(&list, &import, -2, RELOC_PC, 8, 0), nullptr);
    ASSERT_EQ(list.size(), 2u);
    // Newest first is the reverse of the storage order.
    EXPECT_EQ(list.rbegin()->sym, &import);
    EXPECT_EQ(list.rbegin()->type, RELOC_PC);
    EXPECT_EQ(list.rbegin()->addend, -2);
    EXPECT_EQ((list.rbegin() + 1)->sym, &in_named);
}

}  // namespace
