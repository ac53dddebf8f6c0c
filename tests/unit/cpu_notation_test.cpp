// The reader of the mnemonic table's notation, run on rows of its own: what
// each part of a form becomes, and which problem and line a malformed row
// reports (the same report stops the build for the real table).
#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cpu/z80cpu_notation.h"

using namespace quom;
namespace notation = quom::table_notation;

namespace {

// Receives what read_table finds through two callbacks: name() announces a mnemonic and entry()
// delivers one form. A row that starts with "|" and a second form on the same line bring no new
// name, so current has to survive between entries; entry() pairs it with the form by pushing to
// both vectors, which therefore stay the same length.
struct collected {
    std::vector<std::string> names;  // the mnemonic of each entry
    std::vector<mnemonic_entry> entries;
    std::string current;
    void name(std::string_view n) { current = n; }
    void entry(const mnemonic_entry& e) {
        names.push_back(current);
        entries.push_back(e);
    }
};

// Flattens an entry into one string so that a single comparison covers its fields and a failure
// prints both sides in full. The name is a parameter because the expected rows leave their own
// name empty. std::hex stays in force until std::dec replaces it, hence the switches in between,
// and the int() casts keep byte-sized members from being printed as characters.
std::string fields(const std::string& name, const mnemonic_entry& e) {
    std::ostringstream out;
    out << std::hex << name << " " << e.operand1 << "," << e.operand2 << "," << e.operand3 << " op " << e.opcode
        << " /" << std::dec << e.encoding_class << " cpu " << std::hex << int(e.cpu_mask) << " f" << std::dec
        << e.prefix_flags << " columns " << int(e.rabbit2000) << int(e.rabbit3000) << int(e.rabbit4000)
        << int(e.gameboy);
    return out.str();
}

TEST(CpuNotation, EachPartOfAFormBecomesItsField) {
    // The rows cover the suffixes one by one: "*" adds OPND_INDEX, "!" OPND_ALT_OK, "~"
    // OPND_ALT_HL_OK and a quote OPND_ALT. The lljp line holds two forms split by "|", so sixteen
    // entries come out of fifteen rows.
    const char* text = R"(
ld:    hl*!,(sp+d)  C4    [R2 R3 R4] f2      ; a comment
|      (hl+),a      22    [gb]
|      rr',bc       ED49  /4 [R2 R3 R4]
|      p,p+de       6D06  /14 [R4]
bit:   k,r*!~       CB40  /7  [z80 R2 R3 R4 z180 gb] f3
; a line of its own
lljp:  cc,nn,nn     EDC2  /5  [R4] | nn,nn 87 [R4]
cpi:                EDA1  [z80 R2 R3 R4 z180]  R2+R3+R4:emu
ex:    (sp),hl*!    E3    [8080 z80 R2 R3 R4 z180] f2 R2+R3+R4:next
ldh:   (ffn),a      E0    [gb]
otim:               ED83  [z180-]
out:   (c),k        ED71  /15 [z80]
reti:               ED4D  [z80 gb] gb:next
|                   D9    [gb]
fsyscall:           ED55  [all]
stop:               1000  [gb]
)";
    // operand3 is the last member, so only the lljp row with three operands writes it. Masks add
    // up by processor: [z80 R2 R3 R4 z180] is 0x7e, adding 8080 gives 0x7f and adding gb gives
    // 0xfe.
    const mnemonic_entry expected[] = {
        {"", OPND_HL | OPND_INDEX | OPND_ALT_OK, OPND_SP | OPND_PAREN | OPND_DISP, 0, 0xC4, CPU_RABBIT, 2, 0, 0, 0, 0},
        {"", OPND_HL_INC | OPND_PAREN, OPND_A, 0, 0x22, CPU_GBZ80, 0, 0, 0, 0, 0},
        {"", OPND_GROUP_RR | OPND_ALT, OPND_BC, ENC_CLASS_PAIR, 0xED49, CPU_RABBIT, 0, 0, 0, 0, 0},
        {"", OPND_POINTER, OPND_POINTER | OPND_PLUS_DE, ENC_CLASS_TWO_POINTERS, 0x6D06, CPU_R4000, 0, 0, 0, 0, 0},
        {"", OPND_K, OPND_R | OPND_INDEX | OPND_ALT_OK | OPND_ALT_HL_OK, ENC_CLASS_BIT, 0xCB40, 0xfe, 3, 0, 0, 0, 0},
        {"", OPND_CC, OPND_NN, ENC_CLASS_CONDITION, 0xEDC2, CPU_R4000, 0, 0, 0, 0, 0, OPND_NN},
        {"", OPND_NN, OPND_NN, 0, 0x87, CPU_R4000, 0, 0, 0, 0, 0},
        {"", 0, 0, 0, 0xEDA1, 0x7e, 0, COLUMN_EMULATE, COLUMN_EMULATE, COLUMN_EMULATE, 0},
        {"", OPND_SP | OPND_PAREN, OPND_HL | OPND_INDEX | OPND_ALT_OK, 0, 0xE3, 0x7f, 2, COLUMN_NEXT, COLUMN_NEXT,
         COLUMN_NEXT, 0},
        {"", OPND_HIGH_PAGE, OPND_A, 0, 0xE0, CPU_GBZ80, 0, 0, 0, 0, 0},
        {"", 0, 0, 0, 0xED83, CPU_Z180, 0, 0, 0, 0, 0},
        {"", OPND_PORT_C, OPND_K, ENC_CLASS_OUT_C_ZERO, 0xED71, CPU_Z80, 0, 0, 0, 0, 0},
        {"", 0, 0, 0, 0xED4D, CPU_Z80 | CPU_GBZ80, 0, 0, 0, 0, COLUMN_NEXT},
        {"", 0, 0, 0, 0xD9, CPU_GBZ80, 0, 0, 0, 0, 0},
        {"", 0, 0, 0, 0xED55, CPU_ALL, 0, 0, 0, 0, 0},
        {"", 0, 0, 0, 0x1000, CPU_GBZ80, 0, 0, 0, 0, 0},
    };
    // A mnemonic appears once for each of its forms, in table order; ld stands four times because
    // its three continuation rows inherit the name.
    const char* names[] = {"ld",  "ld",  "ld", "ld", "bit",  "lljp", "lljp",     "cpi",
                           "ex",  "ldh", "otim", "out", "reti", "reti", "fsyscall", "stop"};

    collected got;
    notation::located_problem problem = notation::read_table(text, got);
    EXPECT_EQ(problem.what, notation::problem::none) << "line " << problem.line;
    // The counts must agree before the loop, which indexes both the expected arrays and the
    // collected vectors with the same i.
    ASSERT_EQ(got.entries.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(fields(got.names[i], got.entries[i]), fields(names[i], expected[i])) << "entry " << i;
    }
}

TEST(CpuNotation, MalformedRowsNameTheProblemAndLine) {
    using notation::problem;
    const struct {
        const char* text;
        problem what;
        int line;
    } cases[] = {
        {"ld hl,a 7F [all]", problem::name_expected, 1},
        {"Ld: 7F [all]", problem::bad_name, 1},
        {"ld: hl,xy 7F [all]", problem::unknown_operand, 1},
        {"ld: hl,(c*) 7F [all]", problem::unknown_operand, 1},  // (c) is a class of its own
        {"ld: hl,a, 7F [all]", problem::unknown_operand, 1},
        {"ld: hl**,a 7F [all]", problem::malformed_operand, 1},
        {"ld: a,(p+xy) 7F [R4]", problem::malformed_operand, 1},
        {"ld: a,(hl 7F [all]", problem::malformed_operand, 1},
        {"ld: a,(hl+x) 7F [all]", problem::malformed_operand, 1},
        {"ld: a,a,a,a 7F [all]", problem::too_many_operands, 1},
        {"ld: [all]", problem::opcode_expected, 1},
        {"ld: 7f [all]", problem::malformed_opcode, 1},
        {"ld: 007F [all]", problem::malformed_opcode, 1},
        {"ld: 7F7 [all]", problem::malformed_opcode, 1},
        {"ld: a 7F /18 [all]", problem::malformed_class, 1},
        {"ld: a 7F /0 [all]", problem::malformed_class, 1},
        {"ld: a 7F", problem::mask_expected, 1},
        {"ld: a 7F [all\n]", problem::mask_expected, 1},
        {"ld: a 7F []", problem::mask_expected, 1},
        {"ld: a 7F [z80 z81]", problem::unknown_processor, 1},
        {"ld: a 7F [all] f16", problem::malformed_flags, 1},
        {"ld: a 7F [all] R5:next", problem::malformed_column, 1},
        {"ld: a 7F [all] R4:later", problem::malformed_column, 1},
        {"ld: a 7F [all] R4+R4:next", problem::malformed_column, 1},
        // The line counts blank lines and comments; a form without its "|"
        // is no column of the form before.
        {"nop: 00 [all]\n; a comment\n\nld: a 7F [R9]", problem::unknown_processor, 4},
        {"nop: 00 [all]\n  01 [all]", problem::name_expected, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A new collector for each text keeps the entries of one case out of the next; what was
        // collected before the mistake is not examined.
        collected got;
        notation::located_problem found = notation::read_table(c.text, got);
        EXPECT_EQ(found.what, c.what);
        EXPECT_EQ(found.line, c.line);
    }
}

}  // namespace
