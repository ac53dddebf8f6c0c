#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/atom.h"
#include "core/error.h"
#include "core/quom.h"
#include "cpu/z80cpu.h"
#include "symbols/symbol.h"
#include "syntax/syntax.h"

using namespace quom;

namespace {

// Restores the processor settings that a test changes.
class CpuOperand : public ::testing::Test {
protected:
    void SetUp() override {
        if (!symbol_table) symbol_init();
        // Names parsed as symbols are withdrawn again at the end.
        mark_symbol_list();
        // Refused texts draw the expression parser's messages; they must not
        // end the run.
        saved_max_errors_ = options.max_errors;
        options.max_errors = 1 << 30;
        saved_type_ = cpu_type;
        saved_name_ = cpu_name;
        saved_pindle_ = pindle_mode;
        cpu_type = CPU_Z80;
        cpu_name = "z80";
        pindle_mode = false;
    }
    void TearDown() override {
        discard_new_symbols();
        options.max_errors = saved_max_errors_;
        cpu_type = saved_type_;
        cpu_name = saved_name_;
        pindle_mode = saved_pindle_;
        pending_prefixes = instruction_ext{};
    }

    int parse(const std::string& text, uint32_t wanted) {
        op_.value.reset();
        return cpu_parse_operand(text.data(), static_cast<int>(text.size()), &op_, wanted);
    }

    operand op_;

private:
    uint8_t saved_type_ = CPU_Z80;
    const char* saved_name_ = "z80";
    bool saved_pindle_ = false;
    int32_t saved_max_errors_ = 0;
};

struct register_case {
    const char* text;
    uint32_t wanted;
    int type;
    int reg;
};

// Every register name reaches its own class with its own code, in any case.
TEST_F(CpuOperand, RegisterNamesFitTheirClass) {
    const register_case cases[] = {
        {"b", 4, 4, 0},          {"C", 4, 4, 1},          {"d", 4, 4, 2},        {"e", 4, 4, 3},
        {"H", 4, 4, 4},          {"l", 4, 4, 5},          {"ixh", 0x84, 0x84, 0x24},
        {"IXL", 0x84, 0x84, 0x25}, {"iyh", 0x84, 0x84, 0x44}, {"iyl", 0x84, 0x84, 0x45},
        {"b'", 0x104, 0x104, 0x80}, {"l'", 0x104, 0x104, 0x85},
        {"a", 13, 0xd, 7},       {"a'", 0x10d, 0x10d, 0x87},
        {"bc", 9, 0x1c09, 0},    {"de", 8, 0x1c08, 1},    {"hl", 7, 0x1c07, 2},  {"sp", 6, 0x406, 3},
        {"af", 5, 0x805, 4},     {"bc'", 0x109, 0x1909, 0x80}, {"de'", 0x108, 0x1908, 0x81},
        {"hl'", 0x107, 0x1907, 0x82}, {"af'", 0x105, 0x905, 0x84},
        {"ix", 0x87, 0xc87, 0x22}, {"iy", 0x87, 0xc87, 0x42},
        {"i", 15, 0xf, 8},       {"eir", 15, 0xf, 8},     {"r", 14, 0xe, 9},     {"IIR", 14, 0xe, 9},
        {"f", 16, 0x10, 10},     {"ip", 23, 0x17, 12},    {"xpc", 24, 0x18, 13},
        {"jk", 10, 0xa, 13},     {"jk'", 0x10a, 0x10a, 0x8d}, {"bcde", 11, 0xb, 14},
        {"bcde'", 0x10b, 0x10b, 0x8e}, {"jkhl", 12, 0xc, 15}, {"jkhl'", 0x10c, 0x10c, 0x8f},
        {"pw", 37, 0x25, 0x10},  {"pz", 37, 0x25, 0x13},  {"py'", 0x125, 0x125, 0x92},
        {"su", 38, 0x26, 0x14},  {"htr", 39, 0x27, 0x15}, {"LXPC", 40, 0x28, 0x16}, {"  hl  ", 7, 0x1c07, 2},
    };
    for (const register_case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(parse(c.text, c.wanted), 1);
        EXPECT_EQ(op_.type, c.type);
        EXPECT_EQ(op_.reg, c.reg);
        EXPECT_EQ(op_.reg2, -1);
        EXPECT_EQ(op_.value, nullptr);
    }
}

struct fit_case {
    const char* text;
    uint32_t wanted;
    uint8_t cpu;
    int accepted;
};

// Which written operands fit which slots: alternates, indirection, the
// index rule, groups and the leniencies that are refused.
TEST_F(CpuOperand, SlotAcceptance) {
    const fit_case cases[] = {
        // a fits an 8-bit slot; a' does not (no form takes it beside r).
        {"a", 0x4, CPU_Z80, 1},
        {"a'", 0x2084, CPU_R2000, 0},
        // bc' against a pair group that requires an alternate; bc is refused.
        {"bc'", 0x1100, CPU_Z80, 1},
        {"bc", 0x1100, CPU_Z80, 0},
        {"hl'", 0x1100, CPU_Z80, 1},
        {"sp", 0x1100, CPU_Z80, 0},
        // An alternate register in a 0x2000 slot only on a Rabbit.
        {"a'", 0x200d, CPU_R2000, 1},
        {"a'", 0x200d, CPU_R4000, 1},
        {"a'", 0x200d, CPU_Z80, 0},
        {"a'", 0x200d, CPU_GBZ80, 0},
        {"b'", 0x2084, CPU_R3000, 1},
        {"b'", 0x84, CPU_R3000, 0},
        {"a", 0x10d, CPU_Z80, 0},
        {"hl'", 0x2087, CPU_R2000, 1},
        // The alternate (hl) slot needs 0x4000 as well.
        {"(hl')", 0x2084, CPU_R2000, 0},
        {"(hl')", 0x6084, CPU_R2000, 1},
        // Index registers only where the word allows them, 8-bit slots
        // included (tst, in and out have no indexed form).
        {"ix", 0x2007, CPU_Z80, 0},
        {"ix", 0x2087, CPU_Z80, 1},
        {"ix", 0x400, CPU_Z80, 0},
        {"ix", 0x480, CPU_Z80, 1},
        {"ixh", 0x4, CPU_Z80, 0},
        {"ixh", 0x84, CPU_Z80, 1},
        {"(ix+1)", 0x4, CPU_Z80, 0},
        {"(iy)", 0x84, CPU_Z80, 1},
        // Groups.
        {"sp", 0x480, CPU_Z80, 1},
        {"af", 0x480, CPU_Z80, 0},
        {"af", 0x880, CPU_Z80, 1},
        {"sp", 0x880, CPU_Z80, 0},
        {"de", 0x1000, CPU_Z80, 1},
        {"de'", 0x1000, CPU_Z80, 0},
        // Indirection must agree.
        {"hl", 0x47, CPU_Z80, 0},
        {"(hl)", 0x47, CPU_Z80, 1},
        {"(hl)", 0x7, CPU_Z80, 0},
        {"(sp)", 0x46, CPU_Z80, 1},
        {"(bc)", 0x49, CPU_Z80, 1},
        {"( bc )", 0x49, CPU_Z80, 1},
        {"(ix)", 0xc7, CPU_Z80, 1},
        {"(c)", 17, CPU_Z80, 1},
        {"c", 17, CPU_Z80, 0},
        {"(b)", 17, CPU_Z80, 0},
        {"(c')", 17, CPU_Z80, 0},
        // Refused leniencies: (c) is not c, (hl) is not the pair hl, "b c"
        // is not b.
        {"(c)", 0x84, CPU_Z80, 0},
        {"(b)", 0x2084, CPU_Z80, 0},
        {"(d)", 0x84, CPU_Z80, 0},
        {"(hl)", 0x2880, CPU_Z80, 0},
        {"(bc)", 0x400, CPU_Z80, 0},
        {"(de')", 0x1000, CPU_Z80, 0},
        {"b c", 0x84, CPU_Z80, 0},
        {"hl de", 0x480, CPU_Z80, 0},
        {"(hl de)", 0x84, CPU_Z80, 0},
        // Conditions.
        {"nz", 18, CPU_Z80, 1},
        {"gt", 18, CPU_Z80, 0},
        {"gt", 19, CPU_Z80, 1},
        {"nz", 19, CPU_Z80, 0},
        // A second register.
        {"(px+hl)", 0x10065, CPU_R4000, 1},
        {"(px + hl)", 0x10065, CPU_R4000, 1},
        {"(px+de)", 0x10065, CPU_R4000, 0},
        {"(px)", 0x10065, CPU_R4000, 0},
        {"px+ix", 0x80025, CPU_R4000, 1},
        {"px+iy", 0x80025, CPU_R4000, 0},
        {"(sp+hl)", 0x10046, CPU_R4000, 1},
        {"(px+bc)", 0x20065, CPU_R4000, 1},
        {"px+de", 0x40025, CPU_R4000, 1},
        {"px+a", 0x8025, CPU_R4000, 1},
        {"px+hl", 0x25, CPU_R4000, 0},
        {"(sp+hl)", 0x246, CPU_R4000, 0},
        {"(ix+hl)", 0x84, CPU_Z80, 0},
        {"(px+hl x)", 0x10065, CPU_R4000, 0},
        {"(ix+a)", 0x8063, CPU_R4000, 1},
        {"(iy+a)", 0x8063, CPU_R4000, 0},
        {"(ix+5)", 0x8063, CPU_R4000, 0},
        {"(ix)", 0x8063, CPU_R4000, 0},
        {"(htr+hl)", 0x10067, CPU_R4000, 1},
        // The Game Boy's spellings: (hl+) and (hl-) everywhere, hli, hld
        // and $ff00+c only for the Game Boy (elsewhere they may be labels).
        {"(hl+)", 0x6a, CPU_GBZ80, 1},
        {"( hl - )", 0x6b, CPU_GBZ80, 1},
        {"(hl+)", 0x6b, CPU_GBZ80, 0},
        {"(hl+)", 0x6a, CPU_Z80, 1},
        {"(hl'+)", 0x6a, CPU_GBZ80, 0},
        {"(ix+)", 0x6a, CPU_Z80, 0},
        {"(HLI)", 0x6a, CPU_GBZ80, 1},
        {"(hld)", 0x6b, CPU_GBZ80, 1},
        {"(hli)", 0x6a, CPU_Z80, 0},
        {"(hli)", 20, CPU_Z80, 1},
        {"(hli)", 20, CPU_GBZ80, 0},
        {"($ff00+c)", 17, CPU_GBZ80, 1},
        {"(0FF00h + C)", 17, CPU_GBZ80, 1},
        {"(65280+c)", 17, CPU_GBZ80, 1},
        {"($ff01+c)", 17, CPU_GBZ80, 0},
        {"($ff00+b)", 17, CPU_GBZ80, 0},
        {"($ff00+c)", 17, CPU_Z80, 0},
        {"($ff00+c)", 20, CPU_Z80, 1},
        {"($ff44)", 41, CPU_GBZ80, 1},
        {"$ff44", 41, CPU_GBZ80, 0},
        {"sp+5", 0x206, CPU_GBZ80, 1},
        {"sp-128", 0x206, CPU_GBZ80, 1},
        {"sp", 0x206, CPU_GBZ80, 0},
        // A register in a value slot is no value.
        {"b", 1, CPU_Z80, 0},
        {"hl", 2, CPU_Z80, 0},
        {"(hl)", 20, CPU_Z80, 0},
        {"(c)", 22, CPU_Z80, 0},
        {"a", 62, CPU_Z80, 0},
        // Empty and broken texts.
        {"", 4, CPU_Z80, 0},
        {"   ", 7, CPU_Z80, 0},
        {"()", 0x84, CPU_Z80, 0},
        {"( )", 20, CPU_Z80, 0},
    };
    for (const fit_case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " against 0x" + std::to_string(c.wanted) + " cpu " +
                     std::to_string(c.cpu));
        cpu_type = c.cpu;
        int got = parse(c.text, c.wanted);
        EXPECT_EQ(got, c.accepted);
        if (!got) {
            // A refused operand leaves nothing behind.
            EXPECT_EQ(op_.value, nullptr);
            EXPECT_EQ(op_.type, -1);
        }
    }
}

TEST_F(CpuOperand, ConditionsAndRegisterC) {
    const struct {
        const char* text;
        int condition;
    } conditions[] = {
        {"nz", 0}, {"z", 1}, {"nc", 2}, {"c", 3}, {"po", 4}, {"PE", 5}, {"p", 6}, {"m", 7}, {"lz", 4}, {"lo", 5},
    };
    for (const auto& c : conditions) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(parse(c.text, 18), 1);
        EXPECT_EQ(op_.type, 18);
        EXPECT_EQ(op_.condition, c.condition);
    }
    const struct {
        const char* text;
        int condition;
    } rabbit4000[] = {{"gt", 0}, {"gtu", 1}, {"lt", 2}, {"v", 3}};
    for (const auto& c : rabbit4000) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(parse(c.text, 19), 1);
        EXPECT_EQ(op_.type, 19);
        EXPECT_EQ(op_.condition, c.condition);
    }
    // Outside a condition slot, c is the register.
    ASSERT_EQ(parse("c", 0x84), 1);
    EXPECT_EQ(op_.type, 4);
    EXPECT_EQ(op_.reg, 1);
    EXPECT_EQ(op_.condition, 0);
}

TEST_F(CpuOperand, MemorySlotOfHl) {
    ASSERT_EQ(parse("(hl)", 0x84), 1);
    EXPECT_EQ(op_.reg, 6);
    EXPECT_EQ(op_.type, 4);
    EXPECT_EQ(op_.value, nullptr);
    ASSERT_EQ(parse("( HL )", 0x4), 1);
    EXPECT_EQ(op_.reg, 6);
    // The register a is number 7 in an 8-bit slot.
    ASSERT_EQ(parse("a", 0x2084), 1);
    EXPECT_EQ(op_.reg, 7);
    EXPECT_EQ(op_.type & 0x3f, 4);
    // The alternate (hl) slot keeps its alternate flag.
    cpu_type = CPU_R2000;
    ASSERT_EQ(parse("(hl')", 0x6084), 1);
    EXPECT_EQ(op_.reg, 0x86);
    EXPECT_EQ(op_.type, 0x104);
}

TEST_F(CpuOperand, IndexRegisterWithoutDisplacement) {
    // (ix) in an 8-bit slot is (ix+0).
    ASSERT_EQ(parse("(ix)", 0x84), 1);
    EXPECT_EQ(op_.reg, 0x126);
    EXPECT_EQ(op_.type, 0x284);
    ASSERT_NE(op_.value, nullptr);
    EXPECT_EQ(op_.value->kind, NODE_NUMBER);
    EXPECT_EQ(op_.value->number, 0);
    ASSERT_EQ(parse("(iy)", 0x84), 1);
    EXPECT_EQ(op_.reg, 0x146);
    EXPECT_EQ(op_.type, 0x284);
    // In an ix-only slot with a displacement, the code becomes 0x26.
    ASSERT_EQ(parse("(ix)", 0x263), 1);
    EXPECT_EQ(op_.reg, 0x26);
    EXPECT_EQ(op_.type, 0x263);
    ASSERT_NE(op_.value, nullptr);
    EXPECT_EQ(op_.value->number, 0);
    EXPECT_EQ(parse("(iy)", 0x263), 0);
    ASSERT_EQ(parse("(iy)", 0x264), 1);
    EXPECT_EQ(op_.reg, 0x46);
    // Plain ix-only slots take no displacement and keep their own word.
    ASSERT_EQ(parse("ix", 35), 1);
    EXPECT_EQ(op_.type, 35);
    EXPECT_EQ(op_.reg, 0x22);
    EXPECT_EQ(parse("iy", 35), 0);
    EXPECT_EQ(parse("(ix)", 35), 0);
    EXPECT_EQ(parse("hl", 35), 0);
    // A pointer register slot with a displacement gets 0 when none is written.
    cpu_type = CPU_R4000;
    ASSERT_EQ(parse("py", 0x225), 1);
    EXPECT_EQ(op_.type, 0x225);
    ASSERT_NE(op_.value, nullptr);
    EXPECT_EQ(op_.value->number, 0);
    ASSERT_EQ(parse("(sp)", 0x246), 1);
    EXPECT_EQ(op_.type, 0x646);
}

struct value_case {
    const char* text;
    uint32_t wanted;
    int type;
    int reg;
    target_addr value;
};

// Operands with an expression: immediates, addresses, ports, displacements.
TEST_F(CpuOperand, ValuesAndDisplacements) {
    const value_case cases[] = {
        {"(ix+5)", 0x84, 0x284, 0x126, 5},
        {"(ix-3)", 0x84, 0x284, 0x126, -3},
        {"( iy + 7 )", 0x6084, 0x284, 0x146, 7},
        {"(ix+5)", 0x263, 0x263, 0x26, 5},
        {"(iy-128)", 0x264, 0x264, 0x46, -128},
        {"(hl+1)", 0x247, 0x1e47, 2, 1},
        {"(sp+200)", 0x246, 0x646, 3, 200},
        {"(sp-2)", 0x246, 0x646, 3, -2},
        {"(px+5)", 0x265, 0x265, 0x11, 5},
        {"py+4", 0x225, 0x225, 0x12, 4},
        {"py-4", 0x225, 0x225, 0x12, -4},
        {"5", 1, 1, 0, 5},
        {"0x1234", 2, 2, 0, 0x1234},
        {"3", 21, 21, 0, 3},
        {"0x12345", 25, 25, 0, 0x12345},
        {"0x1234567", 32, 32, 0, 0x1234567},
        {"(5)", 22, 1, 0, 5},
        {"(0x1234)", 20, 0x42, 0, 0x1234},
        {"( 0x1234 )", 20, 0x42, 0, 0x1234},
        {"(0x12345)", 33, 25, 0, 0x12345},
        {"7", 62, 62, 0, 7},
        {"(7)", 62, 62, 0, 7},
        {"(1+2", 62, 62, 0, 3},        // a missing ")" only warns
        {"(1+2", 2, 2, 0, 3},
        {"'x", 1, 1, 0, 120},          // a missing closing quote only warns
        {"'", 2, 2, 0, 0},
        {"1+'x", 62, 62, 0, 121},
    };
    for (const value_case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(parse(c.text, c.wanted), 1);
        EXPECT_EQ(op_.type, c.type);
        EXPECT_EQ(op_.reg, c.reg);
        ASSERT_NE(op_.value, nullptr);
        EXPECT_EQ(op_.value->kind, NODE_NUMBER);
        EXPECT_EQ(op_.value->number, c.value);
    }
}

// Texts that look like values but are refused.
TEST_F(CpuOperand, RefusedValues) {
    const fit_case cases[] = {
        {"(5)", 1, CPU_Z80, 0},        // a parenthesised value is no immediate
        {"(5)", 21, CPU_Z80, 0},
        {"5", 20, CPU_Z80, 0},         // an address must be parenthesised
        {"5", 22, CPU_Z80, 0},
        {"(hl+1)", 0x84, CPU_Z80, 0},  // (hl) takes no displacement
        {"(hl+1)", 0x47, CPU_Z80, 0},
        {"(ix+1)", 0xc7, CPU_Z80, 0},  // jp (ix) takes none either
        {"(ix+1)", 35, CPU_Z80, 0},
        {"ix+1", 35, CPU_Z80, 0},
        {"b+1", 1, CPU_Z80, 0},        // not the number 1
        {"b+1", 0x84, CPU_Z80, 0},
        {"hl+1", 0x480, CPU_Z80, 0},   // push hl+1 is not push hl
        {"hl+1", 2, CPU_Z80, 0},
        {"b+1", 62, CPU_Z80, 0},
        {"(c+1)", 17, CPU_Z80, 0},
        {"px+5", 0x25, CPU_R4000, 0},
        {"5 6", 1, CPU_Z80, 0},        // text after the value
        {"(5) 6", 20, CPU_Z80, 0},
        {"(5)6", 2, CPU_Z80, 0},
        {"(ix+5", 0x84, CPU_Z80, 0},   // unbalanced
        {"(ix+5", 2, CPU_Z80, 0},
        {"ix+5)", 2, CPU_Z80, 0},
        {"(5))", 20, CPU_Z80, 0},
        {"((5)", 20, CPU_Z80, 0},
        {"(", 0x84, CPU_Z80, 0},
        {")", 2, CPU_Z80, 0},
        {"(hl", 0x47, CPU_Z80, 0},
        {"hl)", 0x7, CPU_Z80, 0},
        {"(hl))", 0x84, CPU_Z80, 0},
        {"(')')", 0x84, CPU_Z80, 0},
        {"(ix+')", 0x84, CPU_Z80, 0},  // the open quote hides the ")"
    };
    for (const fit_case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " against " + std::to_string(c.wanted));
        cpu_type = c.cpu;
        EXPECT_EQ(parse(c.text, c.wanted), 0);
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
    const escape_case cases[] = {
        {false, "'\\'", 1, 1, 92},
        {false, "(ix+'\\')", 0x84, 0x284, 92},
        {false, "('\\')", 20, 0x42, 92},
        {true, "'\\''", 1, 1, 39},
        {true, "(ix+'\\'')", 0x84, 0x284, 39},
    };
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
    std::string deep(200, '(');
    deep += "1";
    deep += std::string(200, ')');
    std::string long_name(20000, 'x');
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
        for (uint32_t wanted : {0x84u, 0x2u, 0x42u, 0x14u, 0x263u, 0x10065u, 0x225u, 62u, 0x2880u}) {
            op_.value.reset();
            int got = cpu_parse_operand(text.data(), static_cast<int>(text.size()), &op_, wanted);
            EXPECT_TRUE(got == 0 || got == 1);
            if (got == 0) {
                EXPECT_EQ(op_.value, nullptr);
            }
        }
    }
    // A null text or a negative length is an empty operand.
    EXPECT_EQ(cpu_parse_operand(nullptr, 3, &op_, 4), 0);
    EXPECT_EQ(cpu_parse_operand("b", -1, &op_, 4), 0);
    // Only the given length counts.
    EXPECT_EQ(cpu_parse_operand("bc", 1, &op_, 4), 1);
    EXPECT_EQ(op_.reg, 0);
}

// "#" is a hexadecimal prefix, except in the other dialect, where it only
// marks an immediate.
TEST_F(CpuOperand, PindleImmediates) {
    ASSERT_EQ(parse("#10", 1), 1);
    EXPECT_EQ(op_.value->number, 16);
    pindle_mode = true;
    ASSERT_EQ(parse("#10", 1), 1);
    ASSERT_NE(op_.value, nullptr);
    EXPECT_EQ(op_.value->number, 10);
    ASSERT_EQ(parse("#0x1234", 2), 1);
    EXPECT_EQ(op_.value->number, 0x1234);
}

// A wanted word of a class that no table entry uses is an internal
// inconsistency worth a message, not a silent refusal.
TEST_F(CpuOperand, UnknownWantedClassIsReported) {
    for (uint32_t wanted : {3u, 26u, 34u, 44u, 0x2003u}) {
        int before = error_count;
        EXPECT_EQ(parse("b", wanted), 0);
        EXPECT_EQ(error_count, before + 1) << wanted;
    }
}

TEST_F(CpuOperand, NewOperandAndInstructionExt) {
    operand* op = cpu_new_operand();
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->type, -1);
    EXPECT_EQ(op->reg, 0);
    EXPECT_NE(cpu_new_operand(), op);

    pending_prefixes = instruction_ext{true, false, true};
    instruction_ext ext;
    cpu_init_instruction_ext(&ext);
    EXPECT_TRUE(ext.altd);
    EXPECT_FALSE(ext.ioi);
    EXPECT_TRUE(ext.ioe);
}

struct special_case {
    const char* text;
    int start;  // offset of the statement proper
    bool altd, ioi, ioe;
};

TEST_F(CpuOperand, PrefixWords) {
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
        pending_prefixes = instruction_ext{true, true, true};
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

TEST(CpuAlternate, AlternateCheck) {
    uint8_t saved = cpu_type;
    const struct {
        uint8_t cpu;
        uint32_t wanted, written;
        int reg;
        bool accepted;
    } cases[] = {
        {CPU_R2000, 0x2084, 0x104, 0x80, true},
        {CPU_R2000, 0x2084, 0x104, 0x86, false},
        {CPU_R2000, 0x6084, 0x104, 0x86, true},
        {CPU_Z80, 0x6084, 0x104, 0x80, false},
        {CPU_Z180, 0x2084, 0x104, 0x80, false},
        {CPU_Z80, 0x104, 0x104, 0x80, true},
        {CPU_Z80, 0x104, 0x4, 0x0, false},
        {CPU_R4000, 0x2084, 0x4, 0x0, true},
        {CPU_R4000, 0x184, 0x4, 0x0, false},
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

expr_ptr binary(int kind, expr_ptr left, expr_ptr right) {
    return make_expr(kind, std::move(left), std::move(right));
}

TEST(CpuExpression, UnaryByteSelection) {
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
        target_addr result = 0x5555;
        EXPECT_EQ(cpu_unary_eval(c.kind, c.value, &result, c.constant), 1);
        EXPECT_EQ(result, c.result) << c.kind << " " << c.value;
    }
    for (int kind : {int(OP_NEG), int(OP_CPL), int(OP_ADD), int(NODE_NUMBER), 28}) {
        target_addr result = 7;
        EXPECT_EQ(cpu_unary_eval(kind, 0x1234, &result, 1), 0);
        EXPECT_EQ(result, 7);
    }
}

// Division by 256, modulo 256 and and-with-255 are the byte forms; nothing
// else is rewritten and no base is searched for it.
TEST(CpuExpression, FindBaseLeavesOtherNodesAlone) {
    const struct {
        int kind;
        target_addr right;
    } untouched[] = {{OP_DIV, 255}, {OP_DIV, 512}, {OP_MOD, 255}, {OP_BIT_AND, 256},
                     {OP_BIT_AND, 0xff00}, {OP_MUL, 256}, {OP_SHR, 8}, {OP_BIT_OR, 255}};
    for (const auto& c : untouched) {
        expr_ptr node = binary(c.kind, leaf_number(0x1234), leaf_number(c.right));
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
    EXPECT_EQ(cpu_find_base(&base, nullptr, nullptr, 0), 0);
}

}  // namespace
