// Runs a raw Z80 image in libz80ex until it halts, then writes the whole
// 64 KiB memory to a file for the test script to examine.
//
//   z80run IMAGE ORIGIN MEMORY [LIMIT]
//
// IMAGE is loaded at ORIGIN (decimal, or hex with 0x) and execution starts
// there. Memory outside the image holds HALT opcodes, so a jump into the void
// stops at once instead of running through zeros. LIMIT (default 50 million)
// bounds the instructions executed, so a broken program fails instead of
// hanging. Exit status: 0 halted, 1 limit reached, 2 usage or file error.
#include <z80ex.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kMemorySize = 0x10000;
constexpr Z80EX_BYTE kHalt = 0x76;

struct Machine {
    std::vector<Z80EX_BYTE> memory = std::vector<Z80EX_BYTE>(kMemorySize, kHalt);
};

Z80EX_BYTE read_memory(Z80EX_CONTEXT*, Z80EX_WORD addr, int, void* user) {
    return static_cast<Machine*>(user)->memory[addr];
}

void write_memory(Z80EX_CONTEXT*, Z80EX_WORD addr, Z80EX_BYTE value, void* user) {
    static_cast<Machine*>(user)->memory[addr] = value;
}

// The programs use no ports and no interrupts: an idle bus reads 0xff.
Z80EX_BYTE read_port(Z80EX_CONTEXT*, Z80EX_WORD, void*) { return 0xff; }
void write_port(Z80EX_CONTEXT*, Z80EX_WORD, Z80EX_BYTE, void*) {}
Z80EX_BYTE read_interrupt_vector(Z80EX_CONTEXT*, void*) { return 0xff; }

bool parse_number(const char* text, unsigned long long& value) {
    char* end = nullptr;
    value = std::strtoull(text, &end, 0);
    return end != text && *end == '\0';
}

int usage() {
    std::fprintf(stderr, "usage: z80run IMAGE ORIGIN MEMORY [LIMIT]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) return usage();
    unsigned long long origin = 0;
    unsigned long long limit = 50'000'000;
    if (!parse_number(argv[2], origin) || origin >= kMemorySize) return usage();
    if (argc == 5 && !parse_number(argv[4], limit)) return usage();

    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "z80run: cannot read %s\n", argv[1]);
        return 2;
    }
    std::vector<char> image{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (image.size() > kMemorySize - origin) {
        std::fprintf(stderr, "z80run: %zu bytes do not fit at 0x%04llx\n", image.size(), origin);
        return 2;
    }

    Machine machine;
    for (std::size_t i = 0; i < image.size(); ++i)
        machine.memory[origin + i] = static_cast<Z80EX_BYTE>(image[i]);

    Z80EX_CONTEXT* cpu = z80ex_create(read_memory, &machine, write_memory, &machine, read_port, nullptr,
                                      write_port, nullptr, read_interrupt_vector, nullptr);
    if (cpu == nullptr) {
        std::fprintf(stderr, "z80run: cannot create the processor\n");
        return 2;
    }
    z80ex_reset(cpu);
    z80ex_set_reg(cpu, regPC, static_cast<Z80EX_WORD>(origin));

    // z80ex_step executes a prefix on its own; count only whole instructions.
    unsigned long long instructions = 0;
    unsigned long long tstates = 0;
    while (!z80ex_doing_halt(cpu) && instructions < limit) {
        tstates += static_cast<unsigned>(z80ex_step(cpu));
        if (z80ex_last_op_type(cpu) == 0) ++instructions;
    }
    const bool halted = z80ex_doing_halt(cpu) != 0;
    const unsigned pc = z80ex_get_reg(cpu, regPC);
    z80ex_destroy(cpu);

    std::ofstream out(argv[3], std::ios::binary);
    out.write(reinterpret_cast<const char*>(machine.memory.data()), static_cast<std::streamsize>(kMemorySize));
    out.close();
    if (!out) {
        std::fprintf(stderr, "z80run: cannot write %s\n", argv[3]);
        return 2;
    }
    if (!halted) {
        std::printf("no halt after %llu instructions, pc 0x%04x\n", instructions, pc);
        return 1;
    }
    // libz80ex keeps pc on the halt while the processor waits.
    std::printf("halted at 0x%04x after %llu instructions, %llu T-states\n", pc, instructions, tstates);
    return 0;
}
