// Instructions checked against the processors' manuals where no independent
// assembler in the oracle comparison knows the form (or refuses it for the
// processor): each row is one source line on one processor with the bytes
// the processor executes, or the message that refuses it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/atom.h"
#include "core/quom.h"
#include "symbols/keyword_table.h"
#include "cpu/z80cpu.h"
#include "message_fixture.h"
#include "symbols/symbol.h"
#include "syntax/syntax.h"

using namespace quom;

namespace {

using bytes = std::vector<uint8_t>;

// Rows are brace lists in field order: option, line, bytes, message. The message decides which
// kind a row is. When it is set, check() looks only at the messages and ignores expected; when it
// is nullptr, the bytes must match exactly and nothing may be reported.
struct reference_row {
    const char* option;  // processor option, "" for the Z80
    const char* line;    // mnemonic and operands
    bytes expected;      // empty when refused
    // Matched as a substring of the captured output, so a row need not spell out the whole
    // message.
    const char* message; // the refusal, nullptr when accepted
};

// Mnemonic and operand texts, split at commas outside parentheses.
struct split_line {
    // Both members own their text. assemble() hands out raw pointers into them, so a split_line
    // has to outlive the instruction being built from it.
    std::string mnemonic;
    std::vector<std::string> operands;
};

// Cuts the mnemonic at the first blank, then walks the rest once while counting open parentheses;
// a comma separates operands only at depth 0. "ld (sp+5),pw" gives mnemonic "ld" and operands
// "(sp+5)" and "pw". Nothing is trimmed, so a blank after a comma would become part of the next
// operand.
split_line split(const std::string& line) {
    split_line s;
    size_t blank = line.find(' ');
    // Without a blank, find() returns npos and substr(0, npos) takes the whole line, so "syscall"
    // is all mnemonic.
    s.mnemonic = line.substr(0, blank);
    // This return must come before the loop: npos + 1 wraps to 0, and the mnemonic would be read
    // again as an operand.
    if (blank == std::string::npos) return s;
    std::string current;
    int depth = 0;
    for (char c : line.substr(blank + 1)) {
        if (c == '(') depth++;
        if (c == ')') depth--;
        if (c == ',' && depth == 0) {
            s.operands.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    // No comma follows the last operand, so it is stored here. For "lljp nz,5678h,1234h" the loop
    // stores "nz" and "5678h", and this line adds "1234h".
    s.operands.push_back(current);
    return s;
}

// One section shared by all rows. Sizing and encoding both get it together with address 0, so the
// two calls work from the same position.
section absolute_section = [] {
    section s;
    s.name = "seg0";
    s.flags = SECTION_ABSOLUTE;
    return s;
}();

// Rows select their processor through process-wide settings, so the fixture saves those before
// each test and puts them back afterwards; tests of other suites in the same program then see them
// unchanged.
class CpuReference : public message_fixture {
protected:
    void SetUp() override {
        // The base class is set up first and torn down last, so the processor settings are saved
        // and restored while its own state is in place.
        message_fixture::SetUp();
        saved_type_ = cpu_type;
        saved_name_ = cpu_name;
        saved_bytes_ = bytes_per_address;
        // The symbol table and the keyword table are global and stay filled from one test to the
        // next; the two checks build them only for the first test that needs them.
        if (!symbol_table) symbol_init();
        if (mnemonic_keywords.empty()) init_main_module();
        // These two are parser state shared by the whole process; setting them here makes the rows
        // independent of what ran earlier.
        current_pc_char = '$';
        pending_prefixes = instruction_ext{};
    }
    void TearDown() override {
        cpu_type = saved_type_;
        cpu_name = saved_name_;
        // Needed even though assemble() returns to the Z80 for each row: "-hd64180" raises this to
        // 3, and selecting another processor later does not lower it.
        bytes_per_address = saved_bytes_;
        message_fixture::TearDown();
    }

    // Assembles one line at address 0 on the row's processor: the bytes, or
    // nothing when a message came; the messages in *messages.
    static bytes assemble(const reference_row& row, std::string* messages) {
        // Every row starts from the Z80, so the processor of the previous row cannot carry over.
        // An empty option keeps this default, and cpu_options() is not called for it because it
        // does not accept an empty string.
        cpu_type = CPU_Z80;
        cpu_name = "z80";
        if (*row.option) cpu_options(row.option);
        std::string text = row.line;
        // The returned pointer is where splitting begins, so that a prefix word, as in "altd ld
        // a,a", is not taken for the mnemonic. It points into text, which must stay alive until
        // split() has made its copies.
        const char* start = cpu_parse_special(text.data());
        split_line s = split(start);
        // Pointers and lengths run in parallel, one pair per operand. The pointers refer to the
        // strings in s.operands, so that vector must not change after this.
        std::vector<const char*> texts;
        std::vector<int> lengths;
        for (const std::string& o : s.operands) {
            texts.push_back(o.data());
            lengths.push_back(static_cast<int>(o.size()));
        }
        // Capturing starts before the instruction is built, because a refusal can come from
        // building, sizing or encoding, and all three must end up in *messages.
        testing::internal::CaptureStderr();
        bytes result;
        // Paired with discard_new_symbols() below, so that symbols created while reading one row's
        // operands are not left for the next.
        mark_symbol_list();
        instruction* inst = new_instruction(s.mnemonic.data(), static_cast<int>(s.mnemonic.size()),
                                            static_cast<int>(texts.size()), texts.data(), lengths.data());
        // A null instruction means the line was refused while being built; result stays empty and
        // the captured text gives the reason.
        if (inst) {
            // Sizing can move the instruction to a later table entry for the chosen processor. The
            // size it reports must equal the number of bytes the encoder then writes.
            int32_t size = cpu_instruction_size(inst, &absolute_section, 0);
            data_block block;
            cpu_encode_instruction(inst, &absolute_section, 0, &block);
            EXPECT_EQ(block.bytes.size(), static_cast<size_t>(size));
            result = block.bytes;
        }
        discard_new_symbols();
        *messages = testing::internal::GetCapturedStderr();
        // A message outweighs the bytes: whatever the encoder wrote is dropped, so a line that
        // reported something never counts as assembled.
        if (!messages->empty()) result.clear();
        return result;
    }

    // Uses only EXPECT checks, so one failing row does not keep the later ones from running.
    static void check(const std::vector<reference_row>& rows) {
        for (const reference_row& row : rows) {
            // All rows fail at the same few source lines; the trace adds the processor and the
            // line to tell them apart.
            SCOPED_TRACE(std::string(*row.option ? row.option : "z80") + ": " + row.line);
            std::string messages;
            bytes got = assemble(row, &messages);
            if (row.message) {
                // The severity is checked apart from the text, so a mere warning with the same
                // wording does not count as a refusal.
                EXPECT_NE(messages.find(std::string("error ")), std::string::npos) << messages;
                EXPECT_NE(messages.find(row.message), std::string::npos) << messages;
            } else {
                // Accepted rows must be silent; even a warning fails them.
                EXPECT_EQ(messages, "");
                EXPECT_EQ(got, row.expected);
            }
        }
    }

private:
    // Placeholders until SetUp() stores the real settings.
    uint8_t saved_type_ = CPU_Z80;
    const char* saved_name_ = "z80";
    int saved_bytes_ = 2;
};

const char* const illegal = "illegal operand types";

// Forms whose bytes or processors were wrong before: what the processor
// executes, and the refusals where it would run something else.
TEST_F(CpuReference, CorrectedForms) {
    // Numbers show how operands are stored: "setusrp 1234h" ends in 34 12, low byte first; the
    // offset in "ld (sp+200),pz" is unsigned, 200 being C8, while "ld (pz-1),pw" holds -1 as FF.
    // The refusal of "rst 30h" prints the value in decimal, 48. "ld a,a" takes a second 7F on the
    // Rabbit 4000 only, and altd puts its 76 before both.
    check({
        // Rabbit 2000, 3000 and 4000.
        {"-rcm3000", "syscall", {0xed, 0x75}, nullptr},
        {"-rcm4000", "ld a',eir", {0x76, 0xed, 0x57}, nullptr},
        {"-rcm4000", "ld jkhl,(sp+hl)", {0xfd, 0xfe}, nullptr},
        {"-rcm4000", "ld bcde,(sp+hl)", {0xdd, 0xfe}, nullptr},
        {"", "adc ix,bc", {}, illegal},
        {"-rcm2000", "adc iy,de", {}, illegal},
        {"-rcm4000", "sbc ix,sp", {}, illegal},
        {"-rcm4000", "neg hl'", {0x76, 0x4d}, nullptr},
        {"-rcm4000", "call (hl)", {0xed, 0xea}, nullptr},
        {"-rcm4000", "call (ix)", {0xdd, 0xea}, nullptr},
        {"-rcm4000", "call (iy)", {0xfd, 0xea}, nullptr},
        {"-rcm3000", "call (hl)", {}, "Opcode not supported by Rabbit3000 (call)"},
        {"-rcm4000", "pop su", {0xed, 0x6e}, nullptr},
        {"-rcm3000", "pop su", {0xed, 0x6e}, nullptr},
        {"-rcm3000", "push su", {0xed, 0x66}, nullptr},
        {"-rcm2000", "push su", {}, "Opcode not supported by Rabbit2000 (push)"},
        {"-rcm4000", "setusrp 1234h", {0xed, 0xb5, 0x34, 0x12}, nullptr},
        {"-rcm4000", "ld (sp+5),pw", {0xed, 0x05, 0x05}, nullptr},
        {"-rcm4000", "ld (sp+200),pz", {0xed, 0x35, 0xc8}, nullptr},
        {"-rcm4000", "ld (px+hl),py", {0x6d, 0x9b}, nullptr},
        {"-rcm4000", "ld (pw+5),pz", {0x6d, 0xc9, 0x05}, nullptr},
        {"-rcm4000", "ld (pz-1),pw", {0x6d, 0x39, 0xff}, nullptr},
        {"-rcm3000", "rst 8", {}, "Rabbit target doesn't support rst 8"},
        {"-rcm4000", "rst 0", {}, "Rabbit target doesn't support rst 0"},
        {"-rcm4000", "rst 30h", {}, "Rabbit target doesn't support rst 48"},
        {"-rcm4000", "rst 28h", {0xef}, nullptr},
        {"-rcm4000", "ld a,a", {0x7f, 0x7f}, nullptr},
        {"-rcm4000", "altd ld a,a", {0x76, 0x7f, 0x7f}, nullptr},
        {"-rcm3000", "ld a,a", {0x7f}, nullptr},
        {"", "ld a,a", {0x7f}, nullptr},
        {"-rcm4000", "flag po,hl", {}, "invalid branch type for flag"},
        {"-rcm4000", "flag lo,hl", {}, "invalid branch type for flag"},
        {"-rcm4000", "flag m,hl", {}, "invalid branch type for flag"},
        {"-rcm4000", "flag c,hl", {0xed, 0xdc}, nullptr},
        {"-rcm2000", "push bc'", {}, illegal},
        {"-rcm3000", "push af'", {}, illegal},
        {"-rcm4000", "push bcde'", {}, illegal},
        {"-rcm4000", "push jkhl'", {}, illegal},
        {"-rcm4000", "pop bcde'", {0x76, 0xdd, 0xf1}, nullptr},
        // Game Boy, 8080, Z180.
        {"-gbz80", "ex (sp),hl", {}, "Opcode not supported by gbz80 (ex)"},
        {"-8080", "jr 0", {}, "Opcode not supported by 8080 (jr)"},
        {"-8080", "jr nz,0", {}, "Opcode not supported by 8080 (jr)"},
        {"-8080", "djnz 0", {}, "Opcode not supported by 8080 (djnz)"},
        {"-8080", "ex (sp),hl", {0xe3}, nullptr},
        {"-hd64180", "in (c)", {}, "Opcode not supported by hd64180 (in)"},
        {"-hd64180", "in f,(c)", {}, "Opcode not supported by hd64180 (in)"},
        {"-hd64180", "out (c),0", {}, "Opcode not supported by hd64180 (out)"},
        {"-hd64180", "out (c)", {}, "Opcode not supported by hd64180 (out)"},
        {"-hd64180", "out (c),f", {}, "Opcode not supported by hd64180 (out)"},
        {"-hd64180", "tst (ix+1)", {}, illegal},
        {"-hd64180", "tst a,(iy-1)", {}, illegal},
        {"-hd64180", "tst a,(hl)", {0xed, 0x34}, nullptr},
        // Index halves where no indexed form exists: a CB form would take
        // the next byte as its operation, an ED form ignores the prefix.
        {"", "sla ixh", {}, illegal},
        {"", "bit 0,iyl", {}, illegal},
        {"", "in ixh,(c)", {}, illegal},
        {"", "out (c),iyl", {}, illegal},
        {"", "sla (ix+1)", {0xdd, 0xcb, 0x01, 0x26}, nullptr},
        {"", "add a,ixh", {0xdd, 0x84}, nullptr},
    });
}

// Forms the processors have that were missing, in the spellings their
// manuals and users write, and their refusal on processors without them.
TEST_F(CpuReference, AddedForms) {
    // In "llcall 5678h,1234h" the second operand is stored first, each low byte first: 8F 34 12 78
    // 56. The shifts add count - 1 to the opcode: "rl 1,bcde" ends in 68, "rl 2" in 69, "rl 4" in
    // 6B. A count of 8 fits rlc and rrc but is refused for rl. For ldh only the low byte of an
    // address in page FF is stored, so 0FFFFh gives FF, while 0FEFFh (65279) is refused. The
    // offset to sp runs from -128 to 127.
    check({
        // Rabbit 4000 loads and stores.
        {"-rcm4000", "ld a,(ix+a)", {0xdd, 0x06}, nullptr},
        {"-rcm4000", "ld a,(iy+a)", {0xfd, 0x06}, nullptr},
        {"-rcm3000", "ld a,(ix+a)", {}, "Opcode not supported by Rabbit3000 (ld)"},
        {"-rcm4000", "ld (sp+hl),bcde", {0xdd, 0xff}, nullptr},
        {"-rcm4000", "ld (sp+hl),jkhl", {0xfd, 0xff}, nullptr},
        {"-rcm4000", "ld hl,lxpc", {0x9f}, nullptr},
        {"-rcm4000", "ld lxpc,hl", {0x97}, nullptr},
        {"-rcm2000", "ld lxpc,hl", {}, "Opcode not supported by Rabbit2000 (ld)"},
        {"-rcm4000", "ld pw,(htr+hl)", {0xed, 0x01}, nullptr},
        {"-rcm4000", "ld pz,(htr+hl)", {0xed, 0x31}, nullptr},
        {"-rcm4000", "ldf pw,(123456h)", {0xed, 0x08, 0x56, 0x34, 0x12}, nullptr},
        {"-rcm4000", "ldf py,(123456h)", {0xed, 0x28, 0x56, 0x34, 0x12}, nullptr},
        {"-rcm4000", "ldf (123456h),px", {0xed, 0x19, 0x56, 0x34, 0x12}, nullptr},
        {"-rcm4000", "convc pw", {0xed, 0x0e}, nullptr},
        {"-rcm4000", "convc pz", {0xed, 0x3e}, nullptr},
        {"-rcm4000", "convd px", {0xed, 0x1f}, nullptr},
        {"-rcm3000", "convd px", {}, "Opcode not supported by Rabbit3000 (convd)"},
        // Far calls and jumps: the address, then the segment.
        {"-rcm4000", "llcall (jkhl)", {0xed, 0xfa}, nullptr},
        {"-rcm4000", "llcall 5678h,1234h", {0x8f, 0x34, 0x12, 0x78, 0x56}, nullptr},
        {"-rcm4000", "lljp 5678h,1234h", {0x87, 0x34, 0x12, 0x78, 0x56}, nullptr},
        {"-rcm4000", "lljp nz,5678h,1234h", {0xed, 0xc2, 0x34, 0x12, 0x78, 0x56}, nullptr},
        {"-rcm4000", "lljp c,5678h,1234h", {0xed, 0xda, 0x34, 0x12, 0x78, 0x56}, nullptr},
        {"-rcm4000", "lljp gt,5678h,1234h", {0xed, 0xa2, 0x34, 0x12, 0x78, 0x56}, nullptr},
        {"-rcm4000", "lljp gtu,5678h,1234h", {0xed, 0xaa, 0x34, 0x12, 0x78, 0x56}, nullptr},
        {"-rcm4000", "lljp lt,5678h,1234h", {0xed, 0xb2, 0x34, 0x12, 0x78, 0x56}, nullptr},
        {"-rcm4000", "lljp v,5678h,1234h", {0xed, 0xba, 0x34, 0x12, 0x78, 0x56}, nullptr},
        {"-rcm4000", "lljp pe,5678h,1234h", {}, "invalid branch type for lljp"},
        {"-rcm3000", "lljp z,5678h,1234h", {}, "Opcode not supported by Rabbit3000 (lljp)"},
        {"-rcm3000", "llcall 5678h,1234h", {}, "Opcode not supported by Rabbit3000 (llcall)"},
        {"-rcm2000", "ljp 56h,1234h", {0xc7, 0x34, 0x12, 0x56}, nullptr},
        {"-rcm4000", "ljp 56h,1234h", {0xc7, 0x34, 0x12, 0x56}, nullptr},
        {"-rcm3000", "lcall 56h,1234h", {0xcf, 0x34, 0x12, 0x56}, nullptr},
        {"", "ljp 56h,1234h", {}, "Opcode not supported by z80 (ljp)"},
        // 32-bit shifts and rotates by a count.
        {"-rcm4000", "rl 1,bcde", {0xdd, 0x68}, nullptr},
        {"-rcm4000", "rl 2,jkhl", {0xfd, 0x69}, nullptr},
        {"-rcm4000", "rl 4,bcde", {0xdd, 0x6b}, nullptr},
        {"-rcm4000", "rlc 8,jkhl", {0xfd, 0x4f}, nullptr},
        {"-rcm4000", "rlc 2,bcde", {0xdd, 0x49}, nullptr},
        {"-rcm4000", "rr 4,bcde", {0xdd, 0x7b}, nullptr},
        {"-rcm4000", "rrc 8,bcde", {0xdd, 0x5f}, nullptr},
        {"-rcm4000", "rrc 1,jkhl", {0xfd, 0x58}, nullptr},
        {"-rcm4000", "sla 2,jkhl", {0xfd, 0x89}, nullptr},
        {"-rcm4000", "sll 4,bcde", {0xdd, 0xab}, nullptr},
        {"-rcm4000", "sra 1,jkhl", {0xfd, 0x98}, nullptr},
        {"-rcm4000", "srl 2,bcde", {0xdd, 0xb9}, nullptr},
        {"-rcm4000", "rl 8,bcde", {}, "rl value out of range (8)"},
        {"-rcm4000", "rlc 3,bcde", {}, "rlc value out of range (3)"},
        {"-rcm4000", "sra 0,jkhl", {}, "sra value out of range (0)"},
        {"-rcm3000", "srl 1,bcde", {}, "Opcode not supported by Rabbit3000 (srl)"},
        // Game Boy: (c) with and without its page, the page of ldh, sp+e.
        {"-gbz80", "ld a,(c)", {0xf2}, nullptr},
        {"-gbz80", "ld a,($ff00+c)", {0xf2}, nullptr},
        {"-gbz80", "ldh a,($ff00+c)", {0xf2}, nullptr},
        {"-gbz80", "ld ($ff00+c),a", {0xe2}, nullptr},
        {"-gbz80", "ldh (0ff00h+c),a", {0xe2}, nullptr},
        {"-gbz80", "ldh ($ff00+$44),a", {0xe0, 0x44}, nullptr},
        {"-gbz80", "ldh a,(0ffffh)", {0xf0, 0xff}, nullptr},
        {"-gbz80", "ldh (0feffh),a", {}, "out of range for 8 bit expression (65279)"},
        {"-gbz80", "ldh a,(256)", {}, "out of range for 8 bit expression (256)"},
        {"-gbz80", "ld hl,sp+5", {0xf8, 0x05}, nullptr},
        {"-gbz80", "ld hl,sp+127", {0xf8, 0x7f}, nullptr},
        {"-gbz80", "ld hl,sp-128", {0xf8, 0x80}, nullptr},
        {"-gbz80", "ld hl,sp+128", {}, "index offset out of bounds (128)"},
        {"-gbz80", "ld hl,sp", {}, illegal},
        {"", "ld a,(hl+)", {}, "Opcode not supported by z80 (ld)"},
        {"", "ld a,(c)", {}, "Opcode not supported by z80 (ld)"},
        {"", "ldh a,(c)", {}, "Opcode not supported by z80 (ldh)"},
        {"", "ld hl,sp+5", {}, "Opcode not supported by z80 (ld)"},
        // Z180.
        {"", "mlt bc", {}, "Opcode not supported by z80 (mlt)"},
        {"-rcm2000", "mlt hl", {}, "Opcode not supported by Rabbit2000 (mlt)"},
        // Only lljp has three operands.
        {"", "ld a,b,c", {}, illegal},
    });
}

}  // namespace
