// The bin, hex and test writers and the dump printers, on sections and atoms
// built by hand as the final pass leaves them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/atom.h"
#include "core/error.h"
#include "core/quom.h"
#include "core/supp.h"
#include "cpu/z80cpu.h"
#include "expr/expr.h"
#include "output/dump.h"
#include "output/output.h"
#include "symbols/reloc.h"
#include "symbols/symbol.h"
#include "message_fixture.h"

using namespace quom;

namespace {

using bytes = std::vector<uint8_t>;

// An in-memory output file.
class memory_file {
public:
    // open_memstream keeps the addresses of data_ and size_ and stores the buffer and its length
    // there whenever the stream is flushed or closed.
    memory_file() : file_(open_memstream(&data_, &size_)) {}
    // The stream has to be closed first: closing flushes it and may still move the buffer, and
    // after that the buffer belongs to the caller, who must free it. Freeing a null data_ does
    // nothing.
    ~memory_file() {
        if (file_) std::fclose(file_);
        std::free(data_);
    }
    std::FILE* get() { return file_; }
    // The flush brings data_ and size_ up to date; without it they may lag behind what was
    // printed. Building the string from the explicit size keeps zero bytes, which binary images
    // are full of. The result is a copy, so it outlives the stream.
    std::string text() {
        std::fflush(file_);
        return std::string(data_, size_);
    }
    // Converting from char to uint8_t works modulo 256, so a byte such as 0xa1 comes back as 0xa1
    // even where char is signed.
    bytes contents() {
        std::string t = text();
        return bytes(t.begin(), t.end());
    }

private:
    // data_ and size_ must stay declared before file_. Members are initialised in the order of
    // declaration, so their defaults are in place before open_memstream receives their addresses;
    // the other way round the defaults could wipe out what it stored.
    char* data_ = nullptr;
    size_t size_ = 0;
    std::FILE* file_;
};

// Section builder: atoms are linked by hand and pc advances the way the
// final pass leaves it (aligned, then by the atom's size).
struct sec_builder {
    // The builder holds nothing but this pointer, so copies of a builder work on the same section.
    // That is why the add functions can return a reference, chain() can take copies, and the
    // section stays usable after the builder has gone.
    section* sec;

    // pc starts at the origin, so a section without atoms has pc equal to org, which is a size of
    // zero.
    explicit sec_builder(target_addr org, const char* name = "s") : sec(make_record<section>()) {
        sec->name = name;
        sec->attributes = "acrwx";
        sec->org = org;
        sec->pc = org;
    }
    // The alignment of the atom must be set before this call, as pc is first rounded up by it and
    // then moved by the size. With pc at 0x101, alignment 4 and size 1, the atom sits at 0x104 and
    // pc becomes 0x105. The section takes over the largest alignment among its atoms.
    atom* add(atom* a, int32_t size) {
        if (sec->last) sec->last->next = a; else sec->first = a;
        sec->last = a;
        sec->pc = align_address(sec->pc, a->alignment) + size;
        if (a->alignment > sec->alignment) sec->alignment = a->alignment;
        return a;
    }
    // The size is read back from the block because b has been moved from by then and can no longer
    // be relied on for its length.
    sec_builder& data(bytes b, int32_t alignment = 1) {
        atom* a = make_record<atom>();
        a->kind = ATOM_DATA;
        a->alignment = alignment;
        a->data = make_record<data_block>();
        a->data->bytes = std::move(b);
        add(a, static_cast<int32_t>(a->data->bytes.size()));
        return *this;
    }
    // Count is a number of elements, not of bytes, and the pattern is one element. A count of 4
    // with the pattern 12 34 gives an element size of 2 and moves pc by 8. The pattern must fit
    // into the fill array, since the loop does not check its length.
    sec_builder& space(uint32_t count, bytes pattern) {
        atom* a = make_record<atom>();
        a->kind = ATOM_SPACE;
        a->space = make_record<space_block>();
        a->space->count = count;
        a->space->count_expr = make_number_expr(static_cast<target_addr>(count));
        a->space->element_size = static_cast<uint32_t>(pattern.size());
        for (size_t i = 0; i < pattern.size(); i++) a->space->fill[i] = pattern[i];
        add(a, static_cast<int32_t>(count * pattern.size()));
        return *this;
    }
    // For atoms that hold no bytes. An alignment above 1 still moves pc: after one byte at address
    // 0, a label aligned to 4 brings pc from 1 to 4. Whatever else the kind needs, such as
    // rorg_address, assert_info or inst, is left for the test to fill in.
    sec_builder& zero_size(int kind, int32_t alignment = 1) {
        atom* a = make_record<atom>();
        a->kind = kind;
        a->alignment = alignment;
        add(a, 0);
        return *this;
    }
    // This places the symbol in the section but does not set the symbol's own pc and sec; a test
    // that prints them must set them itself.
    sec_builder& label(symbol* sym) {
        atom* a = make_record<atom>();
        a->kind = ATOM_LABEL;
        a->label = sym;
        add(a, 0);
        return *this;
    }
};

// Links the sections in the order given, which need not be the order of their addresses; several
// tests depend on listing a high origin first. A section may appear once in a single chain,
// because its next pointer is the link.
section* chain(std::initializer_list<sec_builder> builders) {
    section* first = nullptr;
    section* last = nullptr;
    for (const sec_builder& b : builders) {
        if (last) last->next = b.sec; else first = b.sec;
        last = b.sec;
    }
    return first;
}

// The next argument lets calls be nested into a list: the outermost call is the head, so "ext"
// around "here" around "other" is listed in that order.
symbol* make_symbol(const char* name, int type, symbol* next = nullptr) {
    symbol* sym = make_record<symbol>();
    sym->name = name;
    sym->type = type;
    sym->next = next;
    return sym;
}

// What an output module hands over when it is initialised: its identification, its writer and its
// option handler. They stay null until init_module fills them in.
struct module {
    const char* identification = nullptr;
    write_output_fn write = nullptr;
    output_options_fn options = nullptr;
};

// The order must match the inits table in init_module, which is indexed by these values.
enum class kind { bin, hex, test, srec, tap };

// Initialises a module and passes it the options, which it must accept by returning 1. The tests
// initialise the module again for each run and count on earlier options being gone by then: in the
// hex record table a case expecting upper-case FE follows directly on one that ran with
// -lower-case.
module init_module(kind k, std::initializer_list<const char*> options = {}) {
    module m;
    using init_fn = int (*)(const char**, write_output_fn*, output_options_fn*);
    const init_fn inits[] = {output_init_bin, output_init_hex, output_init_test, output_init_srec, output_init_tap};
    EXPECT_EQ(inits[static_cast<int>(k)](&m.identification, &m.write, &m.options), 1);
    for (const char* option : options) EXPECT_EQ(m.options(option), 1) << option;
    return m;
}

// The text is taken while the stream is still open, as text() flushes it. For the bin module the
// string holds raw bytes, so it may contain zeros.
std::string run_text(kind k, section* sections, std::initializer_list<const char*> options = {},
                     symbol* symbols = nullptr) {
    module m = init_module(k, options);
    memory_file out;
    m.write(out.get(), sections, symbols);
    return out.text();
}

// No symbols are passed, so the check for undefined symbols has nothing to report and the result
// depends on the sections alone.
bytes run_bin(section* sections, std::initializer_list<const char*> options = {}) {
    module m = init_module(kind::bin, options);
    memory_file out;
    m.write(out.get(), sections, nullptr);
    return out.contents();
}

bytes concat(std::initializer_list<bytes> parts) {
    bytes all;
    for (const bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The parentheses matter: with braces this would be a list of two bytes, n and 0, instead of n
// zero bytes.
bytes zeros(size_t n) { return bytes(n, 0); }

// The globals are set before each test since some tests widen the mask to 24 bits and do not put
// it back. error_count is not reset here, so tests that count errors compare with the value they
// read beforehand. The high limit keeps reported errors from ending the run.
class OutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        address_mask = 0xffff;
        options.max_errors = 1000;
        final_pass = true;
    }
};

using BinTest = OutputTest;
using HexTest = OutputTest;
using DumpTest = OutputTest;

// ---------------------------------------------------------------- bin

TEST_F(BinTest, ImagesOfSectionLayouts) {
    // build is a function, so the sections are made when the case runs and no case shares atoms
    // with another.
    struct image_case {
        const char* name;
        std::function<section*()> build;
        std::initializer_list<const char*> options;
        bytes expected;
    };
    // In the first case the lower section fills addresses 0 and 1 and the next begins at 0x100,
    // which leaves 256 - 2 = 254 zeros between them. In the alignment case the first byte is at
    // 0x100 and pc is 0x101; rounding up to 0x104 leaves three zeros.
    const image_case cases[] = {
        {"listed out of order: lowest origin first, zero gap",
         [] { return chain({sec_builder(0x100).data({0xa1, 0xa2, 0xa3}), sec_builder(0).data({0xb1, 0xb2})}); },
         {},
         concat({{0xb1, 0xb2}, zeros(254), {0xa1, 0xa2, 0xa3}})},
        {"adjacent sections follow with no gap",
         [] { return chain({sec_builder(2).data({3}), sec_builder(0).data({1, 2})}); },
         {},
         {1, 2, 3}},
        {"file begins with the lowest section's first byte",
         [] { return chain({sec_builder(0x8000).data({0x11})}); },
         {},
         {0x11}},
        {"-fill-start fills from address 0",
         [] { return chain({sec_builder(0x8000).data({0x11})}); },
         {"-fill-start"},
         concat({zeros(0x8000), {0x11}})},
        {"space pattern repeated count times",
         [] { return chain({sec_builder(0).space(4, {0x12, 0x34})}); },
         {},
         {0x12, 0x34, 0x12, 0x34, 0x12, 0x34, 0x12, 0x34}},
        {"alignment skips become zero bytes",
         [] { return chain({sec_builder(0x100).data({0xaa}).data({0xbb}, 4)}); },
         {},
         {0xaa, 0, 0, 0, 0xbb}},
        {"aligned zero-size atoms still pad",
         [] { return chain({sec_builder(0).data({1}).zero_size(ATOM_LABEL, 4).data({2})}); },
         {},
         {1, 0, 0, 0, 2}},
        {"labels, rorg marks and assertions write nothing",
         [] {
             // The marks and the assertion lie between the data atoms without moving pc, so the
             // three bytes must come out next to each other. The assertion has no details
             // attached, as the image does not depend on them.
             return chain({sec_builder(0)
                               .data({1})
                               .label(make_symbol("l", LAB))
                               .zero_size(ATOM_RORG)
                               .data({2})
                               .zero_size(ATOM_RORG_END)
                               .zero_size(ATOM_ASSERT)
                               .data({3})});
         },
         {},
         {1, 2, 3}},
        {"an empty section list gives an empty file", [] { return nullptr; }, {}, {}},
        {"an empty section above the image does not extend it",
         [] { return chain({sec_builder(0x8000), sec_builder(0).data({1}), sec_builder(0x10).data({2})}); },
         {},
         concat({{1}, zeros(15), {2}})},
        {"an empty section below the image does not start the fill",
         [] { return chain({sec_builder(0x10), sec_builder(0x20).data({2})}); },
         {"-fill-start"},
         concat({zeros(0x20), {2}})},
        {"equal empty sections are each chosen once",
         [] { return chain({sec_builder(0x40), sec_builder(0x40), sec_builder(0x30).data({9})}); },
         {},
         {9}},
    };
    for (const image_case& c : cases) {
        EXPECT_EQ(run_bin(c.build(), c.options), c.expected) << c.name;
    }
}

TEST_F(BinTest, LargeGapsAndFillsAreWrittenWhole) {
    // Several write blocks each: a 3-byte pattern does not divide the block,
    // and the gap is not a multiple of it either.
    address_mask = 0xffffff;
    // The wide mask is needed because 0x123457 cut to 16 bits would be 0x3457, which lies inside
    // the first section. That section holds 1 + 70001 * 3 = 210004 bytes, so 1193047 - 210004 =
    // 983043 zeros follow before the last byte.
    bytes pattern_run;
    for (int i = 0; i < 70001; i++) pattern_run.insert(pattern_run.end(), {0x12, 0x34, 0x56});
    EXPECT_EQ(run_bin(chain({sec_builder(0).data({1}).space(70001, {0x12, 0x34, 0x56}),
                             sec_builder(0x123457).data({2})})),
              concat({{1}, pattern_run, zeros(0x123457 - 1 - pattern_run.size()), {2}}));
}

TEST_F(BinTest, ManySmallPiecesAndOneLargerThanAWriteBlock) {
    // The writer gathers pieces into blocks: the pieces cross block ends,
    // one piece is larger than a block, and a gap comes between them.
    sec_builder image(0);
    bytes expected;
    // The counter is spread over two bytes and stays below 65536, so no two pieces are alike and a
    // lost, repeated or swapped piece shows up in the comparison.
    for (int i = 0; i < 30000; i++) {
        const bytes piece = {static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8), 0x5a};
        image.data(piece);
        expected.insert(expected.end(), piece.begin(), piece.end());
    }
    bytes large(70000);
    // The values change from byte to byte, so a shift within the large piece is noticed as well.
    for (size_t i = 0; i < large.size(); i++) large[i] = static_cast<uint8_t>(i * 7);
    image.data({9}, 64).data(large).data({1, 2});
    // The pieces end at 90000, which is 16 past a multiple of 64, so 64 - 16 = 48 zeros follow.
    // The outer remainder turns 64 into 0 for the case where the end is already aligned.
    expected.insert(expected.end(), (64 - expected.size() % 64) % 64, 0);  // 48 bytes
    expected.push_back(9);
    expected.insert(expected.end(), large.begin(), large.end());
    expected.insert(expected.end(), {1, 2});
    // The image is 160051 bytes long, more than a 16-bit address space holds.
    address_mask = 0xffffff;
    EXPECT_EQ(run_bin(chain({image})), expected);
}

TEST_F(BinTest, OriginsAreMaskedToTheAddressWidth) {
    // org -0x10 is 0xfff0 in a 16-bit space, so it sorts after 0xffe0.
    section* sections = chain({sec_builder(-0x10).data({1}), sec_builder(0x10000 - 0x20).data({2})});
    // The byte 2 lies at 0xffe0 and the byte 1 at 0xfff0, so addresses 0xffe1 to 0xffef, 15 of
    // them, are filled with zeros.
    EXPECT_EQ(run_bin(sections), concat({{2}, zeros(0x0f), {1}}));
}

// The order of the list is part of the case, because it can decide which section is reported as
// s1. The line is the text expected after the fixed beginning of the overlap report.
struct overlap_case {
    const char* name;
    std::vector<std::pair<target_addr, size_t>> sections;  // origin, size, in list order
    const char* line;
};

// GoogleTest finds this function by the type of its argument and uses it to show a parameter;
// without it the parameter would be shown as raw bytes.
void PrintTo(const overlap_case& c, std::ostream* os) { *os << c.name; }

class BinOverlapTest : public OutputTest, public ::testing::WithParamInterface<overlap_case> {};

// Both writers must refuse the same list with the same words. The list is built once and written
// twice, so the test also needs the first attempt to leave the order and the extents of the
// sections unchanged.
TEST_P(BinOverlapTest, StopsWithTheFirstOverlappingPair) {
    const overlap_case& c = GetParam();
    section* first = nullptr;
    section* last = nullptr;
    for (auto [org, size] : c.sections) {
        section* s = sec_builder(org).data(zeros(size)).sec;
        // The builder has added a data atom with no bytes. Dropping it leaves a section with no
        // atoms at all, while pc still equals the origin.
        if (size == 0) s->first = s->last = nullptr;
        if (last) last->next = s; else first = s;
        last = s;
    }
    for (kind k : {kind::bin, kind::hex}) {
        module m = init_module(k);
        // The overlap line goes to standard output, the message to
        // standard error.
        memory_file out;
        ::testing::internal::CaptureStdout();
        // The exception that ends the run is caught inside stopped_run_stderr, so control returns
        // here and the capture of standard output, begun before, can be closed normally.
        const std::string err = stopped_run_stderr([&] { m.write(out.get(), first, nullptr); });
        EXPECT_EQ(::testing::internal::GetCapturedStdout(),
                  std::string("ERROR: Overlapping sections detected: ") + c.line + "\n");
        EXPECT_EQ(err, "\nfatal error 3001: sections must not overlap\naborting...\n");
    }
}

// The end is exclusive: 0xABCD + 0x20 = 0xABED. Of two crossing sections the one listed first is
// s1, while for a nested pair it is the outer one. An empty section at the end of another counts
// as an overlap too. The tests are named by index because the case names contain spaces and
// commas, which a test name may not have.
INSTANTIATE_TEST_SUITE_P(
    Pairs, BinOverlapTest,
    ::testing::Values(
        overlap_case{"crossing, first listed is s1",
                     {{0x0000, 0x10}, {0x0008, 0x18}},
                     "s1->org=0x0000 s1->end=0x0010 s2->org=0x0008 s2->end=0x0020"},
        overlap_case{"crossing, listed the other way",
                     {{0x0008, 0x18}, {0x0000, 0x10}},
                     "s1->org=0x0008 s1->end=0x0020 s2->org=0x0000 s2->end=0x0010"},
        overlap_case{"inner listed first, outer is s1",
                     {{0x0004, 0x4}, {0x0000, 0x10}},
                     "s1->org=0x0000 s1->end=0x0010 s2->org=0x0004 s2->end=0x0008"},
        overlap_case{"empty section at another's end",
                     {{0x0010, 0}, {0x0000, 0x10}},
                     "s1->org=0x0000 s1->end=0x0010 s2->org=0x0010 s2->end=0x0010"},
        overlap_case{"same origin",
                     {{0x1234, 2}, {0x0000, 1}, {0x1234, 1}},
                     "s1->org=0x1234 s1->end=0x1236 s2->org=0x1234 s2->end=0x1235"},
        overlap_case{"wide addresses keep all digits",
                     {{0xabcd, 0x20}, {0xabd0, 1}},
                     "s1->org=0xABCD s1->end=0xABED s2->org=0xABD0 s2->end=0xABD1"}),
    [](const ::testing::TestParamInfo<overlap_case>& info) { return "case" + std::to_string(info.index); });

// Banks of code assembled for the same addresses: count banks of `size`
// bytes each, every one between phase and dephase (run at 0).
sec_builder& phased_banks(sec_builder& b, int count, uint32_t size) {
    // The space between the marks still moves pc, so the banks follow one another in the image
    // although they run at the same addresses. Three banks of 0x8000 bytes make a section of
    // 0x18000 bytes.
    for (int i = 0; i < count; i++) b.zero_size(ATOM_RORG).space(size, {0}).zero_size(ATOM_RORG_END);
    return b;
}

TEST_F(OutputTest, SectionsPastTheTopOfTheAddressSpaceAreRefused) {
    // A section is judged in two ways: bin and hex look at the addresses where the bytes run, srec
    // also at the place of the bytes in the section. Phased banks can therefore pass the first two
    // modules and fail the third.
    struct top_case {
        const char* name;
        uint64_t mask;
        std::function<section*()> build;
        const char* image_message;    // bin, hex; nullptr: written
        const char* address_message;  // srec, whose records carry every byte's place
    };
    // The address in the message is that of the last byte, not the end: 17 bytes from 0xfff0
    // occupy addresses up to 0x10000.
    const char* const up = "error 3012: section <up> runs past the end of the address space, up to 0x10000\n";
    // The other limits follow the same count. A space of 0x7fffffff bytes from 0 ends at
    // 0x7FFFFFFE, and two bytes from 0xffffff end at 0x1000000. These large sections are a few
    // atoms in memory, and the writers are expected to refuse them before producing output.
    const top_case cases[] = {
        {"ends exactly at the top", 0xffff, [] { return chain({sec_builder(0xfff0).data(zeros(16))}); }, nullptr,
         nullptr},
        {"one byte beyond", 0xffff, [] { return chain({sec_builder(0xfff0, "up").data(zeros(17))}); }, up, up},
        {"an alignment far beyond", 0xffff,
         [] { return chain({sec_builder(0, "al").data({1}).data({2}, 0x40000000)}); },
         "error 3012: section <al> runs past the end of the address space, up to 0x40000000\n",
         "error 3012: section <al> runs past the end of the address space, up to 0x40000000\n"},
        {"a space of 2^31-1 bytes", 0xffff,
         [] { return chain({sec_builder(0, "ds").space(0x7fffffff, {0})}); },
         "error 3012: section <ds> runs past the end of the address space, up to 0x7FFFFFFE\n",
         "error 3012: section <ds> runs past the end of the address space, up to 0x7FFFFFFE\n"},
        {"24-bit addresses: one byte beyond", 0xffffff,
         [] { return chain({sec_builder(0x10000).data({1}), sec_builder(0xffffff, "hi").data({1, 2})}); },
         "error 3012: section <hi> runs past the end of the address space, up to 0x1000000\n",
         "error 3012: section <hi> runs past the end of the address space, up to 0x1000000\n"},
        {"24-bit addresses: beyond 16 bits is fine", 0xffffff,
         [] { return chain({sec_builder(0xfff0).data(zeros(0x20))}); }, nullptr, nullptr},
        {"phased banks beyond 64 KiB run inside it", 0xffff,
         [] {
             // The section is 3 * 0x8000 = 0x18000 bytes long, so srec reports its last place,
             // 0x17FFF. For bin and hex each bank runs from 0 to 0x7fff and fits.
             sec_builder b(0, "banks");
             return chain({phased_banks(b, 3, 0x8000)});
         },
         nullptr, "error 3012: section <banks> runs past the end of the address space, up to 0x17FFF\n"},
        {"a phased bank that runs past the top", 0xffff,
         [] {
             sec_builder b(0, "banks");
             b.zero_size(ATOM_RORG).data(zeros(0x10)).zero_size(ATOM_RORG_END);
             // The first atom is the mark that begins the phase. Its address can be set after
             // building because it does not affect pc. Sixteen bytes from 0xfff8 run up to
             // 0x10007, although in the section they take up just 0 to 0xf, so srec refuses them
             // as well.
             b.sec->first->rorg_address = 0xfff8;
             return chain({b});
         },
         "error 3012: section <banks> runs past the end of the address space, up to 0x10007\n",
         "error 3012: section <banks> runs past the end of the address space, up to 0x10007\n"},
        {"an image of phased banks beyond its limit", 0xffff,
         [] {
             // 1025 banks of 65536 bytes are 67174400 bytes, one bank more than the limit of
             // 67108864. Each bank by itself runs inside the address space, so it is the size of
             // the image that stops it; srec too is expected to give this message and not the one
             // about addresses.
             sec_builder b(0, "banks");
             return chain({phased_banks(b, 1025, 0x10000)});
         },
         "error 3021: section <banks> makes an image of 67174400 bytes, more than the limit of 67108864\n",
         "error 3021: section <banks> makes an image of 67174400 bytes, more than the limit of 67108864\n"},
    };
    for (const top_case& c : cases) {
        for (kind k : {kind::bin, kind::hex, kind::srec}) {
            // The mask is set for each run because the cases switch between 16 and 24 bits.
            address_mask = c.mask;
            options.output_file_name = "top.out";
            const int errors_before = error_count;
            ::testing::internal::CaptureStderr();
            const std::string out = run_text(k, c.build());
            const std::string err = ::testing::internal::GetCapturedStderr();
            const std::string where = std::string(c.name) + " / module " + std::to_string(static_cast<int>(k));
            // srec has its own column because it records the address of each byte, where the other
            // two are judged by where the code runs.
            const char* message = k == kind::srec ? c.address_message : c.image_message;
            if (message) {
                EXPECT_EQ(err, std::string("\n") + message) << where;
                EXPECT_EQ(error_count, errors_before + 1) << where;
                // Nothing may have been written, not even a header record, so the check has to
                // come before the first output. The error is counted but does not end the run,
                // which is why the writer returns here.
                EXPECT_EQ(out, "") << where;
            } else {
                EXPECT_EQ(err, "") << where;
                EXPECT_NE(out, "") << where;
            }
        }
    }
}

TEST_F(OutputTest, ImportedSymbolsAreReportedAndNothingIsWritten) {
    // The list is ext, here, other. The label in the middle shows that the search goes on past a
    // defined symbol and that such a symbol is not reported.
    symbol* symbols = make_symbol("ext", IMP, make_symbol("here", LAB, make_symbol("other", IMP)));
    symbols->flags = EXPORT;  // exported or not, an import is undefined here
    for (kind k : {kind::bin, kind::hex}) {
        int errors_before = error_count;
        ::testing::internal::CaptureStderr();
        std::string out = run_text(k, chain({sec_builder(0).data({0x5a})}), {}, symbols);
        std::string err = ::testing::internal::GetCapturedStderr();
        // Two errors, for ext and other: the writer reports the whole list and does not stop at
        // the first undefined symbol.
        EXPECT_EQ(error_count, errors_before + 2);
        EXPECT_NE(err.find("error 3007: undefined symbol <ext>"), std::string::npos) << err;
        EXPECT_NE(err.find("error 3007: undefined symbol <other>"), std::string::npos) << err;
        EXPECT_EQ(err.find("<here>"), std::string::npos) << err;
        // The run fails and its output is not kept.
        EXPECT_EQ(out, "");
    }
    // Without sections nothing is checked and nothing is written.
    int errors_before = error_count;
    EXPECT_EQ(run_text(kind::bin, nullptr, {}, symbols), "");
    EXPECT_EQ(run_text(kind::hex, nullptr, {}, symbols), "");
    EXPECT_EQ(error_count, errors_before);
}

TEST_F(OutputTest, FailedWritesAreFatal) {
    // A writer has to notice a failure in two places: at the write itself when the stream is
    // unbuffered, and at a flush when a few bytes still sit in the stream's buffer. The second
    // kind is found only if the writer flushes before it returns.
    struct failure_case {
        const char* name;
        kind k;
        bool unbuffered;
        std::function<section*()> build;
    };
    const failure_case cases[] = {
        // Unbuffered: the very first byte fails.
        {"bin data byte", kind::bin, true, [] { return chain({sec_builder(0).data({1, 2})}); }},
        {"bin space fill", kind::bin, true, [] { return chain({sec_builder(0).space(3, {7})}); }},
        {"bin fill-start gap", kind::bin, true, [] { return chain({sec_builder(0x10).data({1})}); }},
        // Buffered: a short image only fails when the buffer is flushed.
        {"bin buffered", kind::bin, false, [] { return chain({sec_builder(0).data({1, 2})}); }},
        {"hex buffered", kind::hex, false, [] { return chain({sec_builder(0).data({1, 2})}); }},
        {"test buffered", kind::test, false, [] { return chain({sec_builder(0).data({1, 2})}); }},
    };
    for (const failure_case& c : cases) {
        module m = init_module(c.k);
        // The option matters for the case with origin 0x10, where sixteen fill bytes come first
        // and the failure has to be noticed in the gap. For sections at origin 0 there is nothing
        // to fill.
        if (c.k == kind::bin) m.options("-fill-start");
        section* sections = c.build();
        // On Linux this device can be opened for writing, but writes to it fail as if the disk
        // were full.
        std::FILE* full = std::fopen("/dev/full", "wb");
        ASSERT_NE(full, nullptr);
        // The buffering has to be chosen before anything else is done with the stream.
        if (c.unbuffered) std::setvbuf(full, nullptr, _IONBF, 0);
        EXPECT_EQ(stopped_run_stderr([&] { m.write(full, sections, nullptr); }),
                  "\nfatal error 3003: write error\naborting...\n")
            << c.name;
        // Closing may fail once more on bytes still in the buffer; the result is ignored because
        // the writer has already reported the failure.
        std::fclose(full);
    }
}

TEST_F(OutputTest, ModulesIdentifyThemselvesAndTakeOnlyTheirOptions) {
    struct option_case {
        kind k;
        const char* option;
        int taken;
    };
    // An option handler returns 1 for an option it takes and 0 for one it does not know. Plain
    // options must match exactly, so a trailing space or "=1" is turned down. Options with a value
    // need the equals sign, but the value may be empty, as "-srecentry=" shows.
    const option_case cases[] = {
        {kind::bin, "-fill-start", 1},  {kind::bin, "-fill-start=1", 0}, {kind::bin, "-write-space", 0},
        {kind::hex, "-write-space", 1}, {kind::hex, "-lower-case", 1},   {kind::hex, "-lower-case ", 0},
        {kind::hex, "-fill-start", 0},  {kind::test, "-fill-start", 0},  {kind::test, "-write-space", 0},
        {kind::test, "-lower-case", 0}, {kind::test, "", 0},
        {kind::srec, "-srecentry=main", 1}, {kind::srec, "-srecentry=", 1}, {kind::srec, "-srecentry", 0},
        {kind::srec, "-write-space", 0}, {kind::srec, "-fill-start", 0}, {kind::srec, "-tapentry=main", 0},
        {kind::tap, "-tapbas", 1}, {kind::tap, "-tapbas=1", 0}, {kind::tap, "-tapname=game", 1},
        {kind::tap, "-tapname", 0}, {kind::tap, "-tapentry=main", 1}, {kind::tap, "-srecentry=main", 0},
        {kind::tap, "-fill-start", 0}, {kind::bin, "-gbfix", 1}, {kind::hex, "-gbfix", 0}, {kind::tap, "-gbfix", 0},
    };
    for (const option_case& c : cases) {
        module m = init_module(c.k);
        EXPECT_EQ(m.options(c.option), c.taken) << c.option;
    }
    const struct {
        kind k;
        const char* word;
    } names[] = {{kind::bin, "bin"}, {kind::hex, "hex"}, {kind::test, "test"}, {kind::srec, "srec"},
                   {kind::tap, "tap"}};
    for (const auto& n : names) {
        std::string id = init_module(n.k).identification;
        EXPECT_NE(id.find(n.word), std::string::npos) << id;
        // The identification must be a single line without a line end of its own.
        EXPECT_EQ(id.find('\n'), std::string::npos) << id;
    }
}

// ---------------------------------------------------------------- hex

TEST_F(HexTest, RecordTexts) {
    struct hex_case {
        const char* name;
        std::function<section*()> build;
        std::initializer_list<const char*> options;
        const char* expected;
    };
    // Gives n bytes counting up from the first value, so that the place of each byte in a record
    // can be read from its text.
    auto counting = [](uint8_t from, size_t n) {
        bytes b(n);
        for (size_t i = 0; i < n; i++) b[i] = static_cast<uint8_t>(from + i);
        return b;
    };
    // A record is the number of bytes, a 16-bit address, the type, the data and a checksum that
    // brings the sum to zero modulo 256. For 01 02 03 at address 0 the sum is 3 + 6 = 9, so the
    // checksum is 0x100 - 9 = F7. In the skipped space the last byte keeps its place, 1 + 4 = 5.
    const hex_case cases[] = {
        {"three bytes", [] { return chain({sec_builder(0).data({1, 2, 3})}); }, {},
         ":03000000010203F7\n:00000001FF\n"},
        {"40 bytes: 32 + 8", [&] { return chain({sec_builder(0x100).data(counting(0, 40))}); }, {},
         ":20010000000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1FEF\n"
         ":080120002021222324252627BB\n"
         ":00000001FF\n"},
        {"lower case everywhere", [] { return chain({sec_builder(0xbeef).data({0xab, 0xcd})}); }, {"-lower-case"},
         ":02beef00abcdd9\n:00000001ff\n"},
        {"no records for a gap", [] { return chain({sec_builder(0x8000).data({2}), sec_builder(0).data({1})}); }, {},
         ":0100000001FE\n:01800000027D\n:00000001FF\n"},
        {"space skipped, later bytes keep their address",
         [] { return chain({sec_builder(0).data({1}).space(4, {0}).data({2})}); }, {},
         ":0100000001FE\n:0100050002F8\n:00000001FF\n"},
        {"space written as data with -write-space",
         [] { return chain({sec_builder(0).data({1}).space(4, {0}).data({2})}); }, {"-write-space"},
         ":06000000010000000002F7\n:00000001FF\n"},
        {"space pattern repeated with -write-space",
         [] { return chain({sec_builder(0).space(2, {0xaa, 0xbb})}); }, {"-write-space"},
         ":04000000AABBAABB32\n:00000001FF\n"},
        {"alignment gap skipped like a space",
         [] { return chain({sec_builder(0).data({1, 2, 3}).data({0xaa}, 4)}); }, {},
         ":03000000010203F7\n:01000400AA51\n:00000001FF\n"},
        {"alignment zero in the same record with -write-space",
         [] { return chain({sec_builder(0).data({1, 2, 3}).data({0xaa}, 4)}); }, {"-write-space"},
         ":0500000001020300AA4B\n:00000001FF\n"},
        {"sections of size zero give only the end record", [] { return chain({sec_builder(0x10), sec_builder(0)}); },
         {}, ":00000001FF\n"},
        {"no section, no end record", [] { return nullptr; }, {}, ""},
    };
    for (const hex_case& c : cases) {
        EXPECT_EQ(run_text(kind::hex, c.build(), c.options), c.expected) << c.name;
    }
}

TEST_F(HexTest, ExtendedLinearAddressWith24BitAddresses) {
    address_mask = 0xffffff;
    // The address 0x12345 is split into the upper part 0001, given by a record of type 04, and the
    // offset 2345 in the data record.
    EXPECT_EQ(run_text(kind::hex, chain({sec_builder(0x12345).data({0x11, 0x22})})),
              ":020000040001F9\n:02234500112263\n:00000001FF\n");
    // Every flush above 0xFFFF announces its upper address again.
    EXPECT_EQ(run_text(kind::hex, chain({sec_builder(0x10000).data({0xaa, 0xbb}).space(2, {0}).data({0xcc, 0xdd})})),
              ":020000040001F9\n:02000000AABB99\n:020000040001F9\n:02000400CCDD51\n:00000001FF\n");
    // Upper bits beyond 16 are masked away first.
    address_mask = 0xffff;
    EXPECT_EQ(run_text(kind::hex, chain({sec_builder(0x12345).data({0x11, 0x22})})),
              ":02234500112263\n:00000001FF\n");
}

// An independent reader of the records: checks the line syntax and every
// checksum and returns the records with their full addresses.
struct hex_record {
    // The full address: the upper part from the last type 04 record, shifted by 16 bits, joined
    // with the 16-bit offset of the data record.
    uint64_t address;
    bytes data;
};

struct decoded_hex {
    std::vector<hex_record> records;
    // The raw lines are kept beside the decoded records so that a test can look at records that
    // carry no data and at their position.
    std::vector<std::string> lines;
    bool ended = false;
};

// The checks are of the EXPECT kind because the ASSERT macros return without a value and so cannot
// be used in a function that returns one. The reader therefore goes on after a bad line, and the
// caller still gets what could be read.
decoded_hex decode_hex(const std::string& text) {
    decoded_hex out;
    uint64_t upper = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        EXPECT_NE(eol, std::string::npos) << "unterminated line";
        if (eol == std::string::npos) break;
        std::string line = text.substr(pos, eol - pos);
        pos = eol + 1;
        out.lines.push_back(line);
        EXPECT_FALSE(out.ended) << "record after the end record";
        // The shortest record is a colon and five bytes (count, two for the address, type,
        // checksum), which makes 11 characters. As bytes are two digits each, the length including
        // the colon is odd.
        EXPECT_TRUE(line.size() >= 11 && line[0] == ':' && line.size() % 2 == 1) << line;
        bytes raw;
        for (size_t i = 1; i + 1 < line.size(); i += 2) {
            raw.push_back(static_cast<uint8_t>(std::stoul(line.substr(i, 2), nullptr, 16)));
        }
        // The checksum byte is part of the sum, so a correct record adds up to a multiple of 256.
        unsigned sum = 0;
        for (uint8_t b : raw) sum += b;
        EXPECT_EQ(sum & 0xff, 0u) << "checksum: " << line;
        EXPECT_EQ(raw.size(), raw[0] + 5u) << line;
        unsigned address = raw[1] << 8 | raw[2];
        switch (raw[3]) {
        case 0:
            // The data lies between the four leading bytes and the checksum at the end.
            out.records.push_back({upper << 16 | address, bytes(raw.begin() + 4, raw.end() - 1)});
            break;
        case 4:
            // The upper part holds for the data records that follow until another one replaces it;
            // it starts at 0, so small images need no such record.
            upper = static_cast<uint64_t>(raw[4] << 8 | raw[5]);
            break;
        case 1:
            out.ended = true;
            break;
        default:
            ADD_FAILURE() << "record type " << int(raw[3]);
        }
    }
    return out;
}

TEST_F(HexTest, LongRunsSplitIntoRecordsAndCrossTheLinearBoundary) {
    address_mask = 0xffffff;
    // 3 bytes first so the 70000-byte atom does not fit the buffer: the 3
    // bytes are flushed on their own, then the atom is written straight.
    bytes big(70000);
    // Seven times the index, modulo 256, repeats after 256 bytes and not after 32, so neighbouring
    // records differ and a misplaced one is noticed.
    for (size_t i = 0; i < big.size(); i++) big[i] = static_cast<uint8_t>(i * 7 + 1);
    decoded_hex hex = decode_hex(run_text(kind::hex, chain({sec_builder(0).data({0xe1, 0xe2, 0xe3}).data(big)})));
    ASSERT_TRUE(hex.ended);
    ASSERT_GE(hex.records.size(), 2u);
    EXPECT_EQ(hex.records[0].address, 0u);
    EXPECT_EQ(hex.records[0].data, (bytes{0xe1, 0xe2, 0xe3}));
    uint64_t expect_address = 3;
    size_t offset = 0;
    for (size_t i = 1; i < hex.records.size(); i++) {
        const hex_record& r = hex.records[i];
        ASSERT_EQ(r.address, expect_address) << "record " << i;
        // Full records hold 32 bytes and the last one holds the rest: 70000 is 2187 * 32 + 16, so
        // the final record has 16 bytes.
        size_t want = std::min<size_t>(32, big.size() - offset);
        ASSERT_EQ(r.data.size(), want) << "record " << i;
        ASSERT_TRUE(std::equal(r.data.begin(), r.data.end(), big.begin() + offset)) << "record " << i;
        expect_address += want;
        offset += want;
    }
    EXPECT_EQ(offset, big.size());
    // The record from 0xFFE3 holds 32 bytes across 0x10000 and is not split;
    // the next one, at 0x10003, is announced by the only ELA record.
    std::vector<std::string> ela;
    size_t ela_line = 0;
    for (size_t i = 0; i < hex.lines.size(); i++) {
        // After the colon come two digits for the count and four for the address, so the type
        // stands at positions 7 and 8.
        if (hex.lines[i].compare(7, 2, "04") == 0) {
            ela.push_back(hex.lines[i]);
            ela_line = i;
        }
    }
    ASSERT_EQ(ela, std::vector<std::string>{":020000040001F9"});
    // The neighbouring lines are looked up by position, which relies on the check above that there
    // is exactly one such record. The addresses run in steps of 32 from 3, and 3 + 2047 * 32 =
    // 65507 is 0xFFE3, so this record ends at 0x10002.
    EXPECT_EQ(hex.lines[ela_line - 1].substr(0, 7), ":20FFE3");
    EXPECT_EQ(hex.lines[ela_line + 1].substr(0, 7), ":200003");
}

TEST_F(HexTest, BufferFlushesAtItsCapacity) {
    // 63999 bytes fill the buffer but one; 2 more do not fit, so the first
    // flush ends with a 31-byte record and the 2 bytes start a new record.
    decoded_hex hex = decode_hex(run_text(kind::hex, chain({sec_builder(0).data(bytes(63999, 0x55)).data({1, 2})})));
    ASSERT_GE(hex.records.size(), 2u);
    // The last record holds the two bytes that started over, so the one before it is the end of
    // the first flush. 63999 is 1999 * 32 + 31, which puts that record at 63968 with 31 bytes.
    const hex_record& tail = hex.records[hex.records.size() - 2];
    EXPECT_EQ(tail.address, 63968u);
    EXPECT_EQ(tail.data.size(), 31u);
    EXPECT_EQ(hex.records.back().address, 63999u);
    EXPECT_EQ(hex.records.back().data, (bytes{1, 2}));
    // Exactly 64000 bytes still fit: one run of 2000 full records.
    hex = decode_hex(run_text(kind::hex, chain({sec_builder(0).data(bytes(63999, 0x55)).data({1})})));
    // 2000 records of 32 bytes mean that the single byte joined the last record instead of
    // starting one of its own.
    EXPECT_EQ(hex.records.size(), 2000u);
}

TEST_F(HexTest, AlignmentGapLargerThanTheBufferKeepsLaterAddresses) {
    address_mask = 0xffffff;
    // The second byte is aligned from 1 up to 0x10000, which leaves 0xffff addresses in between.
    // The sections are built anew for each of the two runs.
    auto build = [] { return chain({sec_builder(0).data({0x77}).data({0xee}, 0x10000)}); };
    // With -write-space the gap is zero data, written buffer by buffer, and
    // 0xEE lands at 0x10000.
    decoded_hex hex = decode_hex(run_text(kind::hex, build(), {"-write-space"}));
    bytes image;
    for (const hex_record& r : hex.records) {
        // Comparing each address with the number of bytes collected so far shows that the records
        // leave no hole and do not overlap, even where the gap is written in several parts.
        ASSERT_EQ(r.address, image.size());
        image.insert(image.end(), r.data.begin(), r.data.end());
    }
    EXPECT_EQ(image, concat({{0x77}, zeros(0xffff), {0xee}}));
    // Without it the gap gives no record at all.
    hex = decode_hex(run_text(kind::hex, build()));
    ASSERT_EQ(hex.records.size(), 2u);
    EXPECT_EQ(hex.records[0].address, 0u);
    EXPECT_EQ(hex.records[1].address, 0x10000u);
    EXPECT_EQ(hex.records[1].data, bytes{0xee});
}

// ---------------------------------------------------------------- srec

using SrecTest = OutputTest;

TEST_F(SrecTest, HeaderNameAndImagesWithoutBytes) {
    struct srec_case {
        const char* file_name;
        std::function<section*()> build;
        const char* expected;
    };
    // The count covers address, data and checksum: for "prog" it is 2 + 4 + 1 = 7. The checksum is
    // the complement of the low byte of the sum; 07 70 72 6F 67 add up to 0x1BF, so it is 40. The
    // dot in a directory name does not start an extension, and neither does a leading dot, so
    // ".hidden" stays whole.
    const srec_case cases[] = {
        // The S0 data is the file name without directory and extension.
        {"dir.v2/prog.s19", [] { return chain({sec_builder(0x10).data({0xab})}); },
         "S007000070726F6740\nS1040010AB40\nS9030010EC\n"},
        {".hidden", [] { return chain({sec_builder(0).data({1})}); },
         "S00A00002E68696464656E5B\nS104000001FA\nS9030000FC\n"},
        // Sections without bytes: header and end record, entry 0.
        {"a", [] { return chain({sec_builder(0x40), sec_builder(0x20)}); }, "S0040000619A\nS9030000FC\n"},
        // No section at all: nothing, as the hex writer.
        {"a", [] { return nullptr; }, ""},
    };
    for (const srec_case& c : cases) {
        options.output_file_name = c.file_name;
        EXPECT_EQ(run_text(kind::srec, c.build()), c.expected) << c.file_name;
    }
    // The options are global and outlive this test, and SetUp does not reset the file name.
    options.output_file_name.clear();
}

// ---------------------------------------------------------------- dumps

std::string printed(const std::function<void(std::FILE*)>& print) {
    memory_file out;
    print(out.get());
    return out.text();
}

// Sets the kind alone; the caller must fill in the field that belongs to it, such as huge, fp or
// sym, before printing.
expr_ptr leaf(int kind) {
    auto e = std::make_unique<expr>();
    e->kind = kind;
    return e;
}

TEST_F(DumpTest, ExpressionValues) {
    struct expr_case {
        std::function<expr_ptr()> build;
        const char* expected;
    };
    // The 128-bit value is printed as its high and low halves with 16 digits each, keeping leading
    // zeros. Floating-point numbers come out with eight significant digits. An import has no value
    // to fold, so its sum with 1 stays a tree and gets a fixed text instead of its parts.
    const expr_case cases[] = {
        {[] { return make_number_expr(-5); }, "-5"},
        {[] {
             auto e = leaf(NODE_HUGE);
             e->huge = {1, 0xfedcba9876543210ull};
             return e;
         },
         "0x0000000000000001fedcba9876543210"},
        {[] {
             auto e = leaf(NODE_FLOAT);
             e->fp = 3.14159265358979;
             return e;
         },
         "3.1415927"},
        {[] {
             auto e = leaf(NODE_FLOAT);
             e->fp = 1e20;
             return e;
         },
         "1e+20"},
        // Constant parts are folded before printing.
        {[] { return make_expr(OP_MUL, make_number_expr(6), make_number_expr(7)); }, "42"},
        {[] {
             auto sym = leaf(NODE_SYMBOL);
             sym->sym = make_symbol("ext", IMP);
             return make_expr(OP_ADD, std::move(sym), make_number_expr(1));
         },
         "complex expression"},
    };
    for (const expr_case& c : cases) {
        // The tree is kept in this variable while it is printed, because print_expr gets a plain
        // pointer and the unique_ptr remains the owner.
        expr_ptr tree = c.build();
        EXPECT_EQ(printed([&](std::FILE* f) { print_expr(f, tree.get()); }), c.expected);
    }
}

TEST_F(DumpTest, SymbolItems) {
    section* sec = sec_builder(0x100, "seg100").sec;
    struct symbol_case {
        std::function<symbol*()> build;
        const char* expected;
    };
    // Each item ends with a space, the last one too, and the expected texts include it.
    const symbol_case cases[] = {
        {[&] {
             symbol* s = make_symbol("start", LAB);
             s->pc = 0x100;
             s->sec = sec;
             return s;
         },
         "start LAB (0x100) sec=seg100 "},
        {[] {
             symbol* s = make_symbol("n", EXPR);
             s->tree = make_number_expr(5);
             return s;
         },
         "n EXPR(5) "},
        {[] {
             symbol* s = make_symbol("__QUOM", EXPR);
             s->tree = make_number_expr(0);
             s->flags = INTERNAL;
             return s;
         },
         "__QUOM EXPR(0) INTERNAL "},
        {[] { return make_symbol("ext", IMP); }, "ext IMP "},
        {[] {
             symbol* s = make_symbol("all", IMP);
             // The flags print in a fixed order, not in the order written here. The type sits in
             // the same word as the flags: 2 prints as func, and the cases below use 4 for file
             // and 1 for obj.
             s->flags = WEAK | COMMON | EXPORT | INTERNAL | 2;
             return s;
         },
         "all IMP INTERNAL EXPORT COMMON WEAK type=func "},
        {[&] {
             symbol* s = make_symbol("v", LAB);
             s->pc = -1;  // masked to the address width
             s->flags = 4;
             s->size = make_number_expr(3);
             s->align = 1;
             s->sec = sec;
             return s;
         },
         "v LAB (0xffff) type=file size=3 align=1 sec=seg100 "},
        {[] {
             symbol* s = make_symbol("t", IMP);
             // LOCAL, PROTECTED and EVALUATING have no text in the dump, so the type is the one
             // thing printed after IMP.
             s->flags = 1 | LOCAL | PROTECTED | EVALUATING;
             return s;
         },
         "t IMP type=obj "},
    };
    for (const symbol_case& c : cases) {
        symbol* sym = c.build();
        EXPECT_EQ(printed([&](std::FILE* f) { print_symbol(f, sym); }), c.expected);
    }
}

TEST_F(DumpTest, AtomLines) {
    // The builder is passed by value, but the copy shares the section, so the atom stays valid
    // after the call.
    auto atom_of = [](sec_builder b) { return b.sec->first; };
    symbol* ext = make_symbol("ext", IMP);
    struct atom_case {
        std::function<atom*()> build;
        std::string expected;
    };
    // The size printed for a space is in bytes: 4 elements of two bytes give 8. The table is a
    // vector because the instruction cases are appended further down, where their expected texts
    // can be put together first.
    std::vector<atom_case> cases = {
        {[&] { return atom_of(sec_builder(0).data({0x21, 0, 0})); }, "data(3): 21 00 00 "},
        {[&] {
             atom* a = atom_of(sec_builder(0).data({0x21, 0, 0, 0xcd, 0, 0}));
             // The last argument is the bit offset and comes first in the print: 8 and 32 are
             // bytes 1 and 4, where the two zero fields begin. The value 2 of the second one
             // appears as 0x2.
             add_reloc(&a->data->relocs, ext, 0, RELOC_ABS, 16, 8);
             add_reloc(&a->data->relocs, ext, 2, RELOC_ABS, 16, 32);
             return a;
         },
         // newest first
         "data(6): 21 00 00 cd 00 00 rabs(32,16,0xffff,0x2,ext IMP ) rabs(8,16,0xffff,0x0,ext IMP ) "},
        {[&] { return atom_of(sec_builder(0).space(3, {0xff})); }, "space(3,fill=ff)"},
        {[&] { return atom_of(sec_builder(0).space(4, {0x12, 0x34})); }, "space(8,fill=12 34)"},
        {[&] {
             atom* a = atom_of(sec_builder(0).space(2, {0, 0}));
             add_reloc(&a->space->relocs, ext, 0, RELOC_ABS, 16, 0);
             return a;
         },
         "space(4,fill=00 00)rabs(0,16,0xffff,0x0,ext IMP ) "},
        {[&] {
             atom* a = atom_of(sec_builder(0).zero_size(ATOM_DATADEF));
             a->datadef = make_record<data_definition>();
             a->datadef->bits = 12;
             return a;
         },
         "datadef(12 bits)"},
        {[&] {
             atom* a = atom_of(sec_builder(0).zero_size(ATOM_RORG));
             // The address is masked when printed: -0x8000 in 16 bits is 0x8000.
             a->rorg_address = -0x8000;
             return a;
         },
         "rorg: relocate to 0x8000"},
        {[&] { return atom_of(sec_builder(0).zero_size(ATOM_RORG_END)); }, "rorg end"},
        {[&] {
             atom* a = atom_of(sec_builder(0).zero_size(ATOM_ASSERT));
             a->assert_info = make_record<assertion>();
             a->assert_info->text = "x == 1";
             a->assert_info->message = "x broke";
             a->assert_info->has_message = true;
             return a;
         },
         "assert: x == 1 (message: x broke)\n"},
        {[&] {
             atom* a = atom_of(sec_builder(0).zero_size(ATOM_ASSERT));
             a->assert_info = make_record<assertion>();
             a->assert_info->text = "0";
             return a;
         },
         "assert: 0 (message: )\n"},
        {[&] { return atom_of(sec_builder(0).label(ext)); }, "symbol: ext IMP "},
    };
    // Instructions print their table entry and their operand pointers.
    operand* op = make_record<operand>();
    // How a pointer looks with %p depends on the C library, so the expected text is made with the
    // same conversion instead of being written out. The second operand is null and still expected
    // in the output.
    char pointers[64];
    std::snprintf(pointers, sizeof pointers, "%p %p ", static_cast<void*>(op), static_cast<void*>(nullptr));
    // The index is left as make_record sets it, which the dump shows as -1 and a deleted
    // instruction.
    instruction* deleted = make_record<instruction>();
    deleted->op[0] = op;
    cases.push_back({[&] {
                         atom* a = atom_of(sec_builder(0).zero_size(ATOM_INSTRUCTION));
                         a->inst = deleted;
                         return a;
                     },
                     std::string("inst -1(deleted) ") + pointers});
    instruction* live = make_record<instruction>();
    // The name is taken from the table itself below, so the case does not depend on which mnemonic
    // comes first.
    live->index = 0;
    live->op[0] = op;
    cases.push_back({[&] {
                         atom* a = atom_of(sec_builder(0).zero_size(ATOM_INSTRUCTION));
                         a->inst = live;
                         return a;
                     },
                     std::string("inst 0(") + mnemonic_table[0].name + ") " + pointers});
    // A third operand is printed when there is one.
    char three[64];
    std::snprintf(three, sizeof three, "%p %p %p ", static_cast<void*>(op), static_cast<void*>(op),
                  static_cast<void*>(op));
    instruction* far_jump = make_record<instruction>();
    far_jump->index = 0;
    // The third pointer is printed only when it is set; the two cases before this one leave it
    // null and expect two pointers.
    far_jump->op[0] = far_jump->op[1] = far_jump->op[2] = op;
    cases.push_back({[&] {
                         atom* a = atom_of(sec_builder(0).zero_size(ATOM_INSTRUCTION));
                         a->inst = far_jump;
                         return a;
                     },
                     std::string("inst 0(") + mnemonic_table[0].name + ") " + three});
    for (const atom_case& c : cases) {
        atom* a = c.build();
        EXPECT_EQ(printed([&](std::FILE* f) { print_atom(f, a); }), c.expected);
    }
}

TEST_F(DumpTest, WholeDump) {
    sec_builder seg(0x100, "seg100");
    symbol* start = make_symbol("start", LAB);
    start->pc = 0x100;
    start->sec = seg.sec;
    // The label and the first byte share 0x100. After the second byte pc is 0x102, so the atom
    // aligned to 4 lands at 0x104; the space covers 0x105 to 0x107, and the assertion and the last
    // byte both show 0x108.
    seg.label(start).data({1}).data({2}).data({3}, 4).space(3, {0xff});
    // Built by hand and passed to add(), since zero_size() returns the builder and not the atom,
    // whose details must be filled in.
    atom* check = make_record<atom>();
    check->kind = ATOM_ASSERT;
    check->assert_info = make_record<assertion>();
    check->assert_info->text = "1";
    seg.add(check, 0);
    seg.data({4});
    sec_builder bss(0, ".bss");
    bss.sec->attributes = "aurw";
    // The alignment of 8 leaves no gap at address 0 but raises the alignment shown for the
    // section.
    bss.data({9}, 8);
    symbol* n = make_symbol("n", EXPR, start);
    n->tree = make_number_expr(5);
    // The sections are listed in the order of the chain, not by address, and the symbols in list
    // order, n before start. The text of an assertion ends its own line, which accounts for the
    // blank line after it.
    EXPECT_EQ(run_text(kind::test, chain({seg, bss}), {}, n),
              "Sections:\n"
              "section seg100 (attr=<acrwx> align=4):\n"
              "     100: symbol: start LAB (0x100) sec=seg100 \n"
              "     100: data(1): 01 \n"
              "     101: data(1): 02 \n"
              "     104: data(1): 03 \n"
              "     105: space(3,fill=ff)\n"
              "     108: assert: 1 (message: )\n"
              "\n"
              "     108: data(1): 04 \n"
              "section .bss (attr=<aurw> align=8):\n"
              "       0: data(1): 09 \n"
              "Symbols:\n"
              "n EXPR(5) \n"
              "start LAB (0x100) sec=seg100 \n");
    // The two headings are printed even when there is nothing to list, unlike the hex writer,
    // which gives no output without sections.
    EXPECT_EQ(run_text(kind::test, nullptr, {}, nullptr), "Sections:\nSymbols:\n");
}

TEST_F(DumpTest, AddressesFollowTheAddressWidth) {
    sec_builder seg(0x12340, "seg12340");
    seg.data({1});
    std::string expected = "section seg12340 (attr=<acrwx> align=1):\n    2340: data(1): 01 \n";
    EXPECT_EQ(printed([&](std::FILE* f) { print_section(f, seg.sec); }), expected);
    // The same section is printed again with a wider mask, so the cut to 0x2340 must happen while
    // printing and leave the origin itself unchanged. The address is padded to eight columns in
    // both cases.
    address_mask = 0xffffff;
    expected = "section seg12340 (attr=<acrwx> align=1):\n   12340: data(1): 01 \n";
    EXPECT_EQ(printed([&](std::FILE* f) { print_section(f, seg.sec); }), expected);
}

}  // namespace
