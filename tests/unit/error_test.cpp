/*
 * Checks the messages from two sides: the table rows against a catalogue kept here as text, and
 * the exact output of reports. The catalogue is split into rows and its severity words are turned
 * into flags, so that each row can be looked up by number and compared; rows that need no values
 * and are not fatal are printed as well. The other tests build sources, macros and listing lines
 * by hand, make them current through global pointers, and compare the captured standard error. The
 * error count is shared by the whole process, so tests that need a fresh count for each case call
 * reset_message_state first.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/quom.h"
#include "source/parse.h"
#include "message_fixture.h"

using namespace quom;

namespace {

// Every message as "number|severity|text", written from the message
// catalogue independently of the tables in the code.
const char* const catalogue = R"(
1|error|illegal operand types
2|error|unknown mnemonic <%s>
3|error|unknown section <%s>
4|error|no current section specified
5|fatal error|internal error %d in line %d of %s
6|warning|symbol <%s> redefined
7|warning|%c expected
8|fatal error, no position|cannot resolve section <%s>, maximum number of passes reached
9|error|instruction not supported on selected architecture
10|error|number or identifier expected
11|fatal error, no position|could not initialize %s module
12|error, no position|multiple input files
13|fatal error|could not open <%s> for input: %s
14|fatal error, no position|could not open <%s> for output
15|error, no position|unknown option <%s>
16|fatal error, no position|no input file specified
17|fatal error, no position|could not initialize output module <%s>
18|fatal error, no position|out of memory
19|fatal error|symbol <%s> recursively defined
20|error|fail: %s
21|fatal error|section offset is lower than current pc
22|error|character constant too long
23|error, no position|undefined symbol <%s>
24|warning, no position|trailing garbage after option -%c
25|error|undefined macro parameter '\%d'
26|fatal error|missing end directive for macro "%s"
27|fatal error|macro definition inside macro "%s"
28|error|maximum number of %d macro arguments exceeded
29|warning, no position|option -%c was specified twice
30|fatal error, no position|read error on <%s>
31|error|expression must be constant
32|warning|initialized data in bss
33|fatal error|missing end directive in repeat-block
34|error, no position|#%d is not a valid warning message
35|error|relocation not allowed
36|warning|illegal escape sequence \%c
37|error|no current macro to exit
38|fatal|internal symbol %s redefined by user
39|error|illegal relocation
40|error|macro id stack overflow
41|error|macro id pull without matching push
42|error|division by zero
43|error|illegal macro argument
44|fatal error|reloc org is already set
45|error|reloc org was not set
46|error|macro id insert on empty stack
47|error|bad file-offset argument
48|error|assertion "%s" failed: %s
49|error|cannot declare structure within structure
50|error|no structure
51|warning|instruction has been auto-aligned
52|warning|macro name conflicts with mnemonic
53|warning|macro name conflicts with directive
54|error, no position|non-relocatable expression in equate <%s>
55|fatal error|line buffer overflow
56|fatal error|illegal structure recursion
57|fatal error|maximum number of macro recursions (%d) reached
58|warning|data has been auto-aligned
59|error|register symbol <%s> redefined
60|error|cannot evaluate constant huge integer expression
61|error|cannot evaluate floating point expression
62|warning|local label <%s> redefined in macro "%s"; write \@ in its name to make it unique to each expansion
63|fatal error|maximum include nesting depth exceeded (%d levels)
64|fatal error|maximum number of source lines (%d) reached, counting every repeat and macro expansion
65|warning, no position|NUL byte in line %d of "%s": the rest of the file is ignored
66|fatal error|<%s> is not a regular file
67|warning|section <%s> runs past the top of the address space, up to 0x%llX
68|fatal error, no position|output file is the same as an input: <%s>
69|fatal error, no position|write error on <%s>
1001|error|syntax error
1002|error|invalid extension
1003|warning|no space before operands
1004|warning|too many closing parentheses
1005|warning|missing closing parentheses
1006|error|missing operand
1007|warning|garbage at end of line
1008|warning|%c expected
1009|error|invalid data operand
1010|warning|, expected
1011|error|identifier expected
1012|warning|
1013|error|expression must be a constant
1014|error|repeatedly defined symbol
1015|error|endif without if
1016|error|if without endif
1017|fatal error|maximum if-nesting depth exceeded (%d levels)
1018|error|else without if
1019|error|unexpected endr without macro
1020|error|unexpected endr without rept
1021|warning|symbol <%s> already defined with %s scope
1022|warning|alignment too big
1023|warning|label <%s> had already been defined
1024|warning|skipping instruction in struct init
1025|warning|last %d bytes of string constant had been cut
2001|error|index offset out of bounds (%d)
2002|error|Opcode not supported by %s (%s)
2003|error|Index registers not available on %s
2004|error|out of range for 8 bit expression (%d)
2005|error|invalid bit number (%d) should be in range 0..7
2006|error|rst value out of range (%d/0x%02x)
2007|error|%s value out of range (%d)
2008|error|index offset should be a constant
2009|error|invalid branch type for %s
2010|error|Rabbit target doesn't support rst %d
2011|error|Rabbit target doesn't support 8 bit index registers
2012|error|z180 target doesn't support 8 bit index registers
2013|warning|altd specifier cannot be used with index registers
2014|error|Opcode not supported by %s (%s) but it can be emulated (-rcmemu)
2015|error|%s specifier is only valid for Rabbit processors
2016|error|Only one of ioi and ioe can be specified at a time
2017|error|%s specifier is not valid for the opcode %s
2018|warning|%s specifier redundant for the opcode %s
2019|warning|%s specifier has no effect on the opcode %s
2020|error|Operand value must evaluate to a constant for opcode %s
2021|error|Unhandled operand type wanted 0x%x got 0x%x
2022|error|Missed matched index registers on %s
2023|error|Only out (c),0 is supported for the opcode %s
2024|error|Operations between different index registers are forbidden
2025|error|Operations between ix/iy/hl are forbidden
2026|error|Double indirection forbidden
2027|warning|out of range for %d bit expression (%d)
3001|fatal error, no position|sections must not overlap
3002|error, no position|output module doesn't support cpu %s
3003|fatal error, no position|write error
3004|error, no position|section attributes <%s> not suppported
3005|error, no position|reloc type %d, size %u, mask 0x%lx (symbol %s + 0x%lx) not supported
3006|error, no position|reloc type %d not supported
3007|error, no position|undefined symbol <%s>
3008|fatal error, no position|output module doesn't allow multiple sections of the same type (%s)
3009|error, no position|undefined symbol <%s> at %s+0x%lx, reloc type %d
3010|error, no position|cannot evaluate entry address <%s>
3011|error, no position|entry address <%s> out of range 0..0x%llX
3012|error, no position|section <%s> runs past the end of the address space, up to 0x%llX
3013|error, no position|tap image of %llu bytes does not fit a tape block (at most 65533 bytes)
3014|error, no position|tap image 0x%llX-0x%llX lies beyond address 0xFFFF
3015|error, no position|tap BASIC loader needs a start address above 0
3016|warning, no position|-tapentry has no effect without -tapbas
3017|error, no position|-gbfix needs the Game Boy cpu (-gbz80)
3018|error, no position|Game Boy ROM has no code at its entry point 0x0100
3019|error, no position|Game Boy ROM of %llu bytes is larger than 8 MiB
3020|warning, no position|Game Boy logo area 0x0104-0x0133 held other bytes; replaced by the boot ROM's logo
3021|error, no position|section <%s> makes an image of %llu bytes, more than the limit of %llu
)";

// One catalogue line, split at its first two bars. The text may be empty, as in row 1012, and
// keeps its conversions unfilled.
struct catalogue_row {
    int number;
    std::string severity;
    std::string text;
};

// Row 2, "2|error|unknown mnemonic <%s>", has its bars at positions 1 and 7: the number is what
// stands before the first, the severity the five characters between them, and the text the rest.
std::vector<catalogue_row> read_catalogue() {
    std::vector<catalogue_row> rows;
    std::istringstream in(catalogue);
    std::string line;
    while (std::getline(in, line)) {
        // The raw string begins with a line end, so the first line read is empty, and std::stoi
        // would throw on it.
        if (line.empty()) continue;
        const size_t bar1 = line.find('|');
        const size_t bar2 = line.find('|', bar1 + 1);
        rows.push_back({std::stoi(line.substr(0, bar1)), line.substr(bar1 + 1, bar2 - bar1 - 1), line.substr(bar2 + 1)});
    }
    return rows;
}

// Compares whole strings, so a severity must be spelled exactly as here. Plain "fatal" has no
// MSG_ERROR: such a message ends the run but is not counted as an error. The words "no position"
// add MSG_NO_LINE, which keeps the line and source out of the output even while a source is being
// read.
uint32_t flags_for(const std::string& severity) {
    if (severity == "error") return MSG_ERROR;
    if (severity == "warning") return MSG_WARNING;
    if (severity == "fatal") return MSG_FATAL;
    if (severity == "fatal error") return MSG_FATAL | MSG_ERROR;
    if (severity == "error, no position") return MSG_ERROR | MSG_NO_LINE;
    if (severity == "warning, no position") return MSG_WARNING | MSG_NO_LINE;
    if (severity == "fatal error, no position") return MSG_FATAL | MSG_ERROR | MSG_NO_LINE;
    // A misspelt severity fails the test without ending it, so the remaining rows are still
    // checked.
    ADD_FAILURE() << "unknown severity " << severity;
    return 0;
}

// report() checks its values against the message text at compile time; the
// check itself, on texts of each kind of conversion:
using message_detail::values_fill;
// The basic rule in four lines: %s takes exactly one const char*, and neither an int, nor no
// value, nor a second value is accepted.
static_assert(values_fill<const char*>("unknown mnemonic <%s>"));
static_assert(!values_fill<int>("unknown mnemonic <%s>"));
static_assert(!values_fill<>("unknown mnemonic <%s>"));
static_assert(!values_fill<const char*, const char*>("unknown mnemonic <%s>"));
// Both types are accepted for %c, since a char passed through an ellipsis becomes an int anyway.
static_assert(values_fill<char>("%c expected") && values_fill<int>("%c expected"));
// Signedness counts: %x wants an unsigned value, and the line below is refused for its second int
// alone.
static_assert(values_fill<int, unsigned>("rst value out of range (%d/0x%02x)"));
static_assert(!values_fill<int, int>("rst value out of range (%d/0x%02x)"));
// The length has to agree as well. The refused list below differs only in its third value, an
// unsigned where %lx wants an unsigned long; where long is wider than int, printing would read the
// wrong size.
static_assert(values_fill<int, unsigned, unsigned long, const char*, unsigned long>(
    "reloc type %d, size %u, mask 0x%lx (symbol %s + 0x%lx) not supported"));
static_assert(!values_fill<int, unsigned, unsigned, const char*, unsigned long>(
    "reloc type %d, size %u, mask 0x%lx (symbol %s + 0x%lx) not supported"));
// The type must match by name and not by size: unsigned long is refused for %llx even on platforms
// where both have 64 bits, so the answer is the same everywhere.
static_assert(values_fill<unsigned long long>("%llx") && !values_fill<unsigned long>("%llx"));
// %% prints a percent sign and takes no value.
static_assert(values_fill<>("100%% sure") && !values_fill<int>("100%% sure"));
// %f is not a conversion the check accepts, so even a double is refused for it. A message that
// needs one would need the check extended first.
static_assert(!values_fill<double>("%f"));

// Reports a message of any table by its printed number, past the compile-time
// check (for rows without conversions).
void report_any(int number) { message_detail::emit(number); }

// Adds builders for sources to the shared fixture. They return a source by value, and a parent is
// kept as a plain pointer, so a test must hold all levels of a call chain in variables that live
// until the last report.
class Messages : public message_fixture {
protected:

    // A file source with the given text, current at the given line; texts
    // stay alive for the whole test run, as source texts do.
    static source make_file(const char* name, const std::string& text, int32_t line, macro* m = nullptr) {
        // A deque does not move its elements when it grows at the end. The origins point into the
        // stored texts and the sources point to the stored origins; in a vector, a later call
        // could leave the earlier pointers dangling.
        static std::deque<std::string> texts;
        static std::deque<source_origin> origins;
        const std::string& kept = texts.emplace_back(text);
        source s;
        // The origin holds the address and length of the stored copy, not of the parameter, which
        // may be a temporary that is gone after the call.
        s.origin = &origins.emplace_back(source_origin{name, kept.data(), m, static_cast<uint32_t>(kept.size()), 0});
        s.line = line;
        return s;
    }

    // An expansion of m with one argument, called from the given line of
    // the parent, current at the given line of its body.
    static source make_expansion(macro* m, const std::string& body, int32_t line, source* parent,
                                 int32_t parent_line) {
        // The origin carries both a file name and the macro. Messages show the macro's name for
        // such a source, so "main.asm" given here does not appear for the expansion itself.
        source s = make_file("main.asm", body, line, m);
        s.kind = source_kind::macro;
        s.parent = parent;
        s.parent_line = parent_line;
        // A default that tests overwrite when the number of arguments matters to them.
        s.num_args = 1;
        return s;
    }
};

TEST_F(Messages, EveryRowHasItsCatalogueTextAndSeverity) {
    const std::vector<catalogue_row> rows = read_catalogue();
    // The catalogue covers 1 to 69, 1001 to 1025, 2001 to 2027 and 3001 to 3021, 142 rows in all.
    // The loop checks just the rows it is given, so a row lost from the catalogue would go
    // unnoticed without this count. A new message needs its row above, its group's term here and,
    // if it ends a group, the list of numbers beyond it changed.
    ASSERT_EQ(rows.size(), 69u + 25u + 27u + 21u);
    for (const catalogue_row& row : rows) {
        SCOPED_TRACE(row.number);
        const message_row* found = find_message_row(row.number);
        // This must be an ASSERT: the next lines dereference found.
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(std::string(found->text), row.text);
        EXPECT_EQ(found->flags, flags_for(row.severity));
    }
    // Each table ends right after its last catalogue row.
    for (int beyond : {0, -1, 70, 1000, 1026, 2000, 2028, 3000, 3022}) {
        // Numbers below 1 and those on either side of a gap between the groups must give null and
        // not a neighbouring row.
        EXPECT_EQ(find_message_row(beyond), nullptr) << beyond;
    }
}

TEST_F(Messages, RowsWithoutConversionsPrintTheirSeverityNumberAndText) {
    // Fatal rows end the run and are covered by the death tests below.
    int printed = 0;
    for (const catalogue_row& row : read_catalogue()) {
        // report_any passes a number and no values, so a row with a conversion would have nothing
        // to print for it. Any % is taken as a conversion here.
        if (row.text.find('%') != std::string::npos || row.severity.find("fatal") != std::string::npos) continue;
        SCOPED_TRACE(row.number);
        const int errors_before = error_count;
        ::testing::internal::CaptureStderr();
        report_any(row.number);
        const std::string out = ::testing::internal::GetCapturedStderr();
        // rfind from position 0 tests for a prefix, so "error, no position" counts as an error
        // too. Whatever is left after the filter above is a warning.
        const bool is_error = row.severity.rfind("error", 0) == 0;
        // This test makes no source current, so rows that could carry a position print none
        // either. Row 1012 ends right after the colon and its space.
        EXPECT_EQ(out, "\n" + std::string(is_error ? "error" : "warning") + " " + std::to_string(row.number) + ": " +
                           row.text + "\n");
        // The count goes on through the loop, so it is compared with its value before this report:
        // an error adds one, a warning nothing.
        EXPECT_EQ(error_count, errors_before + (is_error ? 1 : 0));
        printed++;
    }
    EXPECT_GT(printed, 50);  // the filter above must leave most rows in
}

TEST_F(Messages, ConversionsAreFilledFromTheValues) {
    struct {
        int number;
        std::string expected;
    } cases[] = {
        {7, "\nwarning 7: ) expected\n"},
        {25, "\nerror 25: undefined macro parameter '\\12'\n"},
        {36, "\nwarning 36: illegal escape sequence \\q\n"},
        {48, "\nerror 48: assertion \"x>1\" failed: too small\n"},
        {1021, "\nwarning 1021: symbol <abc> already defined with global scope\n"},
        {2006, "\nerror 2006: rst value out of range (9/0x09)\n"},
        {3005, "\nerror 3005: reloc type 2, size 8, mask 0xff (symbol ext + 0x10) not supported\n"},
    };
    for (const auto& c : cases) {
        ::testing::internal::CaptureStderr();
        // The values are checked against the message at compile time, so a call cannot be made
        // from the number in the table. Each case has its call written out, and a new row in the
        // table needs a new case here, or nothing is printed for it.
        switch (c.number) {
        case 7: report(general_msg::char_expected, ')'); break;
        case 25: report(general_msg::undefined_macro_parameter, 12); break;
        case 36: report(general_msg::illegal_escape, 'q'); break;
        case 48: report(general_msg::assertion_failed, "x>1", "too small"); break;
        case 1021: report(syntax_msg::symbol_scope_conflict, "abc", "global"); break;
        // The same value goes in twice, as an int for %d and as an unsigned for %02x, which gives
        // 9/0x09.
        case 2006: report(cpu_msg::rst_out_of_range, 9, 9u); break;
        // The suffixes are needed: %u takes an unsigned and %lx an unsigned long, and a plain 0xff
        // would not compile.
        case 3005: report(output_msg::reloc_not_supported, 2, 8u, 0xfful, "ext", 0x10ul); break;
        }
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.expected);
    }
}

TEST_F(Messages, PositionedMessageShowsLineSourceAndEcho) {
    source file = make_file("prog.asm", "  nop\n  ld a,b\n", 2);
    current_source = &file;
    ::testing::internal::CaptureStderr();
    report(general_msg::illegal_operand_types);
    report(syntax_msg::garbage_at_end_of_line);
    report(general_msg::unknown_option, "-zz");  // no position even while a line is read
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "\nerror 1 in line 2 of \"prog.asm\": illegal operand types\n>  ld a,b\n"
              "\nwarning 1007 in line 2 of \"prog.asm\": garbage at end of line\n>  ld a,b\n"
              "\nerror 15: unknown option <-zz>\n");
    // Three messages but two errors: warning 1007 is not counted, while message 15 is, although it
    // has no position.
    EXPECT_EQ(error_count, 2);
}

TEST_F(Messages, RepeatedMessageOnOneLineIsShownOnce) {
    source file = make_file("a.asm", "x\ny\n", 1);
    current_source = &file;
    ::testing::internal::CaptureStderr();
    report(general_msg::expression_not_constant);
    report(general_msg::expression_not_constant);  // dropped: same source, line and number
    report(general_msg::division_by_zero);
    report(general_msg::expression_not_constant);  // another message came in between
    file.line = 2;
    report(general_msg::expression_not_constant);  // another line
    const std::string out = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(out,
              "\nerror 31 in line 1 of \"a.asm\": expression must be constant\n>x\n"
              "\nerror 42 in line 1 of \"a.asm\": division by zero\n>x\n"
              "\nerror 31 in line 1 of \"a.asm\": expression must be constant\n>x\n"
              "\nerror 31 in line 2 of \"a.asm\": expression must be constant\n>y\n");
    // Five reports, four errors: the dropped repeat is not counted either, so a line visited twice
    // does not reach the error limit sooner.
    EXPECT_EQ(error_count, 4);

    // Without a current source nothing is remembered or dropped.
    current_source = nullptr;
    ::testing::internal::CaptureStderr();
    report(general_msg::undefined_symbol, "u");
    report(general_msg::undefined_symbol, "u");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "\nerror 23: undefined symbol <u>\n\nerror 23: undefined symbol <u>\n");
}

TEST_F(Messages, CallChainFoldsRecursionFromOneLine) {
    source main_file = make_file("main.asm", "a\nb\nc\n", 3);
    // A plain file, so the step from it to its parent reads "included from"; the steps out of the
    // macro expansions read "called from".
    source inc = make_file("inc.asm", "p\nq\nr\ns\nt\n", 5);
    inc.parent = &main_file;
    inc.parent_line = 3;
    // m expands itself from line 2 of its body, twice.
    macro m;
    m.name = "m";
    source m1 = make_expansion(&m, " nop\n m\n", 2, &inc, 5);
    source m2 = make_expansion(&m, " nop\n m\n", 2, &m1, 2);
    source m3 = make_expansion(&m, " nop\n m\n", 1, &m2, 2);
    current_source = &m3;
    ::testing::internal::CaptureStderr();
    report(general_msg::division_by_zero);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "\nerror 42 in line 1 of \"m\": division by zero\n"
              "\tcalled from line 2 of \"m\" 2 times\n"
              "\tcalled from line 5 of \"inc.asm\"\n"
              "\tincluded from line 3 of \"main.asm\"\n"
              "> nop\n");
}

TEST_F(Messages, CallChainFoldsOnlySameNameAndSameLine) {
    // outer calls inner from line 4; inner calls inner from line 7: the
    // levels differ in line or name, so nothing folds.
    source main_file = make_file("main.asm", "x\n", 1);
    macro outer_macro, inner_macro;
    outer_macro.name = "outer";
    inner_macro.name = "inner";
    source outer = make_expansion(&outer_macro, "o\n", 4, &main_file, 1);
    // Without arguments the step out of this expansion still reads "called from": a macro counts
    // as called whether or not it was given arguments.
    outer.num_args = 0;
    source inner1 = make_expansion(&inner_macro, "i\n", 7, &outer, 4);
    inner1.num_args = 0;
    source inner2 = make_expansion(&inner_macro, "i\n", 1, &inner1, 7);
    inner2.num_args = 2;
    // A repeat block without arguments inside the expansion is "included";
    // its name is built from the enclosing source's and the line of its end.
    source rept = make_file(nullptr, "rr\n", 1);
    rept.kind = source_kind::repeat;
    rept.parent = &inner2;
    rept.parent_line = 1;
    current_source = &rept;
    ::testing::internal::CaptureStderr();
    report(syntax_msg::syntax_error);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "\nerror 1001 in line 1 of \"REPEAT:inner:line 1\": syntax error\n"
              "\tincluded from line 1 of \"inner\"\n"
              "\tcalled from line 7 of \"inner\"\n"
              "\tcalled from line 4 of \"outer\"\n"
              "\tcalled from line 1 of \"main.asm\"\n"
              ">rr\n");
}

TEST_F(Messages, EchoFindsLinesAcrossLineEndConventions) {
    const std::string text = "one\r\ntwo\n\rthree\rfour\n\nsix";
    struct {
        int32_t line;
        const char* echo;
    } cases[] = {{1, ">one\n"}, {2, ">two\n"}, {3, ">three\n"}, {4, ">four\n"},
                 {5, ">\n"},    {6, ">six\n"}, {7, ">\n"},      {0, ">\n"}};
    for (const auto& c : cases) {
        source file = make_file("f", text, c.line);
        current_source = &file;
        ::testing::internal::CaptureStderr();
        print_source_line(stderr);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.echo) << "line " << c.line;
    }
}

TEST_F(Messages, EchoIsCutAt4095Characters) {
    // The long line stands between two short ones, so the result also shows that the cut-off 905
    // characters and the line after it do not run into the echo.
    const std::string longline(5000, 'x');
    source file = make_file("f", "a\n" + longline + "\nb\n", 2);
    current_source = &file;
    ::testing::internal::CaptureStderr();
    print_source_line(stderr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), ">" + std::string(4095, 'x') + "\n");
}

TEST_F(Messages, DisableWarningAcceptsOnlyWarningRows) {
    // A number whose row is not a warning and a number without a row lead to the same complaint.
    // Zero and negative numbers are passed over silently.
    struct {
        int n;
        bool complaint;  // message 34 expected
    } cases[] = {
        {6, false},    {1003, false}, {1012, false}, {2013, false}, {29, false}, {3020, false},  // warnings
        {62, false},   {67, false},   {2027, false},
        {5, true},     {1, true},     {1001, true},  {3001, true},                 // not warnings
        {68, true},    {1026, true},  {2028, true},  {3021, true},  {999, true},   // no such row
        {0, false},    {-4, false},                                                // ignored
    };
    for (const auto& c : cases) {
        // The checks below expect a count of exactly 1 or 0, so the complaint of one case must not
        // carry over to the next.
        reset_message_state();
        ::testing::internal::CaptureStderr();
        disable_warning(c.n);
        const std::string out = ::testing::internal::GetCapturedStderr();
        if (c.complaint) {
            EXPECT_EQ(out, "\nerror 34: #" + std::to_string(c.n) + " is not a valid warning message\n");
            // The complaint is an ordinary error message and counts like one, so a bad number
            // among the options adds to the error total.
            EXPECT_EQ(error_count, 1);
        } else {
            EXPECT_EQ(out, "") << c.n;
            EXPECT_EQ(error_count, 0);
        }
    }
}

TEST_F(Messages, DisabledWarningIsSilentAndLeavesNoMark) {
    listing_line line;
    current_listing_line = &line;
    // The two numbers belong to different groups, general and syntax, so disabling is tried in
    // more than one table.
    disable_warning(6);
    disable_warning(1003);
    ::testing::internal::CaptureStderr();
    report(general_msg::symbol_redefined, "s");
    report(syntax_msg::no_space_before_operands);
    // Disabling works by number and not for warnings as a whole, so this one still prints and
    // leaves its number on the listing line.
    report(general_msg::char_expected, ',');  // still on
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "\nwarning 7: , expected\n");
    EXPECT_EQ(line.error_number, 7);
}

TEST_F(Messages, NoWarningsDropsWarningsWithoutRememberingThem) {
    source file = make_file("a.asm", "x\n", 1);
    current_source = &file;
    listing_line line;
    current_listing_line = &line;
    ::testing::internal::CaptureStderr();
    report(general_msg::expression_not_constant);
    // The warning is dropped between two equal errors. Had it been remembered as the last message,
    // the second error 31 would no longer count as a repeat and would be printed and counted
    // again; the single message and the count of 1 rule that out.
    options.no_warnings = true;
    report(general_msg::symbol_redefined, "s");  // dropped, not remembered, no mark
    options.no_warnings = false;
    report(general_msg::expression_not_constant);  // still the same as the last printed message
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "\nerror 31 in line 1 of \"a.asm\": expression must be constant\n>x\n");
    // The dropped warning 6 came after error 31 and would have replaced it here if it had left a
    // mark.
    EXPECT_EQ(line.error_number, 31);
    EXPECT_EQ(error_count, 1);
}

TEST_F(Messages, ListingLineKeepsTheLastMessage) {
    source file = make_file("a.asm", "x\ny\n", 1);
    current_source = &file;
    listing_line first, second;
    current_listing_line = &first;
    ::testing::internal::CaptureStderr();
    report(general_msg::symbol_redefined, "s");
    report(general_msg::division_by_zero);
    // A later pass over the same source line: the repeat is dropped and
    // leaves the new listing line unmarked.
    current_listing_line = &second;
    report(general_msg::division_by_zero);
    ::testing::internal::GetCapturedStderr();
    // A listing line has room for one number, so 42 is written over the earlier 6, and the first
    // message is not seen in the listing.
    EXPECT_EQ(first.error_number, 42);
    // Zero stands for a line without a message.
    EXPECT_EQ(second.error_number, 0);
}

TEST_F(Messages, FatalMessagesEndTheRunAndFailIt) {
    struct fatal_case {
        // The report is kept as a function so that it is made inside stopped_run_stderr and not
        // while the table is being built, where it would end the test.
        std::function<void()> report_it;
        const char* printed;
        // Being counted and failing the run are separate: message 38 adds nothing to the count,
        // and fatal_message_seen is what still records the failure.
        int errors_counted;
    };
    const fatal_case cases[] = {
        {[] { report(general_msg::cannot_open_input, "nofile.asm", "No such file or directory"); },
         "\nfatal error 13: could not open <nofile.asm> for input: No such file or directory\naborting...\n", 1},
        // Fatal without error: not counted, printed with an empty severity
        // word, but the run still fails.
        {[] { report(general_msg::internal_symbol_redefined, "__QUOM"); },
         "\nfatal  38: internal symbol __QUOM redefined by user\naborting...\n", 0},
        {[] { internal_error(77, "quom"); }, "\nfatal error 5: internal error 0 in line 77 of quom\naborting...\n", 1},
        {[] { report(output_msg::write_error); }, "\nfatal error 3003: write error\naborting...\n", 1},
        // Muting, as while a statement is tried silently, does not hide one.
        {[] {
             // The object lives until the function is left, so the internal error is reported
             // while muting is in force and must still be printed and counted.
             muted_messages muted;
             internal_error(77, "quom");
         },
         "\nfatal error 5: internal error 0 in line 77 of quom\naborting...\n", 1},
    };
    for (const fatal_case& c : cases) {
        // errors_counted is an absolute number. Without this, the count of 1 from the first case
        // would still stand when message 38 expects 0.
        reset_message_state();
        EXPECT_EQ(stopped_run_stderr(c.report_it), c.printed);
        EXPECT_EQ(error_count, c.errors_counted) << c.printed;
        EXPECT_TRUE(fatal_message_seen) << c.printed;
    }
}

TEST_F(Messages, FatalMessageShowsPositionBeforeAborting) {
    source file = make_file("a.asm", "  macro m\n", 1);
    current_source = &file;
    // The order is message, echo of the current line, then "aborting...", so the position is
    // printed before the run stops.
    EXPECT_EQ(stopped_run_stderr([] { report(general_msg::missing_macro_end, "m"); }),
              "\nfatal error 26 in line 1 of \"a.asm\": missing end directive for macro \"m\"\n>  macro m\naborting...\n");
}

TEST_F(Messages, ErrorLimitEndsTheRun) {
    // Warning 6 leaves the count at 0, error 1 raises it to 1 and error 2 to 2. The run stops as
    // soon as the count reaches the limit, after the message that reached it has been printed in
    // full. The closing line is that of the limit, without the "aborting..." of a fatal message.
    options.max_errors = 2;
    EXPECT_EQ(stopped_run_stderr([] {
                  report(general_msg::symbol_redefined, "w");  // warnings do not count
                  report(general_msg::illegal_operand_types);
                  report(general_msg::unknown_mnemonic, "xyz");
                  // If the second error did not end the run, this text would appear in the
                  // captured output and fail the comparison.
                  std::fprintf(stderr, "not reached\n");
              }),
              "\nwarning 6: symbol <w> redefined\n\nerror 1: illegal operand types\n\nerror 2: unknown mnemonic <xyz>\n"
              "***maximum number of errors reached!***\n");
    // Zero does not mean "no limit": the first error already ends the run.
    options.max_errors = 0;
    // The first part left the count at 2; clearing it lets this part start like a new run.
    reset_message_state();
    EXPECT_EQ(stopped_run_stderr([] { report(general_msg::illegal_operand_types); }),
              "\nerror 1: illegal operand types\n***maximum number of errors reached!***\n");
}

}  // namespace
