// The resolve passes that fix every address, and the final pass that encodes
// instructions and data, checks assertions and issues the layout warnings.
#include <cstdio>
#include <utility>

#include "core/atom.h"
#include "core/error.h"
#include "core/quom.h"
#include "cpu/z80cpu.h"
#include "expr/expr.h"
#include "source/parse.h"
#include "symbols/reloc.h"
#include "symbols/symbol.h"

namespace quom {

bool final_pass{};

namespace {

// Code assembled for another address (rorg ... rend): while active, the
// section's pc counts in the relocated addresses.
struct relocated_origin {
    bool active = false;
    target_addr start = 0;
    target_addr saved_pc = 0;
};
relocated_origin rorg_state;

constexpr int max_passes = 1000;
constexpr int initial_fast_passes = 50;
// An atom whose size changed more often than this in the safe passes is sized
// and encoded with SECTION_RESOLVE_WARN set.
constexpr int unstable_changes = 5;

unsigned long trace_value(target_addr value) { return static_cast<uint32_t>(value); }

void start_relocated_origin(section* sec, target_addr start) {
    rorg_state.active = true;
    rorg_state.start = start;
    rorg_state.saved_pc = sec->pc;
    sec->pc = start;
}

// Back to the load address: the bytes assembled for the relocated addresses
// still occupy their room after the saved pc.
void end_relocated_origin(section* sec) {
    sec->pc = wrap_add(rorg_state.saved_pc, wrap_sub(sec->pc, rorg_state.start));
    rorg_state.active = false;
}

// A relocated origin that its section never ends is ended with the section,
// in every pass: the section's end address then counts every byte at its load
// address, the next pass meets its rorg afresh, and nothing carries over into
// the next section.
void close_section(section* sec) {
    if (rorg_state.active) end_relocated_origin(sec);
}

// Messages raised while an atom is handled refer to the atom's line.
void enter_place(source* src, int32_t line) {
    current_source = src;
    if (src) src->line = line;
}

void enter_atom(const atom* a) { enter_place(a->src, a->line); }

// A label names the address where it stands; a move takes another pass.
void place_label(symbol* sym, target_addr pc, bool* done) {
    // A label that a later "set" turned into an equate no longer names this
    // place; the equate's value is the one that counts.
    if (sym->type == EXPR) return;
    if (sym->type != LAB) internal_error(__LINE__, "quom");
    if (sym->pc == pc) return;
    if (options.debug) {
        std::printf("moving label %s from %lu to %lu\n", sym->name.c_str(), trace_value(sym->pc), trace_value(pc));
    }
    *done = false;
    sym->pc = pc;
}

void resolve_section(section* sec) {
    int fast_limit = initial_fast_passes;
    for (int pass = 1;; pass++) {
        bool done = true;
        if (pass >= max_passes) report(general_msg::cannot_resolve_section, sec->name.c_str());
        const bool fast = pass <= fast_limit;
        bool no_growth = fast;
        if (options.debug) {
            std::printf("resolve_section(%s) pass %d%s", sec->name.c_str(), pass, fast ? " (fast)\n" : "\n");
        }

        sec->pc = sec->org;
        for (atom* a = sec->first; a; a = a->next) {
            sec->pc = align_address(sec->pc, a->alignment);
            enter_atom(a);
            switch (a->kind) {
            case ATOM_RORG:
                if (rorg_state.active) report(general_msg::rorg_already_set);
                start_relocated_origin(sec, a->rorg_address);
                break;
            case ATOM_RORG_END:
                if (rorg_state.active) end_relocated_origin(sec);
                break;
            case ATOM_LABEL:
                place_label(a->label, sec->pc, &done);
                break;
            case ATOM_RUN:
                for (const run_label& label : run_labels(a)) {
                    place_label(label.sym, wrap_add(sec->pc, static_cast<int32_t>(label.offset)), &done);
                }
                break;
            default:
                break;
            }

            // Once a slow pass has seen a change, later instructions keep
            // their size: that is what lets an oscillating section settle.
            if (!fast && !done && a->kind == ATOM_INSTRUCTION) {
                sec->pc = wrap_add(sec->pc, a->last_size);
                continue;
            }

            const bool unstable = a->changes > unstable_changes;
            if (unstable) {
                if (options.debug) {
                    std::printf("setting resolve-warning flag for atom type %d at %lu\n", a->kind,
                                trace_value(sec->pc));
                }
                sec->flags |= SECTION_RESOLVE_WARN;
            }
            const int32_t size = compute_atom_size(a, sec, sec->pc);
            if (unstable) sec->flags &= ~SECTION_RESOLVE_WARN;

            if (size != a->last_size) {
                if (options.debug) {
                    std::printf("modify size of atom type %d at %lu from %lu to %lu\n", a->kind, trace_value(sec->pc),
                                trace_value(a->last_size), trace_value(size));
                }
                done = false;
                if (!fast) {
                    if (a->changes < UINT8_MAX) a->changes++;
                } else if (size > a->last_size) {
                    no_growth = false;
                }
                a->last_size = size;
            }
            sec->pc = wrap_add(sec->pc, size);
        }
        close_section(sec);

        // A fast pass in which nothing grew does not use up the budget.
        if (no_growth) fast_limit++;
        if (error_count != 0 || done) break;
    }
}

// Which auto-align warning an alignment gap before this atom deserves: a
// label on the line of the aligned statement passes the gap on to it.
void warn_auto_aligned(const atom* a) {
    const atom* target = a;
    if (a->kind == ATOM_LABEL && a->next && a->next->line == a->line) target = a->next;
    if (target->kind == ATOM_INSTRUCTION || target->kind == ATOM_RUN) {
        report(general_msg::instruction_auto_aligned);
    } else if (target->kind == ATOM_DATA || target->kind == ATOM_DATADEF) {
        report(general_msg::data_auto_aligned);
    }
}

// Both encoders write into the caller's scratch block, which is then kept in
// the atom itself or moved into a block of its own (see set_data_content).
void encode_kept_instruction(instruction* inst, section* sec, data_block& scratch) {
    cpu_encode_instruction(inst, sec, sec->pc, &scratch);
    if (options.pic_check) check_pic_relocs(scratch.relocs);
    if (options.debug) {
        const int32_t expected = inst->index < 0 ? 0 : cpu_instruction_size(inst, sec, sec->pc);
        if (static_cast<size_t>(expected) != scratch.bytes.size()) internal_error(__LINE__, "quom");
    }
}

// A kept statement of a run: it was sized when it joined the run, and its
// size is the one it keeps (see append_statement). It is encoded into its
// place, whose bytes are zeros until now; relocations go through the
// scratch list.
void encode_run_statement(atom* a, run_statement& s, section* sec, data_block& scratch) {
    scratch.relocs.clear();
    cpu_encode_into(&s.inst, run_statement_bytes(a, s), sec, sec->pc, &scratch.relocs);
    if (options.pic_check) check_pic_relocs(scratch.relocs);
    if (options.debug && cpu_instruction_size(&s.inst, sec, sec->pc) != static_cast<int32_t>(s.size)) {
        internal_error(__LINE__, "quom");
    }
    add_run_statement_relocs(a, s, scratch.relocs);
}

void encode_instruction(atom* a, section* sec, data_block& scratch) {
    if (a->bytes_inline) {  // encoded when it was read
        a->kind = ATOM_DATA;
        return;
    }
    encode_kept_instruction(a->inst, sec, scratch);
    // The instruction record stays in the record pool; only the atom lets go.
    a->inst = nullptr;
    set_data_content(a, scratch);
}

void encode_datadef(atom* a, section* sec, data_block& scratch) {
    cpu_encode_data(a->datadef->op, a->datadef->bits, sec, sec->pc, &scratch);
    if (options.pic_check) check_pic_relocs(scratch.relocs);
    a->datadef = nullptr;
    set_data_content(a, scratch);
}

void check_assertion(const atom* a, section* sec) {
    const assertion* info = a->assert_info;
    if (!info->condition) {
        report(general_msg::fail, info->message.c_str());
        return;
    }
    target_addr value = 0;
    evaluate_expr(info->condition.get(), &value, sec, sec->pc);
    if (value == 0) report(general_msg::assertion_failed, info->text.c_str(), info->message.c_str());
}

// The first atom that carries a section's location counter past the top of
// the address space warns, once per section: its bytes would wrap to the
// bottom (or be refused by the image writers).
// The counter is measured from its start (the org, or the address of an
// active rorg) as the image writers place it, masked, so that 'org -2' is
// the top two bytes and not a counter already past the top.
void check_section_top(const section* sec, bool* warned) {
    if (*warned) return;
    const target_addr start = rorg_state.active ? rorg_state.start : sec->org;
    const uint64_t end = masked_address(start) + static_cast<uint32_t>(wrap_sub(sec->pc, start));
    if (end <= address_mask + 1) return;
    *warned = true;
    report(general_msg::section_past_top, sec->name.c_str(), static_cast<unsigned long long>(end - 1));
}

// Whether a statement of `size` bytes (or more, one after another) at the
// section's counter may carry it past the top of the address space (see
// check_section_top, which tells exactly; this only looks at the end).
bool may_pass_top(const section* sec, uint32_t size) {
    const target_addr start = rorg_state.active ? rorg_state.start : sec->org;
    const uint64_t before = static_cast<uint32_t>(wrap_sub(sec->pc, start));
    return masked_address(start) + before + size > address_mask + 1;
}

// A run statement by statement, as the atoms they stand for: each kept
// instruction is encoded into its place, and the location counter moves on.
void assemble_run(atom* a, section* sec, data_block& scratch, bool* past_top) {
    const uint32_t size = a->run->size;
    if (!*past_top && may_pass_top(sec, size)) {
        // Some statement may be the one to cross the top, and that one is named.
        run_statements statements(a);
        for (run_statement s; statements.next(&s);) {
            enter_place(s.src, s.line);
            if (s.kept) encode_run_statement(a, s, sec, scratch);
            sec->pc = wrap_add(sec->pc, static_cast<int32_t>(s.size));
            if (s.size > 0) check_section_top(sec, past_top);
        }
        return;
    }
    // Else only the kept statements have anything to do: the others are
    // encoded already, and none raises a message.
    const target_addr start = sec->pc;
    run_statements statements(a);
    for (run_statement s; statements.next_kept(&s, enter_place);) {
        enter_place(s.src, s.line);
        sec->pc = wrap_add(start, static_cast<int32_t>(s.offset));
        encode_run_statement(a, s, sec, scratch);
    }
    sec->pc = wrap_add(start, static_cast<int32_t>(size));
}

void assemble_section(section* sec) {
    sec->pc = sec->org;
    bool past_top = false;
    const bool uninitialised = sec->attributes.find('u') != std::string::npos;
    // Where the last "initialized data in bss" was reported: once per line.
    bool warned = false;
    const source* warned_source = nullptr;
    int32_t warned_line = 0;
    data_block scratch;

    for (atom* a = sec->first; a; a = a->next) {
        const target_addr unaligned = sec->pc;
        sec->pc = align_address(sec->pc, a->alignment);
        enter_atom(a);
        // Every message of the final pass (encoding, bss, assertions,
        // alignment) marks the listing line of the atom it is about.
        current_listing_line = atom_listing(a);
        if (current_listing_line && current_listing_line->first_atom == a) {
            current_listing_line->sec = sec;
            current_listing_line->address = sec->pc;
        }
        if (a->changes > unstable_changes) sec->flags |= SECTION_RESOLVE_WARN;
        if (sec->pc != unaligned) warn_auto_aligned(a);

        switch (a->kind) {
        case ATOM_RORG:
            if (!rorg_state.active) start_relocated_origin(sec, a->rorg_address);
            break;
        case ATOM_RORG_END:
            if (rorg_state.active) {
                end_relocated_origin(sec);
            } else {
                report(general_msg::rorg_not_set);
            }
            break;
        case ATOM_INSTRUCTION:
            encode_instruction(a, sec, scratch);
            break;
        case ATOM_RUN:
            assemble_run(a, sec, scratch, &past_top);
            break;
        case ATOM_DATADEF:
            encode_datadef(a, sec, scratch);
            break;
        case ATOM_ASSERT:
            check_assertion(a, sec);
            break;
        default:
            break;
        }
        // Encoded instructions and data operands are bytes like any other.
        // (Runs are never made in an uninitialised section.)
        if (a->kind == ATOM_DATA && uninitialised && (!warned || warned_source != a->src || warned_line != a->line)) {
            report(general_msg::data_in_bss);
            warned = true;
            warned_source = a->src;
            warned_line = a->line;
        }

        if (a->kind != ATOM_RUN) {
            const int32_t size = compute_atom_size(a, sec, sec->pc);
            sec->pc = wrap_add(sec->pc, size);
            if (size > 0) check_section_top(sec, &past_top);
        }
        sec->flags &= ~SECTION_RESOLVE_WARN;
        current_listing_line = nullptr;
    }
    close_section(sec);
}

// The passes make each section current while they walk it: the evaluator
// decides by the current section whether an import can be relocated, and that
// must depend on where the expression stands, not on which section the source
// happened to switch to last. Both are restored afterwards.
class pass_context {
public:
    pass_context() : saved_source_(current_source), saved_section_(current_section) {}
    ~pass_context() {
        current_source = saved_source_;
        set_current_section(saved_section_);
    }
    pass_context(const pass_context&) = delete;
    pass_context& operator=(const pass_context&) = delete;

private:
    source* saved_source_;
    section* saved_section_;
};

}  // namespace

void reset_resolve_state() {
    final_pass = false;
    org_labels_fixed = false;
    rorg_state = relocated_origin{};
}

void resolve() {
    final_pass = false;
    org_labels_fixed = true;
    if (options.debug) std::printf("resolve()\n");
    pass_context context;
    for (section* sec = first_section; sec; sec = sec->next) {
        set_current_section(sec);
        resolve_section(sec);
    }
}

void remove_unallocated_sections() {
    for (symbol* sym = symbol_list; sym; sym = sym->next) {
        if (sym->type == LAB && sym->sec && (sym->sec->flags & SECTION_UNALLOCATED)) {
            sym->type = EXPR;
            sym->tree = make_number_expr(sym->pc);
            sym->sec = nullptr;
        }
    }
    section* previous = nullptr;
    for (section* sec = first_section; sec; sec = sec->next) {
        if (sec->flags & SECTION_UNALLOCATED) {
            if (previous) {
                previous->next = sec->next;
            } else {
                first_section = sec->next;
            }
            if (last_section == sec) last_section = previous;
        } else {
            previous = sec;
        }
    }
}

void assemble_final() {
    remove_unallocated_sections();
    final_pass = true;
    org_labels_fixed = true;
    pass_context context;
    for (section* sec = first_section; sec; sec = sec->next) {
        set_current_section(sec);
        assemble_section(sec);
    }
}

void convert_relative_equates() {
    // An equate made of an org label and an offset is an address of that
    // label's section, like any other label-based equate: it becomes a label
    // too, so the symbol table shows it as one. Its value is the same either
    // way; only the classification asks for the label's own constness.
    const bool fixed = std::exchange(org_labels_fixed, false);
    for (symbol* sym = symbol_list; sym; sym = sym->next) {
        if (sym->type != EXPR) continue;
        target_addr value = 0;
        if (evaluate_expr(sym->tree.get(), &value, nullptr, 0)) continue;
        symbol* base = nullptr;
        const int kind = find_expr_base(sym->tree.get(), &base, nullptr, 0);
        // An import plus a constant is relocatable but has no address here:
        // it stays an equate instead of becoming a label without a section.
        if (kind == ABSOLUTE_BASE && base && base->type == IMP) continue;
        if (kind == ABSOLUTE_BASE && base) {
            sym->type = LAB;
            sym->sec = base->sec;
            sym->pc = value;
            sym->align = 1;
        } else {
            report(general_msg::non_relocatable_equate, sym->name.c_str());
        }
    }
    org_labels_fixed = fixed;
}

}  // namespace quom
