// Instructions checked against the processors' manuals where no independent
// assembler in the oracle comparison knows the form (or refuses it for the
// processor): each row is one source line on one processor with the bytes
// the processor executes, or the message that refuses it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/atom.h"
#include "core/quom.h"
#include "cpu/z80cpu.h"
#include "message_fixture.h"
#include "symbols/symbol.h"
#include "syntax/syntax.h"

using namespace quom;

namespace {

using bytes = std::vector<uint8_t>;

struct reference_row {
    const char* option;  // processor option, "" for the Z80
    const char* line;    // mnemonic and operands
    bytes expected;      // empty when refused
    const char* message; // the refusal, nullptr when accepted
};

// Mnemonic and operand texts, split at commas outside parentheses.
struct split_line {
    std::string mnemonic;
    std::vector<std::string> operands;
};

split_line split(const std::string& line) {
    split_line s;
    size_t blank = line.find(' ');
    s.mnemonic = line.substr(0, blank);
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
    s.operands.push_back(current);
    return s;
}

section absolute_section = [] {
    section s;
    s.name = "seg0";
    s.flags = SECTION_ABSOLUTE;
    return s;
}();

class CpuReference : public message_fixture {
protected:
    void SetUp() override {
        message_fixture::SetUp();
        saved_type_ = cpu_type;
        saved_name_ = cpu_name;
        saved_bytes_ = bytes_per_address;
        if (!symbol_table) symbol_init();
        if (!mnemonic_hash) init_main_module();
        current_pc_char = '$';
        pending_prefixes = instruction_ext{};
    }
    void TearDown() override {
        cpu_type = saved_type_;
        cpu_name = saved_name_;
        bytes_per_address = saved_bytes_;
        message_fixture::TearDown();
    }

    // Assembles one line at address 0 on the row's processor: the bytes, or
    // nothing when a message came; the messages in *messages.
    static bytes assemble(const reference_row& row, std::string* messages) {
        cpu_type = CPU_Z80;
        cpu_name = "z80";
        if (*row.option) cpu_options(row.option);
        std::string text = row.line;
        const char* start = cpu_parse_special(text.data());
        split_line s = split(start);
        std::vector<const char*> texts;
        std::vector<int> lengths;
        for (const std::string& o : s.operands) {
            texts.push_back(o.data());
            lengths.push_back(static_cast<int>(o.size()));
        }
        testing::internal::CaptureStderr();
        bytes result;
        mark_symbol_list();
        instruction* inst = new_instruction(s.mnemonic.data(), static_cast<int>(s.mnemonic.size()),
                                            static_cast<int>(texts.size()), texts.data(), lengths.data());
        if (inst) {
            int32_t size = cpu_instruction_size(inst, &absolute_section, 0);
            data_block* block = cpu_encode_instruction(inst, &absolute_section, 0);
            EXPECT_EQ(block->bytes.size(), static_cast<size_t>(size));
            result = block->bytes;
        }
        discard_new_symbols();
        *messages = testing::internal::GetCapturedStderr();
        if (!messages->empty()) result.clear();
        return result;
    }

    static void check(const std::vector<reference_row>& rows) {
        for (const reference_row& row : rows) {
            SCOPED_TRACE(std::string(*row.option ? row.option : "z80") + ": " + row.line);
            std::string messages;
            bytes got = assemble(row, &messages);
            if (row.message) {
                EXPECT_NE(messages.find(std::string("error ")), std::string::npos) << messages;
                EXPECT_NE(messages.find(row.message), std::string::npos) << messages;
            } else {
                EXPECT_EQ(messages, "");
                EXPECT_EQ(got, row.expected);
            }
        }
    }

private:
    uint8_t saved_type_ = CPU_Z80;
    const char* saved_name_ = "z80";
    int saved_bytes_ = 2;
};

const char* const illegal = "illegal operand types";

// Forms whose bytes or processors were wrong before: what the processor
// executes, and the refusals where it would run something else.
TEST_F(CpuReference, CorrectedForms) {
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

}  // namespace
