// The readable dump printers.
#include "output/dump.h"

#include <cinttypes>

#include "core/atom.h"
#include "core/supp.h"
#include "cpu/z80cpu.h"
#include "expr/expr.h"
#include "symbols/reloc.h"
#include "symbols/symbol.h"

namespace quom {

namespace {

// Indexed by the object-type bits of a symbol's flags; only 1..4 are named.
constexpr const char* object_type_names[8] = {"???", "obj", "func", "sect", "file", "???", "???", "???"};

// The result type matches the %llx conversions it is printed with; a narrower argument would not
// fit the format of a variadic call.
unsigned long long masked(target_addr value) {
    return static_cast<unsigned long long>(masked_address(value));
}

// Relocation lists keep creation order; the dump shows them newest first.
void print_relocs(std::FILE* file, const reloc_list& relocs) {
    for (auto r = relocs.rbegin(); r != relocs.rend(); ++r) print_reloc(file, r->type, *r);
}

void print_bytes(std::FILE* file, std::span<const uint8_t> bytes) {
    // The width of size_t differs between platforms, so the size is cast to what %lu expects.
    std::fprintf(file, "data(%lu): ", static_cast<unsigned long>(bytes.size()));
    for (uint8_t byte : bytes) std::fprintf(file, "%02x ", byte);
}

void print_data(std::FILE* file, const atom* a) {
    print_bytes(file, data_bytes(a));
    if (const reloc_list* relocs = data_relocs(a)) print_relocs(file, *relocs);
}

// A run shows each of its statements and labels as the atom it stands for
// would be shown: a statement's bytes, and the relocations in them, newest
// first, counted from its first byte. Returns the address after the run.
target_addr print_run(std::FILE* file, const atom* a, target_addr pos) {
    const std::span<const uint8_t> bytes = data_bytes(a);
    const reloc_list* relocs = data_relocs(a);
    size_t first_reloc = 0;  // the statements' relocations follow each other
    const std::span<const run_label> labels = run_labels(a);
    size_t next_label = 0;
    const target_addr start = pos;
    // Labels stand before the statement at their offset (every statement
    // has bytes), and after the last one at the run's end.
    auto print_labels_to = [&](uint32_t offset) {
        // next_label lives outside the lambda, so each label is printed once and the calls carry
        // on where the last one stopped. This needs the labels in ascending order of offset.
        for (; next_label < labels.size() && labels[next_label].offset <= offset; next_label++) {
            std::fprintf(file, "%8llx: symbol: ",
                         masked(wrap_add(start, static_cast<int32_t>(labels[next_label].offset))));
            print_symbol(file, labels[next_label].sym);
            std::fputc('\n', file);
        }
    };
    run_statements statements(a);
    for (run_statement s; statements.next(&s);) {
        print_labels_to(s.offset);
        std::fprintf(file, "%8llx: ", masked(pos));
        print_bytes(file, bytes.subspan(s.offset, s.size));
        if (relocs) {
            // Relocations count in bits: a statement at offset 2 of 3 bytes owns the bit offsets
            // from 16 up to but not including 40.
            const uint32_t start = s.offset * 8, end = (s.offset + s.size) * 8;
            size_t last = first_reloc;
            while (last < relocs->size() && (*relocs)[last].bit_offset < end) last++;
            // i stays one above the index, so the unsigned counter can stop at first_reloc even
            // when that is 0.
            for (size_t i = last; i > first_reloc; i--) {
                reloc r = (*relocs)[i - 1];
                // Changes a copy, so the run's own relocation keeps its offset. Bit offset 24 in a
                // statement that starts at byte 2 is shown as 8.
                r.bit_offset -= start;
                print_reloc(file, r.type, r);
            }
            first_reloc = last;
        }
        std::fputc('\n', file);
        pos = wrap_add(pos, static_cast<int32_t>(s.size));
    }
    // Labels at the very end have an offset equal to the byte count, which no statement starts at,
    // so they need this last call.
    print_labels_to(static_cast<uint32_t>(bytes.size()));
    return pos;
}

void print_space(std::FILE* file, const space_block& block) {
    // Widened before multiplying, so that a large count of large elements does not overflow 32
    // bits.
    uint64_t total = static_cast<uint64_t>(block.count) * block.element_size;
    std::fprintf(file, "space(%lu,fill=", static_cast<unsigned long>(total));
    // Shows one element's fill pattern, limited to the bytes the fill array holds.
    uint32_t n = block.element_size <= sizeof block.fill ? block.element_size : sizeof block.fill;
    for (uint32_t i = 0; i < n; i++) std::fprintf(file, i + 1 < n ? "%02x " : "%02x)", block.fill[i]);
    print_relocs(file, block.relocs);
}

void print_instruction(std::FILE* file, const instruction& inst) {
    const char* name = "deleted";
    // An index outside the mnemonic table, negative ones included, is shown as deleted and never
    // used to read the table.
    if (inst.index >= 0 && inst.index < mnemonic_table_size) name = mnemonic_table[inst.index].name;
    std::fprintf(file, "inst %d(%s) ", inst.index, name);
    // These are the addresses of the operands, not their contents, so they can differ from one run
    // to the next.
    std::fprintf(file, "%p ", static_cast<void*>(inst.op[0]));
    std::fprintf(file, "%p ", static_cast<void*>(inst.op[1]));
    // Only lljp cc,lxpc,mn has a third operand.
    if (inst.op[2]) std::fprintf(file, "%p ", static_cast<void*>(inst.op[2]));
}

}  // namespace

void print_section(std::FILE* file, section* sec) {
    std::fprintf(file, "section %s (attr=<%s> align=%llu):\n", sec->name.c_str(), sec->attributes.c_str(),
                 masked(sec->alignment));
    target_addr pos = sec->org;
    for (atom* a = sec->first; a; a = a->next) {
        // Aligned before printing, so the address shown is that of the atom itself and not of the
        // padding in front of it.
        pos = align_address(pos, a->alignment);
        // A run prints several lines, each with its own address, and returns the position after
        // it, so the common path below must not handle it.
        if (a->kind == ATOM_RUN) {
            pos = print_run(file, a, pos);
            continue;
        }
        std::fprintf(file, "%8llx: ", masked(pos));
        print_atom(file, a);
        std::fputc('\n', file);
        // Positions wrap modulo 2^32 like every other address.
        pos = wrap_add(pos, compute_atom_size(a, sec, pos));
    }
}

void print_atom(std::FILE* file, atom* a) {
    switch (a->kind) {
    case ATOM_LABEL:
        std::fputs("symbol: ", file);
        if (a->label) print_symbol(file, a->label);
        break;
    case ATOM_DATA:
        if (a->bytes_inline || a->data) print_data(file, a);
        break;
    case ATOM_RUN:  // print_section shows each statement
        print_data(file, a);
        break;
    case ATOM_INSTRUCTION:
        // Inline bytes are tested first: an instruction atom that has them is shown as data, and
        // otherwise its instruction record is shown.
        if (a->bytes_inline) {
            print_data(file, a);
        } else if (a->inst) {
            print_instruction(file, *a->inst);
        }
        break;
    case ATOM_SPACE:
        if (a->space) print_space(file, *a->space);
        break;
    case ATOM_DATADEF:
        std::fprintf(file, "datadef(%lu bits)", static_cast<unsigned long>(a->datadef ? a->datadef->bits : 0));
        break;
    case ATOM_RORG:
        std::fprintf(file, "rorg: relocate to 0x%llx", masked(a->rorg_address));
        break;
    case ATOM_RORG_END:
        std::fputs("rorg end", file);
        break;
    case ATOM_ASSERT:
        if (a->assert_info) {
            // Ends its own line; print_section adds another newline, which leaves a blank line
            // after each assertion.
            std::fprintf(file, "assert: %s (message: %s)\n", a->assert_info->text.c_str(),
                         a->assert_info->message.c_str());
        }
        break;
    default:
        break;
    }
}

void print_expr(std::FILE* file, expr* tree) {
    if (!tree) {
        std::fputs("complex expression", file);
        return;
    }
    // Folds the caller's tree in place, so printing a symbol also simplifies the value or size it
    // holds. What does not fold to a constant is printed as a complex expression.
    simplify_expr(tree);
    switch (tree->kind) {
    case NODE_NUMBER:
        std::fprintf(file, "%lld", static_cast<long long>(tree->number));
        break;
    case NODE_HUGE:
        // Both words are padded to 16 digits, so the low word keeps its leading zeros and the two
        // read as one number.
        std::fprintf(file, "0x%016llx%016llx", static_cast<unsigned long long>(tree->huge.hi),
                     static_cast<unsigned long long>(tree->huge.lo));
        break;
    case NODE_FLOAT:
        std::fprintf(file, "%.8g", tree->fp);
        break;
    default:
        std::fputs("complex expression", file);
        break;
    }
}

// Each field ends in a space and no newline is written, so callers can go on with the line or end
// it themselves.
void print_symbol(std::FILE* file, symbol* sym) {
    std::fprintf(file, "%s ", sym->name.c_str());
    switch (sym->type) {
    case LAB:
        std::fprintf(file, "LAB (0x%llx) ", masked(sym->pc));
        break;
    case IMP:
        std::fputs("IMP ", file);
        break;
    case EXPR:
        std::fputs("EXPR(", file);
        print_expr(file, sym->tree.get());
        std::fputs(") ", file);
        break;
    default:
        break;
    }
    struct flag_word {
        uint32_t flag;
        const char* word;
    };
    static constexpr flag_word flag_words[] = {
        {INTERNAL, "INTERNAL "}, {EXPORT, "EXPORT "}, {COMMON, "COMMON "}, {WEAK, "WEAK "}};
    for (const flag_word& f : flag_words) {
        if (sym->flags & f.flag) std::fputs(f.word, file);
    }
    // The masked bits index the table of eight names without a shift, so the mask must stay within
    // the three lowest bits.
    uint32_t object_type = sym->flags & SYMBOL_OBJECT_TYPE_MASK;
    if (object_type != 0) std::fprintf(file, "type=%s ", object_type_names[object_type]);
    if (sym->size) {
        std::fputs("size=", file);
        print_expr(file, sym->size.get());
        std::fputc(' ', file);
    }
    if (sym->align != 0) std::fprintf(file, "align=%lu ", static_cast<unsigned long>(sym->align));
    if (sym->sec) std::fprintf(file, "sec=%s ", sym->sec->name.c_str());
}

}  // namespace quom
