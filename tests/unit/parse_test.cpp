#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "core/atom.h"
#include "core/chunk_arena.h"
#include "core/error.h"
#include "core/quom.h"
#include "source/parse.h"
#include "symbols/symtab.h"
#include "message_fixture.h"

using namespace quom;

namespace {

// Restores the escape setting whatever a test does with it.
struct escape_setting {
    // The member initializer runs before the constructor body, so the old value is stored before
    // the body overwrites it.
    bool saved = options.escapes_enabled;
    explicit escape_setting(bool on) { options.escapes_enabled = on; }
    ~escape_setting() { options.escapes_enabled = saved; }
};

}  // namespace

// The expected end is an offset from the start of the text. In "(1,(2,3)),4" the commas at 2 and 5
// lie inside parentheses, so the scan goes on to the one at 9. With no comma the end is the
// terminating NUL, trailing blanks included, which is why "1 + 2  " gives 7.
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

namespace {

struct operand_split {
    std::vector<std::string> operands;
    bool messages = false;
};

// The split that parse_statement falls back to: find_operand_end from each
// operand to the next comma, at most three operands, then the end check.
operand_split split_by_operand_end(const char* field) {
    muted_messages muted;
    operand_split split;
    const char* q = field;
    if (*q != '\0' && *q != ';') {
        for (;;) {
            const char* end = find_operand_end(q);
            const int length = trimmed_length(end, q);
            if (length == 0) {
                split.messages = true;  // a missing operand is reported
            } else {
                split.operands.emplace_back(q, static_cast<size_t>(length));
            }
            q = end;
            if (split.operands.size() == 3 || *q != ',') break;
            q = skip_blanks(q + 1);
        }
        check_end_of_line(q);
    }
    split.messages = split.messages || muted.any_raised();
    return split;
}

}  // namespace

TEST(OperandScan, PlainFieldsSplitInOneScanAsFindOperandEndSplitsThem) {
    struct split_case {
        const char* field;
        std::vector<std::string> operands;
    };
    const split_case plain[] = {
        {"a", {"a"}},
        {"a,b", {"a", "b"}},
        {"a , ( hl ) ", {"a", "( hl )"}},
        {"(ix+(2*3)),(1+1)*2", {"(ix+(2*3))", "(1+1)*2"}},
        {"(1,(2,3)),4", {"(1,(2,3))", "4"}},
        {"a,b,c", {"a", "b", "c"}},
        {"a\t,\tb\t; c, d", {"a", "b"}},
        {"x;(", {"x"}},
        {"hl ;", {"hl"}},
        {"", {}},
        {"; only a comment", {}},
    };
    for (const split_case& c : plain) {
        const char* texts[3] = {};
        int lengths[3] = {};
        const int count = split_plain_operands(c.field, texts, lengths, 3);
        if (c.operands.empty()) continue;  // parse_statement does not split an empty field
        ASSERT_EQ(count, static_cast<int>(c.operands.size())) << c.field;
        for (int i = 0; i < count; i++) EXPECT_EQ(std::string(texts[i], lengths[i]), c.operands[i]) << c.field;
        const operand_split reference = split_by_operand_end(c.field);
        EXPECT_FALSE(reference.messages) << c.field;
        EXPECT_EQ(reference.operands, c.operands) << c.field;
    }
    // Fields that find_operand_end must read (strings) or that draw a
    // message: the one scan gives them up.
    for (const char* field : {"'a'", "af,af'", "a,\"x,y\"", "a,(b", "a)", "(a))", "a,,b", ",a", "a,", "a, ;",
                              "a,b,c,d", "(a,b),c,d,e"}) {
        const char* texts[3] = {};
        int lengths[3] = {};
        EXPECT_EQ(split_plain_operands(field, texts, lengths, 3), -1) << field;
    }
    // At most the operands asked for.
    const char* texts[2] = {};
    int lengths[2] = {};
    EXPECT_EQ(split_plain_operands("a,b", texts, lengths, 2), 2);
    EXPECT_EQ(split_plain_operands("a,b,c", texts, lengths, 2), -1);
}

TEST(OperandScan, TrimmedLengthDropsTrailingWhiteSpace) {
    const char text[] = "ld a, b \t\r ";
    // The end pointer comes first and the start second. The last character that is not white space
    // is the b at index 6, so the length is 7.
    EXPECT_EQ(trimmed_length(text + std::strlen(text), text), 7);
    // An empty span must give 0. The character before text + 3 is a blank, so a backward scan that
    // ignored the start would run below it.
    EXPECT_EQ(trimmed_length(text + 3, text + 3), 0);
    EXPECT_EQ(skip_blanks(" \t\v\fx") - " \t\v\fx", 4);
}

// A dot may begin an identifier but not continue one, so ".loc" is taken whole while "a.b" stops
// after the a. Digits may continue a name but not begin it, and leading blanks are not skipped.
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
        // The preset text shows that a failed parse leaves the output alone, just as it leaves the
        // cursor where it was.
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

// After a name the cursor also passes the blanks behind it, so the caller lands on the comma or
// the next word. An unclosed quote takes the rest of the text as the name. An empty quoted name
// counts as no name, and the cursor then goes back to the opening quote.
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

// Octal takes up to three digits and stops at a digit that is not octal, so \18 is 1 with length
// 2. Hexadecimal takes all the digits that follow. Only the low byte is kept: \777 is 511 and
// becomes 0xff, \x123 becomes 0x23. A backslash at the end of the text stands for itself and has
// length 1.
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
        // None of the expected values is 0xAA, so a byte that was not written fails the
        // comparison.
        uint8_t byte = 0xAA;
        const char* end = parse_escape(c.text, &byte);
        EXPECT_EQ(byte, c.value) << c.text;
        EXPECT_EQ(end - c.text, c.length) << c.text;
    }
}

// With the setting off, one character is consumed whatever follows the backslash, so the next
// character is read as ordinary text.
TEST(Strings, EscapesOffKeepTheBackslash) {
    escape_setting off(false);
    for (const char* text : {"\\n", "\\x41", "\\\\", "\\\""}) {
        uint8_t byte = 0;
        EXPECT_EQ(parse_escape(text, &byte), text + 1) << text;
        EXPECT_EQ(byte, '\\') << text;
    }
}

// The count is the number of characters the string stands for; the length also covers the
// delimiters and the full spelling. 'it''s' has a doubled delimiter that folds into one character,
// so it counts 4 and consumes 7. The delimiter is a parameter and need not be a quote, as /hi/
// shows.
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
        // Starting at -1 makes the empty string prove that a count of 0 is really written.
        int count = -1;
        const char* end = scan_string(c.text, c.delimiter, &count);
        EXPECT_EQ(count, c.count) << c.text;
        EXPECT_EQ(end - c.text, c.length) << c.text;
    }
}

// An empty string yields a block with no bytes, which is different from the null result for a
// one-character string. With 16 bits a character takes two bytes, the low one first, so "ab"
// becomes a, 0, b, 0.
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

// One character means one after decoding: \n with escapes on and '''' (a doubled quote inside
// quotes) both qualify. The cursor must stay on the opening quote, because the expression parser
// has to read the string again from its start.
TEST(Strings, OneCharacterStringIsLeftToTheExpressionParser) {
    escape_setting on(true);
    for (const char* text : {"'a'", "\"\\n\"", "''''"}) {
        const char* cursor = text;
        EXPECT_EQ(parse_string_bytes(&cursor, text[0], 8), nullptr) << text;
        EXPECT_EQ(cursor, text) << text;
    }
}

namespace {

// The number before a word is its length and has to match the spelling. The entry with length 0
// and a null word ends the table.
const block_word test_endm_words[] = {{4, "endm"}, {6, "endmac"}, {8, "endmacro"}, {0, nullptr}};
const block_word test_rept_words[] = {{4, "rept"}, {6, "repeat"}, {0, nullptr}};
const block_word test_endr_words[] = {{4, "endr"}, {6, "endrep"}, {9, "endrepeat"}, {0, nullptr}};

// A text read as the only source; texts stay alive for the whole test run,
// as source texts do.
source* push_text(const char* name, std::string text) {
    // A deque does not move its elements when one is appended at the end, so the character
    // pointers given to earlier sources stay valid. In a vector, short strings would move together
    // with their characters.
    static std::deque<std::string> texts;
    const std::string& kept = texts.emplace_back(std::move(text));
    // No parent is passed in, so the source is made while the enclosing one is still current; only
    // then does it become the current source itself.
    source* s = new_source(name, kept.data(), static_cast<uint32_t>(kept.size()));
    current_source = s;
    return s;
}

source* start_text(const char* name, std::string text) {
    // Without a current source the new text has no parent, so reading ends with null after its
    // last line instead of going on in text left by an earlier test.
    current_source = nullptr;
    return push_text(name, std::move(text));
}

struct read_line {
    std::string text;
    std::string source_name;
    int line;
};

// Reads every line; a line "rept N" (blanks allowed around it) starts a
// repeat block of N passes, as the directive would.
std::vector<read_line> read_all() {
    std::vector<read_line> lines;
    while (char* text = read_next_line()) {
        // The line that completes a repeat block leaves the new block's
        // source current, not yet read (line 0); the line is its parent's.
        const source* from = current_source->line == 0 ? current_source->parent : current_source;
        lines.push_back({text, source_name(from), from->line});
        // The width of 7 keeps the word within its 8 bytes. Only the word rept starts a block
        // here, so a line such as " repeat 2" that is met while reading comes back as plain text,
        // and so does its end word.
        int count;
        char word[8];
        if (std::sscanf(text, " %7s %d", word, &count) == 2 && std::string(word) == "rept") {
            // The line is recorded first because the next read takes in the body up to the end
            // word and changes the current source. That read returns what is left of the end
            // word's line, which is why the expected lists hold an empty string after "rept N".
            start_repeat_block(count, test_rept_words, test_endr_words);
        }
        if (lines.size() > 1000) break;  // a runaway reader fails below, not hangs
    }
    return lines;
}

std::vector<std::string> texts_of(const std::vector<read_line>& lines) {
    std::vector<std::string> texts;
    for (const read_line& l : lines) texts.push_back(l.text);
    return texts;
}

}  // namespace

TEST(LineReader, LineEndConventions) {
    start_text("ends.asm", std::string("a\r\nb\nc\rd\n\re\n", 13));
    std::vector<read_line> lines = read_all();
    EXPECT_EQ(texts_of(lines), (std::vector<std::string>{"a", "b", "c", "d", "", "e"}));
    for (size_t i = 0; i < lines.size(); i++) EXPECT_EQ(lines[i].line, static_cast<int>(i) + 1);
}

TEST(LineReader, CarriageReturnFarAfterTheLastOneStillEndsALine) {
    // Many lines with no CR, then lone CRs and a CR LF: the reader must not
    // take a span it searched for a CR as covering the lines beyond it.
    std::string text;
    std::vector<std::string> expected;
    // Ten lines of 7 bytes, ninety of 8 and five hundred of 9 make 5290 bytes. The total of 604
    // lines also stays under the limit of 1000 in read_all.
    for (int i = 0; i < 600; i++) {  // more than 4 KiB
        expected.push_back("line " + std::to_string(i));
        text += expected.back() + "\n";
    }
    text += "x\ry\r\nz\rlast";
    for (const char* line : {"x", "y", "z", "last"}) expected.push_back(line);
    start_text("far.asm", text);
    EXPECT_EQ(texts_of(read_all()), expected);
}

TEST(LineReader, NulEndsTheTextAndTheLastLineNeedsNoLineEnd) {
    // The length is given because a string built from the bare literal would stop at the NUL, and
    // the reader would not meet it.
    start_text("nul.asm", std::string("a\nb\0c\nd\n", 8));
    EXPECT_EQ(texts_of(read_all()), (std::vector<std::string>{"a", "b"}));
    start_text("open.asm", "x\ny");
    EXPECT_EQ(texts_of(read_all()), (std::vector<std::string>{"x", "y"}));
    // A text pushed directly gets no line end added, so an empty one has no line at all. An
    // included empty file differs: it gives one empty line.
    start_text("empty.asm", "");
    EXPECT_EQ(read_next_line(), nullptr);
}

TEST(LineReader, InnerSourceReturnsToItsParent) {
    start_text("outer.asm", "one\ntwo\n");
    EXPECT_STREQ(read_next_line(), "one");
    source* inner = push_text("inner.asm", "i1\ni2\n");
    EXPECT_EQ(inner->parent_line, 1);
    EXPECT_EQ(texts_of(read_all()), (std::vector<std::string>{"i1", "i2", "two"}));
    // The source object is still there after its end; only its reading state is gone.
    EXPECT_EQ(inner->reading, nullptr);  // given back with its line buffer
}

TEST(LineReader, LongestLineIsReturnedWhole) {
    // One character more ends the run, as OverlongLineEndsTheRun checks, so the two tests together
    // fix the limit.
    std::string longest(3839, 'x');
    start_text("long.asm", longest + "\n");
    char* line = read_next_line();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(std::string(line), longest);
}

namespace {

// A macro expansion of the given body with two arguments named src and dst.
source* push_expansion(std::string body, std::vector<std::string>* names) {
    static char call_line[] = "alpha, bc";
    source* s = push_text("mac", std::move(body));
    s->num_args = 2;
    s->reading->args[1] = call_line;
    s->reading->arg_len[1] = 5;
    s->reading->args[2] = call_line + 7;
    s->reading->arg_len[2] = 2;
    // The vector is attached by pointer, so the caller has to keep it alive until the expansion
    // has been read.
    s->reading->param_names = names;
    return s;
}

}  // namespace

// A number beyond the arguments gives empty text, and its length query gives 0. A name is read to
// its full length before it is looked up, so \srcx is not src followed by x; the empty \()
// separates the two. Unknown sequences are kept as written. A doubled backslash folds into one
// with escapes off and stays double with escapes on.
TEST(LineReader, MacroArgumentSubstitutions) {
    std::vector<std::string> names = {"src", "dst"};
    named_macro_params = true;
    struct subst_case {
        const char* body;
        bool escapes;
        const char* expanded;
    };
    const subst_case cases[] = {
        {"ld \\2,\\1", false, "ld bc,alpha"},
        {"[\\5][\\0][\\?5][\\?1][\\?2][\\#]", false, "[][][0][5][2][2]"},
        {"\\src+\\dst", false, "alpha+bc"},
        {"\\srcx \\sr \\src\\()x", false, "\\srcx \\sr alphax"},
        {"a\\\\b", false, "a\\b"},
        {"a\\\\b", true, "a\\\\b"},
        {"\"\\1\" ; \\2", false, "\"alpha\" ; bc"},  // quotes and comments too
        {"\\q \\( \\? \\", false, "\\q \\( \\? \\"},
    };
    for (const subst_case& c : cases) {
        escape_setting setting(c.escapes);
        start_text("main.asm", "call\n");
        // The calling line has to be read first, so that the expansion is pushed on top of a
        // source that stands on a line.
        ASSERT_NE(read_next_line(), nullptr);
        push_expansion(c.body, &names);
        char* line = read_next_line();
        ASSERT_NE(line, nullptr) << c.body;
        EXPECT_STREQ(line, c.expanded) << c.body;
    }
}

TEST(LineReader, FileSourcesNeverSubstitute) {
    // Numbers, ids and doubled backslashes are all kept, because this source is not an expansion.
    start_text("main.asm", "ld a,\\1 \\@ \\\\\n");
    EXPECT_STREQ(read_next_line(), "ld a,\\1 \\@ \\\\");
}

namespace {

// The number is padded with zeros to six digits, so id 42 reads "_000042". The largest 32-bit id
// has ten digits and still fits in the buffer.
std::string id_text(uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "_%06u", id);
    return text;
}

// Lines of one expansion of body, called from a fresh main source.
std::vector<std::string> expand(const std::string& body, source** expansion) {
    static std::vector<std::string> no_names;
    start_text("main.asm", "call\n");
    EXPECT_NE(read_next_line(), nullptr);
    *expansion = push_expansion(body, &no_names);
    return texts_of(read_all());
}

}  // namespace

// The stack of ids outlives a single expansion. The first leaves its id on it and the second adds
// its own twice, so the third pulls second, second, first. The plain \@ at its end still gives the
// third's own id.
TEST(LineReader, UniqueIdsAndTheIdStack) {
    source* first;
    source* second;
    source* third;
    // \@! pushes the id; \@? puts it again below the top; \@@ pulls.
    std::vector<std::string> pushed = expand("\\@ \\@!\n", &first);
    EXPECT_EQ(pushed, (std::vector<std::string>{id_text(first->id) + " " + id_text(first->id)}));
    std::vector<std::string> inserted = expand("\\@!\n\\@?\n", &second);
    EXPECT_EQ(inserted, (std::vector<std::string>{id_text(second->id), id_text(second->id)}));
    EXPECT_NE(first->id, second->id);
    // These three pulls take off exactly what the two calls before put on. MacroIdStackLimits
    // needs an empty stack at its start, so pushes and pulls have to stay balanced here.
    std::vector<std::string> pulled = expand("\\@@ \\@@ \\@@ \\@\n", &third);
    EXPECT_EQ(pulled, (std::vector<std::string>{id_text(second->id) + " " + id_text(second->id) + " " +
                                                id_text(first->id) + " " + id_text(third->id)}));
}

// Each list begins with the starting line and what is left of the end word's line, then come the
// passes. In the nested case an outer pass gives 8 lines: the inner start, an empty line and three
// times "  n" and " ". Two passes and the first two lines make 18. End words match in upper and
// lower case, and a longer word such as endrx does not count.
TEST(RepeatBlocks, PassesAndNesting) {
    struct repeat_case {
        const char* text;
        std::vector<std::string> lines;
    };
    const repeat_case cases[] = {
        {"rept 3\n nop\nendr\nz\n", {"rept 3", "", " nop", " nop", " nop", "z"}},
        {"rept 0\n nop\nendr\nz\n", {"rept 0", "", "z"}},
        // The blank before the inner end word is a body line of its own.
        {"rept 2\n rept 3\n  n\n endr\nendr\n",
         {"rept 2", "", " rept 3", "", "  n", " ", "  n", " ", "  n", " ", " rept 3", "", "  n", " ", "  n", " ", "  n", " "}},
        // A lone CR ends a body line on every pass, not only the first.
        {"rept 2\n a\rb\n c\nendr\n", {"rept 2", "", " a", "b", " c", " a", "b", " c"}},
        // Two inner blocks, each met on both passes of the outer one.
        {"rept 2\n rept 1\n x\n endr\n rept 2\n y\n endr\nendr\n",
         {"rept 2", "", " rept 1", "", " x", " ", " rept 2", "", " y", " ", " y", " ", " rept 1", "", " x", " ",
          " rept 2", "", " y", " ", " y", " "}},
        // Text before the end word is the body's last line; after it, ignored.
        {"rept 2\n a\n lab: ENDR junk\nz\n", {"rept 2", "", " a", " lab: ", " a", " lab: ", "z"}},
        // End words count anywhere outside strings, followed by white space.
        {"rept 2\n db \"endr \",'endr '\n xendr\tq\n", {"rept 2", "", " db \"endr \",'endr '", " x", " db \"endr \",'endr '", " x"}},
        {"rept 1\n endrx\nendr\nz\n", {"rept 1", "", " endrx", "z"}},
        // Every word of the families nests and ends.
        {"rept 1\n repeat 2\n y\n endrep\nENDREPEAT\nz\n", {"rept 1", "", " repeat 2", " y", " endrep", "z"}},
    };
    for (const repeat_case& c : cases) {
        start_text("rep.asm", c.text);
        EXPECT_EQ(texts_of(read_all()), c.lines) << c.text;
    }
}

TEST(RepeatBlocks, SourceNamesAndLineNumbers) {
    start_text("rep.asm", "a\nrept 2\n x\n\n y\nendr\nb\n");
    std::vector<read_line> lines = read_all();
    std::vector<std::string> where;
    for (const read_line& l : lines) where.push_back(l.source_name + "@" + std::to_string(l.line) + ":" + l.text);
    EXPECT_EQ(where, (std::vector<std::string>{
                         "rep.asm@1:a", "rep.asm@2:rept 2", "rep.asm@6:",
                         "REPEAT:rep.asm:line 6@1: x", "REPEAT:rep.asm:line 6@2:", "REPEAT:rep.asm:line 6@3: y",
                         "REPEAT:rep.asm:line 6@1: x", "REPEAT:rep.asm:line 6@2:", "REPEAT:rep.asm:line 6@3: y",
                         "rep.asm@7:b"}));
}

TEST(RepeatBlocks, InnerBlockMetOnEveryPassKeepsItsLines) {
    // The outer body is read twice, so the inner block is met twice: the
    // second pass must number and name its lines as the first did.
    start_text("rep.asm", "rept 2\n a\n rept 2\n  x\n endr tail\n b\nendr\nz\n");
    std::vector<read_line> lines = read_all();
    std::vector<std::string> where;
    for (const read_line& l : lines) where.push_back(l.source_name + "@" + std::to_string(l.line) + ":" + l.text);
    const std::string outer = "REPEAT:rep.asm:line 7";
    const std::string inner = "REPEAT:" + outer + ":line 4";
    std::vector<std::string> expected = {"rep.asm@1:rept 2", "rep.asm@7:"};
    // One outer pass gives eight lines: the first body line, the inner start, its end line, two
    // inner passes of two lines, and the last body line.
    for (int pass = 0; pass < 2; pass++) {
        // The blank before the inner end word is the inner body's last line.
        for (const std::string& line : {outer + "@1: a", outer + "@2: rept 2", outer + "@4:", inner + "@1:  x",
                                        inner + "@2: ", inner + "@1:  x", inner + "@2: ", outer + "@5: b"}) {
            expected.push_back(line);
        }
    }
    expected.push_back("rep.asm@8:z");
    EXPECT_EQ(where, expected);
}

TEST(RepeatBlocks, InheritArgumentsOfTheEnclosingExpansion) {
    std::vector<std::string> names = {"src"};
    named_macro_params = true;
    start_text("main.asm", "call\n");
    ASSERT_NE(read_next_line(), nullptr);
    // \# gives 2, the number of arguments of the enclosing expansion, although only one parameter
    // has a name here. The values are the same on both passes.
    push_expansion("rept 2\n ld \\1,\\src\\#\nendr\n", &names);
    EXPECT_EQ(texts_of(read_all()),
              (std::vector<std::string>{"rept 2", "", " ld alpha,alpha2", " ld alpha,alpha2"}));

    // An expansion without arguments passes none on: backslashes stay.
    start_text("main.asm", "call\n");
    ASSERT_NE(read_next_line(), nullptr);
    source* bare = push_expansion("rept 1\n ld \\1\nendr\n", &names);
    // The count is cleared before the first read. A macro called without arguments still replaces
    // \1 and \# in its own lines, as MacroCallArguments shows; it is the repeat block inside it
    // that leaves them alone.
    bare->num_args = 0;
    EXPECT_EQ(texts_of(read_all()), (std::vector<std::string>{"rept 1", "", " ld \\1"}));
}

TEST(RepeatBlocks, UniqueIdIsTheSameOnEveryPass) {
    start_text("main.asm", "call\n");
    ASSERT_NE(read_next_line(), nullptr);
    std::vector<std::string> names;
    push_expansion("rept 2\n\\@\nendr\n", &names);
    std::vector<std::string> lines = texts_of(read_all());
    // The four lines are the start, the line left by the end word, and one line for each of the
    // two passes. Seven characters are the underscore and six digits.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], lines[3]);
    EXPECT_EQ(lines[2].size(), 7u);
}

namespace {

// Binary mode keeps CR LF as given. The stream is a temporary, so the file is closed, and its
// contents written out, by the end of the statement.
void write_file(const std::filesystem::path& path, const std::string& contents) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << contents;
}

// First line of a file included by name, or "(none)" when nothing was
// pushed.
std::string first_line_of_include(const char* name) {
    start_text("host.asm", "x\n");
    source* host = current_source;
    include_source(name);
    // An include that finds nothing or is refused leaves the current source as it was. Comparing
    // the sources tells that case apart from an included file whose first line is empty.
    if (current_source == host) return "(none)";
    char* line = read_next_line();
    return line != nullptr ? line : "(end)";
}

}  // namespace

TEST(Files, IncludeSearchOrderAndRepeatedIncludes) {
    namespace fs = std::filesystem;
    // The process id keeps test programs that run at the same time out of each other's
    // directories; a leftover under the same name is removed first.
    fs::path root = fs::temp_directory_path() / ("quom_parse_test_" + std::to_string(::getpid()));
    fs::remove_all(root);
    write_file(root / "work/a.inc", "a from work\n");
    write_file(root / "inc1/a.inc", "a from -I\n");
    write_file(root / "inc1/b.inc", "b from -I\n");
    write_file(root / "main/b.inc", "b from main dir\n");
    write_file(root / "main/c.inc", "c from main dir\n");
    write_file(root / "inc2/c.inc", "c from incdir\n");
    write_file(root / "inc2/sub/d.inc", "d from incdir\r\nsecond");
    write_file(root / "inc1/dirx", "dirx file\n");
    // The working directory holds a directory named dirx and inc1 a file of that name, so the
    // search has to pass over the first match and go on.
    fs::create_directories(root / "work/dirx");
    write_file(root / "work/empty.inc", "");
    write_file(root / "main/m.asm", "main line\n");
    fs::path saved = fs::current_path();
    // The search paths and the main file name below are relative, so they hold only while this is
    // the working directory.
    fs::current_path(root / "work");

    current_source = nullptr;
    add_include_path(".");
    add_include_path("../inc1");
    options.input_file_name = "../main/m.asm";
    include_main_source();
    ASSERT_NE(current_source, nullptr);
    EXPECT_EQ(source_name(current_source), "../main/m.asm");
    EXPECT_STREQ(read_next_line(), "main line");
    // Added after the main source was included, this path ranks behind the main directory. It is
    // written with backslashes and a trailing one, and sub\d.inc is still found through it.
    add_include_path("..\\inc2\\");

    struct search_case {
        const char* name;
        const char* first_line;
    };
    const search_case cases[] = {
        {"a.inc", "a from work"},          // the working directory comes first
        {"b.inc", "b from -I"},            // -I paths before the main directory
        {"c.inc", "c from main dir"},      // the main directory before incdir
        {"sub\\d.inc", "d from incdir"},   // backslashes become separators
        {"dirx", "dirx file"},             // directories are no candidates
        {"./empty.inc", ""},               // an empty file is one empty line
        {"A.INC", "a from work"},          // same file, included again
    };
    for (const search_case& c : cases) EXPECT_EQ(first_line_of_include(c.name), c.first_line) << c.name;

    start_text("host.asm", "x\n");
    include_source("SUB/D.inc");  // stored as sub/d.inc, read under that name
    EXPECT_EQ(source_name(current_source), "sub/d.inc");
    EXPECT_STREQ(read_next_line(), "d from incdir");
    EXPECT_STREQ(read_next_line(), "second");
    // The size counts the raw text: 13 characters, CR LF, 6 characters and the line end that was
    // added, 22 in all.
    EXPECT_EQ(current_source->size(), std::string("d from incdir\r\nsecond\n").size());

    options.ignore_multiple_includes = true;
    // The loop above has already included b.inc, and names are compared without regard to case, so
    // this one is refused.
    EXPECT_EQ(first_line_of_include("B.inc"), "(none)");
    // Names are compared, not files: another spelling is a new include.
    EXPECT_EQ(first_line_of_include("../main/c.inc"), "c from main dir");
    // The option is global, and the tests that follow include files too.
    options.ignore_multiple_includes = false;

    // The working directory lies inside the tree that is about to be removed, so the old one is
    // restored first.
    fs::current_path(saved);
    fs::remove_all(root);
}

TEST(Files, WholeTextIsReadFromAFileAndFromAPipe) {
    namespace fs = std::filesystem;
    // Several read chunks' worth, so that a pipe is read in more than one.
    std::string text;
    int count = 0;
    while (text.size() < 200000) text += "line " + std::to_string(++count) + "\n";
    text += "last, without a line end";
    const fs::path dir = fs::temp_directory_path() / ("quom_read_test_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string file = (dir / "whole.asm").string();
    const std::string pipe = (dir / "pipe.asm").string();
    write_file(file, text);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

    for (const std::string& name : {file, pipe}) {
        SCOPED_TRACE(name);
        // The main source may be a pipe: its writer runs beside the reader.
        std::thread writer;
        // Opening a pipe for writing blocks until someone opens it for reading, and a text of this
        // size does not fit in the pipe's usual buffer. On a single thread the writer would wait
        // for a reader that had not started yet.
        if (name == pipe) writer = std::thread([&] { std::ofstream(pipe, std::ios::binary) << text; });
        current_source = nullptr;
        include_source(name.c_str());
        // The join comes before the assertions because a failed ASSERT returns from the test, and
        // destroying a thread that was not joined ends the whole program.
        if (writer.joinable()) writer.join();
        ASSERT_NE(current_source, nullptr);
        // The text as read, and the one line end added after it.
        EXPECT_EQ(std::string(current_source->text(), current_source->size()), text + "\n");
        std::vector<std::string> lines;
        while (const char* line = read_next_line()) lines.emplace_back(line);
        // The numbered lines and the unfinished last one are counted; the added line end closes
        // that last line and makes no extra empty one.
        ASSERT_EQ(lines.size(), static_cast<size_t>(count) + 1);
        EXPECT_EQ(lines[static_cast<size_t>(count) - 1], "line " + std::to_string(count));
        EXPECT_EQ(lines.back(), "last, without a line end");
    }
    fs::remove_all(dir);
}

TEST(Files, EmptyFileAndEmptyPipeAreOneEmptyLine) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("quom_empty_test_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string file = (dir / "empty.asm").string();
    const std::string pipe = (dir / "empty_pipe.asm").string();
    write_file(file, "");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

    for (const std::string& name : {file, pipe}) {
        SCOPED_TRACE(name);
        std::thread writer;
        // The writer opens the pipe and closes it without sending a byte. The opening is still
        // needed, because the reader would otherwise wait for a writer, and the closing gives it
        // the end of the file.
        if (name == pipe) writer = std::thread([&] { std::ofstream(pipe, std::ios::binary).flush(); });
        current_source = nullptr;
        include_source(name.c_str());
        if (writer.joinable()) writer.join();
        ASSERT_NE(current_source, nullptr);
        // Nothing was read, but the line end is still added.
        EXPECT_EQ(std::string(current_source->text(), current_source->size()), "\n");
        const char* line = read_next_line();
        ASSERT_NE(line, nullptr);
        EXPECT_STREQ(line, "");
        // The added line end makes exactly one line, so the second read finds nothing more.
        EXPECT_EQ(read_next_line(), nullptr);
    }
    fs::remove_all(dir);
}

namespace {

// Messages are captured from standard error; each test starts with a clean
// count and an error limit that no test reaches.
class ParseMessages : public message_fixture {};

// Printed numbers of the messages in a captured text, in order.
std::vector<int> message_numbers(const std::string& text) {
    std::vector<int> numbers;
    // The step past the line end that was found keeps the search from finding the same one again.
    // After a final line end the head is the closing NUL, which no test below accepts.
    for (size_t at = 0; (at = text.find("\n", at)) != std::string::npos; ++at) {
        int number;
        char word[16];
        const char* head = text.c_str() + at + 1;
        if ((*head == 'e' || *head == 'w' || *head == 'f') &&
            std::sscanf(head, "%15s %d", word, &number) == 2 &&
            (std::string(word) == "warning" || std::string(word) == "error")) {
            numbers.push_back(number);
        }
    }
    return numbers;
}

}  // namespace

namespace {

// A text of exactly size bytes: numbered lines, the last one cut where the
// size ends; with a NUL byte at nul_at when that is inside it.
std::string numbered_text(size_t size, size_t nul_at) {
    std::string text;
    for (int n = 1; text.size() < size; n++) text += "\tdb " + std::to_string(n % 256) + " ; line " + std::to_string(n) + "\n";
    text.resize(size);
    if (nul_at < size) text[nul_at] = '\0';
    return text;
}

// The lines the reader gives for a text (cut at a NUL).
std::vector<std::string> lines_of(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    std::vector<std::string> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        lines.emplace_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return lines;
}

}  // namespace

// Files of 64 KiB and more are mapped instead of read: the file's whole
// pages, then a page of its own for the partial last page and the line end
// added after the text. Whatever a file's size is against the page size,
// its text, lines and messages are those of a file read, and the files that
// are read (small ones, standard input) stay as they were.
// A file's text is read whole into storage that is a heap block for a small
// file and a block of its own (with huge pages) from chunk_arena::REGION_ALIGN
// bytes on: the text must come out the same on either side of that bound, at
// page boundaries, with a NUL anywhere, included or on standard input.
TEST_F(ParseMessages, FileTextsReadWholeOnEitherSideOfTheLargeBlockSize) {
    namespace fs = std::filesystem;
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    const size_t large = chunk_arena::REGION_ALIGN;  // the text's storage holds one byte more
    constexpr size_t no_nul = std::string::npos;
    enum class via { main_file, include, standard_input };
    struct text_case {
        const char* what;
        size_t size;
        size_t nul_at;
        via how;
    };
    const text_case cases[] = {
        {"empty", 0, no_nul, via::main_file},
        {"small", 100, no_nul, via::main_file},
        {"whole pages", 16 * page, no_nul, via::main_file},
        {"whole pages, one byte more", 16 * page + 1, no_nul, via::main_file},
        {"a heap block to the last byte", large - 2, no_nul, via::main_file},
        {"a large block by its line end", large - 1, no_nul, via::main_file},
        {"a large block", large + 1, no_nul, via::main_file},
        {"NUL in the last, partial page", large + page / 2, large + 10, via::main_file},
        {"NUL in the first page", large + 7, page + 3, via::main_file},
        {"included", 2 * large + 5, no_nul, via::include},
        {"included, small", 16 * page, no_nul, via::include},
        {"standard input", large + 7, no_nul, via::standard_input},
    };
    const fs::path dir = fs::temp_directory_path() / ("quom_text_test_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    int number = 0;
    for (const text_case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = numbered_text(c.size, c.nul_at);
        const fs::path path = dir / ("text" + std::to_string(++number) + ".asm");
        write_file(path, text);
        const std::string name = path.string();

        ::testing::internal::CaptureStderr();
        source* host = nullptr;
        if (c.how == via::standard_input) {
            const int saved = ::dup(STDIN_FILENO);
            const int fd = ::open(name.c_str(), O_RDONLY);
            ASSERT_GE(fd, 0);
            ::dup2(fd, STDIN_FILENO);
            ::close(fd);
            std::rewind(stdin);
            current_source = nullptr;
            options.input_file_name = "-";
            include_main_source();
            ::dup2(saved, STDIN_FILENO);
            ::close(saved);
            std::clearerr(stdin);
            options.input_file_name.clear();
        } else if (c.how == via::include) {
            host = start_text("host.asm", "after\n");
            include_source(name.c_str());
        } else {
            current_source = nullptr;
            include_source(name.c_str());
        }
        const std::string err = ::testing::internal::GetCapturedStderr();
        ASSERT_NE(current_source, nullptr);
        ASSERT_NE(current_source, host);

        // The text is cut at a NUL; otherwise it is the file's and a line end.
        const std::string expected = c.nul_at < c.size ? text.substr(0, c.nul_at) : text + "\n";
        EXPECT_TRUE(std::string(current_source->text(), current_source->size()) == expected);
        if (c.nul_at < c.size) {
            const int line = static_cast<int>(std::count(text.begin(), text.begin() + c.nul_at, '\n')) + 1;
            const std::string shown = c.how == via::standard_input ? STANDARD_INPUT_NAME : name;
            EXPECT_NE(err.find("NUL byte in line " + std::to_string(line) + " of \"" + shown + "\""), std::string::npos)
                << err;
        } else {
            EXPECT_EQ(err, "");
        }

        std::vector<std::string> lines;
        while (const char* line = read_next_line()) lines.emplace_back(line);
        std::vector<std::string> expected_lines = c.size == 0 ? std::vector<std::string>{""} : lines_of(text);
        if (host != nullptr) expected_lines.emplace_back("after");
        EXPECT_TRUE(lines == expected_lines) << lines.size() << " lines read, " << expected_lines.size() << " expected";
    }
    fs::remove_all(dir);
}

// A comment does not close a parenthesis, so "(1+2 ; comment" still warns. Text that does not
// begin with the delimiter gets the same number as an unclosed string. An escaped quote does not
// close the string, so "a\" is unclosed with escapes on. An illegal escape is reported only while
// escapes are on.
TEST_F(ParseMessages, ScannerWarnings) {
    struct warning_case {
        const char* text;
        int scanner;  // 0 find_operand_end, 1 scan_string with '"', 2 check_end_of_line
        bool escapes;
        std::vector<int> numbers;
    };
    const warning_case cases[] = {
        {"(1+2", 0, false, {1005}},
        {"(1+2 ; comment", 0, false, {1005}},
        {"1+2),3", 0, false, {1004}},
        {"(a,b)), c", 0, false, {1004}},
        {"\"abc", 0, false, {7}},
        {"\"abc", 1, false, {7}},
        {"abc\"", 1, false, {7}},
        {"\"a\\qb\"", 1, true, {36}},
        {"\"a\\qb\"", 1, false, {}},
        {"\"a\\\"", 1, true, {7}},
        {"   ; only a comment", 2, false, {}},
        {"  \t", 2, false, {}},
        {" x", 2, false, {1007}},
    };
    for (const warning_case& c : cases) {
        escape_setting setting(c.escapes);
        ::testing::internal::CaptureStderr();
        int count;
        if (c.scanner == 0) find_operand_end(c.text);
        if (c.scanner == 1) scan_string(c.text, '"', &count);
        if (c.scanner == 2) check_end_of_line(c.text);
        // Only one capture of standard error can be active at a time, so it has to be collected
        // before the next round starts another.
        EXPECT_EQ(message_numbers(::testing::internal::GetCapturedStderr()), c.numbers) << c.text;
    }
}

TEST_F(ParseMessages, IllegalEscapeNamesTheCharacter) {
    escape_setting on(true);
    ::testing::internal::CaptureStderr();
    const char* cursor = "\"\\q\"";
    data_block* block = parse_string_bytes(&cursor, '"', 8);
    std::string text = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(text.find("illegal escape sequence \\q"), std::string::npos) << text;
    // Counted and converted, the string warns once; the backslash stands
    // for itself and the q is read again.
    EXPECT_EQ(message_numbers(text), std::vector<int>{36});
    // The backslash and the q count as two characters, so a block comes back; a single character
    // would have been left to the expression parser.
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->bytes, (std::vector<uint8_t>{'\\', 'q'}));
}

TEST_F(ParseMessages, MacroIdStackLimits) {
    // Both lines run on an empty stack. The pull reports 41 and falls back to the expansion's own
    // id; the insert reports 46.
    std::string body = "\\@@\n\\@?\n";
    // The stack holds 100 ids, so the first hundred pushes succeed and the last one reports 40.
    for (int i = 0; i < 101; i++) body += "\\@!\n";
    // One hundred pulls match the pushes that succeeded, so the stack is empty again afterwards.
    // With the two lines at the start and the 101 pushes this makes 203 lines.
    for (int i = 0; i < 100; i++) body += "\\@@\n";
    start_text("main.asm", "call\n");
    ASSERT_NE(read_next_line(), nullptr);
    std::vector<std::string> names;
    source* s = push_expansion(body, &names);
    ::testing::internal::CaptureStderr();
    std::vector<std::string> lines = texts_of(read_all());
    std::string text = ::testing::internal::GetCapturedStderr();
    // Pull on an empty stack, insert on an empty stack, the 101st push.
    EXPECT_EQ(message_numbers(text), (std::vector<int>{41, 46, 40}));
    EXPECT_EQ(error_count, 3);
    ASSERT_EQ(lines.size(), 203u);
    EXPECT_EQ(lines[0], id_text(s->id));  // a failed pull gives the own id
    EXPECT_EQ(lines[202], id_text(s->id));
}

TEST(LineReader, OverlongLineEndsTheRun) {
    std::string line(3840, 'x');
    start_text("long.asm", line + "\n");
    EXPECT_RUN_STOPPED(read_next_line(), "fatal error 55 in line 1 of \"long.asm\": line buffer overflow");
    current_source = nullptr;
}

namespace {

// Defines a macro from the text after a definition line, as the line parser
// does, and returns the line read for the end directive.
std::string define_macro(const char* name, const char* params, const std::string& rest) {
    start_text("defs.asm", "name macro\n" + rest);
    EXPECT_NE(read_next_line(), nullptr);
    start_macro_definition(name, test_endm_words, params);
    char* end_line = read_next_line();
    return end_line != nullptr ? end_line : "(end)";
}

macro* find_macro(const char* name) {
    uintptr_t data;
    // The table stores its data as an integer, which is turned back into the macro pointer. The
    // result is null for an unknown name.
    if (!hash_find(macro_table, name, &data)) return nullptr;
    return reinterpret_cast<macro*>(data);
}

}  // namespace

// The whole line with the end word is left out of the body, even text before the word, unlike a
// repeat block, which keeps that text as its last line. End words in strings and comments are
// ignored, and longer words such as endmx do not match. The body keeps its line ends as written,
// CR and CR LF included.
TEST_F(ParseMessages, MacroBodiesEndAtTheEndWord) {
    parse_init();
    struct body_case {
        const char* rest;
        const char* body;
        int end_line;  // line number of the end directive
    };
    const body_case cases[] = {
        {" a\n b\n endm\nnext\n", " a\n b\n", 4},
        {"endm\n", "", 2},
        {" db \"endm \"\n ; endm \n lab: xEndM\tjunk\n", " db \"endm \"\n ; endm \n", 4},
        {" endmx\n endmacro\n", " endmx\n", 3},
        {" a\r\n b\r endm\r\n", " a\r\n b\r", 4},
    };
    for (const body_case& c : cases) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(define_macro("m", nullptr, c.rest), "") << c.rest;
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << c.rest;
        EXPECT_EQ(current_source->line, c.end_line) << c.rest;
        // Every round defines m again, so the lookup has to give the newest body, and redefining
        // must not print a message.
        macro* m = find_macro("m");
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(std::string(m->body.text, static_cast<size_t>(m->body.size)), c.body) << c.rest;
    }
}

// A backslash before a parameter name is dropped. After a bad name the list goes on behind the
// next comma, so "a, 1b, c" keeps a and c with one message. In "a b, c" the a is kept and the
// stray b is reported.
TEST_F(ParseMessages, MacroParameterLists) {
    parse_init();
    struct param_case {
        const char* params;
        std::vector<std::string> names;
        std::vector<int> numbers;
    };
    std::string many;
    // These 36 names are one more than the limit for arguments in a call. The list reports 28 but
    // still keeps all of them.
    for (int i = 1; i <= 36; i++) many += (i > 1 ? ",p" : "p") + std::to_string(i);
    std::vector<std::string> many_names;
    for (int i = 1; i <= 36; i++) many_names.push_back("p" + std::to_string(i));
    const param_case cases[] = {
        {"\\x, \\y", {"x", "y"}, {}},
        {"  src ,dst ; comment", {"src", "dst"}, {}},
        {"a, 1b, c", {"a", "c"}, {43}},
        {"a b, c", {"a", "c"}, {43}},
        {"", {}, {}},
        {many.c_str(), many_names, {28}},
    };
    for (const param_case& c : cases) {
        ::testing::internal::CaptureStderr();
        define_macro("p", c.params, "endm\n");
        EXPECT_EQ(message_numbers(::testing::internal::GetCapturedStderr()), c.numbers) << c.params;
        macro* m = find_macro("p");
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->param_names, c.names) << c.params;
    }
}

TEST_F(ParseMessages, MacroNamedLikeADirectiveIsRefused) {
    parse_init();
    ::testing::internal::CaptureStderr();
    // The refused definition is still read to its end word, so its body is not taken for ordinary
    // source lines.
    EXPECT_EQ(define_macro("DEFB", nullptr, " nop\nendm\nafter\n"), "");
    EXPECT_EQ(message_numbers(::testing::internal::GetCapturedStderr()), std::vector<int>{53});
    EXPECT_EQ(find_macro("DEFB"), nullptr);
    EXPECT_STREQ(read_next_line(), "after");  // the body was skipped
}

// Angle brackets group an argument and are removed, and inside them >> stands for one >, so <>>>
// is a single >. Quotes also protect commas but stay in the argument. An empty place between
// commas counts, so "a,,b" has three arguments, while a comma at the end adds none.
TEST_F(ParseMessages, MacroCallArguments) {
    parse_init();
    // The body shows three arguments and then their number, so missing arguments appear as empty
    // places between the bars.
    define_macro("show", nullptr, "\\1|\\2|\\3|\\#\nendm\n");
    struct call_case {
        const char* args;
        bool escapes;
        const char* expansion;
        std::vector<int> numbers;
    };
    const call_case cases[] = {
        {"\"a,b\", <x,y>, 'q'", false, "\"a,b\"|x,y|'q'|3", {}},
        {"<a>>b>, <>>>", false, "a>b|>||2", {}},
        {"a,,b", false, "a||b|3", {}},
        {"a,", false, "a|||1", {}},
        {"", false, "|||0", {}},
        {"  x  ; comment", false, "x|||1", {}},
        {"f(1,2), 'it''s'", false, "f(1,2)|'it''s'||2", {}},
        {"\"a\\\"b\", c", true, "\"a\\\"b\"|c||2", {}},
        {"\"a\\\"b\", c", false, "\"a\\\"|||1", {1007}},  // the quote ends it
        {"<open", false, "open|||1", {}},
        {"'x' y", false, "'x'|||1", {1007}},
    };
    for (const call_case& c : cases) {
        escape_setting setting(c.escapes);
        reset_message_state();
        start_text("main.asm", "call\n");
        ASSERT_NE(read_next_line(), nullptr);
        // The call takes writable text, hence this copy with its closing NUL. It lives until the
        // expanded line has been read and compared.
        std::vector<char> line(c.args, c.args + std::strlen(c.args) + 1);
        ::testing::internal::CaptureStderr();
        // The number is the length of the name. The call only pushes the expansion; its first line
        // comes from the read that follows, and the capture covers both.
        ASSERT_TRUE(execute_macro("show", 4, line.data())) << c.args;
        char* expanded = read_next_line();
        EXPECT_EQ(message_numbers(::testing::internal::GetCapturedStderr()), c.numbers) << c.args;
        ASSERT_NE(expanded, nullptr) << c.args;
        EXPECT_STREQ(expanded, c.expansion) << c.args;
    }
    char none[] = "";
    // The whole name has to match, in the same case: neither a longer name nor another spelling
    // finds the macro, although end words match in either case.
    EXPECT_FALSE(execute_macro("shows", 5, none));
    EXPECT_FALSE(execute_macro("Show", 4, none));
}

TEST_F(ParseMessages, MacroCallTakesAtMost35Arguments) {
    parse_init();
    define_macro("last", nullptr, "\\#\nendm\n");
    // One count is at the limit and one is just past it. The 36th argument is dropped with message
    // 28, so \# gives 35 both times.
    for (int count : {35, 36}) {
        std::string args;
        for (int i = 1; i <= count; i++) args += (i > 1 ? "," : "") + std::to_string(i);
        start_text("main.asm", "call\n");
        ASSERT_NE(read_next_line(), nullptr);
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(execute_macro("last", 4, args.data()));
        char* expanded = read_next_line();
        std::string text = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(message_numbers(text), count == 35 ? std::vector<int>{} : std::vector<int>{28});
        ASSERT_NE(expanded, nullptr);
        EXPECT_STREQ(expanded, "35");
    }
}

TEST(LineReader, ArgumentTextIsCutToTheLineCapacity) {
    std::string argument(500, 'a');
    start_text("main.asm", "call\n");
    ASSERT_NE(read_next_line(), nullptr);
    std::vector<std::string> names;
    // The unexpanded line has 3832 characters, which is below the limit of 3839 for a line as
    // read. It grows too long only when the argument is put in.
    source* s = push_expansion(std::string(3830, 'x') + "\\1\n", &names);
    // The first argument is replaced before the line is read, because the substitution happens
    // during the read. The string must therefore live until then.
    s->reading->args[1] = argument.c_str();
    s->reading->arg_len[1] = 500;
    char* line = read_next_line();
    ASSERT_NE(line, nullptr);
    // 3830 characters leave room for 264 of the argument; any character
    // after it would end the run.
    EXPECT_EQ(std::string(line), std::string(3830, 'x') + std::string(264, 'a'));
}
