/*
 * Checks how relocation entries are recorded, how they are printed and which types the PIC check
 * reports. Entries are built by add_reloc or filled in by hand, and results are read back from the
 * list, from a temporary file or from captured stderr. Printing and error reporting depend on
 * globals, so the tests that change address_mask, current_source or the error limit put the old
 * value back before they end.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/atom.h"
#include "core/error.h"
#include "core/quom.h"
#include "source/parse.h"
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

    // The arguments after the type are the size and then the bit offset, the reverse of the field
    // order in the printing table below: 16, 8 means 16 bits starting at bit 8.
    reloc* r = add_reloc(&list, &in_named, 0x1234, RELOC_ABS, 16, 8);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->bit_offset, 8u);
    EXPECT_EQ(r->size, 16u);
    EXPECT_EQ(r->mask, -1);
    EXPECT_EQ(r->addend, 0x1234);
    EXPECT_EQ(r->sym, &in_named);
    EXPECT_EQ(r->type, RELOC_ABS);
    r->mask = 0xff00;  // callers narrow the mask through the result
    // Reading the new mask back through the list shows that the returned pointer refers to the
    // stored entry, not to a copy.
    EXPECT_EQ(list.back().mask, 0xff00);

    ASSERT_NE(add_reloc(&list, &import, -2, RELOC_PC, 8, 0), nullptr);
    // Two entries from three calls: the label in the absolute section added nothing.
    ASSERT_EQ(list.size(), 2u);
    // Newest first is the reverse of the storage order.
    EXPECT_EQ(list.rbegin()->sym, &import);
    EXPECT_EQ(list.rbegin()->type, RELOC_PC);
    EXPECT_EQ(list.rbegin()->addend, -2);
    EXPECT_EQ((list.rbegin() + 1)->sym, &in_named);
}

}  // namespace

namespace {

std::string printed(int type, const reloc& r) {
    std::FILE* f = std::tmpfile();
    print_reloc(f, type, r);
    // The file starts empty, so the position after printing is the text length. It must be taken
    // before the rewind, which resets it to 0.
    std::string text(static_cast<size_t>(std::ftell(f)), '\0');
    // A stream open for update needs a repositioning call between writing and reading.
    std::rewind(f);
    text.resize(std::fread(text.data(), 1, text.size(), f));
    std::fclose(f);
    return text;
}

TEST(Reloc, PrintForm) {
    symbol ext;
    ext.type = IMP;
    ext.name = "ext";
    // Mask and addend are expected cut to address_mask: under 0xffff a mask of -1 prints as 0xffff
    // and an addend of -2 as 0xfffe, while under 0xffffff the addend 0x12345 keeps all its digits.
    struct Case {
        int type;
        uint32_t bit_offset, size;
        target_addr mask, addend;
        uint64_t address_mask;
        const char* expected;
    } cases[] = {
        {RELOC_ABS, 8, 16, -1, 0, 0xffff, "rabs(8,16,0xffff,0x0,ext IMP ) "},
        {RELOC_PC, 0, 8, -1, -2, 0xffff, "rpc(0,8,0xffff,0xfffe,ext IMP ) "},
        {RELOC_ABS, 0, 8, 0xff00, 0x12345, 0xffffff, "rabs(0,8,0xff00,0x12345,ext IMP ) "},
        {RELOC_UABS, 24, 32, -1, 1, 0xffffff, "ruabs(24,32,0xffffff,0x1,ext IMP ) "},
        {0, 0, 8, -1, 0, 0xffff, "rnone(0,8,0xffff,0x0,ext IMP ) "},
        {16, 0, 8, -1, 0, 0xffff, "rsecoff(0,8,0xffff,0x0,ext IMP ) "},
        {17, 0, 8, -1, 0, 0xffff, "unknown reloc(ext IMP ) "},
    };
    const uint64_t saved_mask = address_mask;
    for (const Case& c : cases) {
        address_mask = c.address_mask;
        reloc r;
        r.bit_offset = c.bit_offset;
        r.size = c.size;
        r.mask = c.mask;
        r.addend = c.addend;
        r.sym = &ext;
        // The type is passed separately; r.type is not set here.
        EXPECT_EQ(printed(c.type, r), c.expected);
    }
    address_mask = saved_mask;
}

TEST(Reloc, PicCheckRefusesAbsoluteFieldsOnly) {
    reset_message_state();
    source* const saved_source = current_source;
    current_source = nullptr;
    const int32_t saved_max = options.max_errors;
    // Leaves room for both errors expected below, so the limit does not cut the check short.
    options.max_errors = 100;
    symbol ext;
    ext.type = IMP;
    reloc_list list;
    add_reloc(&list, &ext, 0, RELOC_PC, 8, 8);
    testing::internal::CaptureStderr();
    check_pic_relocs(list);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(error_count, 0);

    add_reloc(&list, &ext, 0, RELOC_ABS, 16, 8);
    add_reloc(&list, &ext, 0, RELOC_UABS, 16, 24);
    testing::internal::CaptureStderr();
    // The list still holds the RELOC_PC entry, so three entries give two errors.
    check_pic_relocs(list);
    const std::string err = testing::internal::GetCapturedStderr();
    // No source is current, so the repeated message is not suppressed.
    EXPECT_EQ(err, "\nerror 35: relocation not allowed\n\nerror 35: relocation not allowed\n");
    EXPECT_EQ(error_count, 2);
    options.max_errors = saved_max;
    current_source = saved_source;
    reset_message_state();
}

}  // namespace
