#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/atom.h"
#include "core/error.h"
#include "core/quom.h"
#include "cpu/z80cpu.h"
#include "expr/expr.h"
#include "symbols/symbol.h"
#include "syntax/syntax.h"
#include "message_fixture.h"

using namespace quom;

namespace {

struct number_case {
    const char* text;
    target_addr value;
    const char* rest;
    const char* message;  // expected in standard error, or "" for none
};

struct parse_result {
    expr_ptr tree;
    std::string rest;      // text left after the expression
    std::string messages;  // standard error during the parse
};

class ExprTest : public ::testing::Test {
protected:
    void SetUp() override {
        symbol_init();
        symbol_list = nullptr;
        last_global_label.clear();
        current_pc_symbol = nullptr;
        current_pc_char = '$';
        bytes_per_address = 2;
        options.unsigned_shift = false;
        options.max_errors = 1000000;
        set_current_section(nullptr);
        org_labels_fixed = false;
    }
    void TearDown() override {
        options.unsigned_shift = false;
        options.nocase = false;
        org_labels_fixed = false;
    }

public:
    static parse_result parse(const char* text, bool tmp = false) {
        const char* cursor = text;
        testing::internal::CaptureStderr();
        expr_ptr tree = tmp ? parse_expression_tmp(&cursor) : parse_expression(&cursor);
        std::string messages = testing::internal::GetCapturedStderr();
        return {std::move(tree), cursor, messages};
    }

    static section* new_section(const char* name, uint32_t flags, target_addr org) {
        section* s = make_record<section>();
        s->name = name;
        s->flags = flags;
        s->org = org;
        s->pc = org;
        return s;
    }

    static symbol* label_at(section* s, const char* name, target_addr pc) {
        s->pc = pc;
        return define_label(s, name);
    }

    // Evaluates text at (sec, pc); the constness goes to *constant.
    static target_addr value_of(const char* text, int* constant = nullptr, section* sec = nullptr, target_addr pc = 0) {
        parse_result r = parse(text);
        EXPECT_EQ(r.messages, "") << text;
        target_addr v = 12345;
        int c = evaluate_expr(r.tree.get(), &v, sec, pc);
        if (constant != nullptr) *constant = c;
        return v;
    }
};

void check_numbers(const std::vector<number_case>& cases, parse_result (*parser)(const char*) = nullptr) {
    for (const auto& c : cases) {
        parse_result r = parser != nullptr ? parser(c.text) : ExprTest::parse(c.text);
        ASSERT_TRUE(r.tree) << c.text;
        EXPECT_EQ(r.tree->kind, NODE_NUMBER) << c.text;
        EXPECT_EQ(r.tree->number, c.value) << c.text;
        EXPECT_EQ(r.rest, c.rest) << c.text;
        if (*c.message == '\0') {
            EXPECT_EQ(r.messages, "") << c.text;
        } else {
            EXPECT_NE(r.messages.find(c.message), std::string::npos) << c.text << " gave: " << r.messages;
        }
    }
}

}  // namespace

TEST_F(ExprTest, PrecedenceAndOperatorSpellings) {
    check_numbers(
        {
            {"2+3*4", 14, "", ""},
            {"2*3|1", 6, "", ""},  // bitwise or binds tighter than *
            {"1|2*3", 9, "", ""},
            {"1<<2+1", 5, "", ""},  // the shift binds tightest
            {"2+1<<2", 6, "", ""},
            {"6&3*2", 4, "", ""},
            {"1|6&3", 3, "", ""},  // & tighter than |
            {"3!1", 3, "", ""},
            {"3~1", 2, "", ""},
            {"3^1", 2, "", ""},
            {"3<>4", -1, "", ""},
            {"3!=3", 0, "", ""},
            {"3=3", -1, "", ""},
            {"3==4", 0, "", ""},
            {"1+1=2", -1, "", ""},
            {"1<2=-1", -1, "", ""},  // comparisons bind tighter than equality
            {"10 // 3", 1, "", ""},
            {"10 % 3", 1, "", ""},
            {"10 / / 3", 1, "", ""},
            {"10 / 3", 3, "", ""},
            {"3<4", -1, "", ""},
            {"4<=4", -1, "", ""},
            {"5>=6", 0, "", ""},
            {"5>6", 0, "", ""},
            {"1 && 0 || 2", -1, "", ""},
            {"5&&3", -1, "", ""},
            {"0||0", 0, "", ""},
            {"2 -  1  ;c", 1, ";c", ""},
            {"( 1 + 2 ) * 3 x", 9, "x", ""},
            {"(1+2", 3, "", ") expected"},
        });
}

TEST_F(ExprTest, PrefixOperators) {
    check_numbers(
        {
            {"-5", -5, "", ""},
            {"- 5", -5, "", ""},
            {"+5", 5, "", ""},
            {"~0", -1, "", ""},
            {"!5", 0, "", ""},
            {"!0", 1, "", ""},
            {"-(2+3)", -5, "", ""},
            {"2*-3", -6, "", ""},
            // Only one prefix operator stands before a primary.
            // The refused operand stays in the text and is read as "- 1".
            {"- -1", 0, "", "number or identifier expected"},
            {"!!1", 1, "", "number or identifier expected"},  // !(-1) ! 1
        });
}

TEST_F(ExprTest, FoldingIn32Bits) {
    check_numbers(
        {
            {"7/2", 3, "", ""},
            {"-7/2", -3, "", ""},
            {"-7%2", -1, "", ""},
            {"7%-2", 1, "", ""},
            {"1<<33", 2, "", ""},
            {"1<<-1", INT32_MIN, "", ""},  // count modulo 32
            {"-8>>1", -4, "", ""},
            {"2147483647+1", INT32_MIN, "", ""},
            {"65536*65536", 0, "", ""},
            {"-2147483648/-1", INT32_MIN, "", ""},  // the overflowing quotient wraps
            {"-2147483648%-1", 0, "", ""},
            {"1/0", 0, "", "division by zero"},
            {"1%0", 0, "", "division by zero"},
            {"4294967295", -1, "", ""},
            {"0xFFFFFFFF", -1, "", ""},
        });
    options.unsigned_shift = true;
    check_numbers({{"-8>>1", 2147483644, "", ""}, {"-8>>33", 2147483644, "", ""}});
    // The setting chooses the node kind, so it also reaches trees with symbols.
    EXPECT_EQ(parse("x>>1").tree->kind, OP_SHR_UNSIGNED);
    options.unsigned_shift = false;
    EXPECT_EQ(parse("x>>1").tree->kind, OP_SHR);
}

TEST_F(ExprTest, NumberLiteralsAndSuffixes) {
    check_numbers(
        {
            {"0FFh", 255, "", ""},
            {"0ah", 10, "", ""},
            {"777q", 511, "", ""},
            {"777o", 511, "", ""},
            {"99d", 99, "", ""},
            {"1010b", 10, "", ""},
            {"12b", 12, "b", ""},  // the digits do not fit radix 2: no suffix
            {"0b101", 5, "", ""},
            {"0x1e3", 483, "", ""},
            {"010", 8, "", ""},
            {"2#101", 5, "", ""},
            {"$1F", 31, "", ""},
            {"%101", 5, "", ""},
            {"1.", 1, ".", ""},
            {"0FFh+1", 256, "", ""},
        });
}

TEST_F(ExprTest, CharacterConstants) {
    check_numbers(
        {
            {"'AB'", 0x4241, "", ""},  // the first character in the low byte
            {"'A'", 65, "", ""},
            {"\"A\"", 65, "", ""},
            {"''", 0, "", ""},
            {"''''", 39, "", ""},
            {"'\xFF'", 255, "", ""},
            {"'A", 65, "", ""},  // an unterminated constant ends at the text's end
            {"'A'+1", 66, "", ""},
            {"'ABC'", 0x4241, "'", "character constant too long"},
        });
    // A backslash starts an escape sequence of one byte.
    options.escapes_enabled = true;
    check_numbers({{"'\\n'", 10, "", ""}, {"'\\n\\t'", 0x090a, "", ""}});
    options.escapes_enabled = false;
    bytes_per_address = 3;
    check_numbers({{"'ABC'", 0x434241, "", ""}});
}

TEST_F(ExprTest, PrimaryErrorsLeaveTheCursor) {
    check_numbers(
        {
            {"", -1, "", "number or identifier expected"},
            {")", -1, ")", "number or identifier expected"},
            {"1+", 0, "", "number or identifier expected"},  // 1 + (-1)
            {"a--b", 0, "--b", ""},
        },
        [](const char* text) {
            parse_result r = parse(text);
            // "a" is an import; only the cursor matters for that case.
            if (r.tree->kind == NODE_SYMBOL) r.tree = make_number_expr(0);
            return r;
        });
}

TEST_F(ExprTest, WideLiteralsAndTheKindOfTheRest) {
    struct {
        const char* text;
        int kind;
        int64_t hi;
        uint64_t lo;
        double fp;
    } cases[] = {
        {"4294967296", NODE_HUGE, 0, 0x100000000ull, 0},
        {"0x100000000", NODE_HUGE, 0, 0x100000000ull, 0},
        {"4294967296+1", NODE_HUGE, 0, 0x100000001ull, 0},
        {"1+4294967296", NODE_HUGE, 0, 0x100000001ull, 0},
        {"4294967296*4294967296", NODE_HUGE, 1, 0, 0},
        {"340282366920938463463374607431768211457", NODE_HUGE, 0, 1, 0},  // 2^128 + 1 wraps
        {"0x100000000 >> 1", NODE_HUGE, 0, 0x80000000ull, 0},
        {"-4294967296 >> 1", NODE_HUGE, -1, 0xffffffff80000000ull, 0},
        {"4294967296 << 64", NODE_HUGE, 0x100000000ll, 0, 0},
        {"4294967296 << 128", NODE_HUGE, 0, 0, 0},
        {"-4294967297/2", NODE_HUGE, -1, static_cast<uint64_t>(-2147483648ll), 0},
        {"-4294967297%2", NODE_HUGE, -1, ~0ull, 0},
        {"4294967297%-2", NODE_HUGE, 0, 1, 0},
        {"!4294967296", NODE_HUGE, 0, 0, 0},
        {"~4294967296", NODE_HUGE, -1, ~0x100000000ull, 0},
        {"4294967296 > 1", NODE_NUMBER, 0, 0, 0},  // value checked below
        {"1.5", NODE_FLOAT, 0, 0, 1.5},
        {"1e3", NODE_FLOAT, 0, 0, 1000.0},
        {"2.5e-1", NODE_FLOAT, 0, 0, 0.25},
        {"2.5*2", NODE_FLOAT, 0, 0, 5.0},
        {"1.5+1", NODE_FLOAT, 0, 0, 2.5},
        {"1.5+10", NODE_FLOAT, 0, 0, 11.5},        // decimal after a float is a float
        {"1.5+0x10", NODE_FLOAT, 0, 0, 17.5},      // hexadecimal after a float is 128-bit
        {"4294967296+1.5", NODE_FLOAT, 0, 0, 4294967297.5},
        {"-1.5", NODE_FLOAT, 0, 0, -1.5},
        {"7.0/2", NODE_FLOAT, 0, 0, 3.5},
        {"1.1+2.2", NODE_FLOAT, 0, 0, 1.1 + 2.2},
    };
    for (const auto& c : cases) {
        parse_result r = parse(c.text);
        EXPECT_EQ(r.messages, "") << c.text;
        EXPECT_EQ(r.rest, "") << c.text;
        ASSERT_EQ(r.tree->kind, c.kind) << c.text;
        if (c.kind == NODE_HUGE) {
            EXPECT_EQ(r.tree->huge.hi, c.hi) << c.text;
            EXPECT_EQ(r.tree->huge.lo, c.lo) << c.text;
        } else if (c.kind == NODE_FLOAT) {
            EXPECT_EQ(r.tree->fp, c.fp) << c.text;
        } else {
            EXPECT_EQ(r.tree->number, -1) << c.text;
        }
    }
}

// A leaf keeps one value, the one of its kind: a reference folded to a
// later equate's value, and a copy, take that value whole (a 128-bit one too)
// and nothing of the symbol they named.
TEST_F(ExprTest, LeafValuesSurviveFoldingAndCopying) {
    struct {
        const char* name;
        const char* value;
        int kind;
        int64_t hi;
        uint64_t lo;
        double fp;
        target_addr number;
    } cases[] = {
        {"wide", "0x123456789abcdef0", NODE_HUGE, 0, 0x123456789abcdef0ull, 0, 0},
        {"negwide", "-4294967296", NODE_HUGE, -1, 0xffffffff00000000ull, 0, 0},
        {"half", "2.5", NODE_FLOAT, 0, 0, 2.5, 0},
        {"small", "-7", NODE_NUMBER, 0, 0, 0, -7},
    };
    for (const auto& c : cases) {
        parse_result r = parse(c.name);  // before the definition: a reference
        ASSERT_EQ(r.tree->kind, NODE_SYMBOL) << c.name;
        define_equate(c.name, parse(c.value).tree);
        simplify_expr(r.tree.get());
        expr_ptr copy = copy_expr(r.tree.get());
        for (const expr* leaf : {r.tree.get(), copy.get()}) {
            ASSERT_EQ(leaf->kind, c.kind) << c.name;
            if (c.kind == NODE_HUGE) {
                EXPECT_EQ(leaf->huge.hi, c.hi) << c.name;
                EXPECT_EQ(leaf->huge.lo, c.lo) << c.name;
            } else if (c.kind == NODE_FLOAT) {
                EXPECT_EQ(leaf->fp, c.fp) << c.name;
            } else {
                EXPECT_EQ(leaf->number, c.number) << c.name;
            }
        }
    }
}

TEST_F(ExprTest, WideFoldingResultKinds) {
    // Comparisons and the logical operators give 32-bit numbers; logical not
    // stays 128-bit; operators without a floating-point meaning are kept.
    struct {
        const char* text;
        int kind;
        target_addr value;  // evaluate_expr's 32-bit value
    } cases[] = {
        {"4294967296 && 0", NODE_NUMBER, 0},
        {"4294967296 || 0", NODE_NUMBER, -1},
        {"4294967296 = 4294967296", NODE_NUMBER, -1},
        {"-4294967296 < 1", NODE_NUMBER, -1},
        {"!4294967296", NODE_HUGE, 0},
        {"!(4294967296-4294967296)", NODE_HUGE, 1},
        {"4294967301", NODE_HUGE, 5},  // only the low 32 bits count
        {"1.5 < 2", NODE_NUMBER, -1},
        {"1.5 = 1.5", NODE_NUMBER, -1},
        {"1.5 & 3", OP_BIT_AND, 1},
        {"1.5 % 1", OP_MOD, 0},
        {"-1.5", NODE_FLOAT, -1},
        {"~1.5", OP_CPL, -2},
        {"7.9", NODE_FLOAT, 7},
        {"-7.9", NODE_FLOAT, -7},
        {"2147483647.5", NODE_FLOAT, 2147483647},
        {"2147483648.0", NODE_FLOAT, INT32_MIN},
        {"-2147483649.0", NODE_FLOAT, INT32_MIN},
        {"1e999", NODE_FLOAT, INT32_MIN},
        {"1e999-1e999", NODE_FLOAT, INT32_MIN},  // NaN
        {"(1e999-1e999) = (1e999-1e999)", NODE_NUMBER, 0},
        {"(1e999-1e999) != (1e999-1e999)", NODE_NUMBER, -1},
        {"(1e999-1e999) < 1", NODE_NUMBER, 0},
    };
    for (const auto& c : cases) {
        parse_result r = parse(c.text);
        EXPECT_EQ(r.messages, "") << c.text;
        EXPECT_EQ(r.tree->kind, c.kind) << c.text;
        target_addr v = 12345;
        EXPECT_EQ(evaluate_expr(r.tree.get(), &v, nullptr, 0), 1) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
    parse_result nan = parse("1e999-1e999");
    EXPECT_TRUE(std::isnan(nan.tree->fp));
}

TEST_F(ExprTest, WideDivisionByZero) {
    parse_result h = parse("4294967296/0");
    EXPECT_NE(h.messages.find("division by zero"), std::string::npos);
    ASSERT_EQ(h.tree->kind, NODE_HUGE);
    EXPECT_EQ(h.tree->huge.lo, 0u);
    parse_result f = parse("1.5/0");
    EXPECT_NE(f.messages.find("division by zero"), std::string::npos);
    ASSERT_EQ(f.tree->kind, NODE_FLOAT);
    EXPECT_EQ(f.tree->fp, 0.0);
}

TEST_F(ExprTest, SymbolsAndEquates) {
    // An unknown name becomes an import referenced by the tree.
    parse_result r = parse("later + 1");
    ASSERT_EQ(r.tree->kind, OP_ADD);
    ASSERT_EQ(r.tree->left->kind, NODE_SYMBOL);
    symbol* later = r.tree->left->sym;
    EXPECT_EQ(later->type, IMP);
    EXPECT_EQ(later->name, "later");

    // Defined afterwards as a constant, the reference resolves on the next
    // simplification.
    define_equate("later", make_number_expr(4));
    simplify_expr(r.tree.get());
    ASSERT_EQ(r.tree->kind, NODE_NUMBER);
    EXPECT_EQ(r.tree->number, 5);

    // An equate defined before use is substituted as a copy: a later
    // redefinition does not reach trees parsed before it.
    symbol* ext = reference_import("ext");
    define_equate("e", make_expr(OP_ADD, make_number_expr(2), [&] {
                      auto n = std::make_unique<expr>();
                      n->kind = NODE_SYMBOL;
                      n->sym = ext;
                      return n;
                  }()));
    parse_result u = parse("e*2");
    ASSERT_EQ(u.tree->kind, OP_MUL);
    ASSERT_EQ(u.tree->left->kind, OP_ADD);
    EXPECT_EQ(u.tree->left->right->sym, ext);
    define_equate("e", make_number_expr(0));
    EXPECT_EQ(u.tree->left->kind, OP_ADD);

    // Labels stay references.
    section* s = new_section("code", 0, 0);
    symbol* lab = label_at(s, "lab", 4);
    parse_result l = parse("lab");
    ASSERT_EQ(l.tree->kind, NODE_SYMBOL);
    EXPECT_EQ(l.tree->sym, lab);

    // a<=b<c groups to the left, with both operator spellings kept apart.
    parse_result c = parse("a<=b<c");
    ASSERT_EQ(c.tree->kind, OP_LT);
    EXPECT_EQ(c.tree->left->kind, OP_LE);
    EXPECT_EQ(c.tree->right->sym->name, "c");
}

TEST_F(ExprTest, LocalLabelReferences) {
    section* s = new_section("code", 0, 0);
    label_at(s, "main", 0);
    symbol* local = label_at(s, " main loop", 6);
    parse_result r = parse(".loop+1");
    ASSERT_EQ(r.tree->kind, OP_ADD);
    EXPECT_EQ(r.tree->left->sym, local);
    parse_result d = parse("1$");
    ASSERT_EQ(d.tree->kind, NODE_SYMBOL);
    EXPECT_EQ(d.tree->sym->name, " main 1$");
}

TEST_F(ExprTest, CurrentLocation) {
    parse_result r = parse("$+2");
    ASSERT_EQ(r.tree->kind, OP_ADD);
    symbol* pc = r.tree->left->sym;
    ASSERT_NE(pc, nullptr);
    EXPECT_EQ(pc, current_pc_symbol);
    EXPECT_EQ(pc->name, " *current pc dummy*");
    EXPECT_EQ(pc->type, LAB);
    EXPECT_EQ(pc->flags, static_cast<uint32_t>(INTERNAL | PROTECTED));
    EXPECT_EQ(parse("$").tree->sym, pc);  // one record for the run

    // Evaluation places it where the expression is used.
    section* s = new_section("code", 0, 0);
    target_addr v;
    EXPECT_EQ(evaluate_expr(r.tree.get(), &v, s, 0x40), 0);
    EXPECT_EQ(v, 0x42);
    EXPECT_EQ(pc->sec, s);
    // With no section given it keeps its last place.
    EXPECT_EQ(evaluate_expr(r.tree.get(), &v, nullptr, 0), 0);
    EXPECT_EQ(v, 0x42);

    // "$" followed by a name character is not the current location.
    parse_result n = parse("$_x");
    EXPECT_EQ(n.rest, "$_x");
}

TEST_F(ExprTest, CurrentLocationSurvivesDiscard) {
    mark_symbol_list();
    parse_result r = parse("$+undefined_name");
    symbol* pc = current_pc_symbol;
    discard_new_symbols();
    EXPECT_EQ(lookup_symbol(" *current pc dummy*"), pc);
    EXPECT_EQ(lookup_symbol("undefined_name"), nullptr);
}

TEST_F(ExprTest, TemporaryLabelModeMakesALabelAtom) {
    section* s = new_section("code", 0, 0);
    set_current_section(s);
    s->pc = 0x10;
    atom* before = s->last;
    parse_result r = parse("$+1", true);
    ASSERT_EQ(r.tree->kind, OP_ADD);
    symbol* t = r.tree->left->sym;
    EXPECT_NE(t, current_pc_symbol);
    EXPECT_EQ(t->type, LAB);
    EXPECT_EQ(t->sec, s);
    EXPECT_EQ(t->pc, 0x10);
    EXPECT_EQ(t->name.compare(0, 5, " *tmp"), 0) << t->name;
    ASSERT_NE(s->last, before);
    EXPECT_EQ(s->last->kind, ATOM_LABEL);
    EXPECT_EQ(s->last->label, t);
}

TEST_F(ExprTest, ConstantExpressions) {
    const char* text = "3+4, rest";
    EXPECT_EQ(parse_constant_expression(&text), 7);
    EXPECT_STREQ(text, ", rest");
    for (const char* bad : {"undefined_y", "1.5", "4294967296"}) {
        const char* cursor = bad;
        testing::internal::CaptureStderr();
        EXPECT_EQ(parse_constant_expression(&cursor), 0) << bad;
        std::string messages = testing::internal::GetCapturedStderr();
        EXPECT_NE(messages.find("expression must be constant"), std::string::npos) << bad;
    }
}

TEST_F(ExprTest, CopyAndRelease) {
    parse_result r = parse("(x+1)*(y-2)");
    expr_ptr copy = copy_expr(r.tree.get());
    ASSERT_NE(copy.get(), r.tree.get());
    EXPECT_EQ(copy->kind, OP_MUL);
    EXPECT_NE(copy->left.get(), r.tree->left.get());
    EXPECT_EQ(copy->left->left->sym, r.tree->left->left->sym);
    EXPECT_EQ(copy->right->right->number, 2);
    EXPECT_EQ(copy_expr(nullptr), nullptr);
    release_expr(std::move(copy));
    release_expr(nullptr);
}

TEST_F(ExprTest, LabelDifferencesAndBases) {
    section* code = new_section("code", 0, 0);
    section* data = new_section("data", 0, 0);
    section* org = new_section("org", SECTION_ABSOLUTE, 0x8000);
    section* org2 = new_section("org2", SECTION_ABSOLUTE, 0x9000);
    section* offsets = new_section("s", SECTION_UNALLOCATED, 0);
    symbol* lab1 = label_at(code, "lab1", 0x10);
    label_at(code, "lab2", 0x18);
    symbol* dlab = label_at(data, "dlab", 0x30);
    symbol* olab = label_at(org, "olab", 0x8004);
    label_at(org2, "o2lab", 0x9008);
    label_at(offsets, "member", 6);
    symbol* ext = reference_import("ext");

    int c;
    EXPECT_EQ(value_of("lab2-lab1", &c), 8);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(value_of("lab1-lab2", &c, data, 0), -8);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(value_of("member", &c), 6);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(value_of("lab1+4", &c), 0x14);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(value_of("ext", &c), 0);
    EXPECT_EQ(c, 0);

    // ext-$ in a relocatable section: pc - pc.
    EXPECT_EQ(value_of("ext-$", &c, code, 0x20), 0);
    EXPECT_EQ(c, 0);
    // A label of another section, relative to here.
    EXPECT_EQ(value_of("dlab-$", &c, code, 0x20), 0x30);
    EXPECT_EQ(c, 0);
    // Between two absolute sections the difference is final.
    EXPECT_EQ(value_of("o2lab-$", &c, org, 0x8002), 0x1006);
    EXPECT_EQ(c, 1);
    // Without the section of the right-hand label nothing changes.
    EXPECT_EQ(value_of("ext-lab1", &c, data, 0x20), -0x10);
    EXPECT_EQ(c, 0);

    struct {
        const char* text;
        section* sec;
        target_addr pc;
        section* current;
        int result;
        symbol* base;
    } bases[] = {
        {"lab1+4", code, 0, nullptr, ABSOLUTE_BASE, lab1},
        {"4+lab1", code, 0, nullptr, ABSOLUTE_BASE, lab1},
        {"lab1-4", code, 0, nullptr, ABSOLUTE_BASE, lab1},
        {"ext", code, 0, nullptr, ABSOLUTE_BASE, ext},
        {"ext-$", code, 0x20, nullptr, PC_RELATIVE_BASE, ext},
        {"dlab-$", code, 0x20, nullptr, PC_RELATIVE_BASE, dlab},
        {"dlab-lab1", code, 0x20, nullptr, PC_RELATIVE_BASE, dlab},
        {"dlab-lab1", data, 0x20, nullptr, NO_BASE, nullptr},
        {"lab1*2", code, 0, nullptr, NO_BASE, nullptr},
        {"4-lab1", code, 0, nullptr, NO_BASE, nullptr},
        {"olab*2", org, 0, nullptr, ABSOLUTE_BASE, olab},
        {"olab>>8", code, 0, nullptr, ABSOLUTE_BASE, olab},
        {"olab+o2lab", code, 0, nullptr, NO_BASE, nullptr},
        {"ext+1", code, 0, org, NO_BASE, ext},  // import seen from an org section
        {"ext+1", code, 0, code, ABSOLUTE_BASE, ext},
    };
    for (const auto& b : bases) {
        set_current_section(b.current);
        parse_result r = parse(b.text);
        symbol* base = reinterpret_cast<symbol*>(1);
        EXPECT_EQ(find_expr_base(r.tree.get(), &base, b.sec, b.pc), b.result) << b.text;
        EXPECT_EQ(base, b.base) << b.text;
    }
}

// Once the passes place labels, a label of an org section is a fixed address:
// every expression made only of such labels and numbers is a constant, at any
// place, which is what padding ('ds 4000h-$') needs. Labels of relocatable
// sections and imports stay as they were.
TEST_F(ExprTest, OrgLabelsAreConstantOncePlaced) {
    section* code = new_section("code", 0, 0);
    section* org = new_section("org", SECTION_ABSOLUTE, 0x8000);
    section* org2 = new_section("org2", SECTION_ABSOLUTE, 0x9000);
    label_at(code, "lab", 0x10);
    label_at(org, "olab", 0x8004);
    label_at(org2, "o2lab", 0x9008);
    reference_import("ext");
    define_equate("oequ", parse("olab+4").tree);

    struct {
        const char* text;
        section* sec;
        target_addr pc;
        target_addr value;
        int read_time;  // constness while the source is read
        int placed;     // constness during and after the passes
    } cases[] = {
        {"olab", nullptr, 0, 0x8004, 0, 1},
        {"olab*2", code, 0, 0x10008, 0, 1},
        {"8100h-olab", nullptr, 0, 0xfc, 0, 1},
        {"8100h-$", org, 0x8010, 0xf0, 0, 1},
        {"o2lab-olab", code, 0, 0x1004, 0, 1},
        {"oequ-olab", nullptr, 0, 4, 1, 1},  // one section: constant before too
        {"lab", nullptr, 0, 0x10, 0, 0},
        {"lab-olab", nullptr, 0, 0x10 - 0x8004, 0, 0},
        {"olab+ext", nullptr, 0, 0x8004, 0, 0},
        {"100h-$", code, 0x20, 0xe0, 0, 0},
    };
    for (bool placed : {false, true}) {
        org_labels_fixed = placed;
        for (const auto& c : cases) {
            int constant = -1;
            EXPECT_EQ(value_of(c.text, &constant, c.sec, c.pc), c.value) << c.text;
            EXPECT_EQ(constant, placed ? c.placed : c.read_time) << c.text << (placed ? " placed" : " read");
        }
    }
}

TEST_F(ExprTest, EquatesAreEvaluatedThroughTheirTrees) {
    section* code = new_section("code", 0, 0);
    // Used before its definition: a reference evaluated at each call.
    parse_result r = parse("fwd*2");
    define_equate("fwd", parse("lab+1").tree);
    symbol* lab = label_at(code, "lab", 0x100);
    target_addr v;
    EXPECT_EQ(evaluate_expr(r.tree.get(), &v, code, 0), 0);
    EXPECT_EQ(v, 0x202);
    lab->pc = 0x200;
    EXPECT_EQ(evaluate_expr(r.tree.get(), &v, code, 0), 0);
    EXPECT_EQ(v, 0x402);
    EXPECT_EQ(lookup_symbol("fwd")->flags & EVALUATING, 0u);
    symbol* base = nullptr;
    parse_result f = parse("fwd");
    EXPECT_EQ(find_expr_base(f.tree.get(), &base, code, 0), ABSOLUTE_BASE);
    EXPECT_EQ(base, lab);
}

TEST_F(ExprTest, RecursiveEquateIsFatal) {
    parse_result r = parse("x");
    define_equate("x", parse("x+1").tree);
    target_addr v;
    EXPECT_RUN_STOPPED(evaluate_expr(r.tree.get(), &v, nullptr, 0), "symbol <x> recursively defined");
}

TEST_F(ExprTest, EvaluatorRejectsNullAndFoldsCpuOperators) {
    target_addr v;
    EXPECT_RUN_STOPPED(evaluate_expr(nullptr, &v, nullptr, 0), "internal error");
    // The byte-selection prefixes are computed by the cpu module.
    check_numbers({{"<0x1234", 0x34, "", ""}, {">0x1234", 0x12, "", ""}});
}

// Deep input must end in a message, never in a stack overflow.
TEST_F(ExprTest, DeepNestingIsRefused) {
    const int n = 100000;
    std::string parens = std::string(n, '(') + "1" + std::string(n, ')');
    parse_result p = parse(parens.c_str());
    EXPECT_NE(p.messages.find("number or identifier expected"), std::string::npos);
    EXPECT_EQ(p.tree->kind, NODE_NUMBER);
    EXPECT_EQ(p.tree->number, -1);

    // A long constant chain folds as it is read.
    std::string ones = "1";
    for (int i = 1; i < n; i++) ones += "+1";
    parse_result o = parse(ones.c_str());
    EXPECT_EQ(o.messages, "");
    EXPECT_EQ(o.tree->number, n);

    // A long chain with a symbol cannot fold and is refused.
    std::string syms = "s";
    for (int i = 1; i < n; i++) syms += "+s";
    parse_result s = parse(syms.c_str());
    EXPECT_NE(s.messages.find("number or identifier expected"), std::string::npos);
    EXPECT_EQ(s.tree->kind, NODE_NUMBER);
    EXPECT_EQ(s.tree->number, -1);

    std::string prefixes = std::string(n, '-') + "1";
    parse_result m = parse(prefixes.c_str());
    EXPECT_NE(m.messages.find("number or identifier expected"), std::string::npos);

    // A tree that is deep but still allowed: copied, evaluated, released.
    std::string allowed = "s";
    for (int i = 1; i < 900; i++) allowed += "+s";
    parse_result a = parse(allowed.c_str());
    EXPECT_EQ(a.messages, "");
    expr_ptr copy = copy_expr(a.tree.get());
    target_addr v;
    EXPECT_EQ(evaluate_expr(copy.get(), &v, nullptr, 0), 0);
}

TEST_F(ExprTest, LongChainsOfLabelSumsAndDifferences) {
    // Each difference needs the bases of its operands and each sum the
    // constness of its operands; a chain of them must not be re-walked per
    // level (that would never finish for a few hundred terms).
    section* code = new_section("code", 0, 0);
    label_at(code, "x", 0x10);
    const int n = 450;
    std::string text = "x";
    for (int i = 0; i < n; i++) text += "-1+x";
    parse_result r = parse(text.c_str());
    ASSERT_EQ(r.messages, "");
    target_addr v;
    EXPECT_EQ(evaluate_expr(r.tree.get(), &v, code, 0), 0);
    EXPECT_EQ(v, (n + 1) * 0x10 - n);
    symbol* base = nullptr;
    EXPECT_EQ(find_expr_base(r.tree.get(), &base, code, 0), NO_BASE);

    std::string diffs = "x";
    for (int i = 0; i < n; i++) diffs += "-x+2";
    parse_result d = parse(diffs.c_str());
    EXPECT_EQ(evaluate_expr(d.tree.get(), &v, code, 0), 0);
    EXPECT_EQ(v, 0x10 + n * (2 - 0x10));
}

TEST_F(ExprTest, GrowingEquateChainsAreBounded) {
    // Each equate substitutes the one before: the trees grow until refused.
    define_equate("a0", parse("ext").tree);
    std::string messages;
    for (int i = 1; i <= 1100; i++) {
        std::string text = "a" + std::to_string(i - 1) + "+1";
        parse_result r = parse(text.c_str());
        messages += r.messages;
        define_equate(("a" + std::to_string(i)).c_str(), std::move(r.tree));
    }
    EXPECT_NE(messages.find("number or identifier expected"), std::string::npos);
}

TEST_F(ExprTest, LongForwardEquateChainIsFatalNotACrash) {
    // b0 = b1+1, b1 = b2+1, ...: every tree is small, but evaluation nests
    // once per equate, beyond the bound.
    const int n = 20000;
    for (int i = 0; i < n; i++) {
        std::string text = "b" + std::to_string(i + 1) + "+1";
        define_equate(("b" + std::to_string(i)).c_str(), parse(text.c_str()).tree);
    }
    define_equate(("b" + std::to_string(n)).c_str(), make_number_expr(0));
    parse_result r = parse("b0");
    target_addr v;
    EXPECT_RUN_STOPPED(evaluate_expr(r.tree.get(), &v, nullptr, 0), "recursively defined");
}

namespace {

// A tree written out: leaves as values or "name:type", operators as
// (kind left right).
std::string tree_text(const expr* e) {
    if (e == nullptr) return "-";
    switch (e->kind) {
        case NODE_NUMBER: return std::to_string(e->number);
        case NODE_HUGE: return "huge:" + std::to_string(e->huge.hi) + ":" + std::to_string(e->huge.lo);
        case NODE_FLOAT: return "float:" + std::to_string(e->fp);
        case NODE_SYMBOL: return std::string(e->sym->name.view()) + ":" + std::to_string(e->sym->type);
        default: return "(" + std::to_string(e->kind) + " " + tree_text(e->left.get()) + " " + tree_text(e->right.get()) + ")";
    }
}

struct form_case {
    const char* text;
    const char* tree;
    const char* rest;
    unsigned long names;  // expression_names_read counted
    bool message;         // a message was raised
};

}  // namespace

// The texts nearly every operand is (a name or a number, signed or not, a
// sum of them) and texts that only start like them: each reads as the
// general parse reads it, with the same tree, names counted, rest and
// messages. The table was made with the parser before it read these forms
// apart.
TEST_F(ExprTest, CommonFormsReadAsAnyOther) {
    section* s = new_section("code", 0, 0);
    label_at(s, "start", 0x100);
    label_at(s, " start loc", 0x104);
    label_at(s, " scope name", 0x108);
    parse("e_later");  // an import, defined below
    define_equate("e_later", parse("e_value").tree);
    define_equate("e_value", make_number_expr(5));
    define_equate("e_label", parse("start+2").tree);
    // An equate taller than the parser would make (only a tree built
    // directly can be), so that every use of it is refused.
    expr_ptr tall = make_number_expr(1);
    for (int i = 0; i < 1001; i++) tall = make_expr(OP_ADD, std::move(tall), parse("start").tree);
    define_equate("tall", std::move(tall));
    // Equates of each kind: a negative number, a wide one, a fraction, a
    // symbol, an equate of an equate, one made before the name it uses is
    // defined, and one set again.
    define_equate("e_neg", parse("-3").tree);
    define_equate("e_wide", parse("4294967296").tree);
    define_equate("e_frac", parse("1.5").tree);
    define_equate("e_sym", parse("start").tree);
    define_equate("e_same", parse("e_value").tree);
    define_equate("e_fwd", parse("e_after+1").tree);
    define_equate("e_after", make_number_expr(20));
    define_equate("e_set", parse("1").tree);
    define_equate("e_set", parse("e_set+1").tree);

    const form_case cases[] = {
        {"start", "start:1", "", 1, false},
        {"start ", "start:1", "", 1, false},
        {"start  ,x", "start:1", ",x", 1, false},
        {"start;x", "start:1", ";x", 1, false},
        {".loc", " start loc:1", "", 1, false},
        {"1$", " start 1$:2", "", 1, false},
        {"scope.name", " scope name:1", "", 1, false},
        {"_u", "_u:2", "", 1, false},
        {".", ".:2", "", 1, false},
        {"START", "START:2", "", 1, false},
        {"e_later", "5", "", 1, false},
        {"e_label", "(0 start:1 2)", "", 1, false},
        {"e_label+1", "(0 (0 start:1 2) 1)", "", 1, false},
        {"-e_label", "(5 (0 start:1 2) -)", "", 1, false},
        {"+e_label", "(0 start:1 2)", "", 1, false},
        {"- start", "(5 start:1 -)", "", 1, false},
        {"+ start", "start:1", "", 1, false},
        {"tall", "-1", "", 1, true},
        {"tall ", "-1", "", 1, true},
        {"tall+1", "-1", "+1", 1, true},
        {"-tall", "-1", "", 1, true},
        {"1+tall", "-1", "", 1, true},
        {"999999999", "999999999", "", 0, false},
        {"1234567890", "1234567890", "", 0, false},
        {"0", "0", "", 0, false},
        {"5.", "5", ".", 0, false},
        {"5.5", "float:5.500000", "", 0, false},
        {"7#16", "13", "", 0, false},
        {"12 ", "12", "", 0, false},
        {"12+3", "15", "", 0, false},
        {"start+12", "(0 start:1 12)", "", 1, false},
        {"start+12.5", "(0 start:1 float:12.500000)", "", 1, false},
        {"0FFh", "255", "", 0, false},
        {"12d", "12", "", 0, false},
        {"1010b", "10", "", 0, false},
        {"$7F", "127", "", 0, false},
        {"&7F", "127", "", 0, false},
        {"#7F", "127", "", 0, false},
        {"@101", "5", "", 0, false},
        {"%101", "5", "", 0, false},
        {"%", "0", "", 0, false},
        {"2#101", "5", "", 0, false},
        {"010", "8", "", 0, false},
        {"1dh", "29", "", 0, false},
        {"0x1F", "31", "", 0, false},
        {"4294967295", "-1", "", 0, false},
        {"4294967296", "huge:0:4294967296", "", 0, false},
        {"99999999999999999999", "huge:5:7766279631452241919", "", 0, false},
        {"1.5", "float:1.500000", "", 0, false},
        {"1e1", "float:10.000000", "", 0, false},
        {"12ab", "12", "ab", 0, false},
        {"9x", "9", "x", 0, false},
        {"$", " *current pc dummy*:1", "", 1, false},
        {"$+1", "(0  *current pc dummy*:1 1)", "", 1, false},
        {"-1", "-1", "", 0, false},
        {"+2", "2", "", 0, false},
        {"- 3", "-3", "", 0, false},
        {"--1", "0", "", 0, true},
        {"++1", "0", "", 0, true},
        {"-+1", "2", "", 0, true},
        {"~1", "-2", "", 0, false},
        {"-$7F", "-127", "", 0, false},
        {"1+2", "3", "", 0, false},
        {"start+1", "(0 start:1 1)", "", 1, false},
        {"start-1+2", "(0 (1 start:1 1) 2)", "", 1, false},
        {"start - 1 + 2 ,", "(0 (1 start:1 1) 2)", ",", 1, false},
        {"start+-1", "(0 start:1 -1)", "", 1, false},
        {"start+ +1", "(0 start:1 1)", "", 1, false},
        {"1+start*2", "(0 1 (2 start:1 2))", "", 1, false},
        {"start+1|2", "(0 start:1 3)", "", 1, false},
        {"start+1||0", "(8 (0 start:1 1) 0)", "", 1, false},
        {"start+1<<2", "(0 start:1 4)", "", 1, false},
        {"2*start+1", "(0 (2 2 start:1) 1)", "", 1, false},
        {"start+1*2+3", "(0 (0 start:1 2) 3)", "", 1, false},
        {"start++1", "start:1", "++1", 1, false},
        {"start--1", "start:1", "--1", 1, false},
        {"start+", "(0 start:1 -1)", "", 1, true},
        {"start-", "(1 start:1 -1)", "", 1, true},
        {"start+1 junk", "(0 start:1 1)", "junk", 1, false},
        {"start junk", "start:1", "junk", 1, false},
        {"new_name+1 junk", "(0 new_name:2 1)", "junk", 1, false},
        {"1+4294967296+3", "huge:0:4294967300", "", 0, false},
        {"1+4294967296+0FFFFFFFFh>>32", "huge:0:4294967297", "", 0, false},
        {"4294967296+1", "huge:0:4294967297", "", 0, false},
        {"1+1.5", "float:2.500000", "", 0, false},
        {"2.5+1", "float:3.500000", "", 0, false},
        {"start+(1)", "(0 start:1 1)", "", 1, false},
        {"start+$", "(0 start:1  *current pc dummy*:1)", "", 2, false},
        {"1+'a'", "98", "", 0, false},
        {"start+1=start+1", "(21 (0 start:1 1) (0 start:1 1))", "", 2, false},
        {"start+1/ /2", "(0 start:1 1)", "", 1, false},
        {"start+e_value", "(0 start:1 5)", "", 2, false},
        {"e_value+e_value", "10", "", 2, false},
        {"start+tall", "-1", "", 2, true},
        {"1+2+3+4+5+6+7+8+9", "45", "", 0, false},
        {"start.loc+1", "(0  start loc:1 1)", "", 1, false},
        {".loc-1", "(1  start loc:1 1)", "", 1, false},
        // hex spellings next to what only starts like them
        {"0FFH", "255", "", 0, false},
        {"0X1f", "31", "", 0, false},
        {"0x", "0", "", 0, false},
        {"0xh", "0", "h", 0, false},
        {"0x1Fh", "31", "h", 0, false},
        {"0x1F.5", "31", ".5", 0, false},
        {"12hx", "18", "x", 0, false},
        {"1Fh.", "31", ".", 0, false},
        {"0b1h", "177", "", 0, false},
        {"0Bh", "11", "", 0, false},
        {"0FFFFFFFFh", "-1", "", 0, false},
        {"000000000FFh", "255", "", 0, false},
        {"100000000h", "huge:0:4294967296", "", 0, false},
        {"0x100000000", "huge:0:4294967296", "", 0, false},
        {"0x0FFFFFFFF", "-1", "", 0, false},
        {"-0FFh", "-255", "", 0, false},
        {"0FFh+1", "256", "", 0, false},
        {"1+0x7F", "128", "", 0, false},
        {"0x7F-$7F", "0", "", 0, false},
        {"start+0FFh", "(0 start:1 255)", "", 1, false},
        {"1h", "1", "", 0, false},
        {"9h9", "9", "9", 0, false},
        // a lone 0 next to the octal and fraction readings it starts
        {"0", "0", "", 0, false},
        {"0 ,", "0", ",", 0, false},
        {"00", "0", "", 0, false},
        {"012", "10", "", 0, false},
        {"0.5", "huge:0:0", ".5", 0, false},
        {"0.", "0", ".", 0, false},
        {"0#", "0", "#", 0, false},
        {"-0", "0", "", 0, false},
        // equates of each kind, alone, signed and in sums
        {"e_neg", "-3", "", 1, false},
        {"-e_neg", "3", "", 1, false},
        {"e_neg+1", "-2", "", 1, false},
        {"2-e_neg", "5", "", 1, false},
        {"-e_value", "-5", "", 1, false},
        {"e_value-e_value", "0", "", 2, false},
        {"-e_later+1", "-4", "", 1, false},
        {"e_wide", "huge:0:4294967296", "", 1, false},
        {"e_wide+1", "huge:0:4294967297", "", 1, false},
        {"-e_wide", "huge:-1:18446744069414584320", "", 1, false},
        {"e_frac", "float:1.500000", "", 1, false},
        {"e_frac+1", "float:2.500000", "", 1, false},
        {"e_sym", "start:1", "", 1, false},
        {"e_sym+1", "(0 start:1 1)", "", 1, false},
        {"-e_sym", "(5 start:1 -)", "", 1, false},
        {"e_same", "5", "", 1, false},
        {"e_fwd", "21", "", 1, false},
        {"e_fwd+1", "22", "", 1, false},
        {"-e_fwd", "-21", "", 1, false},
        {"1+e_fwd", "22", "", 1, false},
        {"e_set", "2", "", 1, false},
        {"e_set-1", "1", "", 1, false},
        {"e_label-start", "(1 (0 start:1 2) start:1)", "", 2, false},
        {"start+e_value+e_neg", "(0 (0 start:1 5) -3)", "", 3, false},
    };
    const auto check = [](const form_case& c) {
        const unsigned long names_before = expression_names_read;
        parse_result r = parse(c.text);
        EXPECT_EQ(tree_text(r.tree.get()), c.tree) << c.text;
        EXPECT_EQ(r.rest, c.rest) << c.text;
        EXPECT_EQ(expression_names_read - names_before, c.names) << c.text;
        EXPECT_EQ(!r.messages.empty(), c.message) << c.text << ": " << r.messages;
    };
    for (const form_case& c : cases) check(c);
    // Without case, a name finds the symbol of any spelling.
    options.nocase = true;
    const form_case nocase[] = {
        {"START", "start:1", "", 1, false},
        {"Start+1", "(0 start:1 1)", "", 1, false},
        {".LOC", " start loc:1", "", 1, false},
        {"E_VALUE", "5", "", 1, false},
        {"-E_Value", "-5", "", 1, false},
        {"e_VALUE+E_value", "10", "", 2, false},
        {"E_FWD+1", "22", "", 1, false},
        {"Start.Loc", " start loc:1", "", 1, false},
        {"SCOPE.NAME+1", "(0  scope name:1 1)", "", 1, false},
    };
    for (const form_case& c : nocase) check(c);
}
