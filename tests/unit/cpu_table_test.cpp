#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/atom.h"
#include "core/error.h"
#include "core/quom.h"
#include "symbols/keyword_table.h"
#include "cpu/z80cpu.h"
#include "symbols/symbol.h"

using namespace quom;

namespace {

constexpr uint8_t processors[] = {CPU_8080, CPU_Z80, CPU_R2000, CPU_R3000, CPU_R4000, CPU_Z180, CPU_GBZ80};

// The per-processor column of an entry (0 for processors without one).
int column(const mnemonic_entry& e, uint8_t cpu) {
    switch (cpu) {
        case CPU_R2000: return e.rabbit2000;
        case CPU_R3000: return e.rabbit3000;
        case CPU_R4000: return e.rabbit4000;
        case CPU_GBZ80: return e.gameboy;
        default: return 0;
    }
}

bool same_name(int i, int j) { return std::strcmp(mnemonic_table[i].name, mnemonic_table[j].name) == 0; }

// The next entry of the same name that the processor has, or -1.
int next_for(int index, uint8_t cpu) {
    for (int j = index + 1; j < mnemonic_table_size && same_name(index, j); ++j) {
        if (mnemonic_table[j].cpu_mask & cpu) return j;
    }
    return -1;
}

TEST(CpuTable, SizeAndGrouping) {
    ASSERT_EQ(mnemonic_table_size, 445);
    std::set<std::string> finished;
    for (int i = 0; i < mnemonic_table_size; ++i) {
        const mnemonic_entry& e = mnemonic_table[i];
        SCOPED_TRACE(std::to_string(i) + " " + e.name);
        for (const char* c = e.name; *c; ++c) EXPECT_FALSE(std::isupper(static_cast<unsigned char>(*c)));
        // Entries of one name stand together.
        if (i > 0 && !same_name(i, i - 1)) {
            finished.insert(mnemonic_table[i - 1].name);
            EXPECT_EQ(finished.count(e.name), 0u) << "name appears again after other names";
        }
    }
    finished.insert(mnemonic_table[mnemonic_table_size - 1].name);
    EXPECT_EQ(finished.size(), 129u);
}

TEST(CpuTable, FieldsAreConsistent) {
    const std::set<uint32_t> classes = {
        OPND_N,     OPND_NN,     OPND_R,   OPND_AF,    OPND_SP,      OPND_HL,     OPND_DE,        OPND_BC,
        OPND_JK,    OPND_BCDE,   OPND_JKHL, OPND_A,    OPND_REFRESH, OPND_INTERRUPT, OPND_F,      OPND_PORT_C,
        OPND_CC,    OPND_CC4,    OPND_MEM, OPND_K,     OPND_PORT,    OPND_IP,     OPND_XPC,       OPND_N24,
        OPND_N32,   OPND_MEM24,  OPND_IX,  OPND_IY,    OPND_POINTER, OPND_SU,     OPND_HTR,       OPND_LXPC,
        OPND_HIGH_PAGE, OPND_HL_INC, OPND_HL_DEC,
    };
    for (int i = 0; i < mnemonic_table_size; ++i) {
        const mnemonic_entry& e = mnemonic_table[i];
        SCOPED_TRACE(std::to_string(i) + " " + e.name);
        EXPECT_GE(e.encoding_class, 0);
        EXPECT_LE(e.encoding_class, ENC_CLASS_LAST);
        EXPECT_NE(e.cpu_mask & ~CPU_Z180_EXTRA, 0);
        // The unselectable bit only ever stands beside the Z180 bit.
        if (e.cpu_mask & CPU_Z180_EXTRA) {
            EXPECT_TRUE(e.cpu_mask & CPU_Z180);
        }
        EXPECT_GE(e.prefix_flags, 0);
        EXPECT_LE(e.prefix_flags, PREFIX_FLAG_IO | PREFIX_FLAG_ALTD | PREFIX_FLAG_ALTD_REDUNDANT |
                                      PREFIX_FLAG_ALTD_HL_NO_EFFECT);
        if (e.operand1 == 0) {
            EXPECT_EQ(e.operand2, 0u);
        }
        if (e.operand2 == 0) {
            EXPECT_EQ(e.operand3, 0u);
        }
        for (uint32_t w : {e.operand1, e.operand2, e.operand3}) {
            if (w == 0) continue;
            bool group = (w & OPND_GROUPS) != 0;
            EXPECT_TRUE(group ? (w & OPND_CLASS) == 0 : classes.count(w & OPND_CLASS) == 1) << std::hex << w;
            // No bit above the last flag.
            EXPECT_EQ(w & ~(2 * OPND_PLUS_IY - 1), 0u) << std::hex << w;
            // At most one second register.
            uint32_t second = w & OPND_PLUS_ANY;
            EXPECT_EQ(second & (second - 1), 0u) << std::hex << w;
        }
        for (uint8_t cpu : processors) {
            int c = column(e, cpu);
            EXPECT_GE(c, COLUMN_USE);
            EXPECT_LE(c, COLUMN_EMULATE);
            if (c != 0) {
                EXPECT_TRUE(e.cpu_mask & cpu) << "column set for a processor without the form";
            }
            if (c == COLUMN_NEXT) {
                EXPECT_NE(next_for(i, cpu), -1) << "nothing to move to for cpu " << int(cpu);
            }
        }
        // The emulated forms are the Z80 block compares and digit rotations.
        if (e.rabbit2000 == COLUMN_EMULATE) {
            EXPECT_NE(std::strchr("cr", e.name[0]), nullptr);
        }
    }
}

// Spot checks of rows against the Z80 and Rabbit manuals.
TEST(CpuTable, KnownRows) {
    const struct {
        const char* name;
        uint32_t op1, op2;
        int encoding;
        uint32_t opcode;
        uint8_t mask;
    } rows[] = {
        // ld hl,(nn) before ld ss,(nn)
        {"ld", OPND_HL | OPND_INDEX | OPND_ALT_OK, OPND_MEM, ENC_CLASS_PLAIN, 0x2A, CPU_ALL & ~CPU_GBZ80},
        {"ld", OPND_GROUP_SS | OPND_INDEX | OPND_ALT_OK, OPND_MEM, ENC_CLASS_PAIR, 0xED4B,
         CPU_ALL & ~(CPU_8080 | CPU_GBZ80)},
        {"ld", OPND_R | OPND_INDEX | OPND_ALT_OK, OPND_R | OPND_INDEX, ENC_CLASS_LD_R_R, 0x40, CPU_ALL},
        {"ld", OPND_R | OPND_INDEX | OPND_ALT_OK, OPND_R | OPND_INDEX, ENC_CLASS_LD_R_R, 0x7F40, CPU_R4000},
        // ld a,(p+hl)
        {"ld", OPND_A | OPND_ALT_OK, OPND_POINTER | OPND_PAREN | OPND_PLUS_HL, ENC_CLASS_POINTER, 0x8B, CPU_R4000},
        // ex bc',hl'
        {"ex", OPND_BC | OPND_ALT, OPND_HL | OPND_ALT, ENC_CLASS_PLAIN, 0x76ED74, CPU_R4000},
        {"bit", OPND_K, OPND_R | OPND_INDEX | OPND_ALT_OK | OPND_ALT_HL_OK, ENC_CLASS_BIT, 0xCB40, CPU_ALL & ~CPU_8080},
        {"jp", OPND_HL | OPND_INDEX | OPND_PAREN, 0, ENC_CLASS_PLAIN, 0xE9, CPU_ALL},
        // out (c),0 on the Z80 alone: the Z180 traps ED 71
        {"out", OPND_PORT_C, OPND_K, ENC_CLASS_OUT_C_ZERO, 0xED71, CPU_Z80},
        {"mult", OPND_GROUP_SS, 0, ENC_CLASS_PAIR, 0xED4C, CPU_Z180 | CPU_Z180_EXTRA},
        {"otim", 0, 0, ENC_CLASS_PLAIN, 0xED83, CPU_Z180},
        {"otdm", 0, 0, ENC_CLASS_PLAIN, 0xED8B, CPU_Z180 | CPU_Z180_EXTRA},
        {"ldf", OPND_HL | OPND_ALT_OK, OPND_MEM24, ENC_CLASS_PLAIN, 0x92, CPU_R4000},
        // push: no alternate source
        {"push", OPND_GROUP_QQ | OPND_INDEX, 0, ENC_CLASS_PAIR, 0xC5, CPU_ALL},
        {"xor", OPND_HL | OPND_ALT_OK, OPND_DE, ENC_CLASS_PLAIN, 0x54, CPU_R4000},
    };
    for (const auto& r : rows) {
        bool found = false;
        for (int i = 0; i < mnemonic_table_size && !found; ++i) {
            const mnemonic_entry& e = mnemonic_table[i];
            found = std::strcmp(e.name, r.name) == 0 && e.operand1 == r.op1 && e.operand2 == r.op2 &&
                    e.encoding_class == r.encoding && e.opcode == r.opcode && e.cpu_mask == r.mask;
        }
        EXPECT_TRUE(found) << r.name << std::hex << " " << r.opcode;
    }
}

// Operand text for an operand word, as a programmer would write it.
std::string representative(uint32_t w) {
    static const struct {
        uint32_t cls;
        const char* text;
    } names[] = {
        {OPND_N, "5"},         {OPND_NN, "0x1234"},      {OPND_R, "b"},          {OPND_AF, "af"},
        {OPND_SP, "sp"},       {OPND_HL, "hl"},          {OPND_DE, "de"},        {OPND_BC, "bc"},
        {OPND_JK, "jk"},       {OPND_BCDE, "bcde"},      {OPND_JKHL, "jkhl"},    {OPND_A, "a"},
        {OPND_REFRESH, "r"},   {OPND_INTERRUPT, "i"},    {OPND_F, "f"},          {OPND_PORT_C, "(c)"},
        {OPND_CC, "nz"},       {OPND_CC4, "gt"},         {OPND_MEM, "(0x1234)"}, {OPND_K, "1"},
        {OPND_PORT, "(5)"},    {OPND_IP, "ip"},          {OPND_XPC, "xpc"},      {OPND_N24, "0x12345"},
        {OPND_N32, "0x1234567"}, {OPND_MEM24, "(0x12345)"}, {OPND_IX, "ix"},     {OPND_IY, "iy"},
        {OPND_POINTER, "px"},  {OPND_SU, "su"},          {OPND_HTR, "htr"},      {OPND_LXPC, "lxpc"},
        {OPND_HIGH_PAGE, "(0xff44)"}, {OPND_HL_INC, "hl+"}, {OPND_HL_DEC, "hl-"},
    };
    static const struct {
        uint32_t flag;
        const char* text;
    } seconds[] = {{OPND_PLUS_A, "a"},   {OPND_PLUS_HL, "hl"}, {OPND_PLUS_BC, "bc"}, {OPND_PLUS_DE, "de"},
                   {OPND_PLUS_IX, "ix"}, {OPND_PLUS_IY, "iy"}, {OPND_DISP, "5"}};
    std::string text;
    if (w & OPND_GROUP_QQ) {
        text = "af";
    } else if (w & (OPND_GROUP_SS | OPND_GROUP_RR)) {
        text = "de";
    } else {
        for (const auto& n : names) {
            if (n.cls == (w & OPND_CLASS)) text = n.text;
        }
    }
    if (text.empty()) return "?";
    if (w & OPND_ALT) text += "'";
    for (const auto& s : seconds) {
        if (w & s.flag) text = text + "+" + s.text;
    }
    if (w & OPND_PAREN) text = "(" + text + ")";
    return text;
}

int first_entry(const char* name) {
    for (int i = 0; i < mnemonic_table_size; ++i) {
        if (std::strcmp(mnemonic_table[i].name, name) == 0) return i;
    }
    return -1;
}

// The first entry of the name that all the texts fit, as the instruction
// builder chooses it; -1 when none fits.
int select_entry(const char* name, const std::vector<std::string>& texts, operand* ops) {
    for (int i = first_entry(name); i >= 0 && i < mnemonic_table_size && std::strcmp(mnemonic_table[i].name, name) == 0; ++i) {
        const mnemonic_entry& e = mnemonic_table[i];
        const uint32_t words[3] = {e.operand1, e.operand2, e.operand3};
        size_t slots = words[0] == 0 ? 0 : words[1] == 0 ? 1 : words[2] == 0 ? 2 : 3;
        if (slots != texts.size()) continue;
        bool fits = true;
        for (size_t k = 0; k < slots && fits; ++k) {
            fits = cpu_parse_operand(texts[k].data(), static_cast<int>(texts[k].size()), &ops[k], words[k]) == 1;
        }
        if (fits) return i;
    }
    return -1;
}

// Where a selected entry ends up on a processor: a Rabbit or the Game Boy
// processor may move it to a later entry, except for index-register forms
// and ld r,r' forms with a or (hl).
int resolve_entry(int index, const operand* ops, uint8_t cpu) {
    const mnemonic_entry& e = mnemonic_table[index];
    if (column(e, cpu) != COLUMN_NEXT) return index;
    size_t slots = e.operand1 == 0 ? 0 : e.operand2 == 0 ? 1 : e.operand3 == 0 ? 2 : 3;
    for (size_t k = 0; k < slots; ++k) {
        if (ops[k].type & OPND_INDEX) return index;
        const int n = ops[k].reg & REG_NUMBER;
        if (e.encoding_class == ENC_CLASS_LD_R_R && (n == REG_HL_SLOT || n == REG_A)) return index;
    }
    return next_for(index, cpu);
}

std::vector<std::string> representative_texts(const mnemonic_entry& e) {
    std::vector<std::string> texts;
    for (uint32_t w : {e.operand1, e.operand2, e.operand3}) {
        if (w != 0) texts.push_back(representative(w));
    }
    return texts;
}

class CpuTableWalk : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = cpu_type;
        if (!symbol_table) symbol_init();
        if (mnemonic_keywords.empty()) init_main_module();
        pending_prefixes = instruction_ext{};
        mark_symbol_list();
    }
    void TearDown() override {
        discard_new_symbols();
        cpu_type = saved_;
    }
    uint8_t saved_ = CPU_Z80;
};

// Every entry is reached by operands written for it: on each processor that
// has it, selection picks it, or picks it and moves on to the entry the
// processor's column names. The few forms that an earlier entry of the same
// name takes over on some processor are listed with the reason.
TEST_F(CpuTableWalk, EveryEntryIsSelectedByItsOperands) {
    const std::set<std::string> shadowed = {
        // On a Rabbit (the only processors with these forms) the primed hl
        // already fits the OPND_ALT_OK slot of "ex de,hl" and "ex de',hl", which
        // the encoder writes with altd: the same bytes 76 EB and 76 E3.
        "ex de,hl' on 4",  "ex de,hl' on 8",  "ex de,hl' on 16",
        "ex de',hl' on 4", "ex de',hl' on 8", "ex de',hl' on 16",
    };
    std::set<std::string> seen_shadowed;
    std::vector<operand> ops(3);
    for (int i = 0; i < mnemonic_table_size; ++i) {
        const mnemonic_entry& e = mnemonic_table[i];
        std::vector<std::string> texts = representative_texts(e);
        std::string line = e.name;
        for (size_t k = 0; k < texts.size(); ++k) line += (k ? "," : " ") + texts[k];
        SCOPED_TRACE(std::to_string(i) + ": " + line);
        bool reached = false, all_shadowed = true;
        for (uint8_t cpu : processors) {
            if (!(e.cpu_mask & cpu)) continue;
            cpu_type = cpu;
            // The texts fit the entry's own words.
            const uint32_t words[3] = {e.operand1, e.operand2, e.operand3};
            for (size_t k = 0; k < texts.size(); ++k) {
                EXPECT_EQ(cpu_parse_operand(texts[k].data(), static_cast<int>(texts[k].size()), &ops[k], words[k]), 1)
                    << "operand " << k << " on cpu " << int(cpu);
            }
            int selected = select_entry(e.name, texts, ops.data());
            ASSERT_GE(selected, 0) << "nothing fits on cpu " << int(cpu);
            int resolved = resolve_entry(selected, ops.data(), cpu);
            int expected = column(e, cpu) == COLUMN_NEXT ? next_for(i, cpu) : i;

            // The instruction builder and the sizing make the same choice.
            const char* operand_texts[3] = {};
            int lengths[3] = {};
            for (size_t k = 0; k < texts.size(); ++k) {
                operand_texts[k] = texts[k].data();
                lengths[k] = static_cast<int>(texts[k].size());
            }
            instruction* inst = new_instruction(e.name, static_cast<int>(std::strlen(e.name)),
                                                static_cast<int>(texts.size()), operand_texts, lengths);
            ASSERT_NE(inst, nullptr) << "cpu " << int(cpu);
            EXPECT_EQ(inst->index, selected) << "cpu " << int(cpu);
            cpu_instruction_size(inst, nullptr, 0);
            EXPECT_EQ(inst->index, resolved) << "cpu " << int(cpu);

            if (resolved == expected) {
                reached = true;
            } else {
                std::string key = line + " on " + std::to_string(cpu);
                EXPECT_EQ(shadowed.count(key), 1u) << "selected entry " << selected << ", resolved to " << resolved
                                                   << " instead of " << expected << " on cpu " << int(cpu);
                seen_shadowed.insert(key);
                continue;
            }
            all_shadowed = false;
        }
        EXPECT_TRUE(reached || all_shadowed) << "no processor reaches this entry";
    }
    EXPECT_EQ(seen_shadowed, shadowed);
}

// A statement of registers and numbers is encoded when it is read. Its bytes
// must be those that the final pass gives the same statement kept as an
// instruction at another address, for every form on every processor, also
// with the index registers exchanged or the missing forms emulated; nothing
// may be reported on the way. Forms whose bytes depend on the address, and
// statements that raise a message, are kept for the final pass.
TEST_F(CpuTableWalk, StatementsEncodedWhenReadMatchTheFinalPass) {
    const bool saved_swap = swap_ixiy, saved_emulate = emulate_missing;
    int early = 0, kept = 0, relative_kept = 0;
    for (int i = 0; i < mnemonic_table_size; ++i) {
        const mnemonic_entry& e = mnemonic_table[i];
        std::vector<std::string> texts = representative_texts(e);
        const char* operand_texts[3] = {};
        int lengths[3] = {};
        for (size_t k = 0; k < texts.size(); ++k) {
            operand_texts[k] = texts[k].data();
            lengths[k] = static_cast<int>(texts[k].size());
        }
        const int length = static_cast<int>(std::strlen(e.name));
        const int count = static_cast<int>(texts.size());
        for (uint8_t cpu : processors) {
            if (!(e.cpu_mask & cpu)) continue;
            for (int variant = 0; variant < 4; ++variant) {
                SCOPED_TRACE(testing::Message() << i << " " << e.name << " on " << int(cpu) << " variant " << variant);
                cpu_type = cpu;
                swap_ixiy = variant & 1;
                emulate_missing = variant & 2;
                testing::internal::CaptureStderr();
                atom* a = new_statement_atom(e.name, length, count, operand_texts, lengths);
                const std::string early_messages = testing::internal::GetCapturedStderr();
                testing::internal::CaptureStderr();
                instruction* inst = new_instruction(e.name, length, count, operand_texts, lengths);
                data_block final_pass;
                if (inst) cpu_encode_instruction(inst, nullptr, 0x4321, &final_pass);
                const std::string final_messages = testing::internal::GetCapturedStderr();
                error_count = 0;  // refused forms must not reach the error limit
                ASSERT_EQ(a != nullptr, inst != nullptr);
                if (!a) continue;
                EXPECT_EQ(a->kind, ATOM_INSTRUCTION);
                if (!a->bytes_inline) {
                    kept++;
                    if (mnemonic_table[inst->index].encoding_class == ENC_CLASS_RELATIVE) relative_kept++;
                    continue;
                }
                early++;
                EXPECT_EQ(early_messages, "");
                EXPECT_EQ(final_messages, "");
                EXPECT_NE(mnemonic_table[inst->index].encoding_class, ENC_CLASS_RELATIVE);
                const std::span<const uint8_t> bytes = data_bytes(a);
                EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), std::vector<uint8_t>(final_pass.bytes));
                EXPECT_EQ(compute_atom_size(a, nullptr, 0), static_cast<int32_t>(final_pass.bytes.size()));
                EXPECT_TRUE(final_pass.relocs.empty());
            }
        }
    }
    swap_ixiy = saved_swap;
    emulate_missing = saved_emulate;
    // Both ways are taken: most forms are encoded early, the relative jumps
    // with a number never.
    EXPECT_GT(early, 1000);
    EXPECT_GT(kept, 0);
    EXPECT_GT(relative_kept, 0);
}

// Option parsing changes process-wide settings; each case starts afresh.
class CpuOptions : public ::testing::Test {
protected:
    void SetUp() override { save(); reset(); }
    void TearDown() override { restore(); }

    static void reset() {
        cpu_type = CPU_Z80;
        cpu_name = "z80";
        bytes_per_address = 2;
        swap_ixiy = emulate_missing = pindle_mode = false;
    }

private:
    void save() {
        type_ = cpu_type;
        name_ = cpu_name;
        bytes_ = bytes_per_address;
        swap_ = swap_ixiy;
        emu_ = emulate_missing;
        pindle_ = pindle_mode;
    }
    void restore() {
        cpu_type = type_;
        cpu_name = name_;
        bytes_per_address = bytes_;
        swap_ixiy = swap_;
        emulate_missing = emu_;
        pindle_mode = pindle_;
    }
    uint8_t type_ = 0;
    const char* name_ = nullptr;
    int bytes_ = 0;
    bool swap_ = false, emu_ = false, pindle_ = false;
};

TEST_F(CpuOptions, EachProcessorOption) {
    const struct {
        const char* option;
        uint8_t cpu;
        const char* name;
        int bytes;
    } cases[] = {
        {"-8080", CPU_8080, "8080", 2},           {"-rcm2000", CPU_R2000, "Rabbit2000", 2},
        {"-rcm3000", CPU_R3000, "Rabbit3000", 2}, {"-rcm4000", CPU_R4000, "Rabbit4000", 2},
        {"-hd64180", CPU_Z180, "hd64180", 3},     {"-gbz80", CPU_GBZ80, "gbz80", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        reset();
        EXPECT_EQ(cpu_options(c.option), 1);
        EXPECT_EQ(cpu_type, c.cpu);
        EXPECT_STREQ(cpu_name, c.name);
        EXPECT_EQ(bytes_per_address, c.bytes);
        EXPECT_FALSE(swap_ixiy || emulate_missing || pindle_mode);
    }
}

TEST_F(CpuOptions, LastProcessorWinsAndAddressesStayWide) {
    EXPECT_EQ(cpu_options("-rcm3000"), 1);
    EXPECT_EQ(cpu_options("-8080"), 1);
    EXPECT_EQ(cpu_type, CPU_8080);
    EXPECT_STREQ(cpu_name, "8080");
    EXPECT_EQ(bytes_per_address, 2);

    EXPECT_EQ(cpu_options("-hd64180"), 1);
    EXPECT_EQ(cpu_options("-rcm2000"), 1);
    EXPECT_EQ(cpu_type, CPU_R2000);
    EXPECT_STREQ(cpu_name, "Rabbit2000");
    EXPECT_EQ(bytes_per_address, 3);
}

TEST_F(CpuOptions, FlagsAndRefusals) {
    EXPECT_EQ(cpu_options("-swapixiy"), 1);
    EXPECT_TRUE(swap_ixiy);
    EXPECT_EQ(cpu_options("-rcmemu"), 1);
    EXPECT_TRUE(emulate_missing);
    EXPECT_EQ(cpu_options("-pindle"), 1);
    EXPECT_TRUE(pindle_mode);
    EXPECT_EQ(cpu_type, CPU_Z80);
    // No option names the default processor; matching is exact.
    for (const char* refused : {"-z80", "-Z80", "-8080x", "-RCM2000", "8080", "-rcm", "", "-gbz80 "}) {
        EXPECT_EQ(cpu_options(refused), 0) << refused;
    }
    EXPECT_EQ(cpu_type, CPU_Z80);
    EXPECT_STREQ(cpu_name, "z80");
    EXPECT_EQ(bytes_per_address, 2);
}

}  // namespace
