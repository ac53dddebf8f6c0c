/*
 * Table-driven checks of the quom lexical layer: where names, words and numbers end, which radix a
 * number has, how local labels get their full names, and which row of the directive table a word
 * selects. The scanners take a pointer into the text and report an end pointer or move a cursor,
 * so the tests compare positions as well as values. Much of the result depends on globals: the
 * option flags, last_global_label and current_pc_char. Tests set these before the calls they
 * affect, and run syntax_init before looking up directives with find_directive.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/chars.h"
#include "core/options.h"
#include "source/parse.h"
#include "symbols/symbol.h"
#include "syntax/directives_internal.h"
#include "syntax/syntax.h"

using namespace quom;

namespace {

// Restores the option flags a test changes.
struct option_guard {
    // The flags are copied when the guard is constructed, so it must be declared before a test
    // changes them.
    bool saved_dotdir = options.dotdir;
    bool saved_autoexp = options.autoexp;
    // Runs on every way out of the test body, including the early return of a failed ASSERT.
    ~option_guard() {
        options.dotdir = saved_dotdir;
        options.autoexp = saved_autoexp;
    }
};

std::string word(const char* start, const char* end) {
    return end ? std::string(start, size_t(end - start)) : std::string("<none>");
}

}  // namespace

// The two scanners differ on a leading digit: "9abc" is a word but no identifier. A dot counts
// only as the first character, so "..x" ends after one dot.
TEST(SyntaxLexical, IdentifierAndWordEnds) {
    struct {
        const char* text;
        const char* identifier;
        const char* word;
    } cases[] = {
        {"abc def", "abc", "abc"},
        {"_x1_y,2", "_x1_y", "_x1_y"},
        {".loc+1", ".loc", ".loc"},
        {"main.x", "main", "main"},  // a dot only in the first place
        {"..x", ".", "."},
        {"1$", "<none>", "1"},
        {"9abc", "<none>", "9abc"},
        {"$ff", "<none>", "<none>"},
        {"", "<none>", "<none>"},
        {"\xe9t\xe9", "<none>", "<none>"},  // only ASCII letters
    };
    for (const auto& c : cases) {
        EXPECT_EQ(word(c.text, identifier_end(c.text)), c.identifier) << c.text;
        EXPECT_EQ(word(c.text, word_end(c.text)), c.word) << c.text;
    }
}

// Radix 0 means that no valid suffix was found. The digits must suit the suffix: "789o" gives 0
// because 8 and 9 are not octal. The last letter of the run decides, so "0bh" is hexadecimal with
// the digits 0 and b, while "0b101" has no suffix at all.
TEST(SyntaxLexical, SuffixRadix) {
    struct {
        const char* text;
        int radix;
    } cases[] = {
        {"0FFh", 16}, {"0ffH", 16}, {"0ah", 16}, {"777q", 8}, {"777o", 8},
        {"777Q", 8},  {"789o", 0},  {"99d", 10},          {"99D+1", 10}, {"0fd", 0},
        {"1010b", 2}, {"0b", 2},    {"0b101", 0},         {"12b", 0},  {"123", 0},
        {"0bh", 16},  {"1dh", 16},  {"10", 0},            {"h", 0},    {"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(number_suffix_radix(c.text), c.radix) << c.text;
}

TEST(SyntaxLexical, NumberBaseAndDigitStart) {
    struct {
        const char* text;
        int radix;
        // Offset of the first digit from the start of the text: 2 after "0x", 1 after "$", and 0
        // when a suffix or nothing marks the base.
        int digits_at;
    } cases[] = {
        {"0", 8, 0},       {"010", 8, 0},    {"0x0a", 16, 2},  {"0X1F", 16, 2}, {"0b101", 2, 2},
        {"0B1", 2, 2},     {"0ah", 16, 0},   {"0FFh", 16, 0},  {"1010b", 2, 0}, {"99d", 10, 0},
        {"777q", 8, 0},    {"2#101", 2, 2},  {"7#16", 7, 2},   {"1#1", 10, 0},  {"123", 10, 0},
        {"12b", 10, 0},    {"$FF", 16, 1},   {"$", 0, 0},      {"$g", 0, 0},    {"#10", 16, 1},
        {"&1F", 16, 1},    {"&x", 0, 0},     {"@101", 2, 1},   {"%101", 2, 1},  {"ah", 0, 0},
        {"_1", 0, 0},
    };
    for (const auto& c : cases) {
        // Starts at a value no case expects, so a call that refuses the text must still store
        // radix 0.
        int radix = -1;
        const char* digits = syntax_number_base(c.text, &radix);
        EXPECT_EQ(radix, c.radix) << c.text;
        EXPECT_EQ(digits - c.text, c.digits_at) << c.text;
    }
}

TEST(SyntaxLexical, SkipNumberSuffix) {
    const char* hex = "0FFh,1";
    // hex + 3 is the end of the digits "0FF"; the h behind them belongs to the number, so the
    // result is one further.
    EXPECT_EQ(syntax_skip_number_suffix(hex, hex + 3), hex + 4);
    const char* dec = "99d";
    EXPECT_EQ(syntax_skip_number_suffix(dec, dec + 2), dec + 3);
    const char* prefixed = "0x1F,2";
    EXPECT_EQ(syntax_skip_number_suffix(prefixed, prefixed + 4), prefixed + 4);
    const char* stray = "12b";
    // The b stays unread because 2 is no binary digit, so "12b" is decimal 12 followed by a stray
    // letter.
    EXPECT_EQ(syntax_skip_number_suffix(stray, stray + 2), stray + 2);
}

TEST(SyntaxOptions, TakesOnlyItsOwnOptions) {
    option_guard guard;
    // Both start cleared, so the checks show that each option sets its own flag and leaves the
    // other alone.
    options.dotdir = options.autoexp = false;
    EXPECT_EQ(syntax_options("-dotdir"), 1);
    EXPECT_TRUE(options.dotdir);
    EXPECT_FALSE(options.autoexp);
    EXPECT_EQ(syntax_options("-autoexp"), 1);
    EXPECT_TRUE(options.autoexp);
    for (const char* other : {"-dotdirx", "-DOTDIR", "dotdir", "-auto", "-L", ""})
        EXPECT_EQ(syntax_options(other), 0) << other;
}

TEST(SyntaxOptions, BlockWordsFollowDotdir) {
    option_guard guard;
    // Walks the table up to its null text entry. The joined string fixes the order and number of
    // words too, and the stored length must count the dot where there is one.
    auto words = [](const block_word* table) {
        std::string all;
        for (; table->text; ++table) {
            EXPECT_EQ(size_t(table->length), std::strlen(table->text)) << table->text;
            all += std::string(table->text) + " ";
        }
        return all;
    };
    options.dotdir = false;
    EXPECT_EQ(words(macro_end_words()), "endm endmac endmacro ");
    EXPECT_EQ(words(repeat_start_words()), "rept repeat ");
    EXPECT_EQ(words(repeat_end_words()), "endr endrep endrepeat ");
    options.dotdir = true;
    EXPECT_EQ(words(macro_end_words()), ".endm .endmac .endmacro ");
    EXPECT_EQ(words(repeat_start_words()), ".rept .repeat ");
    EXPECT_EQ(words(repeat_end_words()), ".endr .endrep .endrepeat ");
}

TEST(SyntaxDirectives, TableNamesAreDirectiveNamesInAnyCase) {
    // Adding or removing a directive means changing this number.
    ASSERT_EQ(directive_count, 95);
    for (int i = 0; i < directive_count; ++i) {
        std::string name = directive_table[i].name;
        ASSERT_NE(directive_table[i].handler, nullptr) << name;
        EXPECT_TRUE(is_directive_name(name.c_str(), int(name.size()))) << name;
        std::string upper = name;
        // The shift suits only the letters a to z: a digit in a table name would become a control
        // character ('1' is 49 and would give 17).
        for (char& ch : upper) ch = char(ch - 'a' + 'A');
        EXPECT_TRUE(is_directive_name(upper.c_str(), int(upper.size()))) << upper;
        // A prefix or an extension of a name is only a directive when it is
        // itself in the table.
        std::string longer = name + "q";
        // Relies on no directive being another one's name plus "q"; adding such a pair would fail
        // here.
        EXPECT_FALSE(is_directive_name(longer.c_str(), int(longer.size()))) << longer;
    }
    // Counted: the first two characters of "dbx" are "db".
    EXPECT_TRUE(is_directive_name("dbx", 2));
    EXPECT_FALSE(is_directive_name("dbx", 3));
    EXPECT_FALSE(is_directive_name(".org", 4));
    EXPECT_FALSE(is_directive_name("", 0));
}

TEST(SyntaxLexical, LocalLabelForms) {
    // Restored by hand at the end, which works because the checks below are EXPECTs and never
    // leave the test early.
    std::string saved_scope = last_global_label;
    struct {
        const char* scope;
        const char* text;
        // The full name is a blank, the scope, a blank and the label. A leading dot is dropped and
        // a closing $ kept; an empty scope leaves two blanks in a row.
        const char* name;  // nullptr: no local label
        const char* rest;  // where the cursor stops
    } cases[] = {
        {"main", "1$ nop", " main 1$", "nop"},
        {"main", "x$:", " main x$", ":"},
        {"main", ".x: nop", " main x", ": nop"},
        {"main", ".x.y", " main x", ".y"},
        {"main", "main.x+1", " main x", "+1"},
        {"main", "other.y \t,2", " other y", ",2"},
        {"main", "_a.1b)", " _a 1b", ")"},
        {"", ".x", "  x", ""},
        {"main", "abc", nullptr, "abc"},
        {"main", ".", nullptr, "."},
        {"main", "1abc", nullptr, "1abc"},
        {"main", "1.x", nullptr, "1.x"},
        {"main", "a. b", nullptr, "a. b"},
        {"main", "$1", nullptr, "$1"},
        {"main", "", nullptr, ""},
    };
    // The buffer of the expression parser makes the same names, in its own
    // room or beyond it (a scope longer than the room), one after another.
    local_name_buffer buffer;
    const std::string long_scope(150, 's');
    // One buffer serves all calls, so each name must fully replace the one before, whichever
    // storage that one used.
    const auto check_buffer = [&buffer](const char* text, const char* name) {
        const name_reading word = syntax_read_name(text, &buffer);
        EXPECT_EQ(word.kind == name_kind::local_label, name != nullptr) << text;
        if (name != nullptr) {
            EXPECT_EQ(buffer.view(), name) << text;
        }
    };
    for (const auto& c : cases) {
        // Set for each case, since the end of the loop body leaves the long scope in place.
        last_global_label = c.scope;
        const char* cursor = c.text;
        // A refused text must leave the caller's string untouched.
        std::string name = "unchanged";
        bool found = syntax_parse_local_label(&cursor, &name);
        EXPECT_EQ(found, c.name != nullptr) << c.text;
        EXPECT_EQ(name, c.name ? c.name : "unchanged") << c.text;
        // Blanks after a label are skipped, as in "other.y \t,2", which stops at the comma; a
        // refused text leaves the cursor at its start.
        EXPECT_STREQ(cursor, c.rest) << c.text;
        check_buffer(c.text, c.name);
        last_global_label = long_scope;
        check_buffer(".far", (" " + long_scope + " far").c_str());
    }
    const std::string long_local = long_scope + ".x";
    check_buffer(long_local.c_str(), (" " + long_scope + " x").c_str());
    // The blank, 93 letters, the blank and "a" make 96 characters; "ab" and "1$" make 97.
    last_global_label = std::string(93, 'm');  // the whole room, and one more
    check_buffer(".a", (" " + last_global_label + " a").c_str());
    check_buffer(".ab", (" " + last_global_label + " ab").c_str());
    check_buffer("1$", (" " + last_global_label + " 1$").c_str());
    last_global_label = saved_scope;
}

// syntax_read_name against the reading it replaced in the label field and
// the expression parser, written out a test at a time: every first byte,
// then the local-label forms after names and digits.
TEST(SyntaxLexical, ReadNameKindsAndEnds) {
    std::string saved_scope = last_global_label;
    // Must match the " main " written out in the reference below.
    last_global_label = "main";
    const auto reference = [](const char* text, std::string* local) -> name_reading {
        const char c = text[0];
        const bool starts_name = c == '.' || c == '_' || is_letter(c);
        if (!starts_name && !is_digit(c)) return {};
        const char* w = text + 1;
        while (is_name_char(*w)) ++w;
        // Tested first, so in "ab.cd.ef" the name is " ab cd" and reading ends at the second dot.
        // A leading digit is excluded: "12.x" ends after 12 with kind none.
        if (c != '.' && !is_digit(c) && w[0] == '.' && is_name_char(w[1])) {
            const char* after = w + 1;
            while (is_name_char(*after)) ++after;
            *local = " " + std::string(text, w) + " " + std::string(w + 1, after);
            return {name_kind::local_label, after};
        }
        // Needs a character after the dot; a lone "." falls through to an identifier of length
        // one. Coming before the $ test, it reads ".1$" as " main 1" and leaves the $ unread.
        if (c == '.' && w - text >= 2) {
            *local = " main " + std::string(text + 1, w);
            return {name_kind::local_label, w};
        }
        if (w[0] == '$') {
            *local = " main " + std::string(text, w + 1);
            return {name_kind::local_label, w + 1};
        }
        // Digits without a $ are no name, yet the end of their run is reported, unlike the default
        // result for other first characters.
        if (!starts_name) return {name_kind::none, w};
        return {name_kind::identifier, w};
    };
    std::vector<std::string> texts;
    // Starts at 1 because a zero byte would end the C string; the empty text is in the list below.
    for (int first = 1; first < 256; first++) {
        for (const char* rest : {"", "x1 ", "1$", ".y+", "$", "_.", ". "}) {
            texts.push_back(std::string(1, static_cast<char>(first)) + rest);
        }
    }
    for (const char* text : {"", "abc+1", "ab.cd.ef", "a.1", "9abc$", "12.x", ".5", "..", "x$$", "_$"}) {
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        std::string found_name = "unchanged";
        std::string expected_name = "unchanged";
        const name_reading found = syntax_read_name(text.c_str(), &found_name);
        // Both readings get the same pointer, because their ends are compared as addresses.
        const name_reading expected = reference(text.c_str(), &expected_name);
        EXPECT_EQ(found.kind, expected.kind) << text;
        EXPECT_EQ(found.end, expected.end) << text;
        EXPECT_EQ(found_name, expected_name) << text;
    }
    last_global_label = saved_scope;
}

TEST(SyntaxDirectives, EveryNameFindsItsOwnRow) {
    option_guard guard;
    char saved_pc = current_pc_char;
    syntax_init();
    current_pc_char = saved_pc;
    for (int i = 0; i < directive_count; ++i) {
        std::string name = directive_table[i].name;
        std::string upper = name;
        for (char& ch : upper) ch = char(ch - 'a' + 'A');
        for (const std::string& spelling : {name, upper, "  " + name + " 1"}) {
            options.dotdir = false;
            const char* cursor = spelling.c_str();
            ASSERT_EQ(find_directive(&cursor), i) << spelling;
            size_t start = spelling.find_first_not_of(' ');
            // For "  db 1" the blanks count 2 and the name 2, so the cursor stops at offset 4,
            // before the operand's blank.
            EXPECT_EQ(cursor, spelling.c_str() + start + name.size()) << spelling;
        }
        std::string dotted = "." + upper;
        const char* cursor = dotted.c_str();
        options.dotdir = false;
        EXPECT_EQ(find_directive(&cursor), -1) << dotted;
        // The failed lookup must not move the cursor, which the second lookup reuses from the same
        // place.
        EXPECT_EQ(cursor, dotted.c_str());
        options.dotdir = true;
        EXPECT_EQ(find_directive(&cursor), i) << dotted;
        EXPECT_EQ(cursor, dotted.c_str() + dotted.size());
    }
    // Words that share a directive's length and first or last letter, or
    // hold a character no name has, are no directives.
    options.dotdir = false;
    for (const char* word : {"ld", "dx", "xb", "nop", "orgx", "d_b", "D1", "defq", "endmacros", "_org"}) {
        const char* cursor = word;
        EXPECT_EQ(find_directive(&cursor), -1) << word;
        EXPECT_EQ(cursor, word) << word;
    }
}

TEST(SyntaxDirectives, NameEndsWhereTheIdentifierEnds) {
    option_guard guard;
    options.dotdir = false;
    syntax_init();
    // Set after syntax_init, so '$' is in force for the lookups whatever that call stores.
    current_pc_char = '$';
    struct {
        const char* text;
        // Row number in directive_table, so reordering the rows changes the 8 of db and the 28 of
        // ds.
        int index;  // -1: none
        const char* rest;
    } cases[] = {
        {"db'a'", 8, "'a'"},  {"ds(2)", 28, "(2)"}, {"db1", -1, "db1"},  {"org_x", -1, "org_x"},
        {"ld a,b", -1, "ld a,b"}, {".org", -1, ".org"}, {"", -1, ""},   {"1db", -1, "1db"},
    };
    for (const auto& c : cases) {
        const char* cursor = c.text;
        EXPECT_EQ(find_directive(&cursor), c.index) << c.text;
        EXPECT_STREQ(cursor, c.rest) << c.text;
    }
}
