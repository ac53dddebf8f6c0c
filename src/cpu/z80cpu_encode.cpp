// Instruction and data encoding for the Z80 family: sizing with the
// per-processor choice of table entry, every processor and range check, the
// byte layout with prefixes, displacements and immediates, relocations, and
// the calls and jumps that stand in for instructions a Rabbit lacks.
#include <array>
#include <cstdio>
#include <cstring>
#include <utility>

#include "core/atom.h"
#include "core/error.h"
#include "cpu/z80cpu.h"
#include "cpu/z80cpu_forms.h"
#include "expr/expr.h"
#include "symbols/reloc.h"
#include "symbols/symbol.h"

namespace quom {
namespace {

constexpr uint8_t PREFIX_ALTD = 0x76;
constexpr uint8_t PREFIX_IOI = 0xd3;
constexpr uint8_t PREFIX_IOE = 0xdb;
constexpr uint8_t PREFIX_IX = 0xdd;
constexpr uint8_t PREFIX_IY = 0xfd;
constexpr uint8_t PREFIX_ED = 0xed;
constexpr uint8_t OPCODE_CALL = 0xcd;
constexpr uint32_t OPCODE_CONDITIONAL_CALL = 0xc4;

const char* const MODULE = "z80cpu";

uint32_t type_class(uint32_t word) { return word & OPND_CLASS; }
int reg_number(const operand* op) { return op->reg & REG_NUMBER; }
bool uses_index(const operand* op) { return (op->reg & (REG_IX | REG_IY)) != 0; }
bool is_hl_slot(const operand* op) {
    return type_class(op->type) == OPND_R && reg_number(op) == REG_HL_SLOT;
}
bool is_rabbit() { return (cpu_type & CPU_RABBIT) != 0; }

const mnemonic_entry& entry_of(const instruction* inst) {
    if (inst->index < 0 || inst->index >= mnemonic_table_size) internal_error(__LINE__, MODULE);
    return mnemonic_table[inst->index];
}

constexpr int MAX_SLOTS = 3;

uint32_t entry_word(const mnemonic_entry& e, int slot) {
    return slot == 0 ? e.operand1 : slot == 1 ? e.operand2 : e.operand3;
}

// The entries a and b have the same words in every slot but one.
bool same_other_words(const mnemonic_entry& a, const mnemonic_entry& b, int except) {
    for (int slot = 0; slot < MAX_SLOTS; slot++) {
        if (slot != except && entry_word(a, slot) != entry_word(b, slot)) return false;
    }
    return true;
}

int opcode_length(uint32_t opcode) {
    if (opcode > 0xffffff) return 4;
    if (opcode > 0xffff) return 3;
    if (opcode > 0xff) return 2;
    return 1;
}

// What the target does with this form: 0 use it, 1 use a later entry,
// 2 replace it by a call. Only the Rabbits and the Game Boy have a column.
int target_column(const mnemonic_entry& e) {
    switch (cpu_type) {
    case CPU_R2000: return e.rabbit2000;
    case CPU_R3000: return e.rabbit3000;
    case CPU_R4000: return e.rabbit4000;
    case CPU_GBZ80: return e.gameboy;
    default: return 0;
    }
}

bool same_name(const mnemonic_entry& a, const mnemonic_entry& b) { return std::strcmp(a.name, b.name) == 0; }

// The relative jumps, the Rabbit 4000's flag test and its far jump know
// only the four flag conditions nz z nc c (and the cc4 ones of their own
// entries).
bool flag_conditions_only(const mnemonic_entry& e) {
    for (const char* name : {"jr", "jre", "flag", "lljp"}) {
        if (std::strcmp(e.name, name) == 0) return true;
    }
    return false;
}

bool is_conditional_call(const mnemonic_entry& e) {
    return e.encoding_class == ENC_CLASS_CONDITION && e.opcode == OPCODE_CONDITIONAL_CALL;
}

bool emulated_by_call(const mnemonic_entry& e) {
    return (e.cpu_mask & cpu_type) && (cpu_type & CPU_RABBIT_OR_GB) && target_column(e) == COLUMN_EMULATE;
}

// Forms whose slot names ix or iy alone carry the index register in their
// own opcode. Exchanging the index registers therefore means taking the
// sibling form of the other register, found by its otherwise identical
// operand words. Deriving the wanted form from the written register keeps
// this idempotent across passes.
void select_swapped_index_form(instruction* inst) {
    const mnemonic_entry& e = entry_of(inst);
    for (int slot = 0; slot < MAX_SLOTS; slot++) {
        uint32_t word = entry_word(e, slot);
        uint32_t cls = type_class(word);
        const operand* op = inst->op[slot];
        if ((cls != OPND_IX && cls != OPND_IY) || !op) continue;
        uint32_t written = (op->reg & REG_IX) ? OPND_IX : OPND_IY;
        uint32_t wanted = written == OPND_IX ? OPND_IY : OPND_IX;
        if (cls == wanted) return;
        uint32_t sibling_word = (word & ~OPND_CLASS) | wanted;
        int first = inst->index;
        while (first > 0 && same_name(mnemonic_table[first - 1], e)) first--;
        for (int j = first; j < mnemonic_table_size && same_name(mnemonic_table[j], e); j++) {
            const mnemonic_entry& s = mnemonic_table[j];
            if (entry_word(s, slot) == sibling_word && same_other_words(s, e, slot)) {
                inst->index = j;
                return;
            }
        }
        return;
    }
}

// Column value 1: a later form of the same mnemonic serves this processor,
// except where an index register or (for ld r,r') a or (hl) keeps the
// plain Z80 form.
void resolve_for_target(instruction* inst) {
    if (swap_ixiy) select_swapped_index_form(inst);
    const mnemonic_entry& e = entry_of(inst);
    if (!(e.cpu_mask & cpu_type) || !(cpu_type & CPU_RABBIT_OR_GB) || target_column(e) != COLUMN_NEXT) return;
    for (const operand* op : inst->op) {
        if (!op) continue;
        if (op->type & OPND_INDEX) return;
        if (e.encoding_class == ENC_CLASS_LD_R_R) {
            int n = reg_number(op);
            if (n == REG_A || n == REG_HL_SLOT) return;
        }
    }
    for (int j = inst->index + 1; j < mnemonic_table_size && same_name(mnemonic_table[j], e); j++) {
        if (mnemonic_table[j].cpu_mask & cpu_type) {
            inst->index = j;
            return;
        }
    }
}

int condition_of(const instruction* inst, const mnemonic_entry& e) {
    uint32_t cls = type_class(e.operand1);
    if ((cls == OPND_CC || cls == OPND_CC4) && inst->op[0]) return inst->op[0]->condition;
    return 0;
}

// Width in bytes of an immediate operand type, 0 for anything else. Every
// operand of every statement asks, so it is a table of the types below
// 0x80 (no immediate type has a flag above the parentheses).
constexpr std::array<uint8_t, 0x80> immediate_widths = [] {
    std::array<uint8_t, 0x80> widths{};
    widths[OPND_N] = 1;
    widths[OPND_HIGH_PAGE] = 1;
    widths[OPND_NN] = 2;
    widths[OPND_NN | OPND_PAREN] = 2;
    widths[OPND_N24] = 3;
    widths[OPND_N32] = 4;
    return widths;
}();

int immediate_width(int type) {
    const auto index = static_cast<uint32_t>(type);
    return index < immediate_widths.size() ? immediate_widths[index] : 0;
}

// Forms whose index identity is part of the opcode emit no index prefix.
bool has_index_only_slot(const mnemonic_entry& e) {
    for (int slot = 0; slot < MAX_SLOTS; slot++) {
        uint32_t cls = type_class(entry_word(e, slot));
        if (cls == OPND_IX || cls == OPND_IY) return true;
    }
    return false;
}

// Whether the tree is constant, and its value. Most operands that the
// encoder meets are plain numbers, whose value is at hand.
bool constant_value(const expr* tree, target_addr* value, section* sec, target_addr pc) {
    if (tree->kind == NODE_NUMBER) {
        *value = tree->number;
        return true;
    }
    return evaluate_expr(tree, value, sec, pc) != 0;
}

// Writes bytes into room whose size was fixed beforehand (a block's bytes,
// or a statement's place in its run); running past it would mean that
// sizing and encoding disagree. Relocations go to their own list, with bit
// offsets from the room's first byte.
struct emitter {
    emitter(uint8_t* room, size_t room_size, reloc_list* r) : relocs(r), bytes(room), size(room_size) {}
    reloc_list* relocs;
    uint8_t* bytes;
    size_t size;
    size_t pos = 0;
    void put(uint8_t byte) {
        if (pos >= size) internal_error(__LINE__, MODULE);
        bytes[pos++] = byte;
    }
    void put_le(uint32_t value, int n) {
        if (n > 4 || pos + static_cast<size_t>(n) > size) internal_error(__LINE__, MODULE);
        for (int i = 0; i < n; i++) bytes[pos++] = static_cast<uint8_t>(value >> (8 * i));
    }
    uint32_t bit_offset() const { return static_cast<uint32_t>(8 * pos); }
};

// After a relocation was made for an expression whose base search found a
// low- or high-byte form: the field holds that byte and the relocation's
// mask selects the same bits. The tree is evaluated again because the base
// search may have rewritten a division, modulo or and into such a form.
target_addr relocate_with_byte_select(expr* tree, symbol* base, target_addr value, reloc_list* relocs, int type,
                                      uint32_t bits, uint32_t bit_offset, section* sec, target_addr pc) {
    int select = byte_select;
    if (select) evaluate_expr(tree, &value, sec, pc);
    reloc* r = add_reloc(relocs, base, value, type, bits, bit_offset);
    if (select == OP_LOW_BYTE) {
        if (r) r->mask = 0xff;
        value &= 0xff;
    } else if (select == OP_HIGH_BYTE) {
        if (r) r->mask = 0xff00;
        value = (value >> 8) & 0xff;
    }
    return value;
}

// A field of width bits at the emitter's position: the constant value, or
// the value with an absolute relocation against its base symbol. A
// difference with a label of this section (x-$) has no absolute base: an
// abs relocation would silently drop the subtraction.
target_addr absolute_field(expr* tree, reloc_list* relocs, uint32_t bits, uint32_t bit_offset, section* sec,
                           target_addr pc) {
    target_addr value = 0;
    if (!tree || constant_value(tree, &value, sec, pc)) return value;
    byte_select = 0;
    symbol* base = nullptr;
    if (find_expr_base(tree, &base, sec, pc) != ABSOLUTE_BASE || !base) {
        report(general_msg::illegal_relocation);
        return value;
    }
    return relocate_with_byte_select(tree, base, value, relocs, RELOC_ABS, bits, bit_offset, sec, pc);
}

// A value that must be a constant to be folded into the opcode. The rst
// form also takes a label of an absolute section, whose address is final.
bool constant_operand(const operand* op, const mnemonic_entry& e, section* sec, target_addr pc, bool allow_fixed_label,
                      target_addr* value) {
    *value = 0;
    if (!op->value) return true;
    if (constant_value(op->value.get(), value, sec, pc)) return true;
    if (allow_fixed_label) {
        symbol* base = nullptr;
        int found = find_expr_base(op->value.get(), &base, sec, pc);
        if (found == NO_BASE || !base) {
            report(general_msg::illegal_relocation);
            return false;
        }
        if (base->type == LAB && base->sec && (base->sec->flags & SECTION_ABSOLUTE)) return true;
    }
    report(cpu_msg::operand_not_constant, e.name);
    return false;
}

// The 16-bit address field of an emulation sequence.
void emulation_address(emitter& out, expr* tree, section* sec, target_addr pc) {
    uint32_t offset = out.bit_offset();
    out.put_le(static_cast<uint32_t>(absolute_field(tree, out.relocs, 16, offset, sec, pc)), 2);
}

// A block compare or digit rotate on a Rabbit becomes a call of a routine
// the program supplies, named after the mnemonic.
void emulate_by_call(const mnemonic_entry& e, emitter& out, section* sec, target_addr pc) {
    char name[128];
    std::snprintf(name, sizeof name, "rcmx_%s", e.name);
    symbol* routine = lookup_symbol(name);
    if (!routine) routine = reference_import(name);
    expr call_target;
    call_target.kind = NODE_SYMBOL;
    call_target.sym = routine;
    out.put(OPCODE_CALL);
    emulation_address(out, &call_target, sec, pc);
}

// A Rabbit has no conditional call: jump over an unconditional call on the
// opposite condition. The four flag conditions reach with a relative jump;
// the others need an absolute jump to the address after the call.
void emulate_conditional_call(const instruction* inst, const mnemonic_entry& e, emitter& out, section* sec,
                              target_addr pc) {
    static constexpr uint8_t skip_opcode[8] = {0x28, 0x20, 0x38, 0x30, 0xea, 0xe2, 0xfa, 0xf2};
    int cond = condition_of(inst, e) & 7;
    out.put(skip_opcode[cond]);
    if (cond < 4) {
        out.put(3);
    } else {
        const char* text = "$ + 6";
        expr_ptr after_call = parse_expression(&text);
        emulation_address(out, after_call.get(), sec, pc);
        release_expr(std::move(after_call));
    }
    out.put(OPCODE_CALL);
    emulation_address(out, inst->op[1] ? inst->op[1]->value.get() : nullptr, sec, pc);
}

// Prefix words on a Rabbit: which combinations the form allows and which
// have no effect.
bool check_rabbit_prefixes(const instruction* inst, const mnemonic_entry& e) {
    bool ok = true;
    const instruction_ext& ext = inst->ext;
    if (ext.ioi && ext.ioe) {
        report(cpu_msg::ioi_and_ioe);
        ok = false;
    }
    if (ext.altd) {
        if (e.prefix_flags & PREFIX_FLAG_ALTD_REDUNDANT) {
            report(cpu_msg::specifier_redundant, "altd", e.name);
        } else if (!(e.prefix_flags & PREFIX_FLAG_ALTD)) {
            report(cpu_msg::specifier_not_valid, "altd", e.name);
            ok = false;
        }
        if (e.prefix_flags & PREFIX_FLAG_ALTD_HL_NO_EFFECT) {
            for (int slot = 0; slot < MAX_SLOTS; slot++) {
                const operand* op = inst->op[slot];
                if (op && (entry_word(e, slot) & OPND_ALT_OK) && is_hl_slot(op)) {
                    report(cpu_msg::specifier_without_effect, "altd", e.name);
                    break;
                }
            }
        }
        if (inst->op[0] && (inst->op[0]->reg == REG_CODE_IX || inst->op[0]->reg == REG_CODE_IY)) report(cpu_msg::altd_with_index);
    }
    bool memory_operand = false;
    for (const operand* op : inst->op) {
        if (op && is_hl_slot(op)) memory_operand = true;
    }
    if (!(e.prefix_flags & PREFIX_FLAG_IO) && !memory_operand) {
        if (ext.ioe) report(cpu_msg::specifier_without_effect, "ioe", e.name);
        if (ext.ioi) report(cpu_msg::specifier_without_effect, "ioi", e.name);
    }
    return ok;
}

// ld r,r': combinations that the opcode cannot express. With an index
// prefix, h, l and (hl) stand for the index register's halves and (ix+d), so
// only one index operand may appear and it cannot meet h, l or (hl); and
// the memory slot on both sides is the opcode of halt.
void check_register_pair_load(const operand* a, const operand* b) {
    if (is_hl_slot(a) && is_hl_slot(b) && !uses_index(a) && !uses_index(b)) {
        // ld (hl),(hl) would be the opcode of halt.
        report(cpu_msg::double_indirection);
        return;
    }
    if (uses_index(a) && uses_index(b)) {
        bool different = ((a->reg ^ b->reg) & (REG_IX | REG_IY)) != 0;
        bool displaced = ((a->type | b->type) & OPND_DISP) != 0;
        if (different || displaced) report(cpu_msg::different_index_registers);
        return;
    }
    const operand* indexed = uses_index(a) ? a : uses_index(b) ? b : nullptr;
    if (!indexed) return;
    const operand* other = indexed == a ? b : a;
    int n = reg_number(other);
    bool hl_memory = n == REG_HL_SLOT;
    bool hl_half = (n == 4 || n == 5) && !(indexed->type & OPND_DISP);
    if (hl_memory || hl_half) report(cpu_msg::index_and_hl_mixed);
}

// Whether a field of `bits` holds the value: from its lowest signed value to
// its highest unsigned one (its highest signed one when relative). A 32-bit
// field holds every value.
bool field_holds(target_addr value, int bits, bool relative) {
    if (bits >= 32) return true;
    const int64_t low = -(int64_t{1} << (bits - 1));
    const int64_t high = relative ? (int64_t{1} << (bits - 1)) - 1 : (int64_t{1} << bits) - 1;
    return value >= low && value <= high;
}

// A field wider than a byte keeps the low bits of a value it cannot hold,
// as in every Z80 assembler; the warning names the value (the bytes stay).
void warn_if_truncated(target_addr value, int bits, bool relative) {
    if (!field_holds(value, bits, relative)) report(cpu_msg::out_of_range_wide, bits, static_cast<int>(value));
}

// One immediate field at the emitter's position: a constant, or a
// relocation against its base symbol; relative to the end of the
// instruction for the relative jumps (class 6).
[[gnu::always_inline]] inline void emit_immediate(const operand* immediate, const mnemonic_entry& e, emitter& out,
                                                  int32_t size, section* sec, target_addr pc) {
    int width = immediate_width(immediate->type);
    uint32_t offset = out.bit_offset();
    expr* tree = immediate->value.get();
    bool relative = e.encoding_class == ENC_CLASS_RELATIVE;
    target_addr v = 0;
    if (!tree || constant_value(tree, &v, sec, pc)) {
        if (relative) v = wrap_sub(v, wrap_add(pc, size));
        // ldh ($ff44),a: the processor adds $FF00 itself.
        if (immediate->type == OPND_HIGH_PAGE && v >= 0xff00 && v <= 0xffff) v &= 0xff;
    } else {
        byte_select = 0;
        symbol* base = nullptr;
        if (find_expr_base(tree, &base, sec, pc) != ABSOLUTE_BASE || !base) {
            report(general_msg::illegal_relocation);
        } else if (relative) {
            if (byte_select) {
                report(general_msg::illegal_relocation);
            } else {
                add_reloc(out.relocs, base, wrap_sub(v, 1), RELOC_PC, 8 * width, offset);
                v = wrap_sub(v, wrap_add(pc, size));
            }
        } else {
            v = relocate_with_byte_select(tree, base, v, out.relocs, RELOC_ABS, 8 * width, offset, sec, pc);
        }
    }
    if (width == 1 && (v < -128 || v > (relative ? 127 : 255))) {
        report(cpu_msg::out_of_range_8bit, static_cast<int>(v));
        out.put(0);
    } else {
        if (width > 1) warn_if_truncated(v, 8 * width, relative);
        out.put_le(static_cast<uint32_t>(v), width);
    }
}

// ---- checks that every encoding class shares

// Whether the target runs the form. A form that a Rabbit lacks but a call
// can stand in for is written as that call here when -rcmemu asks for it.
enum class processor_verdict { runs, refused, emulated };

processor_verdict check_processor(const mnemonic_entry& e, emitter& out, section* sec, target_addr pc) {
    if (!(e.cpu_mask & cpu_type)) {
        report(cpu_msg::opcode_not_supported, cpu_name, e.name);
        return processor_verdict::refused;
    }
    if (!emulated_by_call(e)) return processor_verdict::runs;
    if (emulate_missing) {
        emulate_by_call(e, out, sec, pc);
        return processor_verdict::emulated;
    }
    report(cpu_msg::opcode_needs_emulation, cpu_name, e.name);
    return processor_verdict::refused;
}

// The prefix words altd, ioi and ioe exist only on a Rabbit.
bool check_prefix_words(const instruction* inst, const mnemonic_entry& e) {
    if (is_rabbit()) return check_rabbit_prefixes(inst, e);
    if (!inst->ext.altd && !inst->ext.ioi && !inst->ext.ioe) return true;
    static constexpr const char* words[3] = {"altd", "ioi", "ioe"};
    const bool set[3] = {inst->ext.altd, inst->ext.ioi, inst->ext.ioe};
    bool ok = true;
    for (int i = 0; i < 3; i++) {
        if (set[i]) {
            report(cpu_msg::rabbit_only_specifier, words[i]);
            ok = false;
        }
    }
    return ok;
}

bool is_cb_form(const mnemonic_entry& e) { return e.opcode >= 0xcb00 && e.opcode <= 0xcbff; }

// What one walk over a statement's operands tells its checks, its size and
// its bytes.
struct operand_walk {
    uint32_t types = 0;     // every type word, or-ed
    int index_prefix = 0;   // DD or FD for the last operand that names ix or iy
    bool index_half = false;  // an 8-bit half of ix or iy
    bool alternate = false;   // an alternate register where the form takes one through altd
    const operand* displaced = nullptr;  // the first with a displacement
    const operand* immediates[MAX_SLOTS];  // in operand order
    int immediate_count = 0;
    int immediate_bytes = 0;
};

[[gnu::always_inline]] inline void walk_operands(const instruction* inst, const form_row& row, operand_walk* w) {
    for (int slot = 0; slot < MAX_SLOTS; slot++) {
        const operand* op = inst->op[slot];
        if (!op) continue;
        const auto type = static_cast<uint32_t>(op->type);
        w->types |= type;
        if (type == (OPND_R | OPND_INDEX)) w->index_half = true;
        if (op->reg & (REG_IX | REG_IY)) {
            // The prefix follows the register written, exchanged by -swapixiy.
            w->index_prefix = ((op->reg & REG_IX) != 0) != swap_ixiy ? PREFIX_IX : PREFIX_IY;
        }
        if ((type & OPND_DISP) && !w->displaced) w->displaced = op;
        if (const int width = immediate_width(op->type)) {
            w->immediates[w->immediate_count++] = op;
            w->immediate_bytes += width;
        }
        if ((row.alternate_slots >> slot & 1) && (type & OPND_ALT)) w->alternate = true;
    }
}

// Index registers, or their halves, that the target lacks.
bool check_index_registers(const operand_walk& operands, const mnemonic_entry& e) {
    const bool index_half = operands.index_half, index_register = (operands.types & OPND_INDEX) != 0;
    bool ok = true;
    if ((cpu_type & CPU_RABBIT_OR_Z180) && index_half) {
        if (is_rabbit()) {
            report(cpu_msg::rabbit_no_8bit_index);
        } else {
            report(cpu_msg::z180_no_8bit_index);
        }
        ok = false;
    }
    if ((cpu_type & CPU_NO_INDEX) && index_register) {
        report(cpu_msg::index_registers_not_available, cpu_name);
        ok = false;
    }
    // A CB-prefixed form takes (ix+d) but no index half: DD CB 24 would
    // read the next instruction's first byte as its operation. The other
    // processors have no halves and report that above.
    if (cpu_type == CPU_Z80 && is_cb_form(e) && index_half) {
        report(general_msg::illegal_operand_types);
        ok = false;
    }
    return ok;
}

// ---- the encoding classes: what each folds into the opcode

// What an encoding class makes of the operands: the value added to the
// opcode's last byte, whether the operands pass the class's checks, and
// whether a Rabbit's conditional call becomes a jump around a call.
struct folding {
    int modifier = 0;
    bool ok = true;
    bool emulate_call = false;
};

constexpr folding refused{0, false, false};

// Class 2: an 8-bit register in bits 3-5 (inc r, ld r,n, in r,(c)).
folding fold_register_mid(const mnemonic_entry& e, const operand* op1, const operand* op2) {
    const operand* op = type_class(e.operand1) == OPND_R ? op1 : op2;
    if (!op) return {};
    // in (hl),(c) and out (c),(hl) would silently be in f,(c) and
    // out (c),0; the memory slot cannot meet a port.
    bool port = type_class(e.operand1) == OPND_PORT_C || type_class(e.operand2) == OPND_PORT_C ||
                type_class(e.operand1) == OPND_PORT || type_class(e.operand2) == OPND_PORT;
    if (port && is_hl_slot(op)) {
        report(cpu_msg::double_indirection);
        return refused;
    }
    return {8 * reg_number(op)};
}

// Class 3: ld r,r', the destination in bits 3-5 and the source in 0-2.
folding fold_register_load(const operand* op1, const operand* op2) {
    if (!op1 || !op2) internal_error(__LINE__, MODULE);
    check_register_pair_load(op1, op2);
    return {8 * reg_number(op1) + reg_number(op2)};
}

// Class 4: a register pair in bits 4-5; the second operand's when the
// form takes two pairs (add hl,ss).
folding fold_pair(const mnemonic_entry& e, const operand* op1, const operand* op2) {
    if (e.operand2 & OPND_GROUP_SS) {
        if (!op1 || !op2) internal_error(__LINE__, MODULE);
        if (reg_number(op1) == REG_PAIR_HL && reg_number(op2) == REG_PAIR_HL &&
            ((op1->reg ^ op2->reg) & (REG_IX | REG_IY)) != 0) {
            report(cpu_msg::mismatched_index_registers, e.name);
        }
        return {16 * reg_number(op2)};
    }
    if (!op1) return {};
    // af takes the place of sp: push af is F5, push sp none.
    int pair = reg_number(op1);
    return {16 * (pair == REG_PAIR_AF ? REG_CODE_SP : pair)};
}

// Classes 5 and 6: a condition in bits 3-5 (jp, call, ret, jr).
folding fold_condition(const instruction* inst, const mnemonic_entry& e) {
    uint32_t cls = type_class(e.operand1);
    if (cls != OPND_CC && cls != OPND_CC4) return {};
    const int cond = condition_of(inst, e);
    if (cond >= 4 && (cpu_type == CPU_GBZ80 || flag_conditions_only(e))) {
        report(cpu_msg::invalid_branch_type, e.name);
        return refused;
    }
    if (is_rabbit() && is_conditional_call(e)) {
        if (!emulate_missing) {
            report(cpu_msg::opcode_needs_emulation, cpu_name, e.name);
            return refused;
        }
        return {8 * cond, true, true};
    }
    return {8 * cond};
}

// Class 7: the bit number in bits 3-5, the register in bits 0-2.
folding fold_bit(const mnemonic_entry& e, const operand* op1, const operand* op2, section* sec, target_addr pc) {
    if (!op1 || !op2) internal_error(__LINE__, MODULE);
    target_addr value = 0;
    if (!constant_operand(op1, e, sec, pc, false, &value)) return refused;
    if (value < 0 || value > 7) {
        report(cpu_msg::invalid_bit_number, static_cast<int>(value));
        return refused;
    }
    return {static_cast<int>(8 * value + reg_number(op2))};
}

// Class 8: the restart address itself.
folding fold_restart(const mnemonic_entry& e, const operand* op1, section* sec, target_addr pc) {
    if (!op1) internal_error(__LINE__, MODULE);
    target_addr value = 0;
    if (!constant_operand(op1, e, sec, pc, true, &value)) return refused;
    if (value < 0 || value > 0x38 || (value & 7) != 0) {
        report(cpu_msg::rst_out_of_range, static_cast<int>(value), static_cast<unsigned>(value));
        return refused;
    }
    if (is_rabbit() && (value == 0 || value == 8 || value == 0x30)) {
        // The Rabbits use C7, CF and F7 for ljp, lcall and mul.
        report(cpu_msg::rabbit_rst_not_supported, static_cast<int>(value));
        return refused;
    }
    return {static_cast<int>(value)};
}

// Classes 9 and 11: im 0-2 and ipset 0-3, whose bit patterns do not
// follow the number.
folding fold_mode(const mnemonic_entry& e, const operand* op1, section* sec, target_addr pc) {
    static constexpr int im_bits[3] = {0x00, 0x10, 0x18};
    static constexpr int ipset_bits[4] = {0x00, 0x10, 0x08, 0x18};
    const bool im = e.encoding_class == ENC_CLASS_IM;
    if (!op1) internal_error(__LINE__, MODULE);
    target_addr value = 0;
    if (!constant_operand(op1, e, sec, pc, false, &value)) return refused;
    if (value < 0 || value > (im ? 2 : 3)) {
        report(cpu_msg::value_out_of_range, e.name, static_cast<int>(value));
        return refused;
    }
    return {im ? im_bits[value] : ipset_bits[value]};
}

// Class 12: a pointer register in bits 4-5. Only a pointer register
// selects the opcode row: ld hl,(sp+hl) has none, and hl's register number
// must not shift ED FE to ED 1E.
folding fold_pointer(const mnemonic_entry& e, const operand* op1, const operand* op2) {
    const operand* op = type_class(e.operand2) == OPND_POINTER ? op2
                        : type_class(e.operand1) == OPND_POINTER ? op1
                                                                  : nullptr;
    return {op ? 16 * (op->reg & 3) : 0};
}

// Class 14: the base pointer (the one read through, or the source of a
// move) in bits 4-5, the other in bits 6-7. A store names its base first:
// ld (pw+hl),px is 6D 4B.
folding fold_two_pointers(const mnemonic_entry& e, const operand* op1, const operand* op2) {
    const operand* base = op2;
    const operand* other = op1;
    uint32_t base_word = e.operand2, other_word = e.operand1;
    if (e.operand1 & OPND_PAREN) {
        std::swap(base, other);
        std::swap(base_word, other_word);
    }
    int modifier = 0;
    if (type_class(base_word) == OPND_POINTER && base) modifier += 16 * (base->reg & 3);
    if (type_class(other_word) == OPND_POINTER && other) modifier += 64 * (other->reg & 3);
    return {modifier};
}

// Classes 16 and 17: the Rabbit 4000's 32-bit shifts and rotates by 1, 2
// or 4 bits (the rotates rlc and rrc also by 8), the count less one in
// bits 0-2.
folding fold_count(const mnemonic_entry& e, const operand* op1, section* sec, target_addr pc) {
    if (!op1) internal_error(__LINE__, MODULE);
    const int most = e.encoding_class == ENC_CLASS_SHIFT_COUNT ? 4 : 8;
    target_addr value = 0;
    if (!constant_operand(op1, e, sec, pc, false, &value)) return refused;
    if (value < 1 || value > most || (value & (value - 1)) != 0) {
        report(cpu_msg::value_out_of_range, e.name, static_cast<int>(value));
        return refused;
    }
    return {static_cast<int>(value - 1)};
}

// Class 15: out (c),0 takes no other value.
folding fold_out_c_zero(const mnemonic_entry& e, const operand* op2, section* sec, target_addr pc) {
    if (!op2) internal_error(__LINE__, MODULE);
    target_addr value = 0;
    if (!constant_operand(op2, e, sec, pc, false, &value)) return refused;
    if (value != 0) {
        report(cpu_msg::only_out_c_zero, e.name);
        return refused;
    }
    return {};
}

[[gnu::always_inline]] inline folding fold_operands(const instruction* inst, const mnemonic_entry& e, section* sec,
                                                   target_addr pc) {
    const operand* op1 = inst->op[0];
    const operand* op2 = inst->op[1];
    switch (e.encoding_class) {
    case ENC_CLASS_PLAIN:
    case ENC_CLASS_LDP:
    case ENC_CLASS_INDEX_IN_OPCODE: return {};
    case ENC_CLASS_REG_LOW: {
        const operand* op = op2 ? op2 : op1;
        return {op ? reg_number(op) : 0};
    }
    case ENC_CLASS_REG_MID: return fold_register_mid(e, op1, op2);
    case ENC_CLASS_LD_R_R: return fold_register_load(op1, op2);
    case ENC_CLASS_PAIR: return fold_pair(e, op1, op2);
    case ENC_CLASS_CONDITION:
    case ENC_CLASS_RELATIVE: return fold_condition(inst, e);
    case ENC_CLASS_BIT: return fold_bit(e, op1, op2, sec, pc);
    case ENC_CLASS_RST: return fold_restart(e, op1, sec, pc);
    case ENC_CLASS_IM:
    case ENC_CLASS_IPSET: return fold_mode(e, op1, sec, pc);
    case ENC_CLASS_POINTER: return fold_pointer(e, op1, op2);
    case ENC_CLASS_TWO_POINTERS: return fold_two_pointers(e, op1, op2);
    case ENC_CLASS_SHIFT_COUNT:
    case ENC_CLASS_ROTATE_COUNT: return fold_count(e, op1, sec, pc);
    case ENC_CLASS_OUT_C_ZERO: return fold_out_c_zero(e, op2, sec, pc);
    default: internal_error(__LINE__, MODULE);
    }
}

// ---- the bytes

void emit_prefix_words(const instruction_ext& ext, emitter& out) {
    if (ext.altd) out.put(PREFIX_ALTD);
    if (ext.ioi) out.put(PREFIX_IOI);
    if (ext.ioe) out.put(PREFIX_IOE);
}

// DD or FD for the last operand that names ix or iy. An ldp form puts it,
// or ED, in place of its opcode's first byte; the forms that name the index
// register in their opcode take none.
void emit_index_prefix(int index_prefix, const mnemonic_entry& e, emitter& out) {
    if (e.encoding_class == ENC_CLASS_LDP) {
        out.put(static_cast<uint8_t>(index_prefix ? index_prefix : PREFIX_ED));
    } else if (index_prefix && e.encoding_class != ENC_CLASS_POINTER &&
               e.encoding_class != ENC_CLASS_INDEX_IN_OPCODE && !has_index_only_slot(e)) {
        out.put(static_cast<uint8_t>(index_prefix));
    }
}

// The signed displacement of (ix+d), (iy+d), (sp+d) or sp+e; false when
// it is out of range.
bool emit_displacement(const operand* displaced, emitter& out, section* sec, target_addr pc) {
    uint32_t offset = out.bit_offset();
    target_addr d = absolute_field(displaced->value.get(), out.relocs, 8, offset, sec, pc);
    // (sp+n) and (hl+n) on the Rabbits take an unsigned offset as well;
    // the Game Boy's sp+e outside parentheses is signed.
    bool unsigned_too =
        (displaced->type & OPND_PAREN) && (displaced->reg == REG_CODE_SP || reg_number(displaced) == REG_PAIR_HL);
    if (d < -128 || d > (unsigned_too ? 255 : 127)) {
        report(cpu_msg::index_offset_out_of_bounds, static_cast<int>(d));
        return false;
    }
    out.put(static_cast<uint8_t>(d));
    return true;
}

// After the prefixes: the opcode with the modifier added to its last byte,
// the displacement (a CB opcode takes it before its last byte), and the
// immediates, the last operand's first: the far jumps and calls name the
// segment before the address (ljp x,mn is C7 n m x, lljp cc,lxpc,mn is
// ED C2+8cc n m xl xh).
void emit_body(const operand_walk& fields, const mnemonic_entry& e, int modifier, int32_t size, emitter& out,
               section* sec, target_addr pc) {
    const int opcode_bytes =
        size - static_cast<int>(out.pos) - (fields.displaced ? 1 : 0) - fields.immediate_bytes;
    if (opcode_bytes < 1 || opcode_bytes > 4) internal_error(__LINE__, MODULE);
    uint8_t opcode[4];
    for (int i = 0; i < opcode_bytes; i++) {
        opcode[i] = static_cast<uint8_t>(e.opcode >> (8 * (opcode_bytes - 1 - i)));
    }
    opcode[opcode_bytes - 1] = static_cast<uint8_t>(opcode[opcode_bytes - 1] + modifier);
    const int before_displacement = fields.displaced && is_cb_form(e) ? opcode_bytes - 1 : opcode_bytes;
    for (int i = 0; i < before_displacement; i++) out.put(opcode[i]);
    if (fields.displaced && !emit_displacement(fields.displaced, out, sec, pc)) return;
    for (int i = before_displacement; i < opcode_bytes; i++) out.put(opcode[i]);
    for (int i = fields.immediate_count - 1; i >= 0; i--) emit_immediate(fields.immediates[i], e, out, size, sec, pc);
    if (out.pos != out.size) internal_error(__LINE__, MODULE);
}

// ---- the facts of each form on the selected processor

// Every row is worked out again when the processor or -swapixiy changes:
// 445 small rows, once per run in practice.
struct target_rows {
    unsigned settings = ~0u;  // none yet
    std::array<form_row, mnemonic_table_size> rows;
};
target_rows selected_rows;

unsigned target_settings() { return unsigned{cpu_type} | unsigned{swap_ixiy} << 8; }

form_row derive_row(const mnemonic_entry& e) {
    form_row row;
    const bool runs_here = (e.cpu_mask & cpu_type) != 0;
    const bool column_target = runs_here && (cpu_type & CPU_RABBIT_OR_GB) != 0;
    if ((swap_ixiy && has_index_only_slot(e)) || (column_target && target_column(e) == COLUMN_NEXT)) {
        row.flags |= FORM_RESOLVE;
    }
    const bool conditional_call = is_rabbit() && is_conditional_call(e);
    if (emulated_by_call(e)) {
        row.sizing = form_sizing::as_call;
    } else if (conditional_call) {
        row.sizing = form_sizing::as_conditional_call;
    }
    // check_processor passes silently only for a form that runs as it is; a
    // Rabbit's conditional call is refused or becomes a jump over a call
    // (fold_condition).
    if (!runs_here || row.sizing != form_sizing::by_operands) row.flags |= FORM_CHECKED;
    if (e.encoding_class == ENC_CLASS_RELATIVE || row.sizing != form_sizing::by_operands) row.flags |= FORM_NOT_FIXED;
    // What check_index_registers reports on this processor.
    if (cpu_type & CPU_NO_INDEX) row.flags |= FORM_INDEX_CHECKED;
    if ((cpu_type & (CPU_RABBIT_OR_Z180 | CPU_NO_INDEX)) || (cpu_type == CPU_Z80 && is_cb_form(e))) {
        row.flags |= FORM_HALF_CHECKED;
    }
    if (e.encoding_class == ENC_CLASS_LDP) {
        row.index_prefix = index_prefix_rule::ldp;
    } else if (e.encoding_class == ENC_CLASS_POINTER || e.encoding_class == ENC_CLASS_INDEX_IN_OPCODE ||
               has_index_only_slot(e)) {
        row.index_prefix = index_prefix_rule::in_opcode;
    }
    row.opcode_length = static_cast<uint8_t>(opcode_length(e.opcode));
    for (int slot = 0; slot < MAX_SLOTS; slot++) {
        if (entry_word(e, slot) & OPND_ALT_OK) row.alternate_slots |= static_cast<uint8_t>(1u << slot);
    }
    return row;
}

[[gnu::cold, gnu::noinline]] void derive_rows(unsigned settings) {
    for (int i = 0; i < mnemonic_table_size; i++) selected_rows.rows[i] = derive_row(mnemonic_table[i]);
    selected_rows.settings = settings;
}

inline const form_row& row_of(int index) {
    if (index < 0 || index >= mnemonic_table_size) internal_error(__LINE__, MODULE);
    const unsigned settings = target_settings();
    if (selected_rows.settings != settings) derive_rows(settings);
    return selected_rows.rows[static_cast<size_t>(index)];
}

// ---- the common case, from the rows

// The size without prefix words: an index prefix and a displacement count
// once, every immediate counts (the far jumps and calls have two).
int32_t walked_size(const form_row& row, const operand_walk& w) {
    const bool index = (w.types & OPND_INDEX) && row.index_prefix != index_prefix_rule::ldp;
    return row.opcode_length + index + ((w.types & OPND_DISP) != 0) + w.immediate_bytes;
}

}  // namespace

const form_row& form_row_of(int index) { return row_of(index); }

int32_t cpu_instruction_size(instruction* inst, section*, target_addr) {
    if (inst->index < 0) return 0;
    const form_row* row = &row_of(inst->index);
    if (row->flags & FORM_RESOLVE) {
        resolve_for_target(inst);
        row = &row_of(inst->index);
    }
    if (row->sizing == form_sizing::as_call) return 3;
    if (row->sizing == form_sizing::as_conditional_call) return condition_of(inst, entry_of(inst)) < 4 ? 5 : 6;
    operand_walk w;
    walk_operands(inst, *row, &w);
    // A write to an alternate register on a Rabbit goes through ALTD.
    if (w.alternate) inst->ext.altd = true;
    return walked_size(*row, w) + inst->ext.altd + inst->ext.ioi + inst->ext.ioe;
}

namespace {

// Every check runs before anything is written, so that a statement reports
// all its faults; a refused statement keeps its size, in zero bytes. The
// size is cpu_instruction_size's for inst, which has settled the form.
void encode_checked(instruction* inst, int32_t size, section* sec, target_addr pc, uint8_t* bytes,
                    reloc_list* relocs) {
    const mnemonic_entry& e = entry_of(inst);
    emitter out{bytes, static_cast<size_t>(size), relocs};

    const processor_verdict verdict = check_processor(e, out, sec, pc);
    if (verdict == processor_verdict::emulated) return;
    const bool prefixes_ok = check_prefix_words(inst, e);
    operand_walk operands;
    walk_operands(inst, row_of(inst->index), &operands);
    const bool index_ok = check_index_registers(operands, e);
    const folding folded = fold_operands(inst, e, sec, pc);
    if (verdict != processor_verdict::runs || !prefixes_ok || !index_ok || !folded.ok) return;

    if (folded.emulate_call) {
        emulate_conditional_call(inst, e, out, sec, pc);
        return;
    }
    emit_prefix_words(inst->ext, out);
    emit_index_prefix(operands.index_prefix, e, out);
    emit_body(operands, e, folded.modifier, size, out, sec, pc);
}

// Whether the statement may take encode_plain: its form runs on the
// processor as it is, and it has no prefix words.
bool plain_statement(const instruction* inst, const form_row& row) {
    static_assert(sizeof(instruction_ext) == 3);
    uint32_t words = 0;  // the three prefix words at once
    std::memcpy(&words, &inst->ext, sizeof inst->ext);
    return !(row.flags & FORM_CHECKED) && words == 0;
}

// encode_checked for a plain statement (plain_statement) whose operands w
// has walked, into `size` zero bytes: the processor and prefix-word
// checks cannot speak, and when no index register is one the processor
// reports, what is left are the operands' own checks, in the same order, and
// the bytes. False, with nothing done, when an index register needs the
// checks.
[[gnu::always_inline]] inline bool encode_plain(const instruction* inst, const form_row& row, const operand_walk& w,
                                                int32_t size, section* sec, target_addr pc, uint8_t* bytes,
                                                reloc_list* relocs) {
    // check_index_registers: its messages on this processor.
    if (((w.types & OPND_INDEX) && (row.flags & FORM_INDEX_CHECKED)) ||
        (w.index_half && (row.flags & FORM_HALF_CHECKED))) {
        return false;
    }
    const int index_prefix = w.index_prefix;
    const mnemonic_entry& e = mnemonic_table[static_cast<size_t>(inst->index)];
    const folding folded = fold_operands(inst, e, sec, pc);
    if (!folded.ok) return true;
    if (folded.emulate_call) internal_error(__LINE__, MODULE);  // only a checked form emulates

    // The bytes of emit_index_prefix and emit_body. The opcode's byte count
    // is what the size leaves.
    emitter out{bytes, static_cast<size_t>(size), relocs};
    if (row.index_prefix == index_prefix_rule::ldp) {
        out.put(static_cast<uint8_t>(index_prefix ? index_prefix : PREFIX_ED));
    } else if (index_prefix && row.index_prefix == index_prefix_rule::before_opcode) {
        out.put(static_cast<uint8_t>(index_prefix));
    }
    const int opcode_bytes = size - static_cast<int>(out.pos) - (w.displaced ? 1 : 0) - w.immediate_bytes;
    if (opcode_bytes < 1 || opcode_bytes > 4) internal_error(__LINE__, MODULE);
    const auto last = static_cast<uint8_t>(e.opcode + static_cast<uint32_t>(folded.modifier));
    const int before_displacement = w.displaced && is_cb_form(e) ? opcode_bytes - 1 : opcode_bytes;
    for (int i = 0; i < before_displacement; i++) {
        out.put(i == opcode_bytes - 1 ? last : static_cast<uint8_t>(e.opcode >> (8 * (opcode_bytes - 1 - i))));
    }
    if (w.displaced) {
        if (!emit_displacement(w.displaced, out, sec, pc)) return true;
        if (before_displacement < opcode_bytes) out.put(last);
    }
    for (int i = w.immediate_count - 1; i >= 0; i--) emit_immediate(w.immediates[i], e, out, size, sec, pc);
    if (out.pos != out.size) internal_error(__LINE__, MODULE);
    return true;
}

void encode_into(instruction* inst, int32_t size, section* sec, target_addr pc, uint8_t* bytes, reloc_list* relocs) {
    if (inst->index < 0) return;
    const form_row& row = row_of(inst->index);
    if (plain_statement(inst, row)) {
        operand_walk w;
        walk_operands(inst, row, &w);
        if (encode_plain(inst, row, w, size, sec, pc, bytes, relocs)) return;
    }
    encode_checked(inst, size, sec, pc, bytes, relocs);
}

void encode_sized(instruction* inst, int32_t size, section* sec, target_addr pc, data_block* block) {
    block->bytes.assign(static_cast<size_t>(size), 0);
    block->relocs.clear();
    encode_into(inst, size, sec, pc, block->bytes.data(), &block->relocs);
}

}  // namespace

void cpu_encode_checked(instruction* inst, int32_t size, section* sec, target_addr pc, data_block* block) {
    block->bytes.assign(static_cast<size_t>(size), 0);
    block->relocs.clear();
    if (inst->index < 0) return;
    encode_checked(inst, size, sec, pc, block->bytes.data(), &block->relocs);
}

void cpu_encode_instruction(instruction* inst, section* sec, target_addr pc, data_block* block) {
    encode_sized(inst, cpu_instruction_size(inst, sec, pc), sec, pc, block);
}

void cpu_encode_sized(instruction* inst, int32_t size, section* sec, target_addr pc, data_block* block) {
    encode_sized(inst, size, sec, pc, block);
}

void cpu_encode_into(instruction* inst, std::span<uint8_t> bytes, section* sec, target_addr pc, reloc_list* relocs) {
    encode_into(inst, static_cast<int32_t>(bytes.size()), sec, pc, bytes.data(), relocs);
}

bool cpu_encode_fixed(const instruction* inst, data_block* block) {
    if (inst->index < 0) return false;
    for (const operand* op : inst->op) {
        if (op && op->value && op->value->kind != NODE_NUMBER) return false;
    }
    // Most statements: a plain form that sizing leaves as it is (no other
    // entry, no altd added), sized and encoded from one walk.
    const form_row& row = row_of(inst->index);
    if (plain_statement(inst, row) && !(row.flags & (FORM_RESOLVE | FORM_NOT_FIXED))) {
        operand_walk w;
        walk_operands(inst, row, &w);
        if (!w.alternate) {
            const int32_t size = walked_size(row, w);
            muted_messages muted;
            block->bytes.assign(static_cast<size_t>(size), 0);
            block->relocs.clear();
            if (encode_plain(inst, row, w, size, nullptr, 0, block->bytes.data(), &block->relocs)) {
                return !muted.any_raised() && block->relocs.empty();
            }
        }
    }
    // Sizing may take another form of the mnemonic or add altd; the caller's
    // instruction is sized again when it is kept.
    instruction trial = *inst;
    muted_messages muted;
    const int32_t size = cpu_instruction_size(&trial, nullptr, 0);
    // Relative jumps and the emulations of missing forms depend on the
    // address (and an emulation call on a symbol).
    if (row_of(trial.index).flags & FORM_NOT_FIXED) return false;
    encode_sized(&trial, size, nullptr, 0, block);
    return !muted.any_raised() && block->relocs.empty();
}

bool cpu_data_field_holds(target_addr value, int bits) { return field_holds(value, bits, false); }

void cpu_encode_data(operand* op, uint32_t bits, section* sec, target_addr pc, data_block* block) {
    size_t count = (bits + 7) / 8;
    block->bytes.assign(count, 0);
    block->relocs.clear();
    // A bare register name (db a) or a register with an offset (db a+1)
    // parses as an operand but names no value that data could hold.
    if (!op->value || op->reg != 0 || op->reg2 != -1) {
        report(syntax_msg::invalid_data_operand);
        return;
    }
    expr* tree = op->value.get();
    target_addr value = 0;
    if (!constant_value(tree, &value, sec, pc)) {
        byte_select = 0;
        symbol* base = nullptr;
        int found = find_expr_base(tree, &base, sec, pc);
        if (found == ABSOLUTE_BASE && base) {
            value = relocate_with_byte_select(tree, base, value, &block->relocs, RELOC_ABS, bits, 0, sec, pc);
        } else if (found == PC_RELATIVE_BASE && base && !byte_select) {
            add_reloc(&block->relocs, base, value, RELOC_PC, bits, 0);
        } else {
            report(general_msg::illegal_relocation);
        }
    }
    if (bits == 8 && !field_holds(value, 8, false)) report(cpu_msg::out_of_range_8bit, static_cast<int>(value));
    if (bits > 8) warn_if_truncated(value, static_cast<int>(bits), false);
    put_bytes_le(block->bytes.data(), static_cast<uint32_t>(value), static_cast<int>(count < 4 ? count : 4));
}

}  // namespace quom
