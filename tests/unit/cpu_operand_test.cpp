#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/atom.h"
#include "core/error.h"
#include "core/quom.h"
#include "cpu/z80cpu.h"
#include "source/parse.h"
#include "symbols/symbol.h"
#include "syntax/syntax.h"

using namespace quom;

namespace {

// Restores the processor settings that a test changes.
class CpuOperand : public ::testing::Test {
protected:
    // Gives each test the same start: symbols available, a Z80 selected and the other dialect off.
    // The old values must be saved before the defaults are assigned, or TearDown would restore the
    // defaults instead.
    void SetUp() override {
        // The symbol table is global and outlives a single test, so it is set up only when no
        // earlier test has done it.
        if (!symbol_table) symbol_init();
        // Names parsed as symbols are withdrawn again at the end.
        mark_symbol_list();
        // Refused texts draw the expression parser's messages; they must not
        // end the run.
        saved_max_errors_ = options.max_errors;
        // The limit is raised to about a billion because many cases are refused on purpose and
        // error_count keeps growing through the run.
        options.max_errors = 1 << 30;
        saved_type_ = cpu_type;
        saved_name_ = cpu_name;
        saved_pindle_ = pindle_mode;
        cpu_type = CPU_Z80;
        cpu_name = "z80";
        pindle_mode = false;
    }
    // Undoes SetUp, and also clears pending_prefixes, which the prefix tests fill and which would
    // otherwise carry altd, ioi or ioe into a later test.
    void TearDown() override {
        discard_new_symbols();
        options.max_errors = saved_max_errors_;
        cpu_type = saved_type_;
        cpu_name = saved_name_;
        pindle_mode = saved_pindle_;
        pending_prefixes = instruction_ext{};
    }

    // Parses into the shared op_ and returns 1 for a fit or 0 for a refusal. The value is dropped
    // first so that an expression from the previous case cannot pass for a result of this one. The
    // length is passed separately, so the text need not end at its first null character.
    int parse(const std::string& text, uint32_t wanted) {
        op_.value.reset();
        return cpu_parse_operand(text.data(), static_cast<int>(text.size()), &op_, wanted);
    }

    // Reused by successive parse calls within one test, so the checks after a call also show that
    // fields from the call before were overwritten.
    operand op_;

private:
    uint8_t saved_type_ = CPU_Z80;
    const char* saved_name_ = "z80";
    bool saved_pindle_ = false;
    int32_t saved_max_errors_ = 0;
};

// One register name, the slot it is offered to, and the exact type word and register code
// expected. The type may hold more bits than were wanted, because the parser adds the pair groups
// to which the register belongs.
struct register_case {
    const char* text;
    uint32_t wanted;
    int type;
    int reg;
};

// Every register name reaches its own class with its own code, in any case.
TEST_F(CpuOperand, RegisterNamesFitTheirClass) {
    // Codes are built from a base number and marks: 0x80 for an alternate, 0x20 for ix and 0x40
    // for iy. So l' is 0x80 + 5 = 0x85, iyh is 0x40 + 4 = 0x44, and ix is 0x20 + 2 = 0x22, with
    // the same 2 as hl. A code alone does not identify a register, since xpc and jk are both 13;
    // the type tells them apart.
    const register_case cases[] = {
        {"b", OPND_R, OPND_R, 0},
        {"C", OPND_R, OPND_R, 1},
        {"d", OPND_R, OPND_R, 2},
        {"e", OPND_R, OPND_R, 3},
        {"H", OPND_R, OPND_R, 4},
        {"l", OPND_R, OPND_R, 5},
        {"ixh", OPND_R | OPND_INDEX, OPND_R | OPND_INDEX, 0x24},
        {"IXL", OPND_R | OPND_INDEX, OPND_R | OPND_INDEX, 0x25},
        {"iyh", OPND_R | OPND_INDEX, OPND_R | OPND_INDEX, 0x44},
        {"iyl", OPND_R | OPND_INDEX, OPND_R | OPND_INDEX, 0x45},
        {"b'", OPND_R | OPND_ALT, OPND_R | OPND_ALT, 0x80},
        {"l'", OPND_R | OPND_ALT, OPND_R | OPND_ALT, 0x85},
        {"a", OPND_A, OPND_A, 7},
        {"a'", OPND_A | OPND_ALT, OPND_A | OPND_ALT, 0x87},
        {"bc", OPND_BC, OPND_BC | OPND_GROUPS, 0},
        {"de", OPND_DE, OPND_DE | OPND_GROUPS, 1},
        {"hl", OPND_HL, OPND_HL | OPND_GROUPS, 2},
        {"sp", OPND_SP, OPND_SP | OPND_GROUP_SS, 3},
        {"af", OPND_AF, OPND_AF | OPND_GROUP_QQ, 4},
        {"bc'", OPND_BC | OPND_ALT, OPND_BC | OPND_ALT | OPND_GROUP_QQ | OPND_GROUP_RR, 0x80},
        {"de'", OPND_DE | OPND_ALT, OPND_DE | OPND_ALT | OPND_GROUP_QQ | OPND_GROUP_RR, 0x81},
        {"hl'", OPND_HL | OPND_ALT, OPND_HL | OPND_ALT | OPND_GROUP_QQ | OPND_GROUP_RR, 0x82},
        {"af'", OPND_AF | OPND_ALT, OPND_AF | OPND_ALT | OPND_GROUP_QQ, 0x84},
        {"ix", OPND_HL | OPND_INDEX, OPND_HL | OPND_INDEX | OPND_GROUP_SS | OPND_GROUP_QQ, 0x22},
        {"iy", OPND_HL | OPND_INDEX, OPND_HL | OPND_INDEX | OPND_GROUP_SS | OPND_GROUP_QQ, 0x42},
        {"i", OPND_INTERRUPT, OPND_INTERRUPT, 8},
        {"eir", OPND_INTERRUPT, OPND_INTERRUPT, 8},
        {"r", OPND_REFRESH, OPND_REFRESH, 9},
        {"IIR", OPND_REFRESH, OPND_REFRESH, 9},
        {"f", OPND_F, OPND_F, 10},
        {"ip", OPND_IP, OPND_IP, 12},
        {"xpc", OPND_XPC, OPND_XPC, 13},
        {"jk", OPND_JK, OPND_JK, 13},
        {"jk'", OPND_JK | OPND_ALT, OPND_JK | OPND_ALT, 0x8d},
        {"bcde", OPND_BCDE, OPND_BCDE, 14},
        {"bcde'", OPND_BCDE | OPND_ALT, OPND_BCDE | OPND_ALT, 0x8e},
        {"jkhl", OPND_JKHL, OPND_JKHL, 15},
        {"jkhl'", OPND_JKHL | OPND_ALT, OPND_JKHL | OPND_ALT, 0x8f},
        {"pw", OPND_POINTER, OPND_POINTER, 0x10},
        {"pz", OPND_POINTER, OPND_POINTER, 0x13},
        {"py'", OPND_POINTER | OPND_ALT, OPND_POINTER | OPND_ALT, 0x92},
        {"su", OPND_SU, OPND_SU, 0x14},
        {"htr", OPND_HTR, OPND_HTR, 0x15},
        {"LXPC", OPND_LXPC, OPND_LXPC, 0x16},
        {"  hl  ", OPND_HL, OPND_HL | OPND_GROUPS, 2},
    };
    for (const register_case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(parse(c.text, c.wanted), 1);
        EXPECT_EQ(op_.type, c.type);
        EXPECT_EQ(op_.reg, c.reg);
        // -1 means that no second register was written. It cannot be 0, which is the code of b and
        // of bc.
        EXPECT_EQ(op_.reg2, -1);
        EXPECT_EQ(op_.value, nullptr);
    }
}

// A text, the slot word, the processor that reads it, and 1 or 0 for accepted or refused. The type
// and code of an accepted operand are left to the other tests.
struct fit_case {
    const char* text;
    uint32_t wanted;
    uint8_t cpu;
    int accepted;
};

// Which written operands fit which slots: alternates, indirection, the
// index rule, groups and the leniencies that are refused.
TEST_F(CpuOperand, SlotAcceptance) {
    // Cases mostly come in pairs that differ in one flag, one character or the processor, so a
    // failure points to a single rule. For example, ixh is refused by OPND_R alone and accepted
    // once OPND_INDEX is added, and a' fits an OPND_ALT_OK slot on the R2000 but not on the Z80.
    const fit_case cases[] = {
        // a fits an 8-bit slot; a' does not (no form takes it beside r).
        {"a", OPND_R, CPU_Z80, 1},
        {"a'", OPND_R | OPND_INDEX | OPND_ALT_OK, CPU_R2000, 0},
        // bc' against a pair group that requires an alternate; bc is refused.
        {"bc'", OPND_ALT | OPND_GROUP_RR, CPU_Z80, 1},
        {"bc", OPND_ALT | OPND_GROUP_RR, CPU_Z80, 0},
        {"hl'", OPND_ALT | OPND_GROUP_RR, CPU_Z80, 1},
        {"sp", OPND_ALT | OPND_GROUP_RR, CPU_Z80, 0},
        // An alternate register in an OPND_ALT_OK slot only on a Rabbit.
        {"a'", OPND_A | OPND_ALT_OK, CPU_R2000, 1},
        {"a'", OPND_A | OPND_ALT_OK, CPU_R4000, 1},
        {"a'", OPND_A | OPND_ALT_OK, CPU_Z80, 0},
        {"a'", OPND_A | OPND_ALT_OK, CPU_GBZ80, 0},
        {"b'", OPND_R | OPND_INDEX | OPND_ALT_OK, CPU_R3000, 1},
        {"b'", OPND_R | OPND_INDEX, CPU_R3000, 0},
        {"a", OPND_A | OPND_ALT, CPU_Z80, 0},
        {"hl'", OPND_HL | OPND_INDEX | OPND_ALT_OK, CPU_R2000, 1},
        // The alternate (hl) slot needs OPND_ALT_HL_OK as well.
        {"(hl')", OPND_R | OPND_INDEX | OPND_ALT_OK, CPU_R2000, 0},
        {"(hl')", OPND_R | OPND_INDEX | OPND_ALT_OK | OPND_ALT_HL_OK, CPU_R2000, 1},
        // Index registers only where the word allows them, 8-bit slots
        // included (tst, in and out have no indexed form).
        {"ix", OPND_HL | OPND_ALT_OK, CPU_Z80, 0},
        {"ix", OPND_HL | OPND_INDEX | OPND_ALT_OK, CPU_Z80, 1},
        {"ix", OPND_GROUP_SS, CPU_Z80, 0},
        {"ix", OPND_INDEX | OPND_GROUP_SS, CPU_Z80, 1},
        {"ixh", OPND_R, CPU_Z80, 0},
        {"ixh", OPND_R | OPND_INDEX, CPU_Z80, 1},
        {"(ix+1)", OPND_R, CPU_Z80, 0},
        {"(iy)", OPND_R | OPND_INDEX, CPU_Z80, 1},
        // Groups.
        {"sp", OPND_INDEX | OPND_GROUP_SS, CPU_Z80, 1},
        {"af", OPND_INDEX | OPND_GROUP_SS, CPU_Z80, 0},
        {"af", OPND_INDEX | OPND_GROUP_QQ, CPU_Z80, 1},
        {"sp", OPND_INDEX | OPND_GROUP_QQ, CPU_Z80, 0},
        {"de", OPND_GROUP_RR, CPU_Z80, 1},
        {"de'", OPND_GROUP_RR, CPU_Z80, 0},
        // Indirection must agree.
        {"hl", OPND_HL | OPND_PAREN, CPU_Z80, 0},
        {"(hl)", OPND_HL | OPND_PAREN, CPU_Z80, 1},
        {"(hl)", OPND_HL, CPU_Z80, 0},
        {"(sp)", OPND_SP | OPND_PAREN, CPU_Z80, 1},
        {"(bc)", OPND_BC | OPND_PAREN, CPU_Z80, 1},
        {"( bc )", OPND_BC | OPND_PAREN, CPU_Z80, 1},
        {"(ix)", OPND_HL | OPND_PAREN | OPND_INDEX, CPU_Z80, 1},
        {"(c)", OPND_PORT_C, CPU_Z80, 1},
        {"c", OPND_PORT_C, CPU_Z80, 0},
        {"(b)", OPND_PORT_C, CPU_Z80, 0},
        {"(c')", OPND_PORT_C, CPU_Z80, 0},
        // Refused leniencies: (c) is not c, (hl) is not the pair hl, "b c"
        // is not b.
        {"(c)", OPND_R | OPND_INDEX, CPU_Z80, 0},
        {"(b)", OPND_R | OPND_INDEX | OPND_ALT_OK, CPU_Z80, 0},
        {"(d)", OPND_R | OPND_INDEX, CPU_Z80, 0},
        {"(hl)", OPND_INDEX | OPND_GROUP_QQ | OPND_ALT_OK, CPU_Z80, 0},
        {"(bc)", OPND_GROUP_SS, CPU_Z80, 0},
        {"(de')", OPND_GROUP_RR, CPU_Z80, 0},
        {"b c", OPND_R | OPND_INDEX, CPU_Z80, 0},
        {"hl de", OPND_INDEX | OPND_GROUP_SS, CPU_Z80, 0},
        {"(hl de)", OPND_R | OPND_INDEX, CPU_Z80, 0},
        // Conditions.
        {"nz", OPND_CC, CPU_Z80, 1},
        {"gt", OPND_CC, CPU_Z80, 0},
        {"gt", OPND_CC4, CPU_Z80, 1},
        {"nz", OPND_CC4, CPU_Z80, 0},
        // A second register.
        {"(px+hl)", OPND_POINTER | OPND_PAREN | OPND_PLUS_HL, CPU_R4000, 1},
        {"(px + hl)", OPND_POINTER | OPND_PAREN | OPND_PLUS_HL, CPU_R4000, 1},
        {"(px+de)", OPND_POINTER | OPND_PAREN | OPND_PLUS_HL, CPU_R4000, 0},
        {"(px)", OPND_POINTER | OPND_PAREN | OPND_PLUS_HL, CPU_R4000, 0},
        {"px+ix", OPND_POINTER | OPND_PLUS_IX, CPU_R4000, 1},
        {"px+iy", OPND_POINTER | OPND_PLUS_IX, CPU_R4000, 0},
        {"(sp+hl)", OPND_SP | OPND_PAREN | OPND_PLUS_HL, CPU_R4000, 1},
        {"(px+bc)", OPND_POINTER | OPND_PAREN | OPND_PLUS_BC, CPU_R4000, 1},
        {"px+de", OPND_POINTER | OPND_PLUS_DE, CPU_R4000, 1},
        {"px+a", OPND_POINTER | OPND_PLUS_A, CPU_R4000, 1},
        {"px+hl", OPND_POINTER, CPU_R4000, 0},
        {"(sp+hl)", OPND_SP | OPND_PAREN | OPND_DISP, CPU_R4000, 0},
        {"(ix+hl)", OPND_R | OPND_INDEX, CPU_Z80, 0},
        {"(px+hl x)", OPND_POINTER | OPND_PAREN | OPND_PLUS_HL, CPU_R4000, 0},
        {"(ix+a)", OPND_IX | OPND_PAREN | OPND_PLUS_A, CPU_R4000, 1},
        {"(iy+a)", OPND_IX | OPND_PAREN | OPND_PLUS_A, CPU_R4000, 0},
        {"(ix+5)", OPND_IX | OPND_PAREN | OPND_PLUS_A, CPU_R4000, 0},
        {"(ix)", OPND_IX | OPND_PAREN | OPND_PLUS_A, CPU_R4000, 0},
        {"(htr+hl)", OPND_HTR | OPND_PAREN | OPND_PLUS_HL, CPU_R4000, 1},
        // The Game Boy's spellings: (hl+) and (hl-) everywhere, hli, hld
        // and $ff00+c only for the Game Boy (elsewhere they may be labels).
        {"(hl+)", OPND_HL_INC | OPND_PAREN, CPU_GBZ80, 1},
        {"( hl - )", OPND_HL_DEC | OPND_PAREN, CPU_GBZ80, 1},
        {"(hl+)", OPND_HL_DEC | OPND_PAREN, CPU_GBZ80, 0},
        {"(hl+)", OPND_HL_INC | OPND_PAREN, CPU_Z80, 1},
        {"(hl'+)", OPND_HL_INC | OPND_PAREN, CPU_GBZ80, 0},
        {"(ix+)", OPND_HL_INC | OPND_PAREN, CPU_Z80, 0},
        {"(HLI)", OPND_HL_INC | OPND_PAREN, CPU_GBZ80, 1},
        {"(hld)", OPND_HL_DEC | OPND_PAREN, CPU_GBZ80, 1},
        {"(hli)", OPND_HL_INC | OPND_PAREN, CPU_Z80, 0},
        {"(hli)", OPND_MEM, CPU_Z80, 1},
        {"(hli)", OPND_MEM, CPU_GBZ80, 0},
        {"($ff00+c)", OPND_PORT_C, CPU_GBZ80, 1},
        {"(0FF00h + C)", OPND_PORT_C, CPU_GBZ80, 1},
        {"(65280+c)", OPND_PORT_C, CPU_GBZ80, 1},
        {"($ff01+c)", OPND_PORT_C, CPU_GBZ80, 0},
        {"($ff00+b)", OPND_PORT_C, CPU_GBZ80, 0},
        {"($ff00+c)", OPND_PORT_C, CPU_Z80, 0},
        {"($ff00+c)", OPND_MEM, CPU_Z80, 1},
        {"($ff44)", OPND_HIGH_PAGE, CPU_GBZ80, 1},
        {"$ff44", OPND_HIGH_PAGE, CPU_GBZ80, 0},
        {"sp+5", OPND_SP | OPND_DISP, CPU_GBZ80, 1},
        {"sp-128", OPND_SP | OPND_DISP, CPU_GBZ80, 1},
        {"sp", OPND_SP | OPND_DISP, CPU_GBZ80, 0},
        // A register in a value slot is no value.
        {"b", OPND_N, CPU_Z80, 0},
        {"hl", OPND_NN, CPU_Z80, 0},
        {"(hl)", OPND_MEM, CPU_Z80, 0},
        {"(c)", OPND_PORT, CPU_Z80, 0},
        {"a", OPND_ANY, CPU_Z80, 0},
        // Empty and broken texts.
        {"", OPND_R, CPU_Z80, 0},
        {"   ", OPND_HL, CPU_Z80, 0},
        {"()", OPND_R | OPND_INDEX, CPU_Z80, 0},
        {"( )", OPND_MEM, CPU_Z80, 0},
    };
    for (const fit_case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " against " + std::to_string(c.wanted) + " cpu " +
                     std::to_string(c.cpu));
        // Must be set before parsing, because the spelling itself depends on it: (hli) is a memory
        // address with a label on the Z80 but the incrementing hl on the Game Boy.
        cpu_type = c.cpu;
        int got = parse(c.text, c.wanted);
        EXPECT_EQ(got, c.accepted);
        // Tests the actual result rather than the expected one, so a wrongly accepted operand
        // reports one failure instead of three.
        if (!got) {
            // A refused operand leaves nothing behind.
            EXPECT_EQ(op_.value, nullptr);
            EXPECT_EQ(op_.type, -1);
        }
    }
}

TEST_F(CpuOperand, ConditionsAndRegisterC) {
    // lz and lo are other spellings of po and pe and share their numbers 4 and 5. The letter c
    // gives condition 3 here, although as a register its code is 1; the wanted class decides
    // between the two readings.
    const struct {
        const char* text;
        int condition;
    } conditions[] = {
        {"nz", 0}, {"z", 1}, {"nc", 2}, {"c", 3}, {"po", 4}, {"PE", 5}, {"p", 6}, {"m", 7}, {"lz", 4}, {"lo", 5},
    };
    for (const auto& c : conditions) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(parse(c.text, OPND_CC), 1);
        EXPECT_EQ(op_.type, static_cast<int>(OPND_CC));
        EXPECT_EQ(op_.condition, c.condition);
    }
    // These conditions are numbered from 0 again, so gt and nz are both 0. Only the type, OPND_CC4
    // against OPND_CC, keeps them apart.
    const struct {
        const char* text;
        int condition;
    } rabbit4000[] = {{"gt", 0}, {"gtu", 1}, {"lt", 2}, {"v", 3}};
    for (const auto& c : rabbit4000) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(parse(c.text, OPND_CC4), 1);
        EXPECT_EQ(op_.type, static_cast<int>(OPND_CC4));
        EXPECT_EQ(op_.condition, c.condition);
    }
    // Outside a condition slot, c is the register.
    ASSERT_EQ(parse("c", OPND_R | OPND_INDEX), 1);
    EXPECT_EQ(op_.type, static_cast<int>(OPND_R));
    EXPECT_EQ(op_.reg, 1);
    // The parse just before this one stored condition 3 for v in the same op_, so a 0 here shows
    // that the field is cleared for operands that are no condition.
    EXPECT_EQ(op_.condition, 0);
}

// In an 8-bit slot (hl) takes number 6, the gap between l at 5 and a at 7. It then counts as a
// plain OPND_R operand: the type has no OPND_PAREN, and code that needs to recognise memory must
// look at the register number.
TEST_F(CpuOperand, MemorySlotOfHl) {
    ASSERT_EQ(parse("(hl)", OPND_R | OPND_INDEX), 1);
    EXPECT_EQ(op_.reg, 6);
    EXPECT_EQ(op_.type, static_cast<int>(OPND_R));
    EXPECT_EQ(op_.value, nullptr);
    ASSERT_EQ(parse("( HL )", OPND_R), 1);
    EXPECT_EQ(op_.reg, 6);
    // The register a is number 7 in an 8-bit slot.
    ASSERT_EQ(parse("a", OPND_R | OPND_INDEX | OPND_ALT_OK), 1);
    EXPECT_EQ(op_.reg, 7);
    EXPECT_EQ(op_.type & OPND_CLASS, OPND_R);
    // The alternate (hl) slot keeps its alternate flag.
    cpu_type = CPU_R2000;
    ASSERT_EQ(parse("(hl')", OPND_R | OPND_INDEX | OPND_ALT_OK | OPND_ALT_HL_OK), 1);
    // 0x86 is the alternate mark 0x80 plus the memory number 6. alternate_check relies on this
    // number to ask for OPND_ALT_HL_OK as well.
    EXPECT_EQ(op_.reg, 0x86);
    EXPECT_EQ(op_.type, static_cast<int>(OPND_R | OPND_ALT));
}

// Where a slot takes a displacement and none is written, the parser supplies a number node holding
// 0. Later code can then treat (ix) and (ix+0) alike, and the value is never null for such a slot.
TEST_F(CpuOperand, IndexRegisterWithoutDisplacement) {
    // (ix) in an 8-bit slot is (ix+0).
    ASSERT_EQ(parse("(ix)", OPND_R | OPND_INDEX), 1);
    // The 8-bit slot marks indexed memory with 0x100 on top of the index mark 0x20 and the memory
    // number 6, which makes 0x126. With iy the mark is 0x40 and the sum is 0x146.
    EXPECT_EQ(op_.reg, 0x126);
    EXPECT_EQ(op_.type, static_cast<int>(OPND_R | OPND_INDEX | OPND_DISP));
    ASSERT_NE(op_.value, nullptr);
    EXPECT_EQ(op_.value->kind, NODE_NUMBER);
    EXPECT_EQ(op_.value->number, 0);
    ASSERT_EQ(parse("(iy)", OPND_R | OPND_INDEX), 1);
    EXPECT_EQ(op_.reg, 0x146);
    EXPECT_EQ(op_.type, static_cast<int>(OPND_R | OPND_INDEX | OPND_DISP));
    // In an ix-only slot with a displacement, the code becomes 0x26.
    ASSERT_EQ(parse("(ix)", OPND_IX | OPND_PAREN | OPND_DISP), 1);
    // The 0x100 of the 8-bit slot is absent here: the slot itself already says that the operand is
    // indexed memory. Without a displacement slot, plain ix keeps the pair number 2 and stays
    // 0x22.
    EXPECT_EQ(op_.reg, 0x26);
    EXPECT_EQ(op_.type, static_cast<int>(OPND_IX | OPND_PAREN | OPND_DISP));
    // This has to be an ASSERT, since the next line reads through the pointer and a null value
    // would end the whole run instead of this test.
    ASSERT_NE(op_.value, nullptr);
    EXPECT_EQ(op_.value->number, 0);
    EXPECT_EQ(parse("(iy)", OPND_IX | OPND_PAREN | OPND_DISP), 0);
    ASSERT_EQ(parse("(iy)", OPND_IY | OPND_PAREN | OPND_DISP), 1);
    EXPECT_EQ(op_.reg, 0x46);
    // Plain ix-only slots take no displacement and keep their own word.
    ASSERT_EQ(parse("ix", OPND_IX), 1);
    EXPECT_EQ(op_.type, static_cast<int>(OPND_IX));
    EXPECT_EQ(op_.reg, 0x22);
    EXPECT_EQ(parse("iy", OPND_IX), 0);
    EXPECT_EQ(parse("(ix)", OPND_IX), 0);
    EXPECT_EQ(parse("hl", OPND_IX), 0);
    // A pointer register slot with a displacement gets 0 when none is written.
    cpu_type = CPU_R4000;
    ASSERT_EQ(parse("py", OPND_POINTER | OPND_DISP), 1);
    EXPECT_EQ(op_.type, static_cast<int>(OPND_POINTER | OPND_DISP));
    ASSERT_NE(op_.value, nullptr);
    EXPECT_EQ(op_.value->number, 0);
    ASSERT_EQ(parse("(sp)", OPND_SP | OPND_PAREN | OPND_DISP), 1);
    // The type keeps OPND_GROUP_SS although the slot did not ask for a group, so a comparison of
    // the type with the wanted word would fail here.
    EXPECT_EQ(op_.type, static_cast<int>(OPND_SP | OPND_PAREN | OPND_DISP | OPND_GROUP_SS));
}

// Like register_case, with the number that the finished expression must hold. The number is
// signed, so a displacement such as -3 is compared as it was written.
struct value_case {
    const char* text;
    uint32_t wanted;
    int type;
    int reg;
    target_addr value;
};

// Operands with an expression: immediates, addresses, ports, displacements.
TEST_F(CpuOperand, ValuesAndDisplacements) {
    // The type follows the slot, not always word for word: OPND_PORT yields OPND_N without
    // OPND_PAREN, while OPND_MEM yields OPND_NN with it. A minus sign becomes part of the value,
    // so (ix-3) holds -3. The range is not judged at this stage: (sp+200) is accepted with 200,
    // more than a signed byte holds. In the last row 'x' counts 120, and 1 + 120 gives 121.
    const value_case cases[] = {
        {"(ix+5)", OPND_R | OPND_INDEX, OPND_R | OPND_INDEX | OPND_DISP, 0x126, 5},
        {"(ix-3)", OPND_R | OPND_INDEX, OPND_R | OPND_INDEX | OPND_DISP, 0x126, -3},
        {"( iy + 7 )", OPND_R | OPND_INDEX | OPND_ALT_OK | OPND_ALT_HL_OK, OPND_R | OPND_INDEX | OPND_DISP, 0x146, 7},
        {"(ix+5)", OPND_IX | OPND_PAREN | OPND_DISP, OPND_IX | OPND_PAREN | OPND_DISP, 0x26, 5},
        {"(iy-128)", OPND_IY | OPND_PAREN | OPND_DISP, OPND_IY | OPND_PAREN | OPND_DISP, 0x46, -128},
        {"(hl+1)", OPND_HL | OPND_PAREN | OPND_DISP, OPND_HL | OPND_GROUPS | OPND_PAREN | OPND_DISP, 2, 1},
        {"(sp+200)", OPND_SP | OPND_PAREN | OPND_DISP, OPND_SP | OPND_PAREN | OPND_DISP | OPND_GROUP_SS, 3, 200},
        {"(sp-2)", OPND_SP | OPND_PAREN | OPND_DISP, OPND_SP | OPND_PAREN | OPND_DISP | OPND_GROUP_SS, 3, -2},
        {"(px+5)", OPND_POINTER | OPND_PAREN | OPND_DISP, OPND_POINTER | OPND_PAREN | OPND_DISP, 0x11, 5},
        {"py+4", OPND_POINTER | OPND_DISP, OPND_POINTER | OPND_DISP, 0x12, 4},
        {"py-4", OPND_POINTER | OPND_DISP, OPND_POINTER | OPND_DISP, 0x12, -4},
        {"5", OPND_N, OPND_N, 0, 5},
        {"0x1234", OPND_NN, OPND_NN, 0, 0x1234},
        {"3", OPND_K, OPND_K, 0, 3},
        {"0x12345", OPND_N24, OPND_N24, 0, 0x12345},
        {"0x1234567", OPND_N32, OPND_N32, 0, 0x1234567},
        {"(5)", OPND_PORT, OPND_N, 0, 5},
        {"(0x1234)", OPND_MEM, OPND_NN | OPND_PAREN, 0, 0x1234},
        {"( 0x1234 )", OPND_MEM, OPND_NN | OPND_PAREN, 0, 0x1234},
        {"(0x12345)", OPND_MEM24, OPND_N24, 0, 0x12345},
        {"7", OPND_ANY, OPND_ANY, 0, 7},
        {"(7)", OPND_ANY, OPND_ANY, 0, 7},
        {"(1+2", OPND_ANY, OPND_ANY, 0, 3},        // a missing ")" only warns
        {"(1+2", OPND_NN, OPND_NN, 0, 3},
        {"'x", OPND_N, OPND_N, 0, 120},          // a missing closing quote only warns
        {"'", OPND_NN, OPND_NN, 0, 0},
        {"1+'x", OPND_ANY, OPND_ANY, 0, 121},
    };
    for (const value_case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(parse(c.text, c.wanted), 1);
        EXPECT_EQ(op_.type, c.type);
        EXPECT_EQ(op_.reg, c.reg);
        ASSERT_NE(op_.value, nullptr);
        // The expression must already be folded: even 1+'x has to arrive as one number node, not
        // as a sum.
        EXPECT_EQ(op_.value->kind, NODE_NUMBER);
        EXPECT_EQ(op_.value->number, c.value);
    }
}

// Texts that look like values but are refused.
TEST_F(CpuOperand, RefusedValues) {
    // Uses fit_case again, but the accepted column is 0 throughout and the loop expects a refusal
    // without reading it. The main danger covered is a partial match: b+1 must not be taken as b
    // or as 1, and (5) 6 must not be taken as (5) with the rest dropped.
    const fit_case cases[] = {
        {"(5)", OPND_N, CPU_Z80, 0},        // a parenthesised value is no immediate
        {"(5)", OPND_K, CPU_Z80, 0},
        {"5", OPND_MEM, CPU_Z80, 0},         // an address must be parenthesised
        {"5", OPND_PORT, CPU_Z80, 0},
        {"(hl+1)", OPND_R | OPND_INDEX, CPU_Z80, 0},  // (hl) takes no displacement
        {"(hl+1)", OPND_HL | OPND_PAREN, CPU_Z80, 0},
        {"(ix+1)", OPND_HL | OPND_PAREN | OPND_INDEX, CPU_Z80, 0},  // jp (ix) takes none either
        {"(ix+1)", OPND_IX, CPU_Z80, 0},
        {"ix+1", OPND_IX, CPU_Z80, 0},
        {"b+1", OPND_N, CPU_Z80, 0},        // not the number 1
        {"b+1", OPND_R | OPND_INDEX, CPU_Z80, 0},
        {"hl+1", OPND_INDEX | OPND_GROUP_SS, CPU_Z80, 0},   // push hl+1 is not push hl
        {"hl+1", OPND_NN, CPU_Z80, 0},
        {"b+1", OPND_ANY, CPU_Z80, 0},
        {"(c+1)", OPND_PORT_C, CPU_Z80, 0},
        {"px+5", OPND_POINTER, CPU_R4000, 0},
        {"5 6", OPND_N, CPU_Z80, 0},        // text after the value
        {"(5) 6", OPND_MEM, CPU_Z80, 0},
        {"(5)6", OPND_NN, CPU_Z80, 0},
        {"(ix+5", OPND_R | OPND_INDEX, CPU_Z80, 0},   // unbalanced
        {"(ix+5", OPND_NN, CPU_Z80, 0},
        {"ix+5)", OPND_NN, CPU_Z80, 0},
        {"(5))", OPND_MEM, CPU_Z80, 0},
        {"((5)", OPND_MEM, CPU_Z80, 0},
        {"(", OPND_R | OPND_INDEX, CPU_Z80, 0},
        {")", OPND_NN, CPU_Z80, 0},
        {"(hl", OPND_HL | OPND_PAREN, CPU_Z80, 0},
        {"hl)", OPND_HL, CPU_Z80, 0},
        {"(hl))", OPND_R | OPND_INDEX, CPU_Z80, 0},
        {"(')')", OPND_R | OPND_INDEX, CPU_Z80, 0},
        {"(ix+')", OPND_R | OPND_INDEX, CPU_Z80, 0},  // the open quote hides the ")"
    };
    for (const fit_case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " against " + std::to_string(c.wanted));
        cpu_type = c.cpu;
        EXPECT_EQ(parse(c.text, c.wanted), 0);
        // A refusal can come after part of the text was already turned into an expression, as with
        // 5 6, so the value must be gone as well as the type.
        EXPECT_EQ(op_.value, nullptr);
        EXPECT_EQ(op_.type, -1);
    }
}

// Without escapes a backslash in a character constant is an ordinary
// character, so '\' is the complete constant 92 and must not swallow its
// closing quote; with escapes \' is the quote itself.
TEST_F(CpuOperand, BackslashInCharacterConstantsFollowsTheEscapeSetting) {
    struct escape_case {
        bool escapes;
        const char* text;
        uint32_t wanted;
        int type;
        int value;
    };
    // The C++ literals hide the real lengths. The first text has three characters, quote,
    // backslash, quote, and is worth 92. The fourth has four, quote, backslash, quote, quote, and
    // is worth 39 with escapes on. The parenthesised forms check that the search for the closing
    // bracket applies the same quoting rule as the value itself.
    const escape_case cases[] = {
        {false, "'\\'", OPND_N, OPND_N, 92},
        {false, "(ix+'\\')", OPND_R | OPND_INDEX, OPND_R | OPND_INDEX | OPND_DISP, 92},
        {false, "('\\')", OPND_MEM, OPND_NN | OPND_PAREN, 92},
        {true, "'\\''", OPND_N, OPND_N, 39},
        {true, "(ix+'\\'')", OPND_R | OPND_INDEX, OPND_R | OPND_INDEX | OPND_DISP, 39},
    };
    // The fixture does not cover this option, so the test keeps the old setting itself and puts it
    // back after the loop.
    const bool saved = options.escapes_enabled;
    for (const escape_case& c : cases) {
        SCOPED_TRACE(c.text);
        options.escapes_enabled = c.escapes;
        ASSERT_EQ(parse(c.text, c.wanted), 1);
        EXPECT_EQ(op_.type, c.type);
        ASSERT_NE(op_.value, nullptr);
        EXPECT_EQ(op_.value->kind, NODE_NUMBER);
        EXPECT_EQ(op_.value->number, c.value);
    }
    options.escapes_enabled = saved;
}

TEST_F(CpuOperand, OddTextsDoNotCrash) {
    // Two hundred nested brackets exercise the recursion of the expression parser, and the name of
    // 20000 characters exercises whatever holds a symbol name.
    std::string deep(200, '(');
    deep += "1";
    deep += std::string(200, ')');
    std::string long_name(20000, 'x');
    // The string with a null character is built with an explicit length of 3; from a plain literal
    // only the letter a would arrive. Several texts break off right after an operator or an
    // opening quote, where a reader could run past the end.
    const std::string texts[] = {
        deep,
        long_name,
        "(" + long_name + ")",
        "(ix+" + long_name + ")",
        "123456789012345678901234567890123456789012345678901234567890",
        "(ix+99999999999999999999999)",
        std::string("a\0b", 3),
        "'''",
        "\"",
        "(\")\")",
        "px+",
        "(px+)",
        "+",
        "-",
    };
    for (const std::string& text : texts) {
        // Each text meets slots of different kinds because the wanted word selects the path
        // through the parser, so one slot alone would leave most paths untried.
        for (uint32_t wanted : {OPND_R | OPND_INDEX, OPND_NN, OPND_NN | OPND_PAREN, OPND_MEM,
                                OPND_IX | OPND_PAREN | OPND_DISP, OPND_POINTER | OPND_PAREN | OPND_PLUS_HL,
                                OPND_POINTER | OPND_DISP, OPND_ANY, OPND_INDEX | OPND_GROUP_QQ | OPND_ALT_OK}) {
            op_.value.reset();
            int got = cpu_parse_operand(text.data(), static_cast<int>(text.size()), &op_, wanted);
            // Whether a text fits is deliberately left open; the promise checked is a return of 0
            // or 1, with no expression kept after a 0.
            EXPECT_TRUE(got == 0 || got == 1);
            if (got == 0) {
                EXPECT_EQ(op_.value, nullptr);
            }
        }
    }
    // A null text or a negative length is an empty operand.
    EXPECT_EQ(cpu_parse_operand(nullptr, 3, &op_, OPND_R), 0);
    EXPECT_EQ(cpu_parse_operand("b", -1, &op_, OPND_R), 0);
    // Only the given length counts.
    EXPECT_EQ(cpu_parse_operand("bc", 1, &op_, OPND_R), 1);
    // With length 1 the text bc is read as b, whose code is 0. Reading on to the c would have
    // given the pair bc, which does not fit OPND_R.
    EXPECT_EQ(op_.reg, 0);
}

// An operand is read where it stands in its line only when what follows it
// there cannot change the reading; the given length counts in either case,
// and so do a comma, a comment or blanks after it.
TEST_F(CpuOperand, TextAfterTheOperandIsNotRead) {
    struct value_case {
        const char* line;
        int length;
        uint32_t wanted;
        target_addr value;  // of the operand's expression, 0 when it is refused
    };
    const value_case values[] = {
        {"1+2", 1, OPND_N, 1},
        {"5  x", 3, OPND_N, 5},
        {"5 , x", 2, OPND_N, 5},
        {"5 ;x", 1, OPND_N, 5},
        {"2*3+1", 3, OPND_N, 6},
        {"7|1", 1, OPND_N, 7},
        {"'x',1", 2, OPND_N, 'x'},
        {"'x'+1", 3, OPND_N, 'x'},
        {"'x,1", 2, OPND_N, 'x'},  // the constant ends with the operand
        {"(3)+1", 3, OPND_MEM, 3},
        {"(3)+1", 3, OPND_N, 0},  // an address, no value
        {"(ix+5)+1", 6, OPND_R | OPND_INDEX, 5},
        {"(ix+5+1)", 5, OPND_N, 0},  // "(ix+5": no operand
        {"ix+2*3", 4, OPND_IX | OPND_DISP, 2},
    };
    for (const value_case& c : values) {
        op_.value.reset();
        const int got = cpu_parse_operand(c.line, c.length, &op_, c.wanted);
        if (c.value == 0) {
            EXPECT_EQ(got, 0) << c.line;
            continue;
        }
        ASSERT_EQ(got, 1) << c.line;
        ASSERT_NE(op_.value, nullptr) << c.line;
        EXPECT_EQ(op_.value->kind, NODE_NUMBER) << c.line;
        EXPECT_EQ(op_.value->number, c.value) << c.line;
    }
    // A register name ends where the operand does.
    EXPECT_EQ(cpu_parse_operand("hl,de", 2, &op_, OPND_HL), 1);
    EXPECT_EQ(cpu_parse_operand("(hl),a", 4, &op_, OPND_R), 1);
    EXPECT_EQ(cpu_parse_operand("px+hl,1", 5, &op_, OPND_POINTER | OPND_PLUS_HL), 1);
    EXPECT_EQ(cpu_parse_operand("px+ ,1", 3, &op_, OPND_POINTER | OPND_PLUS_HL), 0);
}

// "#" is a hexadecimal prefix, except in the other dialect, where it only
// marks an immediate.
TEST_F(CpuOperand, PindleImmediates) {
    // The same text is worth 16 with the prefix read as hexadecimal and 10 once the mark is
    // skipped. In the second mode the digits follow the usual rules, so #0x1234 is still
    // hexadecimal.
    ASSERT_EQ(parse("#10", OPND_N), 1);
    EXPECT_EQ(op_.value->number, 16);
    pindle_mode = true;
    ASSERT_EQ(parse("#10", OPND_N), 1);
    ASSERT_NE(op_.value, nullptr);
    EXPECT_EQ(op_.value->number, 10);
    ASSERT_EQ(parse("#0x1234", OPND_NN), 1);
    EXPECT_EQ(op_.value->number, 0x1234);
}

// A wanted word of a class that no table entry uses is an internal
// inconsistency worth a message, not a silent refusal.
TEST_F(CpuOperand, UnknownWantedClassIsReported) {
    // b is a valid register, so the refusal can only come from the wanted word. The last word is 3
    // with a higher bit added, which must not hide the unknown class.
    for (uint32_t wanted : {3u, 26u, 34u, 44u, 0x2003u}) {
        // error_count is a running total, so it is read again before each word. The check for
        // before + 1 demands exactly one message for each call.
        int before = error_count;
        EXPECT_EQ(parse("b", wanted), 0);
        EXPECT_EQ(error_count, before + 1) << wanted;
    }
}

namespace {

// Whether two readings hold the same tree: kinds, values and symbols.
bool same_tree(const expr* a, const expr* b) {
    if (a == nullptr || b == nullptr) return a == b;
    if (a->kind != b->kind) return false;
    switch (a->kind) {
    case NODE_NUMBER: return a->number == b->number;
    case NODE_SYMBOL: return a->sym == b->sym;
    case NODE_HUGE: return a->huge.hi == b->huge.hi && a->huge.lo == b->huge.lo;
    case NODE_FLOAT: return a->fp == b->fp;
    default: return same_tree(a->left.get(), b->left.get()) && same_tree(a->right.get(), b->right.get());
    }
}

// Whether the parenthesis at the text's first character closes at its last,
// counted here character by character.
bool encloses_all(std::string_view text) {
    if (text.empty() || text.front() != '(') return false;
    int depth = 0;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '(') ++depth;
        if (text[i] == ')' && --depth == 0) return i + 1 == text.size();
    }
    return false;
}

}  // namespace

// The one-scan split hands the operand reader what it saw of each operand
// (core/operand_facts.h), and the reader then takes the text without its own
// walk. Each fact must be what a walk of the text finds, and an operand
// prepared with the facts must read as one prepared from its text alone:
// the same text in place, the same condition, the same reading with the same
// messages, under every processor and dialect. The fields are those the
// split takes (no quote, balanced parentheses, at most three operands).
TEST_F(CpuOperand, SplitFactsReadAsTheTextAlone) {
    const char* const fields[] = {
        "a", "hl , de", "( hl ),a", "(ix+5),b", "(ix + 5) , b", "(iy-OFS)", "(ix)", "((ix))", "(( ix ))",
        "(ix+(2*3)),(1+1)*2", "((1+2))", "(1)+(2)", "(1+2)*3", "((a))", "(a)+(b),(c)", "2*(3+4)",
        "(hl),(ix+1)", "((2))*3", "(((2))*3)", "ix+(2*3)", "(2*3)+ix", "nz,label", "c,(c)", "z", "po",
        "a\t,\tb\t; c, d", "b ;(", "x;(", "(1,(2,3)),4", "px+hl", "(px+hl)", "(px + hl)", "px+ ", "sp+4",
        "(sp + 4)", "ix+2*3", "hl ;", "a,b,c", "a\v,\vb", "(hl)\r", "(hli)", "(hld)", "(hl+)", "(hl-)",
        "( hl- )", "($ff00+c)", "($ff00 + c)", "(0ff00h+c)", "(lbl+c)", "#10", "#lbl", "()", "( )", "(ix+)",
        "$+3", "-1", "+2", "a b", "b c", "long_symbol_name", "(long_symbol_name+1)", "jkhl", "(bcde)",
        "gt,lxpc,$+5", "nz , lxpc , 1234h ; three", "lbl ;a comment with a comma, and (",
    };
    int operands = 0;
    for (uint8_t cpu : {CPU_Z80, CPU_8080, CPU_Z180, CPU_R2000, CPU_R4000, CPU_GBZ80}) {
        cpu_type = cpu;
        for (bool pindle : {false, true}) {
            pindle_mode = pindle;
            for (const char* field : fields) {
                const char* texts[3] = {};
                int lengths[3] = {};
                operand_facts facts[3];
                const int count = split_plain_operands(field, texts, lengths, 3, facts);
                ASSERT_GT(count, 0) << field;
                for (int i = 0; i < count; i++) {
                    SCOPED_TRACE(testing::Message() << "field \"" << field << "\" operand " << i << " cpu "
                                                    << int{cpu} << " pindle " << pindle);
                    operands++;
                    const std::string_view text(texts[i], static_cast<size_t>(lengths[i]));
                    const char* after = texts[i] + lengths[i];
                    while (*after == ' ' || *after == '\t' || *after == '\v' || *after == '\r') ++after;
                    EXPECT_EQ(facts[i].after, after);
                    EXPECT_EQ(facts[i].enclosed, encloses_all(text));

                    statement_operand walked;
                    statement_operand told;
                    cpu_prepare_operand(&walked, texts[i], lengths[i]);
                    cpu_prepare_operand(&told, texts[i], lengths[i], &facts[i]);
                    EXPECT_EQ(told.text.text.data(), walked.text.text.data());
                    EXPECT_EQ(told.text.text.size(), walked.text.text.size());
                    EXPECT_EQ(told.text.parsed_end, walked.text.parsed_end);
                    EXPECT_TRUE(walked.text.in_place);
                    EXPECT_TRUE(told.text.in_place);
                    // The walk knows an enclosing pair only when the text
                    // has no other parenthesis; the facts always know it.
                    if (walked.text.parens == operand_text::OTHER_PARENS) {
                        EXPECT_NE(told.text.parens, operand_text::OTHER_PARENS);
                    } else {
                        EXPECT_EQ(told.text.parens, walked.text.parens);
                    }
                    EXPECT_EQ(told.condition_type, walked.condition_type);
                    EXPECT_EQ(told.condition, walked.condition);
                    EXPECT_EQ(told.classes, walked.classes);

                    const unsigned long before = messages_raised();
                    cpu_read_operand(&walked);
                    const unsigned long walked_messages = messages_raised() - before;
                    cpu_read_operand(&told);
                    EXPECT_EQ(messages_raised() - before - walked_messages, walked_messages);
                    EXPECT_EQ(told.readable, walked.readable);
                    EXPECT_EQ(told.written, walked.written);
                    EXPECT_EQ(told.classes, walked.classes);
                    EXPECT_EQ(told.reading.reg, walked.reading.reg);
                    EXPECT_EQ(told.reading.reg2, walked.reading.reg2);
                    EXPECT_EQ(told.reading.condition, walked.reading.condition);
                    EXPECT_TRUE(same_tree(told.reading.value.get(), walked.reading.value.get()));
                }
            }
        }
    }
    EXPECT_GT(operands, 1000);
}

// The form search passes over a form when no reading of an operand has a
// class that the slot takes; that must never pass over a form that fits.
// Every slot of every table row, on every processor, against written
// operands of every kind: a fit has a class the slot is said to take.
TEST_F(CpuOperand, FittingClassesCoverEveryFit) {
    // Built once and reused for all processors. Each register name appears bare, in brackets, with
    // a displacement in both forms, and with hl or a added, since these spellings have different
    // sets of possible classes.
    std::vector<std::string> texts;
    for (std::string_view name : register_names()) {
        texts.emplace_back(name);
        texts.push_back("(" + std::string(name) + ")");
        texts.push_back(std::string(name) + "+3");
        texts.push_back("(" + std::string(name) + "+3)");
        texts.push_back("(" + std::string(name) + "+hl)");
        texts.push_back(std::string(name) + "+a");
    }
    for (const char* text : {"nz", "z", "nc", "po", "pe", "p", "m", "lz", "lo", "gt", "gtu", "lt", "v", "5",
                             "(1234h)", "label", "(label+1)", "(hl+)", "(hl-)", "(hli)", "(hld)", "($ff00+c)",
                             "(ix-2)", "sp+4", "(sp+4)", "'x'"}) {
        texts.emplace_back(text);
    }
    // Counts the accepted combinations. The checks below run only for a fit, so without this count
    // the test would pass even if nothing fitted at all.
    int fits = 0;
    for (uint8_t cpu : {CPU_Z80, CPU_8080, CPU_Z180, CPU_R2000, CPU_R4000, CPU_GBZ80}) {
        cpu_type = cpu;
        for (const std::string& text : texts) {
            statement_operand written;
            // Preparation comes after cpu_type is set, because the readings of a text depend on
            // the processor. It is done once for each text, and the result then serves all the
            // slots of the table, in the same way as a form search.
            cpu_prepare_operand(&written, text.data(), static_cast<int>(text.size()));
            // Rows are not filtered by their processor mask. That tries more combinations than
            // real statements would, which is harmless because the rule concerns a slot and an
            // operand, not a row.
            for (const mnemonic_entry& entry : mnemonic_table) {
                for (uint32_t wanted : {entry.operand1, entry.operand2, entry.operand3}) {
                    // A wanted word of 0 marks an operand position that the form does not use.
                    if (wanted == 0) continue;
                    operand_fit fit;
                    // Refusals are skipped, so the test works in one direction only: the class
                    // filter may let a hopeless form through, which costs time, but it may not
                    // reject a form that fits, which would lose a valid instruction.
                    if (!cpu_fit_operand(&written, wanted, &fit)) continue;
                    fits++;
                    // Text such as c can be read both as a register and as a condition.
                    // by_condition tells which reading fitted, and the class has to be taken from
                    // that one.
                    const uint32_t written_class = fit.by_condition ? written.condition_type : written.written & OPND_CLASS;
                    // The set of classes is a bit mask indexed by class number. The shift binds
                    // tighter than the "&", so class 5 moves bit 5 to the bottom and tests it.
                    EXPECT_TRUE(cpu_fitting_classes(wanted) >> written_class & 1)
                        << text << " in " << entry.name << " slot " << wanted;
                    // The other half of the filter: the operand's own set of possible classes must
                    // hold the fitting class too, as a form search needs both sets to overlap.
                    EXPECT_TRUE(written.classes >> written_class & 1) << text;
                }
            }
        }
    }
    EXPECT_GT(fits, 10000);
}

// A new operand starts with type -1, the same mark a refusal leaves, so an unfilled operand is not
// mistaken for a register. The second call must hand out a different object, or two operands of
// one statement would overwrite each other.
TEST_F(CpuOperand, NewOperandAndInstructionExt) {
    operand* op = cpu_new_operand();
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->type, -1);
    EXPECT_EQ(op->reg, 0);
    EXPECT_NE(cpu_new_operand(), op);

    // The mixed pattern of true, false, true makes swapped or merely defaulted members visible
    // after the copy from pending_prefixes.
    pending_prefixes = instruction_ext{true, false, true};
    instruction_ext ext;
    cpu_init_instruction_ext(&ext);
    EXPECT_TRUE(ext.altd);
    EXPECT_FALSE(ext.ioi);
    EXPECT_TRUE(ext.ioe);
}

// A source line, the offset at which the instruction itself begins, and the prefix flags that must
// be set once the words before it are read.
struct special_case {
    const char* text;
    int start;  // offset of the statement proper
    bool altd, ioi, ioe;
};

TEST_F(CpuOperand, PrefixWords) {
    // In the first row altd and ioi with their blanks take 5 + 4 characters, so the statement
    // starts at 9. After a third word the following blank is not skipped, which gives 12 rather
    // than 13. A prefix must be a whole word at the very start: altdx, ioi_ and altd2 are ordinary
    // names, and leading blanks or a dot leave the line untouched.
    const special_case cases[] = {
        {"altd ioi ld a,(hl)", 9, true, true, false},
        {"ld a,(hl)", 0, false, false, false},
        {"ALTD\tld a,b", 5, true, false, false},
        {"ioe ioi altd inc (hl)", 12, true, true, true},  // after the third word
        {"ioi ioe ioi altd nop", 11, false, true, true},  // three words at most
        {"altd", 4, true, false, false},
        {"altd ;x", 4, true, false, false},
        {"altdx ld a,b", 0, false, false, false},
        {"ioi_ ld a,b", 0, false, false, false},
        {"altd2 ld a,b", 0, false, false, false},
        {".altd ld a,b", 0, false, false, false},
        {"  altd ld a,b", 0, false, false, false},
        {"", 0, false, false, false},
        {"1altd", 0, false, false, false},
    };
    for (const special_case& c : cases) {
        SCOPED_TRACE(c.text);
        // All flags start as true so that the rows without a prefix prove that the call clears
        // them, instead of passing on values that were false anyway.
        pending_prefixes = instruction_ext{true, true, true};
        // A copy is needed because cpu_parse_special takes a writable buffer and may change it in
        // place.
        std::string line = c.text;
        const char* start = cpu_parse_special(line.data());
        EXPECT_EQ(start - line.data(), c.start);
        EXPECT_EQ(pending_prefixes.altd, c.altd);
        EXPECT_EQ(pending_prefixes.ioi, c.ioi);
        EXPECT_EQ(pending_prefixes.ioe, c.ioe);
    }
}

TEST_F(CpuOperand, AsmpcOnlyInPindleMode) {
    std::string line = "jp ASMPC";
    EXPECT_EQ(cpu_parse_special(line.data()), line.data());
    EXPECT_EQ(line, "jp ASMPC");

    pindle_mode = true;
    // ASMPC is five characters, and it is overwritten by "$" and four blanks, so the line keeps
    // its length and the rest of the text does not move. Only the first occurrence is replaced,
    // and the lowercase spelling further down is left alone.
    line = "jp ASMPC+ASMPC";
    EXPECT_EQ(cpu_parse_special(line.data()), line.data());
    EXPECT_EQ(line, "jp $    +ASMPC");
    // Prefix lines are not rewritten.
    line = "altd ld hl,ASMPC";
    cpu_parse_special(line.data());
    EXPECT_EQ(line, "altd ld hl,ASMPC");
    line = "jp asmpc";
    cpu_parse_special(line.data());
    EXPECT_EQ(line, "jp asmpc");
}

// Calls the check directly with a wanted word, a written type and a register code. OPND_ALT in the
// slot demands an alternate on any processor. OPND_ALT_OK merely permits one, only on a Rabbit,
// and code 0x86, the alternate (hl), needs OPND_ALT_HL_OK besides.
TEST(CpuAlternate, AlternateCheck) {
    // This test does not use the fixture, so it saves cpu_type and restores it at the end on its
    // own.
    uint8_t saved = cpu_type;
    const struct {
        uint8_t cpu;
        uint32_t wanted, written;
        int reg;
        bool accepted;
    } cases[] = {
        {CPU_R2000, OPND_R | OPND_INDEX | OPND_ALT_OK, OPND_R | OPND_ALT, 0x80, true},
        {CPU_R2000, OPND_R | OPND_INDEX | OPND_ALT_OK, OPND_R | OPND_ALT, 0x86, false},
        {CPU_R2000, OPND_R | OPND_INDEX | OPND_ALT_OK | OPND_ALT_HL_OK, OPND_R | OPND_ALT, 0x86, true},
        {CPU_Z80, OPND_R | OPND_INDEX | OPND_ALT_OK | OPND_ALT_HL_OK, OPND_R | OPND_ALT, 0x80, false},
        {CPU_Z180, OPND_R | OPND_INDEX | OPND_ALT_OK, OPND_R | OPND_ALT, 0x80, false},
        {CPU_Z80, OPND_R | OPND_ALT, OPND_R | OPND_ALT, 0x80, true},
        {CPU_Z80, OPND_R | OPND_ALT, OPND_R, 0x0, false},
        {CPU_R4000, OPND_R | OPND_INDEX | OPND_ALT_OK, OPND_R, 0x0, true},
        {CPU_R4000, OPND_R | OPND_INDEX | OPND_ALT, OPND_R, 0x0, false},
    };
    for (const auto& c : cases) {
        cpu_type = c.cpu;
        EXPECT_EQ(alternate_check(c.wanted, c.written, c.reg), c.accepted)
            << std::hex << "cpu " << int(c.cpu) << " W " << c.wanted << " T " << c.written;
    }
    cpu_type = saved;
}

}  // namespace

namespace {

expr_ptr leaf_number(target_addr v) { return make_number_expr(v); }

// Takes over both subtrees; the arguments are moved into the new node, so a caller can no longer
// use an expr_ptr it has passed in.
expr_ptr binary(int kind, expr_ptr left, expr_ptr right) {
    return make_expr(kind, std::move(left), std::move(right));
}

TEST(CpuExpression, UnaryByteSelection) {
    // With constant set, the low byte is bits 0 to 7 and the high byte bits 8 to 15, so 0x123456
    // gives 0x34 as its high byte and -1 gives 0xff for both. With constant 0 the call still
    // succeeds but hands the value back whole.
    const struct {
        int kind;
        target_addr value;
        int constant;
        target_addr result;
    } cases[] = {
        {OP_LOW_BYTE, 0x1234, 1, 0x34},   {OP_HIGH_BYTE, 0x1234, 1, 0x12},
        {OP_LOW_BYTE, -1, 1, 0xff},       {OP_HIGH_BYTE, -1, 1, 0xff},
        {OP_HIGH_BYTE, 0x123456, 1, 0x34}, {OP_LOW_BYTE, 0x1234, 0, 0x1234},
        {OP_HIGH_BYTE, 0x1234, 0, 0x1234},
    };
    for (const auto& c : cases) {
        // The start value differs from all expected results, so a call that returned 1 without
        // storing anything would be noticed.
        target_addr result = 0x5555;
        EXPECT_EQ(cpu_unary_eval(c.kind, c.value, &result, c.constant), 1);
        EXPECT_EQ(result, c.result) << c.kind << " " << c.value;
    }
    // Operators that are not byte selections return 0 and must leave the result alone, which the 7
    // shows.
    for (int kind : {int(OP_NEG), int(OP_CPL), int(OP_ADD), int(NODE_NUMBER), 28}) {
        target_addr result = 7;
        EXPECT_EQ(cpu_unary_eval(kind, 0x1234, &result, 1), 0);
        EXPECT_EQ(result, 7);
    }
}

// Division by 256, modulo 256 and and-with-255 are the byte forms; nothing
// else is rewritten and no base is searched for it.
TEST(CpuExpression, FindBaseLeavesOtherNodesAlone) {
    // The list holds near misses: neighbouring constants, and operators that come close in
    // meaning. A shift right by 8 resembles a division by 256, yet it must stay a shift.
    const struct {
        int kind;
        target_addr right;
    } untouched[] = {{OP_DIV, 255}, {OP_DIV, 512}, {OP_MOD, 255}, {OP_BIT_AND, 256},
                     {OP_BIT_AND, 0xff00}, {OP_MUL, 256}, {OP_SHR, 8}, {OP_BIT_OR, 255}};
    for (const auto& c : untouched) {
        expr_ptr node = binary(c.kind, leaf_number(0x1234), leaf_number(c.right));
        // byte_select is a global that the call may set, so it is cleared for each node; otherwise
        // a value from earlier work could fail the check below.
        byte_select = 0;
        symbol* base = nullptr;
        EXPECT_EQ(cpu_find_base(&base, node.get(), nullptr, 0), 0);
        EXPECT_EQ(node->kind, c.kind);
        ASSERT_NE(node->right, nullptr);
        EXPECT_EQ(byte_select, 0);
    }
    // A right operand that is not a plain number is not rewritten either.
    expr_ptr node = binary(OP_DIV, leaf_number(0x1234), binary(OP_ADD, leaf_number(128), leaf_number(128)));
    symbol* base = nullptr;
    EXPECT_EQ(cpu_find_base(&base, node.get(), nullptr, 0), 0);
    EXPECT_EQ(node->kind, OP_DIV);
    // A null expression is accepted as input and simply has no base.
    EXPECT_EQ(cpu_find_base(&base, nullptr, nullptr, 0), 0);
}

}  // namespace
