// Encoder tests on hand-built instruction records: the operands are filled
// as the operand parser leaves them, so the encoder is tested on its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "core/atom.h"
#include "core/error.h"
#include "core/quom.h"
#include "cpu/z80cpu.h"
#include "cpu/z80cpu_forms.h"
#include "expr/expr.h"
#include "symbols/reloc.h"
#include "symbols/symbol.h"
#include "syntax/syntax.h"

using namespace quom;

namespace {

using bytes = std::vector<uint8_t>;

// Its SECTION_ABSOLUTE flag turns addresses in it into plain numbers: "ld a,fixed" with fixed at
// 12h here gives 3E 12 and no relocation. It is the default section of encode and encode_data, so
// rows that pass no section of their own expect final bytes.
section absolute_section = [] {
    section s;
    s.name = "seg0";
    s.flags = SECTION_ABSOLUTE;
    return s;
}();
// Flags are left as the section type sets them, so labels here are relocatable: lab at 1234h puts
// 1234h in the bytes and the addend, and the field also gets a relocation. Tests on relocations or
// on "$" in relocatable code pass this section.
section code_section = [] {
    section s;
    s.name = ".text";
    return s;
}();

expr_ptr number(target_addr v) { return make_number_expr(v); }

// The node refers to the symbol by plain pointer. The relocation checks compare that same pointer,
// so a test must keep the symbol it built the expression from.
expr_ptr symbol_ref(symbol* sym) {
    auto e = std::make_unique<expr>();
    e->kind = NODE_SYMBOL;
    e->sym = sym;
    return e;
}

// Unary operators use this too, with a null right side: the high and low byte operators are built
// as binary(OP_HIGH_BYTE, x, nullptr).
expr_ptr binary(int kind, expr_ptr left, expr_ptr right) {
    return make_expr(kind, std::move(left), std::move(right));
}

// The pc is the label's offset as the encoder should see it: a label made at 1234h in code_section
// is expected back as a relocation with addend 1234h plus whatever the expression adds.
symbol* make_label(const char* name, section* sec, target_addr pc) {
    symbol* s = make_record<symbol>();
    s->type = LAB;
    s->name = name;
    s->sec = sec;
    s->pc = pc;
    return s;
}

// No section or address is set, so an import adds nothing of its own to a field: "ld hl,ext"
// expects two zero bytes and addend 0, "ld ix,ext+3" expects 3 in both places.
symbol* make_import(const char* name) {
    symbol* s = make_record<symbol>();
    s->type = IMP;
    s->name = name;
    return s;
}

// Operands as the parser fills them.
operand* op(int reg, int type, expr_ptr value = nullptr, int condition = 0) {
    // The tests keep plain pointers to these records in their static-looking tables and do not
    // delete them. Each call makes a new record, which is what lets paren and index_slot change an
    // operand without touching other rows.
    operand* o = make_record<operand>();
    o->reg = reg;
    o->type = type;
    o->value = std::move(value);
    o->condition = condition;
    return o;
}
// The register number is the three-bit field of the opcode: b to l are 0 to 5 and a is 7. So "ld
// a,b" is 40h + 7 * 8 + 0 = 78h. Only a has a type of its own, 0Dh, because some forms accept no
// other register.
operand* r8(int n) { return op(n, n == 7 ? 0xd : 4); }
// 6 is the value that (hl) takes in the same three-bit field, which is why it shares type 4 with
// the plain registers: "ld b,(hl)" is 40h + 0 * 8 + 6 = 46h.
operand* hl_mem() { return op(6, 4); }
// An alternate register is marked twice, by 80h in the number and 100h in the type, and both must
// be set together. Given alt8(0), sizing adds the altd prefix although the statement does not
// carry one: "ld b',c" becomes 76 41.
operand* alt8(int n) { return op(0x80 | n, 0x104); }
// The low three bits are the code of h (4) or l (5), the bits above choose ix (20h) or iy (40h).
// Thus 24h is ixh, and "ld ixh,ixl" is DD followed by 40h + 4 * 8 + 5 = 65h.
operand* half(int code) { return op(code, 0x84); }
// The low bits of 126h are 6, as for (hl), since an indexed access is the (hl) form behind a
// prefix; 20h picks ix where iy_mem has 40h. Type 284h is class 4 with the index bit 80h and the
// displacement bit 200h, so a value must be present even for (ix), written as ix_mem(0).
operand* ix_mem(target_addr d) { return op(0x126, 0x284, number(d)); }
operand* iy_mem(target_addr d) { return op(0x146, 0x284, number(d)); }
// The low bits of reg are the pair's field in the opcode: "add hl,sp" is 09h + 3 * 16 = 39h, and
// ix and iy have hl's 2 there. The exception is af, numbered 4 here although "push af" is F5h,
// which has 3 in that field.
operand* pair(const char* name) {
    struct row { const char* name; int reg; int type; };
    static const row rows[] = {{"bc", 0, 0x1c09}, {"de", 1, 0x1c08}, {"hl", 2, 0x1c07}, {"sp", 3, 0x406},
                               {"af", 4, 0x805},  {"ix", 0x22, 0xc87}, {"iy", 0x42, 0xc87}};
    for (const row& r : rows) {
        if (std::strcmp(r.name, name) == 0) return op(r.reg, r.type);
    }
    // An unknown name fails the test and gives null. That null must not go on to paren, which
    // writes through it, and make would count it as an absent operand and look for a shorter form.
    ADD_FAILURE() << name;
    return nullptr;
}
// Changes the operand it is given and returns the same one, so it needs an operand nobody else
// uses. It turns bc's type 1C09h into 1C49h, the type of (bc).
operand* paren(operand* o) {
    o->type |= 0x40;
    return o;
}
// Also the operand of relative jumps, where the value is the target address and not the distance:
// "jr $" at 100h is imm8(0x100), and the encoder works out the FEh.
operand* imm8(target_addr v) { return op(0, 1, number(v)); }
operand* imm16(target_addr v) { return op(0, 2, number(v)); }
operand* imm24(target_addr v) { return op(0, 25, number(v)); }
// For values that become part of the opcode instead of a byte after it, such as bit numbers,
// interrupt modes and rst addresses: "rst 38h" is C7h + 38h = FFh, one byte. Because of that an
// import here is refused with 2020 and gets no relocation.
operand* small(target_addr v) { return op(0, 21, number(v)); }
// Type 42h is the 16-bit immediate type 2 with the parenthesis bit 40h, so the same address is
// told apart as a memory access.
operand* mem(target_addr v) { return op(0, 0x42, number(v)); }
// The number goes into the condition field, not into reg or value. It is the opcode's field: 0 to
// 7 are nz, z, nc, c, po, pe, p, m, so "jp m" is C2h + 7 * 8 = FAh. Class 19 is passed for slots
// of the table that carry that class.
operand* cond(int n, int cls = 18) { return op(0, cls, nullptr, n); }
operand* port_c() { return op(1, 0x44); }
// The numbers 10h to 13h are pw, px, py and pz, and the low two bits go into the opcode: "ld
// pz,py" is 6D followed by 07h + 3 * 64 + 2 * 16 = E7h.
operand* ptr(int n) { return op(0x10 + n, 0x25); }
operand* ptr_plus_hl(int n) {
    // The base is the pointer with the parenthesis bit added to its type, 25h + 40h; the 2 in reg2
    // is hl's number and marks the added register.
    operand* o = op(0x10 + n, 0x65);
    o->reg2 = 2;
    return o;
}
operand* sp_plus(target_addr d) { return op(3, 0x646, number(d)); }
operand* hl_plus(target_addr d) { return op(2, 0x1e47, number(d)); }
// ix-only and iy-only slots take the table's own word.
operand* index_only(int reg, uint32_t word, target_addr d = 0) {
    // Bit 200h of the word says that the slot is a memory access with a displacement. The register
    // number then moves from 22h to 26h or from 42h to 46h, as a pair differs from its (ix+d)
    // access; otherwise there is no value and d is ignored.
    bool displaced = word & 0x200;
    return op(displaced ? reg + 4 : reg, static_cast<int>(word), displaced ? number(d) : nullptr);
}

// The entry of that name and opcode with as many operand slots as given;
// where that is still ambiguous, the encoding class or the class of the
// first operand word picks it.
int entry_index(const char* name, uint32_t opcode, int operands, int cls = -1, int first_word_class = -1) {
    // The table is searched from the front and the first fit wins, so a name and opcode shared by
    // several entries needs a selector. "ex (sp),hl", for instance, is asked for with first word
    // class 6.
    for (int i = 0; i < mnemonic_table_size; i++) {
        const mnemonic_entry& e = mnemonic_table[i];
        // Just the first two operand words are counted; a third one in an entry does not take part
        // in the match.
        int slots = (e.operand1 != 0) + (e.operand2 != 0);
        // A negative selector accepts any entry. The class of an operand word is its low six bits,
        // the rest being flags, hence the mask 3Fh.
        if (std::strcmp(e.name, name) == 0 && e.opcode == opcode && slots == operands &&
            (cls < 0 || e.encoding_class == cls) &&
            (first_word_class < 0 || static_cast<int>(e.operand1 & 0x3f) == first_word_class)) {
            return i;
        }
    }
    // The failure is recorded but index 0 is returned, so the row goes on with the table's first
    // entry and may report wrong bytes as well. The message here is the one to read first.
    ADD_FAILURE() << "no entry " << name << " " << std::hex << opcode;
    return 0;
}

// The number of non-null operands is part of the search. A slot to be filled afterwards must
// therefore hold the placeholder from later(), since null would select a form with fewer operands.
instruction* make(const char* name, uint32_t opcode, operand* a = nullptr, operand* b = nullptr, int cls = -1,
                  int first_word_class = -1) {
    instruction* inst = make_record<instruction>();
    inst->index = entry_index(name, opcode, (a != nullptr) + (b != nullptr), cls, first_word_class);
    inst->op[0] = a;
    inst->op[1] = b;
    return inst;
}

// Stands for an ix-only or iy-only operand that index_slot fills in.
operand* later() { return op(0, 0); }

// Fills an ix-only or iy-only slot with the word the table gives it.
instruction* index_slot(instruction* inst, int slot, int reg, target_addr d = 0) {
    // Works on the entry that make has chosen, so it must wrap make's result. The placeholder in
    // that slot is replaced by an operand whose type is the entry's own word, for example the
    // second word of the E4h entry in "ld hl,(ix+5)".
    const mnemonic_entry& e = mnemonic_table[inst->index];
    inst->op[slot] = index_only(reg, slot == 0 ? e.operand1 : e.operand2, d);
    return inst;
}

// Sets all three prefix words at once, replacing what was there. In the bytes they come out as 76
// for altd, then D3 for ioi or DB for ioe, before an index prefix: "ioe ld (ix+2),a" is DB DD 77
// 02.
instruction* prefixed(instruction* inst, bool altd, bool ioi = false, bool ioe = false) {
    inst->ext = {altd, ioi, ioe};
    return inst;
}

// The type is tested as a bit mask against an entry's cpu_mask and against groups such as
// CPU_RABBIT. The name ends up in messages, so the message test depends on its exact spelling.
struct target {
    uint8_t type;
    const char* name;
};
const target Z80{CPU_Z80, "z80"}, I8080{CPU_8080, "8080"}, R2K{CPU_R2000, "Rabbit2000"},
    R3K{CPU_R3000, "Rabbit3000"}, R4K{CPU_R4000, "Rabbit4000"}, Z180{CPU_Z180, "hd64180"}, GB{CPU_GBZ80, "gbz80"};

// The size comes from the sizing call and data from the encoding call, so that a test can compare
// the two. For data operands encode_data sets it from the bytes.
struct result {
    int32_t size = 0;
    bytes data;
    reloc_list relocs;
    std::string messages;
    std::vector<int> numbers;  // printed numbers, in order
};

// Collects the number after the word error or warning for each match, without telling the two
// apart. Two complaints of the same kind give two entries, as in the Z180 row with ioi and ioe,
// which expects 2015 twice.
std::vector<int> message_numbers(const std::string& text) {
    std::vector<int> found;
    static const std::regex pattern("(?:error|warning) (\\d+)");
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) {
        found.push_back(std::stoi((*it)[1]));
    }
    return found;
}

// The encoder reads its target and its options from globals. The fixture saves the processor,
// starts each test on the Z80 and puts things back, so tests can change the globals freely and run
// in any order.
class CpuEncode : public ::testing::Test {
protected:
    void SetUp() override {
        saved_type = cpu_type;
        saved_name = cpu_name;
        // High enough that the many errors these tests provoke on purpose do not reach the limit.
        options.max_errors = 1 << 30;
        // SetUp runs before each test, but a static local is initialised once per process, so the
        // symbol setup is not repeated. The cast in the next line keeps the otherwise unread
        // variable from raising a warning.
        static bool symbols_ready = symbol_init();
        (void)symbols_ready;
        current_pc_char = '$';
        use(Z80);
    }
    void TearDown() override {
        // Runs even after a failed ASSERT has left the test early. That matters for swap_ixiy and
        // emulate_missing, which some tests leave set when they end.
        cpu_type = saved_type;
        cpu_name = saved_name;
        swap_ixiy = false;
        emulate_missing = false;
    }
    // Type and name have to change together; with the type alone, encoding would be right but
    // messages would name the previous processor.
    static void use(const target& t) {
        cpu_type = t.type;
        cpu_name = t.name;
    }
    // Sizes and then encodes one instruction, as a real pass would, and gathers the outcome. The
    // messages of both steps are captured together, so a complaint raised by both would show up
    // twice in numbers.
    static result encode(instruction* inst, target_addr pc = 0, section* sec = &absolute_section) {
        result r;
        testing::internal::CaptureStderr();
        // Must come before encoding: sizing may move the instruction to another entry of the table
        // and may add altd. The instruction is therefore changed by this call, and later checks
        // see the settled form.
        r.size = cpu_instruction_size(inst, sec, pc);
        data_block block;
        cpu_encode_instruction(inst, sec, pc, &block);
        r.messages = testing::internal::GetCapturedStderr();
        r.numbers = message_numbers(r.messages);
        r.data = block.bytes;
        r.relocs = block.relocs;
        return r;
    }
    // The counterpart for data statements, which have a width in bits instead of a table entry.
    // There is no sizing step here.
    static result encode_data(operand* o, uint32_t bits, target_addr pc = 0, section* sec = &absolute_section) {
        result r;
        testing::internal::CaptureStderr();
        data_block block;
        cpu_encode_data(o, bits, sec, pc, &block);
        r.messages = testing::internal::GetCapturedStderr();
        r.numbers = message_numbers(r.messages);
        r.data = block.bytes;
        r.relocs = block.relocs;
        r.size = static_cast<int32_t>(r.data.size());
        return r;
    }

private:
    uint8_t saved_type = CPU_Z80;
    const char* saved_name = "z80";
};

// The last three members have defaults, so most rows leave them out. They are filled by position:
// a row that sets swap or emulate has to give pc as well, which is why those rows carry a 0 or an
// address.
struct good_case {
    const char* what;
    target cpu;
    instruction* inst;
    bytes expected;
    target_addr pc = 0;
    bool swap = false;
    bool emulate = false;
};

TEST_F(CpuEncode, EncodesEveryClassOnItsProcessors) {
    // Take "jr c,$+129" at 100h. The operand is the target 181h, the opcode is 20h + 3 * 8 = 38h,
    // and the distance counts from the next instruction: 181h - 102h = 7Fh, the furthest forward
    // jump. "djnz $-126" is the other end: 82h - 102h = -128, written 80h. The instructions are
    // built while the table is initialised; the processor matters only once a row is encoded.
    const good_case cases[] = {
        // Z80: index prefixes, displacements, CB forms, pairs, conditions.
        {"ld (ix+5),10", Z80, make("ld", 0x06, ix_mem(5), imm8(10)), {0xdd, 0x36, 0x05, 0x0a}},
        {"ld (iy-1),a", Z80, make("ld", 0x40, iy_mem(-1), r8(7)), {0xfd, 0x77, 0xff}},
        {"ld a,(ix)", Z80, make("ld", 0x40, r8(7), ix_mem(0)), {0xdd, 0x7e, 0x00}},
        {"ld b,(hl)", Z80, make("ld", 0x40, r8(0), hl_mem()), {0x46}},
        {"ld ixh,ixl", Z80, make("ld", 0x40, half(0x24), half(0x25)), {0xdd, 0x65}},
        {"bit 3,(ix+5)", Z80, make("bit", 0xcb40, small(3), ix_mem(5)), {0xdd, 0xcb, 0x05, 0x5e}},
        {"set 7,(iy-2)", Z80, make("set", 0xcbc0, small(7), iy_mem(-2)), {0xfd, 0xcb, 0xfe, 0xfe}},
        {"sla (ix+1)", Z80, make("sla", 0xcb20, ix_mem(1)), {0xdd, 0xcb, 0x01, 0x26}},
        {"sll b", Z80, make("sll", 0xcb30, r8(0)), {0xcb, 0x30}},
        {"add a,ixh", Z80, make("add", 0x80, r8(7), half(0x24)), {0xdd, 0x84}},
        {"cp 12", Z80, make("cp", 0xfe, imm8(12)), {0xfe, 0x0c}},
        {"inc (hl)", Z80, make("inc", 0x04, hl_mem()), {0x34}},
        {"dec iy", Z80, make("dec", 0x0b, pair("iy")), {0xfd, 0x2b}},
        {"add ix,ix", Z80, make("add", 0x09, pair("ix"), pair("ix")), {0xdd, 0x29}},
        {"add hl,sp", Z80, make("add", 0x09, pair("hl"), pair("sp")), {0x39}},
        {"sbc hl,de", Z80, make("sbc", 0xed42, pair("hl"), pair("de")), {0xed, 0x52}},
        {"push af", Z80, make("push", 0xc5, pair("af")), {0xf5}},
        {"pop ix", Z80, make("pop", 0xc1, pair("ix")), {0xdd, 0xe1}},
        {"ld hl,(1234h)", Z80, make("ld", 0x2a, pair("hl"), mem(0x1234)), {0x2a, 0x34, 0x12}},
        {"ld ix,(1234h)", Z80, make("ld", 0x2a, pair("ix"), mem(0x1234)), {0xdd, 0x2a, 0x34, 0x12}},
        {"ld de,(1234h)", Z80, make("ld", 0xed4b, pair("de"), mem(0x1234)), {0xed, 0x5b, 0x34, 0x12}},
        {"ld (1234h),sp", Z80, make("ld", 0xed43, mem(0x1234), pair("sp")), {0xed, 0x73, 0x34, 0x12}},
        {"ld iy,-2", Z80, make("ld", 0x01, pair("iy"), imm16(-2)), {0xfd, 0x21, 0xfe, 0xff}},
        {"ld sp,iy", Z80, make("ld", 0xf9, pair("sp"), pair("iy")), {0xfd, 0xf9}},
        {"ex (sp),ix", Z80, make("ex", 0xe3, paren(pair("sp")), pair("ix"), -1, 6), {0xdd, 0xe3}},
        {"jp m,1234h", Z80, make("jp", 0xc2, cond(7), imm16(0x1234)), {0xfa, 0x34, 0x12}},
        {"ret po", Z80, make("ret", 0xc0, cond(4)), {0xe0}},
        {"jp (iy)", Z80, make("jp", 0xe9, paren(pair("iy"))), {0xfd, 0xe9}},
        {"jr $ at 100h", Z80, make("jr", 0x18, imm8(0x100)), {0x18, 0xfe}, 0x100},
        {"jr c,$+129", Z80, make("jr", 0x20, cond(3), imm8(0x181)), {0x38, 0x7f}, 0x100},
        {"djnz $-126", Z80, make("djnz", 0x10, imm8(0x100 - 126)), {0x10, 0x80}, 0x100},
        {"im 0", Z80, make("im", 0xed46, small(0)), {0xed, 0x46}},
        {"im 2", Z80, make("im", 0xed46, small(2)), {0xed, 0x5e}},
        {"rst 38h", Z80, make("rst", 0xc7, small(0x38)), {0xff}},
        {"in e,(c)", Z80, make("in", 0xed40, r8(3), port_c()), {0xed, 0x58}},
        {"out (c),h", Z80, make("out", 0xed41, port_c(), r8(4)), {0xed, 0x61}},
        {"out (c),0", Z80, make("out", 0xed71, port_c(), small(0), 15), {0xed, 0x71}},
        {"in a,(12h)", Z80, make("in", 0xdb, r8(7), imm8(0x12)), {0xdb, 0x12}},
        {"ld a,(1234h)", Z80, make("ld", 0x3a, r8(7), mem(0x1234)), {0x3a, 0x34, 0x12}},
        {"nop", Z80, make("nop", 0x00), {0x00}},
        {"ei on the 8080", I8080, make("ei", 0xfb), {0xfb}},
        // Z180.
        {"mult hl", Z180, make("mult", 0xed4c, pair("hl")), {0xed, 0x6c}},
        {"in0 d,(12h)", Z180, make("in0", 0xed00, r8(2), imm8(0x12)), {0xed, 0x10, 0x12}},
        {"tst a,e", Z180, make("tst", 0xed04, r8(7), r8(3), -1, 13), {0xed, 0x1c}},
        // -swapixiy exchanges the prefixes, and the index identity of
        // forms that carry it in their opcode.
        {"swapped ld (ix+1),a", Z80, make("ld", 0x40, ix_mem(1), r8(7)), {0xfd, 0x77, 0x01}, 0, true},
        {"swapped add ix,ix", Z80, make("add", 0x09, pair("ix"), pair("ix")), {0xfd, 0x29}, 0, true},
        {"swapped bit 0,(iy+2)", Z80, make("bit", 0xcb40, small(0), iy_mem(2)), {0xdd, 0xcb, 0x02, 0x46}, 0, true},
        // Rabbits.
        {"ipset 2", R2K, make("ipset", 0xed46, small(2)), {0xed, 0x4e}},
        {"ipset 1", R2K, make("ipset", 0xed46, small(1)), {0xed, 0x56}},
        {"ldp (hl),hl", R2K, make("ldp", 0xed64, paren(pair("hl")), pair("hl")), {0xed, 0x64}},
        {"ldp (ix),hl", R2K, make("ldp", 0xed64, paren(pair("ix")), pair("hl")), {0xdd, 0x64}},
        {"ldp (1234h),iy", R2K, make("ldp", 0xed65, mem(0x1234), pair("iy")), {0xfd, 0x65, 0x34, 0x12}},
        {"ld hl,(sp+200)", R2K, make("ld", 0xc4, pair("hl"), sp_plus(200)), {0xc4, 0xc8}},
        {"ld (sp+5),ix", R3K, make("ld", 0xd4, sp_plus(5), pair("ix")), {0xdd, 0xd4, 0x05}},
        {"ld hl,(hl-3)", R2K, make("ld", 0xdde4, pair("hl"), hl_plus(-3)), {0xdd, 0xe4, 0xfd}},
        {"ld hl,(hl+255)", R2K, make("ld", 0xdde4, pair("hl"), hl_plus(255)), {0xdd, 0xe4, 0xff}},
        {"ld hl,ix", R2K, index_slot(make("ld", 0xdd7c, pair("hl"), later()), 1, 0x22), {0xdd, 0x7c}},
        {"ld iy,hl", R2K, index_slot(make("ld", 0xfd7d, later(), pair("hl")), 0, 0x42), {0xfd, 0x7d}},
        {"ld hl,(ix+5)", R2K, index_slot(make("ld", 0xe4, pair("hl"), later()), 1, 0x22, 5), {0xe4, 0x05}},
        {"ld hl,(iy+5)", R2K, index_slot(make("ld", 0xfde4, pair("hl"), later()), 1, 0x42, 5), {0xfd, 0xe4, 0x05}},
        {"ld (iy-2),hl", R3K, index_slot(make("ld", 0xfdf4, later(), pair("hl")), 0, 0x42, -2), {0xfd, 0xf4, 0xfe}},
        {"ex (sp),hl moves to ED 54", R2K, make("ex", 0xe3, paren(pair("sp")), pair("hl"), -1, 6), {0xed, 0x54}},
        {"ex (sp),ix stays", R2K, make("ex", 0xe3, paren(pair("sp")), pair("ix"), -1, 6), {0xdd, 0xe3}},
        {"bool hl", R2K, make("bool", 0xcc, pair("hl")), {0xcc}},
        {"and ix,de", R2K, make("and", 0xdc, pair("ix"), pair("de")), {0xdd, 0xdc}},
        {"lcall 123456h", R2K, make("lcall", 0xcf, imm24(0x123456)), {0xcf, 0x56, 0x34, 0x12}},
        {"altd ld a,b", R2K, prefixed(make("ld", 0x40, r8(7), r8(0)), true), {0x76, 0x78}},
        {"ld b',c adds altd", R2K, make("ld", 0x40, alt8(0), r8(1)), {0x76, 0x41}},
        {"add a',b adds altd", R2K, make("add", 0x80, op(0x87, 0x10d), r8(0)), {0x76, 0x80}},
        {"ioi ld a,(bc)", R2K, prefixed(make("ld", 0x0a, r8(7), paren(pair("bc"))), false, true), {0xd3, 0x0a}},
        {"ioe ld (ix+2),a", R3K, prefixed(make("ld", 0x40, ix_mem(2), r8(7)), false, false, true),
         {0xdb, 0xdd, 0x77, 0x02}},
        {"altd ioi ld a,(1234h)", R2K, prefixed(make("ld", 0x3a, r8(7), mem(0x1234)), true, true),
         {0x76, 0xd3, 0x3a, 0x34, 0x12}},
        // Rabbit 4000: the 7F-prefixed forms, except with a, (hl) or an
        // index register; pointer registers.
        {"add a,b on the 4000", R4K, make("add", 0x80, r8(7), r8(0)), {0x7f, 0x80}},
        {"ld b,c on the 4000", R4K, make("ld", 0x40, r8(0), r8(1)), {0x7f, 0x41}},
        {"ld a,b on the 4000", R4K, make("ld", 0x40, r8(7), r8(0)), {0x78}},
        {"ld b,(hl) on the 4000", R4K, make("ld", 0x40, r8(0), hl_mem()), {0x46}},
        {"add a,(ix+1) on the 4000", R4K, make("add", 0x80, r8(7), ix_mem(1)), {0xdd, 0x86, 0x01}},
        {"ld a,(px+hl)", R4K, make("ld", 0x8b, r8(7), ptr_plus_hl(1)), {0x9b}},
        {"ld pw,px", R4K, make("ld", 0x6d07, ptr(0), ptr(1)), {0x6d, 0x17}},
        {"ld pz,py", R4K, make("ld", 0x6d07, ptr(3), ptr(2)), {0x6d, 0xe7}},
        {"ld px,12345678h", R4K, make("ld", 0xed0c, ptr(1), op(0, 32, number(0x12345678))),
         {0xed, 0x1c, 0x78, 0x56, 0x34, 0x12}},
        // Forms whose index register is part of the opcode keep their own
        // bytes; -swapixiy takes the form of the other index register.
        {"ld bcde,(ix+5)", R4K, index_slot(make("ld", 0xddce, pair("hl"), later()), 1, 0x22, 5), {0xdd, 0xce, 0x05}},
        {"ld bcde,(iy+5)", R4K, index_slot(make("ld", 0xddde, pair("hl"), later()), 1, 0x42, 5), {0xdd, 0xde, 0x05}},
        {"ld jkhl,(ix+5)", R4K, index_slot(make("ld", 0xfdce, pair("hl"), later()), 1, 0x22, 5), {0xfd, 0xce, 0x05}},
        {"ld jkhl,(iy+5)", R4K, index_slot(make("ld", 0xfdde, pair("hl"), later()), 1, 0x42, 5), {0xfd, 0xde, 0x05}},
        {"ldf (123456h),ix", R4K, index_slot(make("ldf", 0xed2b, imm24(0x123456), later()), 1, 0x22),
         {0xed, 0x2b, 0x56, 0x34, 0x12}},
        {"ldf (123456h),iy", R4K, index_slot(make("ldf", 0xed3b, imm24(0x123456), later()), 1, 0x42),
         {0xed, 0x3b, 0x56, 0x34, 0x12}},
        {"ldf ix,(123456h)", R4K, index_slot(make("ldf", 0xed2a, later(), imm24(0x123456)), 0, 0x22),
         {0xed, 0x2a, 0x56, 0x34, 0x12}},
        {"ldf iy,(123456h)", R4K, index_slot(make("ldf", 0xed3a, later(), imm24(0x123456)), 0, 0x42),
         {0xed, 0x3a, 0x56, 0x34, 0x12}},
        {"ldl px,iy", R4K, index_slot(make("ldl", 0xfd8c, ptr(1), later()), 1, 0x42), {0xfd, 0x9c}},
        {"swapped ld hl,ix", R2K, index_slot(make("ld", 0xdd7c, pair("hl"), later()), 1, 0x22), {0xfd, 0x7c}, 0, true},
        {"swapped ld hl,(ix+5)", R2K, index_slot(make("ld", 0xe4, pair("hl"), later()), 1, 0x22, 5), {0xfd, 0xe4, 0x05}, 0,
         true},
        {"swapped ld (iy+5),hl", R2K, index_slot(make("ld", 0xfdf4, later(), pair("hl")), 0, 0x42, 5), {0xf4, 0x05},
         0, true},
        {"swapped ld bcde,(ix+5)", R4K, index_slot(make("ld", 0xddce, pair("hl"), later()), 1, 0x22, 5), {0xdd, 0xde, 0x05},
         0, true},
        {"swapped ldf (123456h),iy", R4K, index_slot(make("ldf", 0xed3b, imm24(0x123456), later()), 1, 0x42),
         {0xed, 0x2b, 0x56, 0x34, 0x12}, 0, true},
        // Game Boy.
        {"ld a,(1234h) on the Game Boy", GB, make("ld", 0x3a, r8(7), mem(0x1234)), {0xfa, 0x34, 0x12}},
        {"ld (1234h),a on the Game Boy", GB, make("ld", 0x32, mem(0x1234), r8(7), -1, 20), {0xea, 0x34, 0x12}},
        {"reti on the Game Boy", GB, make("reti", 0xed4d), {0xd9}},
        {"ld (1234h),sp on the Game Boy", GB, make("ld", 0xed73, mem(0x1234), pair("sp")), {0x08, 0x34, 0x12}},
        {"add sp,-3 on the Game Boy", GB, make("add", 0x27, pair("sp"), imm8(-3)), {0xe8, 0xfd}},
        {"jr nz on the Game Boy", GB, make("jr", 0x20, cond(0), imm8(0x10)), {0x20, 0x0e}},
        {"swap b", GB, make("swap", 0xcb30, r8(0)), {0xcb, 0x30}},
        {"ldh (12h),a", GB, make("ldh", 0xe0, imm8(0x12), r8(7)), {0xe0, 0x12}},
        // Rabbit stand-ins for the conditional call.
        {"call z on the Rabbit 3000", R3K, make("call", 0xc4, cond(1), imm16(0x1234)), {0x20, 0x03, 0xcd, 0x34, 0x12},
         0x100, false, true},
        {"call c on the Rabbit 2000", R2K, make("call", 0xc4, cond(3), imm16(0x1234)), {0x30, 0x03, 0xcd, 0x34, 0x12},
         0x100, false, true},
        {"call pe on the Rabbit 3000", R3K, make("call", 0xc4, cond(5), imm16(0x1234)),
         {0xe2, 0x06, 0x01, 0xcd, 0x34, 0x12}, 0x100, false, true},
        {"call m on the Rabbit 4000", R4K, make("call", 0xc4, cond(7), imm16(0x1234)),
         {0xf2, 0x06, 0x01, 0xcd, 0x34, 0x12}, 0x100, false, true},
        {"call lz counts as po", R2K, make("call", 0xc4, cond(4), imm16(0x1234)), {0xea, 0x06, 0x01, 0xcd, 0x34, 0x12},
         0x100, false, true},
        {"call z on the Z80 is the real thing", Z80, make("call", 0xc4, cond(1), imm16(0x1234)), {0xcc, 0x34, 0x12},
         0x100, false, true},
        {"cpir on the Z80 with -rcmemu", Z80, make("cpir", 0xedb1), {0xed, 0xb1}, 0, false, true},
    };
    // A row fails with its description attached and the loop goes on, because the checks are
    // EXPECT and not ASSERT.
    for (const good_case& c : cases) {
        SCOPED_TRACE(c.what);
        use(c.cpu);
        // Has to be set before sizing, which may pick the entry of the other index register:
        // "swapped ld hl,(ix+5)" starts from the one-byte opcode E4 and ends as FD E4 05, a byte
        // longer. Forms with a separate prefix just swap DD and FD.
        swap_ixiy = c.swap;
        // Lets missing instructions be replaced. On the Rabbit 3000 "call z,1234h" becomes jr nz
        // over a plain call, 20 03 CD 34 12. The relative jump has no parity or sign conditions,
        // so "call pe" at 100h uses jp po to 106h instead: E2 06 01 CD 34 12. The Z80 rows show
        // that the option changes nothing where the instruction exists.
        emulate_missing = c.emulate;
        result r = encode(c.inst, c.pc);
        EXPECT_EQ(r.data, c.expected);
        // The size was worked out before any byte was written, so this catches sizing and encoding
        // that drift apart even when the bytes are right.
        EXPECT_EQ(r.size, static_cast<int32_t>(c.expected.size()));
        EXPECT_EQ(r.numbers, std::vector<int>{}) << r.messages;
        // The operands here are numbers in an absolute section, so nothing is left for the linker
        // to fill in.
        EXPECT_TRUE(r.relocs.empty());
        swap_ixiy = false;
        emulate_missing = false;
    }
}

// The numbers list errors and warnings alike, in the order printed. A row can thus expect a number
// and still expect fully encoded bytes, as the rows on prefix words without effect do.
struct bad_case {
    const char* what;
    target cpu;
    instruction* inst;
    std::vector<int> numbers;
    bytes expected;  // empty: the computed size in zero bytes
    target_addr pc = 0;
};

// Checks that a complaint does not change the length of the output. An instruction that is refused
// still takes the bytes that sizing counted, so the addresses after it stay where the earlier
// sizing put them.
TEST_F(CpuEncode, ReportsWhatTheTargetOrTheRangeForbids) {
    // An import has no value yet. A bit number or rst address is part of the opcode, where no
    // relocation can be applied, so the rows using ext expect 2020.
    symbol* ext = make_import("ext");
    // The jump rows sit one step past the limits: "jr $+130" at 100h is 182h - 102h = 128, and "jr
    // $-127" is 81h - 102h = -129. The limits differ by operand: 200 is too far for ix, while sp
    // and hl offsets accept it and stop before 256. "cpi on the Rabbit 2000" keeps three zero
    // bytes because it is sized as the call that could replace it.
    const bad_case cases[] = {
        // A failed instruction keeps its size, all zero.
        {"mult bc on the Z80", Z80, make("mult", 0xed4c, pair("bc")), {2002}, {0, 0}},
        {"cpi on the Rabbit 2000", R2K, make("cpi", 0xeda1), {2014}, {0, 0, 0}},
        {"rld on the Rabbit 4000", R4K, make("rld", 0xed6f), {2014}, {0, 0, 0}},
        {"call c on the Rabbit 4000", R4K, make("call", 0xc4, cond(3), imm16(0)), {2014}, {0, 0, 0, 0, 0}},
        {"call p on the Rabbit 2000", R2K, make("call", 0xc4, cond(6), imm16(0)), {2014}, {0, 0, 0, 0, 0, 0}},
        {"altd on the Z80", Z80, prefixed(make("ld", 0x40, r8(7), r8(0)), true), {2015}, {0, 0}},
        {"ioi and ioe on the Z180", Z180, prefixed(make("ld", 0x0a, r8(7), paren(pair("bc"))), false, true, true),
         {2015, 2015}, {0, 0, 0}},
        {"ioi with ioe", R2K, prefixed(make("ld", 0x0a, r8(7), paren(pair("bc"))), false, true, true), {2016},
         {0, 0, 0}},
        {"altd on ld (bc),a", R2K, prefixed(make("ld", 0x02, paren(pair("bc")), r8(7)), true), {2017}, {0, 0}},
        {"ld a,ixh on a Rabbit", R2K, make("ld", 0x40, r8(7), half(0x24)), {2011}, {0, 0}},
        {"ld a,ixh on the Z180", Z180, make("ld", 0x40, r8(7), half(0x24)), {2012}, {0, 0}},
        {"ld a,(ix+1) on the Game Boy", GB, make("ld", 0x40, r8(7), ix_mem(1)), {2003}, {0, 0, 0}},
        {"push iy on the 8080", I8080, make("push", 0xc5, pair("iy")), {2003}, {0, 0}},
        {"jp po on the Game Boy", GB, make("jp", 0xc2, cond(4), imm16(0)), {2009}, {0, 0, 0}},
        {"jr po", Z80, make("jr", 0x20, cond(4), imm8(0)), {2009}, {0, 0}},
        {"bit 8,b", Z80, make("bit", 0xcb40, small(8), r8(0)), {2005}, {0, 0}},
        {"bit -1,b", Z80, make("bit", 0xcb40, small(-1), r8(0)), {2005}, {0, 0}},
        {"bit ext,b", Z80, make("bit", 0xcb40, op(0, 21, symbol_ref(ext)), r8(0)), {2020}, {0, 0}},
        {"im 3", Z80, make("im", 0xed46, small(3)), {2007}, {0, 0}},
        {"im -1", Z80, make("im", 0xed46, small(-1)), {2007}, {0, 0}},
        {"ipset 4", R2K, make("ipset", 0xed46, small(4)), {2007}, {0, 0}},
        {"rst 9", Z80, make("rst", 0xc7, small(9)), {2006}, {0}},
        {"rst 40h", Z80, make("rst", 0xc7, small(0x40)), {2006}, {0}},
        {"rst ext", Z80, make("rst", 0xc7, op(0, 21, symbol_ref(ext))), {2020}, {0}},
        {"rst 8 on the Rabbit 2000", R2K, make("rst", 0xc7, small(8)), {2010}, {0}},
        {"rst 30h on the Rabbit 2000", R2K, make("rst", 0xc7, small(0x30)), {2010}, {0}},
        {"rst 8 on the Rabbit 3000", R3K, make("rst", 0xc7, small(8)), {2010}, {0}},
        {"rst 0 on the Rabbit 4000", R4K, make("rst", 0xc7, small(0)), {2010}, {0}},
        {"jr on the 8080", I8080, make("jr", 0x18, imm8(0x10)), {2002}, {0, 0}},
        {"sla ixh", Z80, make("sla", 0xcb20, half(0x24)), {1}, {0, 0, 0}},
        {"out (c),1", Z80, make("out", 0xed71, port_c(), small(1), 15), {2023}, {0, 0}},
        // Out-of-range fields leave their bytes zero.
        {"ld (ix+128),a", Z80, make("ld", 0x40, ix_mem(128), r8(7)), {2001}, {0xdd, 0x77, 0}},
        {"ld (iy-129),a", Z80, make("ld", 0x40, iy_mem(-129), r8(7)), {2001}, {0xfd, 0x77, 0}},
        {"ld a,(ix+200)", R2K, make("ld", 0x40, r8(7), ix_mem(200)), {2001}, {0xdd, 0x7e, 0}},
        {"ld hl,(ix+200)", R2K, index_slot(make("ld", 0xe4, pair("hl"), later()), 1, 0x22, 200), {2001}, {0xe4, 0}},
        {"ld hl,(sp+256)", R2K, make("ld", 0xc4, pair("hl"), sp_plus(256)), {2001}, {0xc4, 0}},
        {"ld hl,(sp-129)", R2K, make("ld", 0xc4, pair("hl"), sp_plus(-129)), {2001}, {0xc4, 0}},
        {"bit 0,(ix+128)", Z80, make("bit", 0xcb40, small(0), ix_mem(128)), {2001}, {0xdd, 0xcb, 0, 0}},
        {"jr $+130", Z80, make("jr", 0x18, imm8(0x100 + 130)), {2004}, {0x18, 0}, 0x100},
        {"jr $-127", Z80, make("jr", 0x18, imm8(0x100 - 127)), {2004}, {0x18, 0}, 0x100},
        {"ld a,256", Z80, make("ld", 0x06, r8(7), imm8(256)), {2004}, {0x3e, 0}},
        {"ld a,-129", Z80, make("ld", 0x06, r8(7), imm8(-129)), {2004}, {0x3e, 0}},
        // Register combinations that an index prefix cannot express are
        // reported; the bytes are still written.
        {"add ix,iy", Z80, make("add", 0x09, pair("ix"), pair("iy")), {2022}, {0xfd, 0x29}},
        {"add hl,ix", Z80, make("add", 0x09, pair("hl"), pair("ix")), {2022}, {0xdd, 0x29}},
        {"ld ixh,iyl", Z80, make("ld", 0x40, half(0x24), half(0x45)), {2024}, {0xfd, 0x65}},
        {"ld ixh,(iy+1)", Z80, make("ld", 0x40, half(0x24), iy_mem(1)), {2024}, {0xfd, 0x66, 0x01}},
        {"ld (ix+1),ixh", Z80, make("ld", 0x40, ix_mem(1), half(0x24)), {2024}, {0xdd, 0x74, 0x01}},
        {"ld ixh,(hl)", Z80, make("ld", 0x40, half(0x24), hl_mem()), {2025}, {0xdd, 0x66}},
        {"ld (hl),ixh", Z80, make("ld", 0x40, hl_mem(), half(0x24)), {2025}, {0xdd, 0x74}},
        {"ld h,ixl", Z80, make("ld", 0x40, r8(4), half(0x25)), {2025}, {0xdd, 0x65}},
        {"ld iyl,l", Z80, make("ld", 0x40, half(0x45), r8(5)), {2025}, {0xfd, 0x6d}},
        {"ld (hl),(hl)", Z80, make("ld", 0x40, hl_mem(), hl_mem()), {2026}, {0x76}},
        {"in (hl),(c)", Z80, make("in", 0xed40, hl_mem(), port_c()), {2026}, {0, 0}},
        {"out (c),(hl)", Z80, make("out", 0xed41, port_c(), hl_mem()), {2026}, {0, 0}},
        {"in0 (hl),(12h)", Z180, make("in0", 0xed00, hl_mem(), imm8(0x12)), {2026}, {0, 0, 0}},
        // Prefix words that are allowed but do nothing warn and encode.
        {"ioi inc b", R2K, prefixed(make("inc", 0x04, r8(0)), false, true), {2019}, {0xd3, 0x04}},
        {"altd ex af,af'", R2K, prefixed(make("ex", 0x08, pair("af"), op(0x84, 0x905)), true), {2018}, {0x76, 0x08}},
        {"altd ld (hl),b", R2K, prefixed(make("ld", 0x40, hl_mem(), r8(0)), true), {2019}, {0x76, 0x70}},
        {"altd add ix,bc", R2K, prefixed(make("add", 0x09, pair("ix"), pair("bc")), true), {2013},
         {0x76, 0xdd, 0x09}},
    };
    for (const bad_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both -swapixiy and -rcmemu are off here, the latter being why "cpi" and the conditional
        // calls on the Rabbits are refused with 2014 and not replaced.
        use(c.cpu);
        result r = encode(c.inst, c.pc);
        // Compares the whole list, so an extra message fails the row just as a missing one does.
        EXPECT_EQ(r.numbers, c.numbers) << r.messages;
        EXPECT_EQ(r.data, c.expected);
        EXPECT_EQ(r.size, static_cast<int32_t>(c.expected.size()));
    }
}

// The number alone would not show whether the right values were put into the text. The samples
// cover the processor's name, the mnemonic, decimal and hexadecimal values, and the hint at
// -rcmemu that appears when an emulation exists.
TEST_F(CpuEncode, MessagesNameTheProcessorMnemonicAndValue) {
    struct {
        target cpu;
        instruction* inst;
        const char* text;
    } cases[] = {
        {Z80, make("mult", 0xed4c, pair("bc")), "Opcode not supported by z80 (mult)"},
        {R2K, make("cpi", 0xeda1), "Opcode not supported by Rabbit2000 (cpi) but it can be emulated (-rcmemu)"},
        {Z80, make("im", 0xed46, small(3)), "im value out of range (3)"},
        {Z80, make("rst", 0xc7, small(9)), "rst value out of range (9/0x09)"},
        {Z80, make("ld", 0x40, ix_mem(-200), r8(7)), "index offset out of bounds (-200)"},
        {GB, make("ld", 0x40, r8(7), ix_mem(1)), "Index registers not available on gbz80"},
        {R2K, prefixed(make("ld", 0x02, paren(pair("bc")), r8(7)), true), "altd specifier is not valid for the opcode ld"},
        {Z180, prefixed(make("nop", 0x00), false, false, true), "ioe specifier is only valid for Rabbit processors"},
        {R3K, prefixed(make("nop", 0x00), false, true), "ioi specifier has no effect on the opcode nop"},
    };
    for (auto& c : cases) {
        use(c.cpu);
        result r = encode(c.inst);
        // Looks for the text anywhere in the output, so what is printed around it is free to
        // change.
        EXPECT_NE(r.messages.find(c.text), std::string::npos) << r.messages;
    }
}

// Describes one field to be filled in later. The offset counts bits from the start of the
// instruction: the last byte of DD 36 05 12 is at 24. The mask tells which bits of the final
// address are wanted, with FF00h for its high byte and -1 for the whole value.
struct reloc_expect {
    int type;
    uint32_t bit_offset;
    uint32_t size;
    target_addr mask;
    target_addr addend;
    const symbol* sym;
};

// The order of the relocations counts. A wrong number of them ends this helper at the ASSERT,
// before anything is indexed past the end; the calling test carries on with its next row.
void expect_relocs(const reloc_list& got, const std::vector<reloc_expect>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].type, want[i].type);
        EXPECT_EQ(got[i].bit_offset, want[i].bit_offset);
        EXPECT_EQ(got[i].size, want[i].size);
        EXPECT_EQ(got[i].mask, want[i].mask);
        EXPECT_EQ(got[i].addend, want[i].addend);
        EXPECT_EQ(got[i].sym, want[i].sym);
    }
}

TEST_F(CpuEncode, SymbolFieldsGetRelocationsWithTheSelectedBytes) {
    // Three kinds of symbol: ext has no address, lab has one that can still move, and fixed is
    // settled because its section is absolute. The first two need a relocation, the third is
    // encoded as the number 12h.
    symbol* ext = make_import("ext");
    symbol* lab = make_label("lab", &code_section, 0x1234);
    symbol* fixed = make_label("fixed", &absolute_section, 0x12);
    // In a relative jump the addend is measured from the field, which is one byte into the
    // instruction, while the distance counts from the end of the instruction. The addend is
    // therefore one less than the label: "djnz lab" at 1200h has 1233h, and 1233h - 1201h = 32h is
    // the byte written. "jr ext" at 0 gives -1 in the same way, with FEh as its provisional byte.
    struct {
        const char* what;
        instruction* inst;
        bytes expected;
        std::vector<reloc_expect> relocs;
        target_addr pc = 0;
        section* sec = &absolute_section;
    } cases[] = {
        {"ld hl,ext", make("ld", 0x01, pair("hl"), op(0, 2, symbol_ref(ext))), {0x21, 0, 0},
         {{RELOC_ABS, 8, 16, -1, 0, ext}}},
        {"ld ix,ext+3", make("ld", 0x01, pair("ix"), op(0, 2, binary(OP_ADD, symbol_ref(ext), number(3)))),
         {0xdd, 0x21, 3, 0}, {{RELOC_ABS, 16, 16, -1, 3, ext}}},
        {"ld a,lab&255", make("ld", 0x06, r8(7), op(0, 1, binary(OP_BIT_AND, symbol_ref(lab), number(255)))),
         {0x3e, 0x34}, {{RELOC_ABS, 8, 8, 0xff, 0x1234, lab}}},
        {"ld a,lab%256", make("ld", 0x06, r8(7), op(0, 1, binary(OP_MOD, symbol_ref(lab), number(256)))),
         {0x3e, 0x34}, {{RELOC_ABS, 8, 8, 0xff, 0x1234, lab}}},
        {"ld a,lab/256", make("ld", 0x06, r8(7), op(0, 1, binary(OP_DIV, symbol_ref(lab), number(256)))),
         {0x3e, 0x12}, {{RELOC_ABS, 8, 8, 0xff00, 0x1234, lab}}},
        {"ld (ix+5),>lab", make("ld", 0x06, ix_mem(5), op(0, 1, binary(OP_HIGH_BYTE, symbol_ref(lab), nullptr))),
         {0xdd, 0x36, 0x05, 0x12}, {{RELOC_ABS, 24, 8, 0xff00, 0x1234, lab}}},
        {"ld a,(ix+ext)", make("ld", 0x40, r8(7), op(0x126, 0x284, symbol_ref(ext))), {0xdd, 0x7e, 0},
         {{RELOC_ABS, 16, 8, -1, 0, ext}}},
        {"ld a,fixed", make("ld", 0x06, r8(7), op(0, 1, symbol_ref(fixed))), {0x3e, 0x12}, {}},
        {"djnz lab", make("djnz", 0x10, op(0, 1, symbol_ref(lab))), {0x10, 0x32}, {{RELOC_PC, 8, 8, -1, 0x1233, lab}},
         0x1200, &code_section},
        {"jr ext", make("jr", 0x18, op(0, 1, symbol_ref(ext))), {0x18, 0xfe}, {{RELOC_PC, 8, 8, -1, -1, ext}}},
        {"call c,ext on a Rabbit", make("call", 0xc4, cond(3), op(0, 2, symbol_ref(ext))), {0x30, 0x03, 0xcd, 0, 0},
         {{RELOC_ABS, 24, 16, -1, 0, ext}}, 0x100},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The one Rabbit row is recognised by its description, so renaming it in the table means
        // renaming it here too; on the Z80 it would encode as an ordinary conditional call.
        use(std::strcmp(c.what, "call c,ext on a Rabbit") == 0 ? R2K : Z80);
        // Needed by the Rabbit row, whose call target sits three bytes in, after 30 03 CD, hence
        // bit offset 24. It makes no difference to the Z80 rows.
        emulate_missing = true;
        result r = encode(c.inst, c.pc, c.sec);
        EXPECT_EQ(r.numbers, std::vector<int>{}) << r.messages;
        EXPECT_EQ(r.data, c.expected);
        expect_relocs(r.relocs, c.relocs);
    }
}

TEST_F(CpuEncode, EmulatedBlockCompareCallsTheRoutineNamedAfterIt) {
    use(R2K);
    emulate_missing = true;
    result r = encode(make("cpir", 0xedb1));
    // The address is two zero bytes, to be filled through the relocation checked below. An ASSERT,
    // because the rest makes no sense if no call was written.
    ASSERT_EQ(r.data, (bytes{0xcd, 0, 0}));
    // Looked up after encoding, since the test does not create the symbol itself: it must exist by
    // now as an import, or the linker could not bring the routine in.
    symbol* routine = lookup_symbol("rcmx_cpir");
    ASSERT_NE(routine, nullptr);
    EXPECT_EQ(routine->type, IMP);
    expect_relocs(r.relocs, {{RELOC_ABS, 8, 16, -1, 0, routine}});
    // A second use refers to the same routine.
    use(R4K);
    // Another processor and a new instruction, yet the relocation must point to the very same
    // symbol record, which the pointer comparison in expect_relocs shows.
    result again = encode(make("cpir", 0xedb1));
    expect_relocs(again.relocs, {{RELOC_ABS, 8, 16, -1, 0, routine}});
}

TEST_F(CpuEncode, FarConditionalCallJumpsToTheAddressAfterTheCall) {
    use(R3K);
    emulate_missing = true;
    // In a relocatable section "$ + 6" is itself relocatable.
    result r = encode(make("call", 0xc4, cond(6), imm16(0x1234)), 0x40, &code_section);
    // The call starts at 43h and is three bytes long, so the jump goes to 40h + 6 = 46h.
    ASSERT_EQ(r.data, (bytes{0xfa, 0x46, 0x00, 0xcd, 0x34, 0x12}));
    // One relocation and not two: the jump target moves with the section, but the call target
    // 1234h is a plain number.
    ASSERT_EQ(r.relocs.size(), 1u);
    EXPECT_EQ(r.relocs[0].bit_offset, 8u);
    EXPECT_EQ(r.relocs[0].size, 16u);
    // The addend is the offset of the jump target within its section, the same 46h that is in the
    // bytes.
    EXPECT_EQ(r.relocs[0].addend, 0x46);
}

struct data_case {
    const char* what;
    operand* o;
    uint32_t bits;
    bytes expected;
    std::vector<int> numbers;
};

// Checks the ends of the accepted range for each width. A data field may be read as signed or
// unsigned, so 8 bits take -128 to 255 and 16 bits take -32768 to 65535.
TEST_F(CpuEncode, DataOperandsOfEveryWidth) {
    // Operands of class 62 with a value. The rows that call op directly with this class leave out
    // the value or add a register, which is how a register name in a data statement arrives here.
    auto data = [](target_addr v) { return op(0, 62, number(v)); };
    // A value out of range is still written, cut to the width: 300 is 12Ch and leaves 2Ch, 70000
    // is 11170h and leaves 70 11. This differs from an instruction's immediate, where "ld a,256"
    // leaves a zero. A register name has no value to cut and gives zero bytes with 1009.
    const data_case cases[] = {
        {"db 255", data(255), 8, {0xff}, {}},
        {"db -128", data(-128), 8, {0x80}, {}},
        {"db 300 still writes its low byte", data(300), 8, {0x2c}, {2004}},
        {"db -129", data(-129), 8, {0x7f}, {2004}},
        {"dw 70000 warns and keeps its low bytes", data(70000), 16, {0x70, 0x11}, {2027}},
        {"dw -32769 warns", data(-32769), 16, {0xff, 0x7f}, {2027}},
        {"dw 65535", data(65535), 16, {0xff, 0xff}, {}},
        {"dw -32768", data(-32768), 16, {0x00, 0x80}, {}},
        {"dw -1", data(-1), 16, {0xff, 0xff}, {}},
        {"24 bits", data(0x123456), 24, {0x56, 0x34, 0x12}, {}},
        {"24 bits, one too many", data(0x1000000), 24, {0x00, 0x00, 0x00}, {2027}},
        {"24 bits, lowest", data(-0x800000), 24, {0x00, 0x00, 0x80}, {}},
        {"32 bits", data(0x12345678), 32, {0x78, 0x56, 0x34, 0x12}, {}},
        {"db a names no value", op(7, 62), 8, {0}, {1009}},
        {"dw b names no value", op(0, 62), 16, {0, 0}, {1009}},
        {"db a+1 is a register with an offset", op(7, 62, number(1)), 8, {0}, {1009}},
    };
    for (const data_case& c : cases) {
        SCOPED_TRACE(c.what);
        result r = encode_data(c.o, c.bits);
        EXPECT_EQ(r.data, c.expected);
        EXPECT_EQ(r.numbers, c.numbers) << r.messages;
        // Holds for the failing rows too: a refused operand must not leave a relocation behind.
        EXPECT_TRUE(r.relocs.empty());
    }
}

TEST_F(CpuEncode, DataRelocations) {
    symbol* ext = make_import("ext");
    symbol* lab = make_label("lab", &code_section, 0x1234);
    // Placed at 20h, the address at which the data is encoded below. "ext-here" is then the
    // distance from the field itself to ext, which one PC-relative relocation with addend 0 can
    // express.
    symbol* here = make_label("here", &code_section, 0x20);
    auto data = [](expr_ptr e) { return op(0, 62, std::move(e)); };
    struct {
        const char* what;
        operand* o;
        uint32_t bits;
        bytes expected;
        std::vector<reloc_expect> relocs;
    } cases[] = {
        {"dw ext+2", data(binary(OP_ADD, symbol_ref(ext), number(2))), 16, {2, 0}, {{RELOC_ABS, 0, 16, -1, 2, ext}}},
        {"dd lab", data(symbol_ref(lab)), 32, {0x34, 0x12, 0, 0}, {{RELOC_ABS, 0, 32, -1, 0x1234, lab}}},
        {"db lab/256", data(binary(OP_DIV, symbol_ref(lab), number(256))), 8, {0x12},
         {{RELOC_ABS, 0, 8, 0xff00, 0x1234, lab}}},
        {"db <lab", data(binary(OP_LOW_BYTE, symbol_ref(lab), nullptr)), 8, {0x34}, {{RELOC_ABS, 0, 8, 0xff, 0x1234, lab}}},
        {"dw ext-here", data(binary(OP_SUB, symbol_ref(ext), symbol_ref(here))), 16, {0, 0},
         {{RELOC_PC, 0, 16, -1, 0, ext}}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Address and section must match the label here above; from another address the addend of
        // "dw ext-here" would no longer be 0.
        result r = encode_data(c.o, c.bits, 0x20, &code_section);
        EXPECT_EQ(r.numbers, std::vector<int>{}) << r.messages;
        EXPECT_EQ(r.data, c.expected);
        expect_relocs(r.relocs, c.relocs);
    }
}

// An operand that fits the entry word, as the operand parser would leave it.
operand* sample_operand(const mnemonic_entry& e, uint32_t word) {
    // The word is split into its class, the low six bits, and flags for parentheses, an alternate
    // register and a displacement. The flags are carried over to the operand, so that it has the
    // shape the slot asks for.
    int cls = static_cast<int>(word & 0x3f);
    int paren_flag = word & 0x40;
    bool alternate = word & 0x100;
    bool displaced = word & 0x200;
    int alt_reg = alternate ? 0x80 : 0;
    int alt_type = alternate ? 0x100 : 0;
    auto with_value = [&](operand* o) {
        if (displaced) o->value = number(5);
        return o;
    };
    // Handled before the classes. hl's type 1C07h carries all three of these bits, so hl fits
    // whichever of them the slot asks for.
    if (word & 0x1c00) return op(2 | alt_reg, (alternate ? 0x1907 : 0x1c07));
    switch (cls) {
    case 1: return imm8(5);
    case 2: return imm16(0x1234);
    case 21: {
        // A plain 1 would be refused where the value is tied to the opcode: "out (c)" takes 0
        // here, and an address such as 28h, a multiple of 8, suits rst and is not among those the
        // Rabbits drop in the rows above.
        int v = e.encoding_class == 8 ? 0x28 : e.encoding_class == 15 ? 0 : 1;
        return small(v);
    }
    case 25:
    case 33: return imm24(0x123456);
    case 32: return op(0, 32, number(0x12345678));
    case 4: return op(2 | alt_reg, 4 | alt_type);
    case 5: return op(4 | alt_reg, 0x805 | alt_type);
    case 6: return with_value(op(3, 0x406 | paren_flag | (displaced ? 0x200 : 0)));
    case 7: return with_value(op(2 | alt_reg, 0x1c07 | paren_flag | alt_type | (displaced ? 0x200 : 0)));
    case 8: return op(1 | alt_reg, 0x1c08 | alt_type);
    case 9: return op(0 | alt_reg, 0x1c09 | alt_type);
    case 10: return op(13 | alt_reg, 0xa | alt_type);
    case 11: return op(14 | alt_reg, 0xb | alt_type);
    case 12: return op(15 | alt_reg, 0xc | alt_type);
    case 13: return op(7 | alt_reg, 0xd | alt_type);
    case 14: return op(9, 0xe);
    case 15: return op(8, 0xf);
    case 16: return op(10, 0x10);
    case 17: return port_c();
    case 18: return cond(1);
    case 19: return cond(1, 19);
    case 20: return mem(0x1234);
    case 22: return imm8(0x12);
    case 23: return op(12, 0x17);
    case 24: return op(13, 0x18);
    case 35:
    case 36: {
        // The word itself becomes the type, as in index_slot, and index_only adds the displacement
        // 5 if the word asks for one.
        operand* o = index_only(cls == 35 ? 0x22 : 0x42, word, 5);
        if (word & 0x1f8000) o->reg2 = 7;  // (ix+a)
        return o;
    }
    case 37: {
        operand* o = with_value(op(0x11 | alt_reg, 0x25 | paren_flag | alt_type | (displaced ? 0x200 : 0)));
        // These bits of the word ask for a second register, here hl, which has number 2.
        if (word & 0x1f8000) o->reg2 = 2;
        return o;
    }
    case 38: return op(0x14, 0x26);
    case 39: {
        operand* o = op(0x15, 0x27 | paren_flag);
        if (word & 0x1f8000) o->reg2 = 2;
        return o;
    }
    case 40: return op(0x16, 0x28);
    case 41: return op(0, 41, number(0xff44));
    case 42:
    case 43: return op(2, cls | paren_flag);
    // A class added to the table without a case here fails the test by name. The operand returned
    // lets the remaining forms be checked.
    default: ADD_FAILURE() << "operand class " << cls << " of " << e.name; return imm8(0);
    }
}

// Goes through 445 forms on 7 processors with 4 settings, 12460 combinations. Many are refused,
// and their messages are captured and not judged; what counts is that sizing and encoding agree in
// either case.
TEST_F(CpuEncode, SizingAndEncodingAgreeForEveryFormOnEveryProcessor) {
    const target targets[] = {I8080, Z80, R2K, R3K, R4K, Z180, GB};
    // A changed table stops the test here on purpose, so that whoever adds a form checks that
    // sample_operand can serve it and then adjusts the number.
    ASSERT_EQ(mnemonic_table_size, 445);
    for (int i = 0; i < mnemonic_table_size; i++) {
        const mnemonic_entry& e = mnemonic_table[i];
        for (const target& t : targets) {
            for (int variant = 0; variant < 4; variant++) {
                SCOPED_TRACE(testing::Message() << e.name << " #" << i << " on " << t.name << " variant " << variant);
                use(t);
                // Bit 0 of the variant is -swapixiy and bit 1 is -rcmemu, so 0 to 3 cover the four
                // combinations.
                swap_ixiy = variant & 1;
                emulate_missing = variant & 2;
                // Made anew for each combination, because sizing may change the index, and a form
                // moved for one processor would be wrong for the next.
                instruction* inst = make_record<instruction>();
                inst->index = i;
                if (e.operand1) inst->op[0] = sample_operand(e, e.operand1);
                if (e.operand2) inst->op[1] = sample_operand(e, e.operand2);
                if (e.operand3) inst->op[2] = sample_operand(e, e.operand3);
                testing::internal::CaptureStderr();
                int32_t first = cpu_instruction_size(inst, &absolute_section, 0x100);
                // The form sizing settles on is settled: sizing again (every
                // pass does, and so may the encoder) keeps it.
                const int settled = inst->index;
                int32_t second = cpu_instruction_size(inst, &absolute_section, 0x100);
                EXPECT_EQ(inst->index, settled);
                data_block block;
                cpu_encode_instruction(inst, &absolute_section, 0x100, &block);
                std::string messages = testing::internal::GetCapturedStderr();
                EXPECT_EQ(first, second);
                // Covers refused forms as well: they have to write as many bytes as were counted,
                // zero or not.
                EXPECT_EQ(block.bytes.size(), static_cast<size_t>(first)) << messages;
                EXPECT_GE(first, 1);
                // Six bytes are reached by "ld px,12345678h", two of opcode and four of value, and
                // by the conditional call that needs an absolute jump.
                EXPECT_LE(first, 6);
            }
        }
    }
}


// ---- the rows of each form, and the encoder's path for plain statements

// The operands a slot of the word may hold, beyond its sample: registers and
// values that take other turns in the encoder (an index register or a half
// of one, a displacement or an immediate out of range, a value that needs a
// relocation or names an import, an alternate register, each kind of
// condition).
std::vector<const operand*> slot_variants(const mnemonic_entry& e, uint32_t word, symbol* label, symbol* import) {
    // The sample has to stay first: ThePlainPathEncodesAsEveryCheckDoes takes the front element
    // for the slots it does not vary and starts its variants at index 1.
    std::vector<const operand*> variants{sample_operand(e, word)};
    const uint32_t cls = word & 0x3f;
    const bool index = word & 0x80;
    // Makes a new operand that differs from the given one in its value alone, so the sample that
    // other cases share is not changed.
    auto with_value = [&](const operand* o, expr_ptr value) {
        operand* copy = op(o->reg, o->type, std::move(value), o->condition);
        copy->reg2 = o->reg2;
        return copy;
    };
    const operand* base = variants.front();
    if (base->value) {
        // The values lie around the limits of the field types: 128 and -129 just miss a signed
        // byte, 256 an unsigned one, and 1FFFFh no longer fits 16 bits.
        for (target_addr v : {-1, 128, 256, -129, 0xff44, 0x1ffff}) {
            variants.push_back(with_value(base, number(v)));
        }
        // A label in a relocatable section and an import take different ways to a relocation, and
        // both are errors where the value belongs to the opcode.
        variants.push_back(with_value(base, symbol_ref(label)));
        variants.push_back(with_value(base, symbol_ref(import)));
    }
    if (cls == 4 && index) {
        // The slot also takes (ix+d) and halves of index registers. The displacements 200 and -129
        // are out of range on purpose, and (hl) has no half to pair with in some of these forms.
        for (operand* o : {ix_mem(5), iy_mem(-3), ix_mem(200), ix_mem(-129), half(0x24), half(0x45), hl_mem()}) {
            variants.push_back(o);
        }
        variants.push_back(with_value(ix_mem(0), symbol_ref(label)));
    }
    if (cls == 4 && !index) variants.push_back(hl_mem());
    if (cls == 7 && index) {
        for (const char* name : {"ix", "iy"}) {
            operand* o = pair(name);
            // Takes over the parenthesis bit 40h and the displacement bit 200h from the word, so
            // that a slot for (hl+d) gets (ix+d) and not the bare register.
            o->type |= static_cast<int>(word & 0x240);
            if (word & 0x200) o->value = number(3);
            variants.push_back(o);
        }
    }
    if (word & 0x2000) {  // an alternate register, written with or without altd
        // The operand owns its expression tree, so the value has to be copied; sharing it with the
        // sample would give the tree two owners.
        operand* o = with_value(base, base->value ? copy_expr(base->value.get()) : nullptr);
        o->reg |= 0x80;
        o->type |= 0x100;
        variants.push_back(o);
    }
    if (cls == 18 || cls == 19) {
        // Goes beyond what the form may allow: conditions 4 to 7 are refused by a relative jump,
        // and both paths must refuse them alike.
        for (int c = 0; c < 8; c++) variants.push_back(cond(c, static_cast<int>(cls)));
    }
    return variants;
}

// Copies the value tree as well, not just the pointer. The fields are listed one by one, so a
// field added to operand has to be added here, or the encodings would run on its default.
operand fresh_copy(const operand* o) {
    operand copy;
    copy.value = o->value ? copy_expr(o->value.get()) : nullptr;
    copy.reg = o->reg;
    copy.type = o->type;
    copy.condition = o->condition;
    copy.reg2 = o->reg2;
    return copy;
}

// What one encoding made: the statement after it, its bytes, relocations and
// messages.
struct encoding {
    // The index and prefix words are those left after encoding, because sizing may change both.
    // They belong to the comparison: two paths with equal bytes but a different final form would
    // behave differently on the next pass.
    int32_t size = 0;
    int index = 0;
    instruction_ext ext;
    bytes data;
    std::vector<std::string> relocs;
    std::string messages;
    bool stopped = false;
    bool operator==(const encoding& o) const {
        return size == o.size && index == o.index && ext.altd == o.ext.altd && ext.ioi == o.ext.ioi &&
               ext.ioe == o.ext.ioe && data == o.data && relocs == o.relocs && messages == o.messages &&
               stopped == o.stopped;
    }
};

// Turns a relocation into text, so that lists of them can be compared with == and show up
// readable. The symbol is given by name, with "-" where there is none.
std::string describe(const reloc& r) {
    char text[160];
    std::snprintf(text, sizeof text, "%s type %d bits %u at %u mask %x addend %d", r.sym ? r.sym->name.c_str() : "-",
                  r.type, r.size, r.bit_offset, static_cast<unsigned>(r.mask), static_cast<int>(r.addend));
    return text;
}

// A statement of one form with its operands made afresh for each encoding
// (the base search may rewrite a tree it is given).
struct statement_case {
    // The operands are shared by many cases and only pointed to; run_case copies them. An unused
    // slot is null. numbers_only says that no operand has a value other than a plain number.
    int index;
    const operand* ops[3];
    instruction_ext ext;
    bool numbers_only;
};

// The size of a statement of the entry e as the processor has it, and
// whether sizing adds altd: the prefix words, the opcode, one index prefix
// (an ldp form puts it in place of its opcode's first byte), one
// displacement and every immediate; or the calls that stand in.
int32_t expected_size(const mnemonic_entry& e, const statement_case& c, const target& t, bool* altd) {
    // Works from the table entry and not from the prepared rows that the encoder uses, which makes
    // it an independent check. Processors without a column of their own keep 0.
    int8_t column = 0;
    if (t.type == CPU_R2000) column = e.rabbit2000;
    if (t.type == CPU_R3000) column = e.rabbit3000;
    if (t.type == CPU_R4000) column = e.rabbit4000;
    if (t.type == CPU_GBZ80) column = e.gameboy;
    *altd = c.ext.altd;
    // Tested first, as the call to a routine replaces the whole instruction: one opcode byte and a
    // two-byte address, whatever the operands are.
    if ((e.cpu_mask & t.type) && (t.type & CPU_RABBIT_OR_GB) && column == COLUMN_EMULATE) return 3;
    // Conditions 0 to 3 can use a relative jump of two bytes before the three-byte call, the
    // others need an absolute one of three: 5 or 6 in total.
    if ((t.type & CPU_RABBIT) && e.encoding_class == ENC_CLASS_CONDITION && e.opcode == 0xc4) {
        return c.ops[0]->condition < 4 ? 5 : 6;
    }
    // The opcode is stored as one number with its prefix bytes on top, so its magnitude gives its
    // length: 40h is one byte, ED4Ch two.
    int32_t size = e.opcode > 0xffffff ? 4 : e.opcode > 0xffff ? 3 : e.opcode > 0xff ? 2 : 1;
    bool index = false, displacement = false;
    const uint32_t words[3] = {e.operand1, e.operand2, e.operand3};
    for (int slot = 0; slot < 3; slot++) {
        if (!c.ops[slot]) continue;
        const int type = c.ops[slot]->type;
        // A flag and not a count, because two index operands share one prefix: "add ix,ix" is DD
        // 29. In an ldp form DD takes the place of ED, so "ldp (ix),hl" stays at two bytes, DD 64.
        if ((type & OPND_INDEX) && e.encoding_class != ENC_CLASS_LDP) index = true;
        if (type & OPND_DISP) displacement = true;
        if (type == OPND_N || type == OPND_HIGH_PAGE) size += 1;
        if (type == OPND_NN || type == (OPND_NN | OPND_PAREN)) size += 2;
        if (type == OPND_N24) size += 3;
        if (type == OPND_N32) size += 4;
        // An alternate register in a slot that allows it brings the altd prefix along, even if the
        // statement did not have it. Both the slot's word and the operand must agree.
        if ((words[slot] & OPND_ALT_OK) && (type & OPND_ALT)) *altd = true;
    }
    // The flags count as 0 or 1. "altd ioi ld a,(1234h)" is 1 for the opcode, 2 for the address
    // and 1 for each prefix word, 5 bytes.
    return size + index + displacement + *altd + c.ext.ioi + c.ext.ioe;
}

// The messages each encoding raises are told apart by a mark written to the
// captured standard error before it.
constexpr char MARK = '\x01';

// Builds the statement from fresh copies, lets encode fill in the block and the result, and
// appends one entry to out. The statement and its operands live on this stack frame, so encode
// must not keep pointers to them.
template <class Encode>
void run_case(const statement_case& c, std::vector<encoding>* out, Encode encode) {
    operand ops[3];
    instruction inst;
    inst.index = c.index;
    inst.ext = c.ext;
    for (int slot = 0; slot < 3; slot++) {
        if (!c.ops[slot]) continue;
        ops[slot] = fresh_copy(c.ops[slot]);
        inst.op[slot] = &ops[slot];
    }
    // Written before encoding, so that the messages that follow belong to this run. One mark per
    // call is what makes the later count of three per case come out.
    std::fputc(MARK, stderr);
    encoding result;
    data_block block;
    try {
        encode(&inst, &block, &result);
    } catch (const run_stopped&) {
        // An encoding that ends the run by an exception is recorded too, with the bytes written so
        // far, so both paths have to stop at the same point.
        result.stopped = true;
    }
    result.index = inst.index;
    result.ext = inst.ext;
    result.data = block.bytes;
    for (const reloc& r : block.relocs) result.relocs.push_back(describe(r));
    out->push_back(std::move(result));
}

// Text before the first mark is dropped, and a mark with nothing after it gives an empty string,
// so the parts stay in step with the runs: mark, "a", mark, mark, "b" gives "a", "" and "b".
std::vector<std::string> split_marks(const std::string& text) {
    std::vector<std::string> parts;
    for (char ch : text) {
        if (ch == MARK) {
            parts.emplace_back();
        } else if (!parts.empty()) {
            parts.back() += ch;
        }
    }
    return parts;
}

// The row of every form on every processor tells what the old per-statement
// checks worked out: the opcode's length, the slots that take an alternate
// register, where the index prefix goes, how the form is sized, which checks
// may speak, whether sizing may move it.
TEST_F(CpuEncode, EveryFormsRowAgreesWithItsEntryOnEveryProcessor) {
    const target targets[] = {I8080, Z80, R2K, R3K, R4K, Z180, GB};
    for (const target& t : targets) {
        for (bool swap : {false, true}) {
            use(t);
            // Processor and option must be set before form_row_of is called, since the row it
            // returns depends on both.
            swap_ixiy = swap;
            const bool rabbit = t.type & CPU_RABBIT;
            for (int i = 0; i < mnemonic_table_size; i++) {
                const mnemonic_entry& e = mnemonic_table[i];
                SCOPED_TRACE(testing::Message() << e.name << " #" << i << " on " << t.name << (swap ? " swapped" : ""));
                const form_row& row = form_row_of(i);
                const uint32_t words[3] = {e.operand1, e.operand2, e.operand3};
                const int length = e.opcode > 0xffffff ? 4 : e.opcode > 0xffff ? 3 : e.opcode > 0xff ? 2 : 1;
                EXPECT_EQ(row.opcode_length, length);
                // One bit for each slot: slots 0 and 2 together would give 1 + 4 = 5.
                int alternate = 0;
                bool index_only = false;
                for (int slot = 0; slot < 3; slot++) {
                    if (words[slot] & OPND_ALT_OK) alternate |= 1 << slot;
                    const uint32_t cls = words[slot] & OPND_CLASS;
                    if (cls == OPND_IX || cls == OPND_IY) index_only = true;
                }
                EXPECT_EQ(row.alternate_slots, alternate);
                // The order of the tests matters: an ldp form has its own rule whatever its
                // operands are, and only what neither names an index register in its opcode nor is
                // an ldp form gets a separate prefix.
                const index_prefix_rule rule =
                    e.encoding_class == ENC_CLASS_LDP ? index_prefix_rule::ldp
                    : e.encoding_class == ENC_CLASS_POINTER || e.encoding_class == ENC_CLASS_INDEX_IN_OPCODE || index_only
                        ? index_prefix_rule::in_opcode
                        : index_prefix_rule::before_opcode;
                EXPECT_EQ(row.index_prefix, rule);
                const bool runs = e.cpu_mask & t.type;
                int8_t column = 0;
                if (t.type == CPU_R2000) column = e.rabbit2000;
                if (t.type == CPU_R3000) column = e.rabbit3000;
                if (t.type == CPU_R4000) column = e.rabbit4000;
                if (t.type == CPU_GBZ80) column = e.gameboy;
                // The processor has to be in the entry's mask as well; a column asking for
                // emulation means nothing for a form that the processor does not have at all.
                const bool emulated = runs && (t.type & CPU_RABBIT_OR_GB) && column == COLUMN_EMULATE;
                const bool conditional_call =
                    rabbit && e.encoding_class == ENC_CLASS_CONDITION && e.opcode == 0xc4;
                // Emulation wins over the conditional call, the same precedence that expected_size
                // follows.
                EXPECT_EQ(row.sizing, emulated           ? form_sizing::as_call
                                      : conditional_call ? form_sizing::as_conditional_call
                                                         : form_sizing::by_operands);
                // Two reasons for sizing to change the entry: -swapixiy on a form that holds its
                // index register in the opcode, as "ld hl,ix" going from DD 7C to FD 7C, or a
                // column that sends the processor on to another entry.
                EXPECT_EQ((row.flags & FORM_RESOLVE) != 0,
                          (swap && index_only) || (runs && (t.type & CPU_RABBIT_OR_GB) && column == COLUMN_NEXT));
                EXPECT_EQ((row.flags & FORM_CHECKED) != 0, !runs || emulated || conditional_call);
                // Such forms cannot be finished when the statement is read: a relative jump
                // depends on its own address, a conditional call may jump to "$ + 6", and an
                // emulated form refers to a routine whose address is open.
                EXPECT_EQ((row.flags & FORM_NOT_FIXED) != 0,
                          e.encoding_class == ENC_CLASS_RELATIVE || emulated || conditional_call);
                const bool cb = e.opcode >= 0xcb00 && e.opcode <= 0xcbff;
                EXPECT_EQ((row.flags & FORM_INDEX_CHECKED) != 0, t.type == CPU_8080 || t.type == CPU_GBZ80);
                // Halves of index registers pass without a check on the Z80 alone, and there not
                // in the CB group, where "sla ixh" is refused.
                EXPECT_EQ((row.flags & FORM_HALF_CHECKED) != 0, t.type != CPU_Z80 || cb);
            }
        }
    }
}

// The encoder takes a short path for a statement of a form that runs on the
// processor as it is, without prefix words; every other takes each check.
// Both must make the same bytes, relocations and messages, and leave the
// statement alike: every form on every processor, with and without
// -swapixiy and -rcmemu, each prefix word, and the operands of slot_variants
// one slot at a time. A statement of numbers is encoded when read
// (cpu_encode_fixed) exactly when the checked path makes it without a
// message or a relocation and its form depends on no address.
TEST_F(CpuEncode, ThePlainPathEncodesAsEveryCheckDoes) {
    const target targets[] = {I8080, Z80, R2K, R3K, R4K, Z180, GB};
    symbol* label = make_label("lab", &code_section, 0x1234);
    symbol* import = make_import("imp");
    // No prefix word, each one alone, and ioi with ioe, a pair that Rabbits refuse with 2016.
    const instruction_ext exts[] = {{}, {true, false, false}, {false, true, false}, {false, false, true},
                                    {false, true, true}};
    // Counted to show at the end that the loops really compared something and met both paths.
    int compared = 0, fixed = 0, plain = 0;
    // Hundreds of thousands of messages and marks: buffered while captured.
    struct buffered_stderr {
        buffered_stderr() { std::setvbuf(stderr, nullptr, _IOFBF, 1 << 16); }
        // A destructor, so that stderr goes back to unbuffered even when an ASSERT leaves the test
        // in the middle.
        ~buffered_stderr() { std::setvbuf(stderr, nullptr, _IONBF, 0); }
    } buffered;
    for (int i = 0; i < mnemonic_table_size; i++) {
        const mnemonic_entry& e = mnemonic_table[i];
        const uint32_t words[3] = {e.operand1, e.operand2, e.operand3};
        std::vector<const operand*> variants[3];
        for (int slot = 0; slot < 3; slot++) {
            if (words[slot]) variants[slot] = slot_variants(e, words[slot], label, import);
        }
        // The samples, then each variant of one slot with the others' samples.
        std::vector<statement_case> cases;
        // Varies one slot at a time to keep the number of cases down: with 9 and 3 variants in two
        // slots there are 1 + 8 + 2 = 11 cases and not 27. A changed slot of -1 matches none and
        // gives the samples alone.
        auto add = [&](int changed, const operand* variant) {
            statement_case c{i, {}, {}, true};
            for (int slot = 0; slot < 3; slot++) {
                if (variants[slot].empty()) continue;
                c.ops[slot] = slot == changed ? variant : variants[slot].front();
                const expr* value = c.ops[slot]->value.get();
                // An operand without a value leaves the flag as it is, since a register cannot
                // need a relocation.
                if (value && value->kind != NODE_NUMBER) c.numbers_only = false;
            }
            cases.push_back(c);
        };
        add(-1, nullptr);
        for (int slot = 0; slot < 3; slot++) {
            for (size_t v = 1; v < variants[slot].size(); v++) add(slot, variants[slot][v]);
        }
        // Every processor and setting, the messages captured once.
        struct setting {
            target t;
            int variant;
        };
        // settings, runs and the three result lists are filled side by side and read with the same
        // index k, so they must grow together.
        std::vector<setting> settings;
        std::vector<statement_case> runs;
        std::vector<encoding> short_way, checked, when_read;
        testing::internal::CaptureStderr();
        for (const target& t : targets) {
            for (int variant = 0; variant < 4; variant++) {
                use(t);
                swap_ixiy = variant & 1;
                emulate_missing = variant & 2;
                for (const instruction_ext& ext : exts) {
                    // On the others one prefix word tells as much as two.
                    if (!(t.type & CPU_RABBIT) && (ext.ioi || ext.ioe)) continue;
                    // Copied on purpose: the prefix words are set on the copy, and the next round
                    // starts from the unchanged case.
                    for (statement_case c : cases) {
                        c.ext = ext;
                        runs.push_back(c);
                        settings.push_back({t, variant});
                        // The three runs have to stay in this order, short path, checked path,
                        // encoding when read: the messages are later taken apart by position, at
                        // 3k, 3k + 1 and 3k + 2.
                        run_case(c, &short_way, [](instruction* inst, data_block* block, encoding* r) {
                            r->size = cpu_instruction_size(inst, &absolute_section, 0x100);
                            cpu_encode_sized(inst, r->size, &absolute_section, 0x100, block);
                        });
                        run_case(c, &checked, [](instruction* inst, data_block* block, encoding* r) {
                            r->size = cpu_instruction_size(inst, &absolute_section, 0x100);
                            cpu_encode_checked(inst, r->size, &absolute_section, 0x100, block);
                        });
                        // No section and no address are passed, as neither is known to this call.
                        // The size member is borrowed here to keep whether it encoded the
                        // statement, 1 or 0.
                        run_case(c, &when_read, [](instruction* inst, data_block* block, encoding* r) {
                            r->size = cpu_encode_fixed(inst, block) ? 1 : 0;
                        });
                        // Must be counted inside the loop, while the processor and options of this
                        // run are still set, because form_row_of depends on them.
                        if (!(form_row_of(c.index).flags & FORM_CHECKED) && !ext.altd && !ext.ioi && !ext.ioe) plain++;
                    }
                }
            }
        }
        swap_ixiy = false;
        emulate_missing = false;
        // With the larger buffer the last messages may still be in memory; without this they would
        // be missing from the captured text and turn up in that of the next form.
        std::fflush(stderr);
        const std::vector<std::string> messages = split_marks(testing::internal::GetCapturedStderr());
        // Ends the test if a mark was lost or doubled, since the messages below would then be
        // matched to the wrong runs.
        ASSERT_EQ(messages.size(), 3 * runs.size());
        for (size_t k = 0; k < runs.size(); k++) {
            // Filled in before the comparison, because equality of two encodings includes their
            // messages.
            short_way[k].messages = messages[3 * k];
            checked[k].messages = messages[3 * k + 1];
            EXPECT_EQ(messages[3 * k + 2], "");  // muted
            const encoding& c = checked[k];
            const target& t = settings[k].t;
            SCOPED_TRACE(testing::Message() << e.name << " #" << i << " on " << t.name << " variant "
                                            << settings[k].variant << " case " << k << ": " << c.messages);
            EXPECT_TRUE(short_way[k] == c);
            bool altd = false;
            // Looks at the entry the statement ended on, not at the one it started from, as sizing
            // may have moved it. The size is checked against the table, so an error that both
            // paths share is found too.
            EXPECT_EQ(c.size, expected_size(mnemonic_table[static_cast<size_t>(c.index)], runs[k], t, &altd));
            EXPECT_EQ(c.ext.altd, altd);
            // A statement encoded when read must not depend on its address:
            // the form sizing settles on decides.
            const mnemonic_entry& settled = mnemonic_table[static_cast<size_t>(c.index)];
            int8_t column = 0;
            if (t.type == CPU_R2000) column = settled.rabbit2000;
            if (t.type == CPU_R3000) column = settled.rabbit3000;
            if (t.type == CPU_R4000) column = settled.rabbit4000;
            if (t.type == CPU_GBZ80) column = settled.gameboy;
            // Worked out from the entry again, so that the answer of cpu_encode_fixed is checked
            // against the table and not against the flag that may have led to it.
            const bool address_bound =
                settled.encoding_class == ENC_CLASS_RELATIVE ||
                ((settled.cpu_mask & t.type) && (t.type & CPU_RABBIT_OR_GB) && column == COLUMN_EMULATE) ||
                ((t.type & CPU_RABBIT) && settled.encoding_class == ENC_CLASS_CONDITION && settled.opcode == 0xc4);
            // A message or a relocation has to be produced by the later, full encoding; a
            // statement that would give either must be left for it.
            const bool encodes_when_read =
                runs[k].numbers_only && !address_bound && c.messages.empty() && c.relocs.empty() && !c.stopped;
            // Holds in both directions: encoding too much early is an error, and so is leaving out
            // a statement that could have been done.
            ASSERT_EQ(when_read[k].size == 1, encodes_when_read);
            if (encodes_when_read) {
                EXPECT_EQ(when_read[k].data, c.data);
                fixed++;
            }
            compared++;
        }
    }
    // Both ways and every outcome were met often.
    EXPECT_GT(compared, 200000);
    // Together with the check above this guards against a test that passes by comparing next to
    // nothing: with just over 200000 cases, more than 20000 must be plain and more than 10000
    // encoded when read.
    EXPECT_GT(plain, compared / 10);
    EXPECT_GT(fixed, compared / 20);
}

}  // namespace
