#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/atom.h"
#include "core/encoding_cache.h"
#include "core/error.h"
#include "core/quom.h"
#include "core/statement_run.h"
#include "symbols/keyword_table.h"
#include "cpu/z80cpu.h"
#include "source/parse.h"
#include "symbols/symtab.h"
#include "symbols/symbol.h"
#include "message_fixture.h"

using namespace quom;

namespace {

// Every test starts from an empty section list, as a run does.
class Sections : public ::testing::Test {
protected:
    void SetUp() override {
        if (!saved_) {
            saved_ = true;
            saved_mask_ = address_mask;
        }
        first_section = last_section = nullptr;
        set_current_section(nullptr);
        options.unnamed_sections = false;
        listing_on = false;
        options.debug = false;
        address_mask = 0xffff;
        src.line = 1;
        current_source = &src;
    }
    void TearDown() override {
        first_section = last_section = nullptr;
        set_current_section(nullptr);
        options.unnamed_sections = false;
        current_source = nullptr;
        address_mask = saved_mask_;
    }

    // An instruction that counts as removed has size 0 without asking the cpu
    // module, which makes it a convenient aligned statement.
    atom* aligned_instruction(int32_t alignment) {
        instruction* inst = make_record<instruction>();
        inst->index = -1;
        atom* a = new_instruction_atom(inst);
        a->alignment = alignment;
        return a;
    }

    atom* bytes(int n, int32_t alignment = 1) {
        data_block* block = new_data_block();
        block->bytes.assign(static_cast<size_t>(n), 0xaa);
        return new_data_atom(block, alignment);
    }

    symbol* label(const char* name, section* sec) {
        symbol* sym = make_record<symbol>();
        sym->type = LAB;
        sym->name = name;
        sym->sec = sec;
        return sym;
    }

    source src;
    bool saved_ = false;
    uint64_t saved_mask_ = 0;
};

TEST(AlignAddress, RoundsUpAndNeverMovesAnAlignedAddress) {
    struct Case {
        target_addr pc;
        int32_t alignment;
        target_addr expected;
    } cases[] = {
        {0, 1, 0},
        {0x101, 4, 0x104},
        {0x104, 4, 0x104},
        {7, 0, 7},  // an alignment below 1 never divides by zero
        {-8, 4, -8},
        {-5, 4, -4},
        {-1, 2, 0},
        {INT32_MAX, 2, INT32_MIN},  // wraps modulo 2^32
        {0x100, INT32_MIN, INT32_MIN},  // 2^31 stored in the signed field
        {INT32_MIN, INT32_MIN, INT32_MIN},
        {5, 3, 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(align_address(c.pc, c.alignment), c.expected) << c.pc << " to " << c.alignment;
    }
}

TEST_F(Sections, CreateKeepsTheFirstOfANameInCreationOrder) {
    section* text = create_section(".text", "acrwx", 1);
    section* bss = create_section(".bss", "aurw", 1);
    EXPECT_EQ(create_section(".text", "u", 8), text);
    EXPECT_EQ(text->attributes, "acrwx");
    EXPECT_EQ(text->alignment, 1);
    EXPECT_EQ(first_section, text);
    EXPECT_EQ(text->next, bss);
    EXPECT_EQ(last_section, bss);
    EXPECT_EQ(lookup_section(".bss"), bss);
    EXPECT_EQ(lookup_section(".BSS"), nullptr);
    EXPECT_EQ(current_section, nullptr);  // creation does not switch
}

TEST_F(Sections, UnnamedSectionsShareOneSection) {
    options.unnamed_sections = true;
    section* a = create_section(".text", "acrwx", 1);
    section* b = create_section(".data", "u", 1);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->name, "");
    EXPECT_EQ(a->attributes, "acrwx");
    switch_section(".anything");
    EXPECT_EQ(current_section, a);
}

TEST_F(Sections, OrgSectionsAreNamedByTheMaskedAddress) {
    start_org_section(0x8000);
    section* first = current_section;
    EXPECT_EQ(first->name, "seg8000");
    EXPECT_TRUE(first->flags & SECTION_ABSOLUTE);
    append_atom(nullptr, bytes(3));
    EXPECT_EQ(first->pc, 0x8003);

    start_org_section(0x100);
    start_org_section(0x8000);  // the same section again, org and pc reset
    EXPECT_EQ(current_section, first);
    EXPECT_EQ(first->pc, 0x8000);
    EXPECT_EQ(first->next->name, "seg100");

    start_org_section(-1);
    EXPECT_EQ(current_section->name, "segffff");
    address_mask = 0xffffff;
    start_org_section(-2);
    EXPECT_EQ(current_section->name, "segfffffe");
    EXPECT_EQ(current_section->org, -2);
}

TEST_F(Sections, OffsetSectionKeepsItsPositionAndIsUnallocated) {
    start_offset_section("point");
    section* s = current_section;
    EXPECT_EQ(s->attributes, "u");
    EXPECT_TRUE(s->flags & SECTION_UNALLOCATED);
    append_atom(nullptr, bytes(2));
    start_org_section(0);
    start_offset_section("point");
    EXPECT_EQ(current_section, s);
    EXPECT_EQ(s->pc, 2);
}

TEST_F(Sections, SwitchAndDefaultSection) {
    section* other = create_section("other", "acrwx", 1);
    switch_section("other");
    EXPECT_EQ(current_section, other);
    EXPECT_EQ(ensure_default_section(), other);
}

TEST_F(Sections, AppendAlignsPcAndRaisesSectionAlignment) {
    section* s = create_section("s", "acrwx", 1);
    append_atom(s, bytes(3));
    atom* aligned = bytes(2, 8);
    append_atom(s, aligned);
    EXPECT_EQ(s->pc, 10);
    EXPECT_EQ(aligned->last_size, 2);
    EXPECT_EQ(s->alignment, 8);
    append_atom(s, bytes(1, 2));
    EXPECT_EQ(s->alignment, 8);  // never lowered
    EXPECT_EQ(s->pc, 11);
    append_atom(s, aligned_instruction(INT32_MIN));
    EXPECT_EQ(s->alignment, INT32_MIN);  // 2^31 counts as the largest
}

TEST_F(Sections, AppendRecordsSourcePositionAndListing) {
    section* s = create_section("s", "acrwx", 1);
    src.line = 17;
    atom* a = bytes(1);
    a->changes = 9;
    append_atom(s, a);
    EXPECT_EQ(a->src, &src);
    EXPECT_EQ(a->line, 17);
    EXPECT_EQ(a->changes, 0);
    EXPECT_EQ(atom_listing(a), nullptr);

    listing_line line;
    listing_on = true;
    current_listing_line = &line;
    atom* b = bytes(1);
    atom* c = bytes(1);
    append_atom(s, b);
    append_atom(s, c);
    EXPECT_EQ(atom_listing(b), &line);
    EXPECT_EQ(atom_listing(c), &line);
    EXPECT_EQ(line.first_atom, b);
    listing_on = false;
    current_listing_line = nullptr;
}

// A label takes the alignment of an aligned instruction, reservation or data
// definition on its own line, never of a byte block, never across lines.
TEST_F(Sections, LabelTakesAlignmentOfStatementOnItsLine) {
    struct Case {
        const char* what;
        int kind;
        bool same_line;
        int32_t expected_alignment;
        target_addr expected_label_pc;
    } cases[] = {
        {"instruction, same line", ATOM_INSTRUCTION, true, 4, 4},
        {"instruction, next line", ATOM_INSTRUCTION, false, 1, 1},
        {"data definition, same line", ATOM_DATADEF, true, 4, 4},
        {"byte block, same line", ATOM_DATA, true, 1, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        section* s = create_section("s", "acrwx", 1);
        append_atom(s, bytes(1));
        src.line = 2;
        symbol* sym = label("here", s);
        atom* label_atom = new_label_atom(sym);
        append_atom(s, label_atom);
        if (!c.same_line) src.line = 3;
        atom* next = c.kind == ATOM_INSTRUCTION ? aligned_instruction(4)
                     : c.kind == ATOM_DATADEF   ? new_datadef_atom(8, nullptr)
                                                : bytes(1);
        next->alignment = 4;
        append_atom(s, next);
        EXPECT_EQ(label_atom->alignment, c.expected_alignment) << c.what;

        // The passes place the label at its own (possibly raised) alignment.
        resolve();
        EXPECT_EQ(sym->pc, c.expected_label_pc) << c.what;
    }
}

TEST_F(Sections, SizesOfFixedKinds) {
    struct Case {
        uint32_t bits;
        int32_t size;
    } widths[] = {{0, 0}, {8, 1}, {12, 2}, {16, 2}, {24, 3}, {32, 4}};
    for (const Case& c : widths) {
        EXPECT_EQ(compute_atom_size(new_datadef_atom(c.bits, nullptr), nullptr, 0), c.size) << c.bits;
    }
    EXPECT_EQ(compute_atom_size(bytes(5), nullptr, 0), 5);
    EXPECT_EQ(compute_atom_size(new_rorg_atom(0x100), nullptr, 0), 0);
    EXPECT_EQ(compute_atom_size(new_rorg_end_atom(), nullptr, 0), 0);
    EXPECT_EQ(compute_atom_size(new_assert_atom(nullptr, "", nullptr), nullptr, 0), 0);
    EXPECT_EQ(compute_atom_size(new_label_atom(nullptr), nullptr, 0), 0);
    EXPECT_EQ(compute_atom_size(aligned_instruction(1), nullptr, 0), 0);
}

// Encoded content is kept in the atom up to its payload size and without
// relocations, else in a block; readers see the same bytes either way, the
// scratch block is left empty for the next statement, and a content kept in
// a block does not share the scratch's storage.
TEST_F(Sections, DataContentInlineOrInABlock) {
    struct Case {
        size_t size;
        bool reloc;
        bool inline_expected;
    } cases[] = {{0, false, true}, {1, false, true}, {ATOM_INLINE_BYTES, false, true},
                 {ATOM_INLINE_BYTES + 1, false, false}, {40, false, false}, {2, true, false}};
    data_block scratch;
    for (const Case& c : cases) {
        std::vector<uint8_t> content;
        for (size_t i = 0; i < c.size; i++) content.push_back(static_cast<uint8_t>(0x30 + i));
        scratch.bytes = content;
        if (c.reloc) scratch.relocs.push_back(reloc{});
        atom* a = new_instruction_atom(nullptr);
        set_data_content(a, scratch);
        scratch.bytes.assign(ATOM_INLINE_BYTES + 8, 0xee);  // the next statement reuses it
        EXPECT_EQ(a->kind, ATOM_DATA) << c.size;
        EXPECT_EQ(a->bytes_inline, c.inline_expected) << c.size;
        const std::span<const uint8_t> got = data_bytes(a);
        EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.end()), content) << c.size;
        EXPECT_EQ(compute_atom_size(a, nullptr, 0), static_cast<int32_t>(c.size)) << c.size;
        ASSERT_EQ(data_relocs(a) != nullptr, c.reloc) << c.size;
        if (c.reloc) {
            EXPECT_EQ(data_relocs(a)->size(), 1u);
        }
        EXPECT_TRUE(scratch.relocs.empty()) << c.size;
        scratch.bytes.clear();
    }
}

TEST_F(Sections, CloneCopiesInstructionAndDataDefinitionRecords) {
    operand op;
    instruction* inst = make_record<instruction>();
    inst->index = 7;
    inst->op[0] = &op;
    atom* original = new_instruction_atom(inst);
    original->alignment = 2;
    original->changes = 3;
    original->src = &src;
    original->line = 12;
    original->next = original;

    atom* copy = clone_atom(original);
    EXPECT_EQ(copy->kind, ATOM_INSTRUCTION);
    EXPECT_EQ(copy->alignment, 2);
    EXPECT_EQ(copy->changes, 3);
    EXPECT_EQ(copy->next, nullptr);
    EXPECT_EQ(copy->src, nullptr);
    EXPECT_EQ(copy->line, 0);
    ASSERT_NE(copy->inst, inst);
    EXPECT_EQ(copy->inst->index, 7);
    EXPECT_EQ(copy->inst->op[0], &op);  // operands are shared

    atom* def = new_datadef_atom(16, &op);
    atom* def_copy = clone_atom(def);
    ASSERT_NE(def_copy->datadef, def->datadef);
    EXPECT_EQ(def_copy->datadef->bits, 16u);
    EXPECT_EQ(def_copy->datadef->op, &op);

    atom* data = bytes(2);
    EXPECT_EQ(clone_atom(data)->data, data->data);  // other payloads are shared
}

TEST_F(Sections, AssertionRecordsItsTexts) {
    atom* with = new_assert_atom(nullptr, "x == 1", "too big");
    EXPECT_TRUE(with->assert_info->has_message);
    EXPECT_EQ(with->assert_info->text, "x == 1");
    EXPECT_EQ(with->assert_info->message, "too big");
    atom* without = new_assert_atom(nullptr, "x", nullptr);
    EXPECT_FALSE(without->assert_info->has_message);
    EXPECT_EQ(without->assert_info->message, "");
}

// ---------------------------------------------------------------- passes

TEST_F(Sections, EmptySectionResolvesToSizeZero) {
    start_org_section(0x4000);
    resolve();
    EXPECT_EQ(current_section->pc, 0x4000);
}

TEST_F(Sections, LabelsSettleAtTheirAddresses) {
    section* s = create_section("s", "acrwx", 1);
    s->org = 0x200;  // the passes start from org, not from where appending ended
    symbol* a = label("a", s);
    symbol* b = label("b", s);
    append_atom(s, new_label_atom(a));
    append_atom(s, bytes(3));
    append_atom(s, bytes(2, 4));
    append_atom(s, new_label_atom(b));
    resolve();
    EXPECT_EQ(a->pc, 0x200);
    EXPECT_EQ(b->pc, 0x206);
    EXPECT_EQ(s->pc, 0x206);
    EXPECT_FALSE(final_pass);
}

// Code between rorg and rend is addressed from the rorg address and then the
// section carries on as if the rorg had not been there.
TEST_F(Sections, RelocatedOriginBlocks) {
    struct Case {
        const char* what;
        target_addr rorg;
        bool with_rend;
    } cases[] = {
        {"rorg 0x8000 ... rend", 0x8000, true},
        {"rorg 0 ... rend", 0, true},
        {"rorg below the section ... rend", 0x10, true},
        // An unterminated block ends with its section.
        {"rorg 0x8000 without rend", 0x8000, false},
    };
    for (const Case& c : cases) {
        SetUp();
        start_org_section(0x100);
        section* s = current_section;
        append_atom(s, bytes(2));
        append_atom(s, new_rorg_atom(c.rorg));
        symbol* inside = label("inside", s);
        append_atom(s, bytes(1));
        append_atom(s, new_label_atom(inside));
        append_atom(s, bytes(4));
        symbol* after = label("after", s);
        if (c.with_rend) append_atom(s, new_rorg_end_atom());
        append_atom(s, new_label_atom(after));

        // A second section must start with no relocated origin in force.
        start_org_section(0x300);
        symbol* other = label("other", current_section);
        append_atom(nullptr, bytes(1));
        append_atom(nullptr, new_label_atom(other));

        resolve();
        EXPECT_EQ(inside->pc, c.rorg + 1) << c.what;
        EXPECT_EQ(after->pc, c.with_rend ? 0x107 : c.rorg + 5) << c.what;
        EXPECT_EQ(s->pc, 0x107) << c.what;  // every byte counted at its load address
        EXPECT_EQ(other->pc, 0x301) << c.what;

        // The final pass agrees.
        assemble_final();
        EXPECT_TRUE(final_pass) << c.what;
        EXPECT_EQ(s->pc, 0x107) << c.what;
        EXPECT_EQ(current_section->pc, 0x301) << c.what;
        final_pass = false;
    }
}

TEST_F(Sections, FinalPassRecordsListingAddressOfFirstAtom) {
    section* s = create_section("s", "acrwx", 1);
    listing_line first_line, second_line;
    listing_on = true;
    current_listing_line = &first_line;
    append_atom(s, bytes(3));
    current_listing_line = &second_line;
    append_atom(s, bytes(1));
    append_atom(s, bytes(1));
    listing_on = false;
    current_listing_line = nullptr;
    resolve();
    assemble_final();
    final_pass = false;
    EXPECT_EQ(first_line.sec, s);
    EXPECT_EQ(first_line.address, 0);
    EXPECT_EQ(second_line.sec, s);
    EXPECT_EQ(second_line.address, 3);
}

TEST_F(Sections, UnallocatedSectionsAreUnlinked) {
    section* a = create_section("a", "acrwx", 1);
    start_offset_section("layout");
    section* b = create_section("b", "acrwx", 1);
    start_offset_section("tail");
    remove_unallocated_sections();
    EXPECT_EQ(first_section, a);
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(b->next, nullptr);
    EXPECT_EQ(last_section, b);
}

// ---------------------------------------------------------------- final-pass messages

// Runs resolve and the final pass and returns what they wrote to stderr.
class FinalPass : public Sections {
protected:
    void SetUp() override {
        Sections::SetUp();
        reset_message_state();
        options.max_errors = 100;
        options.no_warnings = false;
        origin = source_origin{"t.asm", text, nullptr, sizeof text - 1, 0};
        src.origin = &origin;
    }
    void TearDown() override {
        final_pass = false;
        reset_message_state();
        Sections::TearDown();
    }
    std::string run_passes() {
        testing::internal::CaptureStderr();
        resolve();
        assemble_final();
        return testing::internal::GetCapturedStderr();
    }
    atom* on_line(int line, atom* a) {
        src.line = line;
        return a;
    }
    static int count(const std::string& text, const std::string& what) {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
        return n;
    }
    static constexpr char text[] = "one\ntwo\nthree\nfour\nfive\n";
    source_origin origin;
};

TEST_F(FinalPass, DataAutoAlignWarnings) {
    struct Case {
        const char* what;
        bool label_first;      // a label before the aligned data
        bool label_same_line;  // ... on the data's line
        int expected;
    } cases[] = {
        {"aligned data alone", false, false, 1},
        {"label on the data's line takes the gap and the warning", true, true, 1},
        {"label on a line of its own", true, false, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        section* s = create_section("s", "acrwx", 1);
        append_atom(s, on_line(1, bytes(1)));
        if (c.label_first) append_atom(s, on_line(2, new_label_atom(label("l", s))));
        append_atom(s, on_line(c.label_same_line ? 2 : 3, bytes(1, 4)));
        const std::string err = run_passes();
        EXPECT_EQ(count(err, "warning 58"), c.expected) << c.what << err;
        EXPECT_EQ(s->pc, 5) << c.what;
        EXPECT_EQ(error_count, 0) << c.what;
        TearDown();
    }
}

TEST_F(FinalPass, BssWarnsOncePerLine) {
    section* s = create_section(".bss", "aurw", 1);
    append_atom(s, on_line(1, bytes(1)));
    append_atom(s, on_line(1, bytes(2)));
    append_atom(s, on_line(2, bytes(1)));
    append_atom(s, on_line(1, bytes(1)));  // the line again, after another one
    section* t = create_section("t", "acrwx", 1);
    append_atom(t, on_line(3, bytes(1)));
    const std::string err = run_passes();
    EXPECT_EQ(count(err, "warning 32 in line 1 of \"t.asm\": initialized data in bss"), 2) << err;
    EXPECT_EQ(count(err, "warning 32 in line 2 of \"t.asm\""), 1) << err;
    EXPECT_EQ(count(err, "warning 32"), 3) << err;
}

TEST_F(FinalPass, FailAndStrayRend) {
    section* s = create_section("s", "acrwx", 1);
    append_atom(s, on_line(1, new_assert_atom(nullptr, "", nullptr)));
    append_atom(s, on_line(2, new_assert_atom(nullptr, "", "stop here ; why")));
    append_atom(s, on_line(3, new_rorg_end_atom()));
    const std::string err = run_passes();
    EXPECT_NE(err.find("error 20 in line 1 of \"t.asm\": fail: \n>one\n"), std::string::npos) << err;
    EXPECT_NE(err.find("error 20 in line 2 of \"t.asm\": fail: stop here ; why\n>two\n"), std::string::npos) << err;
    EXPECT_EQ(count(err, "error 45 in line 3 of \"t.asm\": reloc org was not set"), 1) << err;
    EXPECT_EQ(error_count, 3);
}

TEST_F(FinalPass, SwitchToUnknownSectionKeepsTheCurrentOne) {
    section* s = create_section("s", "acrwx", 1);
    switch_section("s");
    testing::internal::CaptureStderr();
    switch_section("nowhere");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("error 3 in line 1 of \"t.asm\": unknown section <nowhere>"), std::string::npos) << err;
    EXPECT_EQ(current_section, s);
    EXPECT_EQ(error_count, 1);
}

// ---------------------------------------------------------------- reservations

expr_ptr symbol_expr(symbol* sym, target_addr plus = 0) {
    auto leaf = std::make_unique<expr>();
    leaf->kind = NODE_SYMBOL;
    leaf->sym = sym;
    if (plus == 0) return leaf;
    return make_expr(OP_ADD, std::move(leaf), make_number_expr(plus));
}

TEST_F(FinalPass, SpaceCountAndFill) {
    section* s = create_section("s", "acrwx", 1);
    atom* a = new_space_atom(make_number_expr(3), 2, make_number_expr(0x1234));
    append_atom(s, on_line(1, a));
    EXPECT_EQ(a->last_size, 6);
    EXPECT_EQ(a->space->count, 3u);
    const uint8_t untouched[8] = {};
    EXPECT_EQ(std::memcmp(a->space->fill, untouched, 8), 0);  // the fill waits for the final pass

    atom* negative = new_space_atom(make_number_expr(-4), 1, nullptr);
    append_atom(s, on_line(1, negative));
    EXPECT_EQ(negative->last_size, 0);  // never a negative size

    EXPECT_EQ(run_passes(), "");
    EXPECT_EQ(a->space->fill[0], 0x34);
    EXPECT_EQ(a->space->fill[1], 0x12);
    EXPECT_EQ(a->space->fill[2], 0x00);
    EXPECT_TRUE(a->space->relocs.empty());
    EXPECT_EQ(s->pc, 6);
}

TEST_F(FinalPass, SpaceCountMustBeConstantInTheFinalPass) {
    section* s = create_section("s", "acrwx", 1);
    symbol* later = label("later", s);
    later->pc = 2;  // where the label stood when the statement was read
    // A count that depends on a label: not constant, but sized by its value.
    atom* a = new_space_atom(symbol_expr(later), 1, nullptr);
    append_atom(s, on_line(1, a));
    append_atom(s, on_line(2, new_label_atom(later)));
    EXPECT_EQ(a->last_size, 2);
    const std::string err = run_passes();
    EXPECT_EQ(count(err, "error 31 in line 1 of \"t.asm\": expression must be constant"), 1) << err;
    // Resolve settled at later == count == 2; the final pass keeps that count.
    EXPECT_EQ(later->pc, 2);
    EXPECT_EQ(a->space->count, 2u);
    EXPECT_EQ(s->pc, 2);
}

TEST_F(FinalPass, SpaceFillRelocations) {
    start_org_section(0x100);
    section* fixed = current_section;
    symbol* org_label = label("org_label", fixed);
    append_atom(fixed, on_line(1, new_label_atom(org_label)));
    // An import cannot be relocated from an absolute section.
    symbol* ext = make_record<symbol>();
    ext->type = IMP;
    ext->name = "ext";
    atom* imported = new_space_atom(make_number_expr(1), 1, symbol_expr(ext, 7));
    append_atom(fixed, on_line(5, imported));
    section* s = create_section("s", "acrwx", 1);
    set_current_section(s);
    symbol* start = label("start", s);
    append_atom(s, on_line(1, new_label_atom(start)));
    atom* relocated = new_space_atom(make_number_expr(3), 2, symbol_expr(start, 5));
    atom* absolute = new_space_atom(make_number_expr(2), 1, symbol_expr(org_label, 1));
    atom* wide = new_space_atom(make_number_expr(1), 8, make_number_expr(1));
    append_atom(s, on_line(2, relocated));
    append_atom(s, on_line(3, absolute));
    append_atom(s, on_line(4, wide));

    const std::string err = run_passes();
    // A fill wider than four bytes cannot be evaluated into the pattern.
    EXPECT_EQ(count(err, "error 31 in line 4 of \"t.asm\": expression must be constant"), 1) << err;
    EXPECT_EQ(count(err, "error 39 in line 5 of \"t.asm\": illegal relocation"), 1) << err;
    EXPECT_EQ(imported->space->fill[0], 7);  // the value is still used
    EXPECT_TRUE(imported->space->relocs.empty());
    EXPECT_EQ(count(err, "error"), 2) << err;
    EXPECT_EQ(wide->space->fill[0], 0);

    const reloc_list& relocs = relocated->space->relocs;
    ASSERT_EQ(relocs.size(), 3u);
    for (uint32_t i = 0; i < 3; i++) {
        EXPECT_EQ(relocs[i].bit_offset, i * 16);
        EXPECT_EQ(relocs[i].size, 16u);
        EXPECT_EQ(relocs[i].type, RELOC_ABS);
        EXPECT_EQ(relocs[i].sym, start);
        EXPECT_EQ(relocs[i].addend, 5);
    }
    EXPECT_EQ(relocated->space->fill[0], 5);
    // Sizing the atom again (as the dumps do) adds no second set.
    compute_atom_size(relocated, s, 0);
    EXPECT_EQ(relocs.size(), 3u);

    // The org label's address is final: its value fills, with no relocation.
    EXPECT_TRUE(absolute->space->relocs.empty());
    EXPECT_EQ(absolute->space->fill[0], 0x01);
}

// ---------------------------------------------------------------- instruction selection

class Selection : public FinalPass {
protected:
    void SetUp() override {
        FinalPass::SetUp();
        saved_cpu_ = cpu_type;
        cpu_type = CPU_Z80;
        saved_symbols_ = symbol_list;
        saved_table_ = symbol_table;
        symbol_list = nullptr;
        symbol_init();
        if (mnemonic_keywords.empty()) index_mnemonics();
    }
    void TearDown() override {
        cpu_type = saved_cpu_;
        symbol_list = saved_symbols_;
        symbol_table = saved_table_;
        FinalPass::TearDown();
    }
    // Selects from a statement "mnemonic op1, op2"; stderr goes to *messages.
    instruction* select(const std::string& mnemonic, std::vector<std::string> ops, std::string* messages = nullptr) {
        const char* texts[2] = {};
        int lengths[2] = {};
        for (size_t i = 0; i < ops.size(); i++) {
            texts[i] = ops[i].c_str();
            lengths[i] = static_cast<int>(ops[i].size());
        }
        testing::internal::CaptureStderr();
        instruction* inst = new_instruction(mnemonic.c_str(), static_cast<int>(mnemonic.size()),
                                            static_cast<int>(ops.size()), texts, lengths);
        std::string err = testing::internal::GetCapturedStderr();
        if (messages) *messages = err;
        return inst;
    }
    static int entry_with(const char* name, uint32_t operand1) {
        for (int i = 0; i < mnemonic_table_size; i++) {
            if (std::strcmp(mnemonic_table[i].name, name) == 0 && mnemonic_table[i].operand1 == operand1) return i;
        }
        return -1;
    }
    uint8_t saved_cpu_ = 0;
    symbol* saved_symbols_ = nullptr;
    hashtable* saved_table_ = nullptr;
};

TEST_F(Selection, MnemonicCaseAndOperandCounts) {
    const int nop = entry_with("nop", 0);
    ASSERT_GE(nop, 0);
    for (const char* spelling : {"nop", "NOP", "nOp"}) {
        instruction* inst = select(spelling, {});
        ASSERT_NE(inst, nullptr) << spelling;
        EXPECT_EQ(inst->index, nop) << spelling;
        EXPECT_EQ(inst->op[0], nullptr);
        EXPECT_EQ(inst->op[1], nullptr);
    }

    instruction* ld = select("ld", {"a", "b"});
    ASSERT_NE(ld, nullptr);
    EXPECT_STREQ(mnemonic_table[ld->index].name, "ld");
    ASSERT_NE(ld->op[0], nullptr);
    ASSERT_NE(ld->op[1], nullptr);
    EXPECT_NE(ld->op[0], ld->op[1]);

    // A later entry wins when the earlier ones do not fit: jp nn after jp cc,nn.
    instruction* jp = select("jp", {"0x1234"});
    ASSERT_NE(jp, nullptr);
    EXPECT_EQ(mnemonic_table[jp->index].operand2, 0u);
    ASSERT_NE(jp->op[0], nullptr);
    EXPECT_EQ(jp->op[1], nullptr);
    EXPECT_EQ(error_count, 0);

    struct Case {
        const char* mnemonic;
        std::vector<std::string> ops;
        const char* message;
    } refused[] = {
        {"nop", {"a"}, "error 1 in line 1 of \"t.asm\": illegal operand types"},
        {"push", {"hl", "de"}, "error 1 in line 1 of \"t.asm\": illegal operand types"},
        {"ld", {"a"}, "error 1 in line 1 of \"t.asm\": illegal operand types"},
        {"frob", {}, "error 2 in line 1 of \"t.asm\": unknown mnemonic <frob>"},
    };
    for (const Case& c : refused) {
        reset_message_state();  // the same message on the same line would be suppressed
        std::string err;
        EXPECT_EQ(select(c.mnemonic, c.ops, &err), nullptr) << c.mnemonic;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.mnemonic << ": " << err;
    }
}

TEST_F(Selection, OnlyTheChosenEntryKeepsItsSymbols) {
    // Every ld entry that parses "q1" as an address and then fails on the
    // register creates the import again; none of them may survive.
    EXPECT_EQ(select("ld", {"(q1)", "q2"}), nullptr);
    EXPECT_EQ(lookup_symbol("q1"), nullptr);
    EXPECT_EQ(lookup_symbol("q2"), nullptr);

    instruction* jp = select("jp", {"q3"});
    ASSERT_NE(jp, nullptr);
    symbol* q3 = lookup_symbol("q3");
    ASSERT_NE(q3, nullptr);
    EXPECT_EQ(q3->type, IMP);
}

// A statement whose operands read like an earlier one's takes the form that
// one took without trying the forms again, for the processor of the time:
// the Rabbits take an alternate register where the Z80 refuses it, and a
// later statement under the other processor must not take the remembered
// form. A refused statement's symbols go even when a statement of the same
// mnemonic and operand count was accepted before it.
TEST_F(Selection, RememberedFormsHoldForOneProcessor) {
    reset_section_state();
    for (const uint8_t cpu : {CPU_R2000, CPU_Z80, CPU_R2000, CPU_Z80}) {
        cpu_type = cpu;
        reset_message_state();  // the same message on the same line would be suppressed
        std::string err;
        instruction* inst = select("ld", {"b'", "c"}, &err);
        if (cpu == CPU_Z80) {
            EXPECT_EQ(inst, nullptr);
            EXPECT_NE(err.find("illegal operand types"), std::string::npos) << err;
        } else {
            ASSERT_NE(inst, nullptr);
            EXPECT_STREQ(mnemonic_table[inst->index].name, "ld");
            EXPECT_EQ(err, "");
        }
    }
    cpu_type = CPU_Z80;
    reset_message_state();
    ASSERT_NE(select("ld", {"a", "(q7)"}), nullptr);
    ASSERT_NE(lookup_symbol("q7"), nullptr);
    std::string err;
    EXPECT_EQ(select("ld", {"b", "(q8)"}, &err), nullptr);
    EXPECT_NE(err.find("illegal operand types"), std::string::npos) << err;
    EXPECT_EQ(lookup_symbol("q8"), nullptr);
    instruction* load = select("ld", {"a", "(q8)"});
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->index, select("ld", {"a", "(q7)"})->index);
    ASSERT_NE(lookup_symbol("q8"), nullptr);
    EXPECT_EQ(lookup_symbol("q8")->type, IMP);
}

// Operands without a value are read and never changed by the passes: the
// statements share one record for each, and the bytes are those of the
// operands written. Operands with a value keep their own, and so does every
// operand under -debug, whose dump shows the records.
TEST_F(Selection, KeptOperandsWithoutAValueAreShared) {
    reset_section_state();
    instruction* first = select("jp", {"nz", "q1"});
    instruction* second = select("jp", {"nz", "q2"});
    instruction* other = select("jp", {"z", "q1"});
    instruction* call = select("call", {"nz", "q1"});
    ASSERT_TRUE(first && second && other && call);
    EXPECT_EQ(first->op[0], second->op[0]);
    EXPECT_NE(first->op[0], other->op[0]);
    EXPECT_NE(first->op[1], second->op[1]);
    instruction* load = select("ld", {"a", "(ix+1)"});
    instruction* load_again = select("ld", {"a", "(ix+1)"});
    ASSERT_TRUE(load && load_again);
    EXPECT_EQ(load->op[0], load_again->op[0]);
    EXPECT_NE(load->op[1], load_again->op[1]);
    const target_addr q1 = 0x1234, q2 = 0x5678;
    lookup_symbol("q1")->type = EXPR;
    lookup_symbol("q1")->tree = make_number_expr(q1);
    lookup_symbol("q2")->type = EXPR;
    lookup_symbol("q2")->tree = make_number_expr(q2);
    struct Case {
        instruction* inst;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {first, {0xc2, 0x34, 0x12}},
        {second, {0xc2, 0x78, 0x56}},
        {other, {0xca, 0x34, 0x12}},
        {call, {0xc4, 0x34, 0x12}},
        {load, {0xdd, 0x7e, 0x01}},
    };
    for (const Case& c : cases) {
        data_block block;
        cpu_encode_instruction(c.inst, nullptr, 0, &block);
        EXPECT_EQ(std::vector<uint8_t>(block.bytes), c.bytes);
    }
    options.debug = true;
    instruction* debugged = select("jp", {"nz", "q1"});
    ASSERT_NE(debugged, nullptr);
    EXPECT_NE(debugged->op[0], first->op[0]);
    options.debug = false;
    EXPECT_EQ(error_count, 0);
}

TEST_F(Selection, InstructionAutoAlignWarning) {
    struct Case {
        const char* what;
        bool label_first;
        bool label_same_line;
        int expected;
    } cases[] = {
        {"aligned instruction alone", false, false, 1},
        {"label on the instruction's line", true, true, 1},
        {"label on a line of its own", true, false, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        section* s = create_section("s", "acrwx", 1);
        append_atom(s, on_line(1, bytes(1)));
        if (c.label_first) append_atom(s, on_line(2, new_label_atom(label("l", s))));
        atom* nop = new_instruction_atom(select("nop", {}));
        nop->alignment = 4;
        append_atom(s, on_line(c.label_same_line ? 2 : 3, nop));
        const std::string err = run_passes();
        EXPECT_EQ(count(err, "warning 51"), c.expected) << c.what << err;
        EXPECT_EQ(nop->kind, ATOM_DATA) << c.what;
        ASSERT_EQ(data_bytes(nop).size(), 1u) << c.what;
        EXPECT_EQ(data_bytes(nop)[0], 0x00) << c.what;
        EXPECT_EQ(s->pc, 5) << c.what;
        TearDown();
    }
}

}  // namespace

// ---------------------------------------------------------------- runs of statements encoded when read

class Runs : public Selection {
protected:
    void SetUp() override {
        Selection::SetUp();
        options.listing_requested = false;
        other_origin = source_origin{"other.asm", text, nullptr, sizeof text - 1, 0};
        other.origin = &other_origin;
        other.parent = &src;  // as if called from it
    }
    void TearDown() override {
        options.listing_requested = false;
        Selection::TearDown();
    }
    // Appends "mnemonic ops" read at line `line` of `from`.
    void statement(source* from, int line, const std::string& mnemonic, std::vector<std::string> ops = {}) {
        current_source = from;
        from->line = line;
        const char* texts[2] = {};
        int lengths[2] = {};
        for (size_t i = 0; i < ops.size(); i++) {
            texts[i] = ops[i].c_str();
            lengths[i] = static_cast<int>(ops[i].size());
        }
        append_statement(mnemonic.c_str(), static_cast<int>(mnemonic.size()), static_cast<int>(ops.size()), texts,
                         lengths);
    }
    struct Seen {
        source* src;
        int32_t line;
        std::vector<uint8_t> bytes;
        bool kept = false;  // encoded by the final pass
        bool operator==(const Seen&) const = default;
    };
    // The statements of a run atom with their bytes.
    static std::vector<Seen> statements_of(const atom* run) {
        std::vector<Seen> seen;
        const std::span<const uint8_t> bytes = data_bytes(run);
        run_statements statements(run);
        for (run_statement s; statements.next(&s);) {
            EXPECT_LE(s.offset + s.size, bytes.size());
            const std::span<const uint8_t> own = bytes.subspan(s.offset, s.size);
            seen.push_back({s.src, s.line, {own.begin(), own.end()}, s.kept});
        }
        return seen;
    }
    static std::vector<int> kinds_of(const section* s) {
        std::vector<int> kinds;
        for (const atom* a = s->first; a; a = a->next) kinds.push_back(a->kind);
        return kinds;
    }
    source other;
    source_origin other_origin;
};

// Consecutive statements share one atom, which still tells each one's
// bytes (or instruction record, for the final pass), source and line,
// whatever the steps between them; anything else appended to the section
// (a label) ends the run, and so does a run started later in another
// section.
TEST_F(Runs, ConsecutiveStatementsShareAnAtomAndKeepTheirPlaces) {
    section* s = create_section("s", "acrwx", 1);
    section* t = create_section("t", "acrwx", 1);
    set_current_section(s);
    statement(&src, 1, "nop");
    statement(&src, 1, "ld", {"a", "1"});        // the same line again
    statement(&src, 5, "ld", {"bc", "1234h"});   // the longest step taken in the byte
    statement(&src, 10, "inc", {"(ix+5)"});      // a step one longer
    statement(&other, 3, "xor", {"a"});          // another source
    statement(&src, 2, "ei");                    // back to the caller, and backwards
    statement(&src, INT32_MAX, "halt");          // the largest line
    statement(&src, 3, "jr", {"0"});             // relative: encoded by the final pass
    statement(&src, 4, "di");
    set_current_section(t);
    symbol* m = label("m", t);
    append_atom(t, on_line(5, new_label_atom(m)));  // no run before it: it keeps its atom
    statement(&src, 5, "nop");
    set_current_section(s);
    statement(&src, 6, "exx");  // the run in s is no longer the newest
    symbol* l = label("l", s);
    append_atom(s, on_line(7, new_label_atom(l)));
    statement(&src, 8, "neg");  // the label joins the run before the statement
    symbol* n = label("n", s);
    append_atom(s, on_line(9, new_label_atom(n)));
    atom* gap = new_space_atom(make_number_expr(0), 1, nullptr);
    gap->alignment = 4;
    append_atom(s, on_line(9, gap));  // an aligned atom on its line: the label keeps its atom
    EXPECT_EQ(error_count, 0);

    ASSERT_EQ(kinds_of(s), (std::vector<int>{ATOM_RUN, ATOM_RUN, ATOM_LABEL, ATOM_SPACE}));
    ASSERT_EQ(kinds_of(t), (std::vector<int>{ATOM_LABEL, ATOM_RUN}));
    atom* first = s->first;
    std::vector<Seen> expected{{&src, 1, {0x00}},
                               {&src, 1, {0x3e, 0x01}},
                               {&src, 5, {0x01, 0x34, 0x12}},
                               {&src, 10, {0xdd, 0x34, 0x05}},
                               {&other, 3, {0xaf}},
                               {&src, 2, {0xfb}},
                               {&src, INT32_MAX, {0x76}},
                               {&src, 3, {0x00, 0x00}, true},
                               {&src, 4, {0xf3}}};
    EXPECT_EQ(statements_of(first), expected);
    EXPECT_EQ(first->src, &src);
    EXPECT_EQ(first->line, 1);
    EXPECT_EQ(compute_atom_size(first, s, 0), 15);
    EXPECT_TRUE(run_labels(first).empty());
    atom* second = first->next;
    EXPECT_EQ(statements_of(second), (std::vector<Seen>{{&src, 6, {0xd9}}, {&src, 8, {0xed, 0x44}}}));
    ASSERT_EQ(run_labels(second).size(), 1u);
    EXPECT_EQ(run_labels(second)[0].offset, 1u);
    EXPECT_EQ(run_labels(second)[0].sym, l);
    EXPECT_EQ(statements_of(t->last), (std::vector<Seen>{{&src, 5, {0x00}}}));
    EXPECT_EQ(s->pc, 20);

    // The passes take a run as one piece of its size and place its labels;
    // the final pass encodes the jump at its address (12) into its place.
    const std::string err = run_passes();
    EXPECT_EQ(err, "");
    EXPECT_EQ(s->pc, 20);
    EXPECT_EQ(l->pc, 16);
    EXPECT_EQ(n->pc, 20);
    EXPECT_EQ(m->pc, 0);
    EXPECT_EQ(kinds_of(s), (std::vector<int>{ATOM_RUN, ATOM_RUN, ATOM_LABEL, ATOM_SPACE}));
    expected[7].bytes = {0x18, 0xf2};
    EXPECT_EQ(statements_of(first), expected);
    EXPECT_EQ(data_relocs(first), nullptr);
}

// With a listing each statement keeps its own atom (the listing shows the
// atoms of every line), and so does every statement in an uninitialised
// section (each reported); a run never grows past the store's chunk, and
// a new one takes over there.
TEST_F(Runs, WhereStatementsKeepTheirOwnAtomsAndWhereARunEnds) {
    options.listing_requested = true;
    section* s = create_section("s", "acrwx", 1);
    set_current_section(s);
    statement(&src, 1, "nop");
    statement(&src, 2, "nop");
    EXPECT_EQ(kinds_of(s), (std::vector<int>{ATOM_INSTRUCTION, ATOM_INSTRUCTION}));
    options.listing_requested = false;

    section* bss = create_section(".bss", "aurw", 1);
    set_current_section(bss);
    statement(&src, 1, "nop");
    statement(&src, 2, "nop");
    EXPECT_EQ(kinds_of(bss), (std::vector<int>{ATOM_INSTRUCTION, ATOM_INSTRUCTION}));

    section* big = create_section("big", "acrwx", 1);
    set_current_section(big);
    constexpr int count = 100000;
    for (int i = 0; i < count; i++) {
        if (i % 2) {
            statement(&src, i % 3 == 0 ? 1 : 2, "nop");
        } else {
            statement(&src, i % 3 == 0 ? 1 : 2, "ld", {"a", "b"});
        }
    }
    int seen = 0, runs = 0;
    for (const atom* a = big->first; a; a = a->next) {
        ASSERT_EQ(a->kind, ATOM_RUN);
        runs++;
        for (const Seen& s : statements_of(a)) {
            EXPECT_EQ(s.line, seen % 3 == 0 ? 1 : 2) << seen;
            EXPECT_EQ(s.bytes, std::vector<uint8_t>{static_cast<uint8_t>(seen % 2 ? 0x00 : 0x78)}) << seen;
            seen++;
        }
    }
    EXPECT_EQ(seen, count);
    EXPECT_GT(runs, 1);
    EXPECT_EQ(big->pc, count);
}

namespace {

// The statements appended, as statements_of reads them back.
class RunRecords : public Runs {
protected:
    struct Kind {
        const char* mnemonic;
        std::vector<std::string> ops;
        std::vector<uint8_t> bytes;  // before the final pass (zeros for a kept statement)
        bool kept;
    };
    void add(source* from, int line, const Kind& k) {
        statement(from, line, k.mnemonic, k.ops);
        expected.push_back({from, line, k.bytes, k.kept});
    }
    std::vector<Seen> seen_in(const section* s, int* runs) const {
        std::vector<Seen> seen;
        *runs = 0;
        for (const atom* a = s->first; a; a = a->next) {
            EXPECT_EQ(a->kind, ATOM_RUN);
            (*runs)++;
            for (const Seen& one : statements_of(a)) seen.push_back(one);
        }
        return seen;
    }
    const Kind nop{"nop", {}, {0x00}, false};
    const Kind load{"ld", {"a", "b"}, {0x78}, false};
    const Kind wide{"ld", {"(ix+5)", "7"}, {0xdd, 0x36, 0x05, 0x07}, false};
    const Kind jump{"jr", {"0"}, {0x00, 0x00}, true};
    std::vector<Seen> expected;
};

}  // namespace

// Every kind of record, written by the short way or the general one, reads
// back as it was appended, on both sides of the ends of the store's chunks:
// those of the bytes (statements of four bytes a line apart), those of the
// records (one byte a statement, lines far apart), and a mixture of steps,
// sources and kept statements.
TEST_F(RunRecords, EveryPlaceReadsBackAcrossTheChunkEnds) {
    section* s = create_section("s", "acrwx", 1);
    set_current_section(s);
    int line = 1;
    for (int i = 0; i < 40000; i++) add(&src, line++, wide);
    line = 20000;
    for (int i = 0; i < 40000; i++) add(&src, line += 100, nop);  // lines of three and four bytes
    uint32_t random = 12345;
    for (int i = 0; i < 60000; i++) {
        random = random * 1103515245 + 12345;
        const uint32_t r = random >> 16;
        source* from = r % 7 == 0 ? &other : &src;  // other is called from src
        const int step = static_cast<int>(r / 7 % 9) - 2;  // backwards, the same line, short and long steps
        if (line > INT32_MAX - 10) line = 1000;  // a jump back from the largest lines
        line = step == 6 ? INT32_MAX - 10 : line + step;
        const Kind& k = r / 63 % 5 == 0 ? jump : r / 63 % 5 == 1 ? wide : r / 63 % 2 ? nop : load;
        add(from, line, k);
    }
    EXPECT_EQ(error_count, 0);
    int runs = 0;
    const std::vector<Seen> seen = seen_in(s, &runs);
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); i++) ASSERT_EQ(seen[i], expected[i]) << "statement " << i;
    EXPECT_GT(runs, 6);  // 160000 bytes, 120000 bytes of lines, and more
}

namespace {

// The places the final pass is told to enter while it passes statements over.
std::vector<std::pair<source*, int32_t>> entered;
void record_entry(source* src, int32_t line) { entered.emplace_back(src, line); }

}  // namespace

// The final pass takes only the kept statements of a run, at their offsets
// and places; the others are passed over, and of those only the last of each
// stretch from one source is entered (unless a kept statement of the same
// source follows), so that each source is left at its last line. Then the
// final pass encodes each kept statement at its address, and a message
// names its line.
TEST_F(RunRecords, TheFinalPassTakesTheKeptStatements) {
    section* s = create_section("s", "acrwx", 1);
    set_current_section(s);
    add(&src, 1, nop);
    add(&src, 2, load);
    add(&other, 3, wide);
    add(&other, 4, jump);   // offset 6
    add(&other, 9, nop);
    add(&src, 7, nop);      // back to the caller
    add(&src, 8, jump);     // offset 10
    add(&src, 8, jump);     // offset 12, the same source and line
    add(&src, 9, load);
    add(&other, 20, nop);   // the source again, as a new stretch
    statement(&other, 21, "jr", {"1000h"});  // offset 16: out of range
    add(&other, 22, nop);
    ASSERT_EQ(s->first, s->last);
    atom* run = s->first;

    entered.clear();
    std::vector<std::pair<source*, int32_t>> kept;
    std::vector<uint32_t> offsets;
    run_statements statements(run);
    for (run_statement st; statements.next_kept(&st, record_entry);) {
        EXPECT_TRUE(st.kept);
        EXPECT_EQ(st.size, 2u);
        kept.emplace_back(st.src, st.line);
        offsets.push_back(st.offset);
    }
    using place = std::pair<source*, int32_t>;
    EXPECT_EQ(kept, (std::vector<place>{{&other, 4}, {&src, 8}, {&src, 8}, {&other, 21}}));
    EXPECT_EQ(offsets, (std::vector<uint32_t>{6, 10, 12, 16}));
    EXPECT_EQ(entered, (std::vector<place>{{&src, 2}, {&other, 9}, {&src, 9}, {&other, 22}}));

    const std::string err = run_passes();
    EXPECT_EQ(count(err, "error"), 1) << err;
    EXPECT_EQ(count(err, "error 2004 in line 21 of"), 1) << err;
    const std::span<const uint8_t> bytes = data_bytes(run);
    ASSERT_EQ(bytes.size(), 19u);
    // jr 0 from each address: the distance back from the end of the jump.
    EXPECT_EQ(bytes[6], 0x18);
    EXPECT_EQ(bytes[7], static_cast<uint8_t>(-8));
    EXPECT_EQ(bytes[10], 0x18);
    EXPECT_EQ(bytes[11], static_cast<uint8_t>(-12));
    EXPECT_EQ(bytes[12], 0x18);
    EXPECT_EQ(bytes[13], static_cast<uint8_t>(-14));
    EXPECT_EQ(bytes[18], 0x00);
    // Left at the last line of each, as the walk statement by statement leaves them.
    EXPECT_EQ(src.line, 9);
    EXPECT_EQ(other.line, 22);
}

// ---------------------------------------------------------------- statements met again

// The settings that the bytes of a statement kept by its text depend on,
// restored after each test.
class KnownStatements : public FinalPass {
protected:
    void SetUp() override {
        FinalPass::SetUp();
        saved_ = {cpu_type, swap_ixiy, emulate_missing, pindle_mode, options.escapes_enabled,
                  options.unsigned_shift, bytes_per_address, address_mask, current_pc_char};
        current_pc_char = '$';
        set_current_section(create_section("s", "acrwx", 1));
        forget_statement_encodings();
    }
    void TearDown() override {
        restore_settings();
        forget_statement_encodings();
        FinalPass::TearDown();
    }
    void restore_settings() const {
        cpu_type = saved_.cpu;
        swap_ixiy = saved_.swap;
        emulate_missing = saved_.emulate;
        pindle_mode = saved_.pindle;
        options.escapes_enabled = saved_.escapes;
        options.unsigned_shift = saved_.unsigned_shift;
        bytes_per_address = saved_.address_bytes;
        address_mask = saved_.mask;
        current_pc_char = saved_.pc_char;
    }
    static void remember(std::string_view text, std::vector<uint8_t> bytes) {
        remember_statement(encoding_cache::key_of(text), bytes);
    }
    static bool known(std::string_view text) { return append_known_statement(encoding_cache::key_of(text)); }

    struct settings {
        uint8_t cpu;
        bool swap, emulate, pindle, escapes, unsigned_shift;
        int address_bytes;
        uint64_t mask;
        char pc_char;
    } saved_{};
};

// They are taken at the first statement after the statements kept were
// forgotten (as at the start of every run) and must not change before
// they are forgotten again: a statement remembered after any of them
// changed stops the run, as a stale context would let a later statement
// take bytes made under other settings. Once forgotten, the new settings
// are taken and nothing kept before is found.
TEST_F(KnownStatements, SettingsAreTakenOnceUntilForgotten) {
    const struct {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"processor", [] { cpu_type = cpu_type == CPU_R2000 ? CPU_Z80 : CPU_R2000; }},
        {"-swapixiy", [] { swap_ixiy = !swap_ixiy; }},
        {"-rcmemu", [] { emulate_missing = !emulate_missing; }},
        {"pindle words", [] { pindle_mode = !pindle_mode; }},
        {"-esc", [] { options.escapes_enabled = !options.escapes_enabled; }},
        {"-unsshift", [] { options.unsigned_shift = !options.unsigned_shift; }},
        {"address bytes", [] { bytes_per_address = bytes_per_address == 3 ? 2 : 3; }},
        {"address mask", [] { address_mask = address_mask == 0xffffff ? 0xffff : 0xffffff; }},
        {"pc character", [] { current_pc_char = current_pc_char == '$' ? '*' : '$'; }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        forget_statement_encodings();
        remember("nop", {0x00});
        EXPECT_TRUE(known("nop"));
        c.change();
        EXPECT_RUN_STOPPED(remember("halt", {0x76}), "internal error");
        reset_message_state();
        forget_statement_encodings();
        EXPECT_FALSE(known("nop"));
        remember("nop", {0x00});
        EXPECT_TRUE(known("nop"));
        EXPECT_EQ(error_count, 0);
        restore_settings();
    }
}

namespace {

// Sources as macro calls and repeat blocks make them: a chain of nested
// calls under src, siblings made one after another, and one made apart.
class RunPlaces : public RunRecords {
protected:
    void SetUp() override {
        RunRecords::SetUp();
        chain.resize(CHAIN);
        for (size_t i = 0; i < CHAIN; i++) {
            chain[i].origin = &other_origin;
            chain[i].parent = i == 0 ? &src : &chain[i - 1];
            chain[i].parent_line = static_cast<int32_t>(10 * i + 3);
        }
        siblings.resize(SIBLINGS);
        for (source& s : siblings) {
            s.origin = &other_origin;
            s.parent = &src;
            s.parent_line = 7;
        }
        apart = std::make_unique<source>();
        apart->origin = &other_origin;
        apart->parent = &chain[2];
        apart->parent_line = 1000000;
    }
    // The places the final pass must enter, and the kept statements it
    // takes, as next_kept promises them: before a statement of another
    // source, the last one passed over; after the last statement, the last
    // one passed over.
    void expected_walk(std::vector<std::pair<source*, int32_t>>* enter,
                       std::vector<std::pair<source*, int32_t>>* kept) const {
        bool passed = false;
        const Seen* previous = nullptr;
        for (const Seen& s : expected) {
            if (previous && previous->src != s.src && passed) {
                enter->emplace_back(previous->src, previous->line);
                passed = false;
            }
            if (s.kept) {
                kept->emplace_back(s.src, s.line);
                passed = false;
            } else {
                passed = true;
            }
            previous = &s;
        }
        if (passed) enter->emplace_back(previous->src, previous->line);
    }
    static constexpr size_t CHAIN = 12;
    static constexpr size_t SIBLINGS = 300;
    std::vector<source> chain;
    std::vector<source> siblings;
    std::unique_ptr<source> apart;
};

}  // namespace

// Every way a statement's place follows the one before reads back, through
// the walk of every statement and through the final pass's walk of the kept
// ones: the same line, a few lines on, a move either way (a repeat block
// starting again) and across the wrap of the line numbers; into a call,
// back to the caller on the line after the call or elsewhere, back up
// several levels of nesting, up more levels than a record names (then the
// source is named), and to sources made before, after and far from the last
// one named.
TEST_F(RunPlaces, EveryChangeOfPlaceReadsBack) {
    section* s = create_section("s", "acrwx", 1);
    set_current_section(s);
    const Kind* kinds[] = {&nop, &load, &wide, &jump};
    int k = 0;
    auto at = [&](source* from, int line) { add(from, line, *kinds[k++ % 4]); };
    at(&src, 1);
    at(&src, 1);
    at(&src, 4);                // three on
    at(&src, 8);                // four on: a move
    at(&src, 2);                // back
    at(&src, INT32_MAX);        // far on
    at(&src, INT32_MIN + 2);    // on across the wrap
    at(&src, 5);
    at(&chain[0], 1);           // into a call
    at(&src, chain[0].parent_line + 1);  // back on the line after the call
    at(&chain[0], 2);
    at(&src, chain[0].parent_line);      // back on the call's own line
    at(&chain[0], 3);
    at(&src, chain[0].parent_line - 2);  // back, and before the call
    at(&chain[0], 4);
    at(&src, INT32_MAX);                 // far from the call
    for (size_t depth = 1; depth < CHAIN; depth++) at(&chain[depth], static_cast<int>(depth));  // nested calls
    for (size_t up = 1; up < CHAIN; up++) {
        // Up `up` levels from the deepest call, and down again.
        source* to = up == CHAIN ? &src : &chain[CHAIN - 1 - up];
        at(to, chain[CHAIN - up].parent_line + static_cast<int>(up % 3));
        at(&chain[CHAIN - 1], 50);
    }
    at(&src, chain[0].parent_line + 1);  // back from the deepest call to the file, twelve levels
    for (size_t i = 0; i < SIBLINGS; i += 7) {  // calls one after another, from the file
        at(&siblings[i], 1);
        at(&siblings[i], 2);
        at(&src, siblings[i].parent_line + 1);
    }
    at(&siblings[SIBLINGS - 1], 3);
    at(&siblings[0], 3);        // a sibling made long before
    at(apart.get(), 77);        // a source made apart
    at(&siblings[1], 4);
    at(apart.get(), 78);
    at(&chain[2], apart->parent_line + 1);  // back to its caller
    at(&chain[1], chain[2].parent_line);    // and up
    EXPECT_EQ(error_count, 0);
    ASSERT_EQ(s->first, s->last);
    const atom* run = s->first;
    EXPECT_EQ(statements_of(run), expected);

    std::vector<std::pair<source*, int32_t>> enter, kept;
    expected_walk(&enter, &kept);
    entered.clear();
    std::vector<std::pair<source*, int32_t>> taken;
    run_statements statements(run);
    for (run_statement st; statements.next_kept(&st, record_entry);) taken.emplace_back(st.src, st.line);
    EXPECT_EQ(taken, kept);
    EXPECT_EQ(entered, enter);
}

// The records of the places a macro program meets most take a byte or two
// beside each statement's: a call's first statement in the source made for
// it just after the last call's, and back in the caller on the line after
// the call.
TEST_F(RunPlaces, ACallAndTheReturnFromItTakeAFewBytes) {
    section* s = create_section("s", "acrwx", 1);
    set_current_section(s);
    int line = 1;
    for (source& call : siblings) {
        call.parent_line = line;
        add(&call, 2, load);
        add(&call, 3, load);
        line += 1;
        add(&src, line, load);
    }
    ASSERT_EQ(s->first, s->last);
    const statement_run* run = s->first->run;
    EXPECT_EQ(statements_of(s->first), expected);
    // Each call: a byte for each statement, two more for the source and one
    // for its first line.
    EXPECT_LE(run->places_size, SIBLINGS * 6);
    EXPECT_GE(run->places_size, SIBLINGS * 3);
}
