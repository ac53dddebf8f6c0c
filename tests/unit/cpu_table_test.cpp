#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>

#include "cpu/z80cpu.h"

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
    ASSERT_EQ(mnemonic_table_size, 396);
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
    EXPECT_EQ(finished.size(), 124u);
}

TEST(CpuTable, FieldsAreConsistent) {
    const std::set<uint32_t> classes = {0,  1,  2,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                                        18, 19, 20, 21, 22, 23, 24, 25, 32, 33, 35, 36, 37, 38, 39};
    for (int i = 0; i < mnemonic_table_size; ++i) {
        const mnemonic_entry& e = mnemonic_table[i];
        SCOPED_TRACE(std::to_string(i) + " " + e.name);
        EXPECT_GE(e.encoding_class, 0);
        EXPECT_LE(e.encoding_class, 15);
        EXPECT_NE(e.cpu_mask & ~CPU_Z180_EXTRA, 0);
        // The unselectable bit only ever stands beside the Z180 bit.
        if (e.cpu_mask & CPU_Z180_EXTRA) {
            EXPECT_TRUE(e.cpu_mask & CPU_Z180);
        }
        EXPECT_GE(e.prefix_flags, 0);
        EXPECT_LE(e.prefix_flags, 15);
        if (e.operand1 == 0) {
            EXPECT_EQ(e.operand2, 0u);
        }
        for (uint32_t w : {e.operand1, e.operand2}) {
            if (w == 0) continue;
            bool group = (w & 0x1c00) != 0;
            EXPECT_TRUE(group ? (w & 0x3f) == 0 : classes.count(w & 0x3f) == 1) << std::hex << w;
            EXPECT_EQ(w & ~0x1fffffu, 0u) << std::hex << w;
            // At most one second register.
            uint32_t second = w & 0x1f8000;
            EXPECT_EQ(second & (second - 1), 0u) << std::hex << w;
        }
        for (uint8_t cpu : processors) {
            int c = column(e, cpu);
            EXPECT_GE(c, 0);
            EXPECT_LE(c, 2);
            if (c != 0) {
                EXPECT_TRUE(e.cpu_mask & cpu) << "column set for a processor without the form";
            }
            if (c == 1) {
                EXPECT_NE(next_for(i, cpu), -1) << "nothing to move to for cpu " << int(cpu);
            }
        }
        // The emulated forms are the Z80 block compares and digit rotations.
        if (e.rabbit2000 == 2) {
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
        {"ld", 0x2087, 20, 0, 0x2A, 0x7f},         // ld hl,(nn) before ld ss,(nn)
        {"ld", 0x2480, 20, 4, 0xED4B, 0x7e},
        {"ld", 0x2084, 0x84, 3, 0x40, 0xff},
        {"ld", 0x2084, 0x84, 3, 0x7F40, 0x10},
        {"ld", 0x200d, 0x10065, 12, 0x8B, 0x10},    // ld a,(p+hl)
        {"ex", 0x109, 0x107, 0, 0x76ED74, 0x10},    // ex bc',hl'
        {"bit", 21, 0x6084, 7, 0xCB40, 0xfe},
        {"jp", 0xc7, 0, 0, 0xE9, 0xff},
        {"out", 0x11, 21, 15, 0xED71, 0x62},
        {"mult", 0x400, 0, 4, 0xED4C, 0x60},
        {"otim", 0, 0, 0, 0xED83, 0x20},
        {"otdm", 0, 0, 0, 0xED8B, 0x60},
        {"ldf", 0x2007, 33, 0, 0x92, 0x10},
        {"push", 0x2880, 0, 4, 0xC5, 0xff},
        {"xor", 0x2007, 8, 0, 0x54, 0x10},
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
