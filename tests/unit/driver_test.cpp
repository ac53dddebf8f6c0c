/*
 * Tests what surrounds assembling itself: the size report per section, the listing file, the stop
 * of a run, and runs that cannot start. The code under test works on process-wide variables such
 * as first_section, symbol_list, address_mask and error_count, so the two fixtures save or reset
 * them around each test. The listing tests build sources, sections and atoms by hand, chain the
 * atoms into sections, record lines against them, and then compare the file from write_listing as
 * a whole. The last tests pass an argument vector to run() in this process and compare its status
 * and standard error.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/atom.h"
#include "core/error.h"
#include "core/quom.h"
#include "source/parse.h"
#include "symbols/symbol.h"
#include "message_fixture.h"

using namespace quom;

namespace {

// Binary mode keeps line ends untranslated. A file that cannot be opened gives an empty string, so
// a missing listing shows up as a failed comparison in the test that wanted it.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The test points first_section at its own sections and changes address_mask, both of which
// outlive it, so TearDown has to put them back.
class Statistics : public ::testing::Test {
protected:
    void SetUp() override { saved_sections = first_section; }
    void TearDown() override {
        first_section = saved_sections;
        // This is a fixed value and not the one found before the test: later tests in the process
        // start from a 16-bit mask.
        address_mask = 0xffff;
    }
    section* saved_sections = nullptr;
};

TEST_F(Statistics, OneLinePerSectionWithMaskedSize) {
    // The size is pc minus org, here 0x103 - 0x100 = 3. The attributes and the alignment are
    // printed together after the name, as (acrwx1).
    static section text{.name = ".text", .attributes = "acrwx", .alignment = 1, .org = 0x100, .pc = 0x103};
    // A size of 1 takes the singular "byte", followed by a space that fills it to the width of
    // "bytes".
    static section one{.name = "one", .attributes = "r", .alignment = 4, .org = 0, .pc = 1};
    // A section that starts below address zero: 2 - (-2) gives 4 under either mask. Its empty
    // attributes leave just the alignment in the parentheses.
    static section wrap{.name = "wrap", .attributes = "", .alignment = 1, .org = -2, .pc = 2};
    // 0x12345 is 74565. The mask 0xffff leaves 0x2345, which is 9029, while 0xffffff keeps the
    // whole value.
    static section big{.name = "big", .attributes = "c", .alignment = 16, .org = 0, .pc = 0x12345};
    text.next = &one;
    one.next = &wrap;
    wrap.next = &big;
    first_section = &text;
    struct {
        uint64_t mask;
        const char* expected;
    } cases[] = {
        {0xffff,
         "\n.text(acrwx1):\t           3 bytes\none(r4):\t           1 byte \nwrap(1):\t           4 bytes\n"
         "big(c16):\t        9029 bytes\n"},
        {0xffffff,
         "\n.text(acrwx1):\t           3 bytes\none(r4):\t           1 byte \nwrap(1):\t           4 bytes\n"
         "big(c16):\t       74565 bytes\n"},
    };
    for (const auto& c : cases) {
        // The mask is applied when the report is printed, not stored in the sections, so the same
        // four can be printed again under the second mask.
        address_mask = c.mask;
        ::testing::internal::CaptureStdout();
        print_statistics();
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.expected);
    }
}

class Listing : public ::testing::Test {
protected:
    void SetUp() override {
        // Other suites in this binary may leave symbols and sections behind.
        saved_symbols = std::exchange(symbol_list, nullptr);
        saved_sections = std::exchange(first_section, nullptr);
        reset_message_state();
        // The request has to come before the switch: set_listing(true) leaves the listing off
        // while listing_requested is false.
        options.listing_requested = true;
        set_listing(true);
        // ctest runs the tests of this fixture in parallel processes: each
        // writes a file of its own.
        path = ::testing::TempDir() + "quom_listing_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".lst";
    }
    void TearDown() override {
        reset_message_state();
        options.listing_requested = false;
        set_listing(false);
        // A test may end without having written its listing, and this pointer would then still
        // lead to one of its lines.
        current_listing_line = nullptr;
        // Sections built in a test body are locals and already destroyed here, so the global list
        // must stop pointing at them before another test walks it.
        first_section = saved_sections;
        symbol_list = saved_symbols;
        // If the test wrote no file, remove merely returns a nonzero value, which is ignored.
        std::remove(path.c_str());
    }

    // A data atom of the given bytes read from line `line` of `src`.
    atom* data_atom(source* src, int32_t line, std::vector<uint8_t> bytes, int32_t alignment = 1) {
        data_block* block = make_record<data_block>();
        block->bytes = std::move(bytes);
        atom* a = make_record<atom>();
        a->kind = ATOM_DATA;
        a->data = block;
        a->src = src;
        a->line = line;
        a->alignment = alignment;
        return a;
    }
    // For kinds that add no row of bytes to the listing: the label and the space below appear
    // there with their source line alone.
    atom* other_atom(int kind, source* src, int32_t line) {
        atom* a = make_record<atom>();
        a->kind = kind;
        a->src = src;
        a->line = line;
        return a;
    }
    // Links the atoms through next in the given order. An empty list sets last to null but leaves
    // first as it was.
    static void chain(section& sec, std::initializer_list<atom*> atoms) {
        atom* previous = nullptr;
        for (atom* a : atoms) {
            if (previous) previous->next = a;
            else sec.first = a;
            previous = a;
        }
        sec.last = previous;
    }
    // Records a line as the reader does, points its atoms to it as
    // append_atom does, and completes it as the final pass does.
    listing_line* record(source* src, int32_t line, const char* text, std::initializer_list<atom*> atoms,
                         section* sec, target_addr address) {
        // The helper takes the new line from current_listing_line, so it works only while the
        // listing is on, as SetUp leaves it.
        record_listing_line(src, line, text);
        listing_line* l = current_listing_line;
        for (atom* a : atoms) set_atom_listing(a, l);
        // An empty list has no element to dereference; such a line gets a null first atom and is
        // listed without bytes.
        l->first_atom = atoms.size() != 0 ? *atoms.begin() : nullptr;
        l->sec = sec;
        l->address = address;
        return l;
    }

    std::string path;
    symbol* saved_symbols = nullptr;
    section* saved_sections = nullptr;
};

TEST_F(Listing, LinesBytesAndTables) {
    const source_origin main_text{"main.asm", nullptr, nullptr, 0, 0};
    source main_file;
    main_file.origin = &main_text;
    main_file.id = 0;
    // The body's origin names main.asm, but the listing is expected to show the macro's name for
    // F02. Source ids may have gaps: there is no F01 row.
    macro mac;
    mac.name = "mac";
    mac.body = source_origin{"main.asm", nullptr, &mac, 0, 0};
    source expansion;
    expansion.kind = source_kind::macro;
    expansion.origin = &mac.body;
    expansion.id = 2;

    section text;
    text.name = ".text";
    section data;
    data.name = "data";
    text.next = &data;
    first_section = &text;

    // More bytes than the listing shows for one atom: two rows of sixteen appear at 0x100 and
    // 0x110, and the eight bytes from 0x120 are left out. The address still counts them, so tail
    // stands at 0x100 + 40 = 0x128.
    std::vector<uint8_t> forty;
    for (int i = 0; i < 40; i++) forty.push_back(static_cast<uint8_t>(i));
    atom* label = other_atom(ATOM_LABEL, &main_file, 1);
    atom* big = data_atom(&main_file, 2, forty);
    atom* tail = data_atom(&main_file, 2, {0xaa, 0xbb});
    atom* b1 = data_atom(&main_file, 3, {0x01});
    // b1 ends at 0x12b, and the alignment of 4 moves this atom to 0x12c. b3 follows directly at
    // 0x12d and still gets its own row.
    atom* b2 = data_atom(&main_file, 3, {0x02}, 4);
    atom* b3 = data_atom(&main_file, 3, {0x03});
    chain(text, {label, big, tail, b1, b2, b3});
    atom* call = data_atom(&expansion, 1, {0x21, 0x00, 0x00});
    // One relocation, even with default contents, is enough for the [R] after the bytes.
    call->data->relocs.push_back(reloc{});
    atom* space = other_atom(ATOM_SPACE, &expansion, 2);
    // A repeated line: read twice with the same source and line number.
    atom* again1 = data_atom(&expansion, 3, {0x00});
    atom* again2 = data_atom(&expansion, 3, {0x00});
    chain(data, {call, space, again1, again2});

    record(&main_file, 1, "start:", {label}, &text, 0x100);
    record(&main_file, 2, " db big", {big, tail}, &text, 0x100);
    record(&main_file, 3, " db 1,2,3", {b1, b2, b3}, &text, 0x12a);
    listing_line* marked = record(&expansion, 1, " ld hl,ext", {call}, &data, 0);
    // The stored number is printed as E0032 beside the line. It does not touch error_count, so the
    // listing still ends with no errors.
    marked->error_number = 32;
    record(&expansion, 2, " ds 4", {space}, &data, 3);
    record(&expansion, 3, " nop", {again1}, &data, 7);
    // Both atoms have the same source and line number; the pointers set in record keep them apart,
    // so the byte at 7 goes to the first line and the one at 8 to the second.
    record(&expansion, 3, " nop", {again2}, &data, 8);
    const std::string long_text(130, 'y');
    // Of the 130 characters the listing keeps 120.
    record(&main_file, 4, long_text.c_str(), {}, nullptr, 0);

    write_listing(path.c_str());
    EXPECT_EQ(read_file(path),
              "F00:0001       start:\n"
              "F00:0002        db big\n"
              "               S01:00000100:  00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\n"
              "               S01:00000110:  10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F\n"
              "               S01:00000128:  AA BB\n"
              "F00:0003        db 1,2,3\n"
              "               S01:0000012A:  01\n"
              "               S01:0000012C:  02\n"
              "               S01:0000012D:  03\n"
              "F02:0001 E0032  ld hl,ext\n"
              "               S02:00000000:  21 00 00 [R]\n"
              "F02:0002        ds 4\n"
              "F02:0003        nop\n"
              "               S02:00000007:  00\n"
              "F02:0003        nop\n"
              "               S02:00000008:  00\n"
              "F00:0004       " + std::string(120, 'y') + "\n"
              "\n\nSections:\n"
              "S01  .text\n"
              "S02  data\n"
              "\n\nSources:\n"
              "F00  main.asm\n"
              "F02  mac\n"
              "\n\nSymbols:\n"
              "\nThere have been no errors.\n");
    EXPECT_EQ(text.index, 1);
    EXPECT_EQ(data.index, 2);
    // The lines are released: nothing refers to them any more.
    EXPECT_EQ(current_listing_line, nullptr);
    EXPECT_EQ(atom_listing(big), nullptr);
}

TEST_F(Listing, EmptyListingStillHasTablesAndErrorTotal) {
    // Set directly, as only the closing total matters here; reset_message_state in TearDown clears
    // it.
    error_count = 3;
    write_listing(path.c_str());
    EXPECT_EQ(read_file(path),
              "\n\nSections:\n\n\nSources:\n\n\nSymbols:\n"
              "\nThere have been 3 errors!\n");
}

TEST_F(Listing, RecordingFollowsTheListingSwitch) {
    const source_origin f_text{"f.asm", nullptr, nullptr, 0, 0};
    source file;
    file.origin = &f_text;
    record_listing_line(&file, 1, "one");
    set_listing(false);  // nolist
    record_listing_line(&file, 2, "two");
    set_listing(true);  // list
    record_listing_line(&file, 3, "three");
    options.listing_requested = false;
    set_listing(true);  // list without -L does nothing
    EXPECT_FALSE(listing_on);
    record_listing_line(&file, 4, "four");
    write_listing(path.c_str());
    EXPECT_EQ(read_file(path),
              "F00:0001       one\nF00:0003       three\n"
              "\n\nSections:\n\n\nSources:\nF00  f.asm\n\n\nSymbols:\n\nThere have been no errors.\n");
}

TEST_F(Listing, UnwritableFileIsFatal) {
    // The directory is missing, so opening fails whatever rights the user running the test has.
    EXPECT_EQ(stopped_run_stderr([] { write_listing("/nonexistent-dir/x.lst"); }),
              "\nfatal error 14: could not open </nonexistent-dir/x.lst> for output\naborting...\n");
}

// The stop is an exception and not an exit of the process, so a test can go on after a fatal
// message.
TEST(TerminateRun, UnwindsToTheCaller) { EXPECT_THROW(terminate_run(), run_stopped); }

// Runs the program with the given arguments (the program name comes first)
// in this process; returns its status and what it printed on standard error.
std::pair<int, std::string> run_with(std::vector<std::string> args) {
    // The pointers lead into the strings of args, which must not grow or change until run has
    // returned.
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    // The closing null matches what main receives. It is not an argument, so the count passed
    // below comes from args and not from argv.
    argv.push_back(nullptr);
    ::testing::internal::CaptureStderr();
    const int status = run(static_cast<int>(args.size()), argv.data());
    return {status, ::testing::internal::GetCapturedStderr()};
}

// The output module is checked before the input file: a lone -F gives message 17, not 16. Module
// names are case-sensitive, and errors in options do not end the run by themselves.
TEST(Run, StartOfRunFailures) {
    struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        // Without any argument, a hint to --help comes first.
        {{"quom"}, "usage: quom [options] source.asm  (quom --help lists the options)\n"
                   "\nfatal error 16: no input file specified\naborting...\n"},
        {{"quom", "-quiet"}, "\nfatal error 16: no input file specified\naborting...\n"},
        // The last -F wins, wherever it stands.
        {{"quom", "-Fbin", "x.asm", "-Fxyz"}, "\nfatal error 17: could not initialize output module <xyz>\naborting...\n"},
        {{"quom", "-F"}, "\nfatal error 17: could not initialize output module <>\naborting...\n"},
        {{"quom", "-FBIN"}, "\nfatal error 17: could not initialize output module <BIN>\naborting...\n"},
        // Options are read before the missing source is noticed.
        {{"quom", "-quiet", "-nowarn=5", "-D"},
         "\nerror 34: #5 is not a valid warning message\n\nerror 15: unknown option <-D>\n"
         "\nfatal error 16: no input file specified\naborting...\n"},
    };
    for (const auto& c : cases) {
        ::testing::internal::CaptureStdout();
        // Standard output is captured around the call just to keep it out of the test log.
        const auto [status, err] = run_with(c.args);
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(status, 1) << c.args.size();
        EXPECT_EQ(err, c.message) << c.args.size();
    }
}

}  // namespace
