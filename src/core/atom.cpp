// Sections, atoms, their sizes and the choice of an instruction's table entry.
#include "core/atom.h"

#include <strings.h>

#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>

#include "core/encoding_cache.h"
#include "core/error.h"
#include "core/quom.h"
#include "core/statement_run.h"
#include "cpu/z80cpu.h"
#include "expr/expr.h"
#include "source/parse.h"
#include "symbols/symbol.h"
#include "symbols/keyword_table.h"
#include "symbols/name_words.h"
#include "syntax/syntax.h"

namespace quom {

namespace {
// Written only here and through set_current_section; everyone else reads it
// through the const view below.
section* current_section_value{};

// The slot in a table of 2^k slots (mask 2^k - 1) for a key of two words.
size_t slot_for(uint64_t a, uint64_t b, size_t mask) {
    uint64_t h = a * 0x9e3779b97f4a7c15u ^ b * 0xc2b2ae3d27d4eb4fu;
    h ^= h >> 29;
    return static_cast<size_t>(h) & mask;
}

// The passes read a kept operand and never change it, and most operands
// without a value (a register, a condition, (hl)) are alike: one record
// serves every statement with the same one (keep_operand). A program has a
// few dozen kinds of them; they are looked up for every kept statement.
struct operand_key {
    int reg, type, condition, reg2;
    bool operator==(const operand_key&) const = default;
};

class shared_operand_table {
public:
    // The record kept for the key, or nullptr.
    operand* find(const operand_key& key) const { return slots_.empty() ? nullptr : slots_[place(key)].record; }

    void add(const operand_key& key, operand* record) {
        if (2 * (used_ + 1) > slots_.size()) grow();
        slots_[place(key)] = {key, record};
        used_++;
    }

    void clear() {
        slots_.clear();
        used_ = 0;
    }

private:
    struct slot {
        operand_key key{};
        operand* record = nullptr;
    };

    // The slot of the key, or the empty one where it goes.
    size_t place(const operand_key& key) const {
        const size_t mask = slots_.size() - 1;
        const uint64_t a = static_cast<uint64_t>(static_cast<uint32_t>(key.reg)) << 32 | static_cast<uint32_t>(key.type);
        const uint64_t b =
            static_cast<uint64_t>(static_cast<uint32_t>(key.condition)) << 32 | static_cast<uint32_t>(key.reg2);
        for (size_t i = slot_for(a, b, mask);; i = (i + 1) & mask) {
            if (!slots_[i].record || slots_[i].key == key) return i;
        }
    }

    void grow() {
        std::vector<slot> old = std::move(slots_);
        slots_.assign(old.empty() ? 64 : 2 * old.size(), slot{});
        for (const slot& s : old) {
            if (s.record) slots_[place(s.key)] = s;
        }
    }

    std::vector<slot> slots_;  // open addressing, a power of two long
    size_t used_ = 0;
};
shared_operand_table shared_operands;

// Atoms of labels that joined a run, to be used again.
std::vector<atom*> spare_atoms;

// Whether the section takes_runs looked at last is uninitialised (its
// attributes, set when it is created, have a "u").
struct attributes_answer {
    const section* sec = nullptr;
    bool uninitialised = false;
};
attributes_answer last_attributes;

// The remembered courses of the form search (form_memo below).
void forget_known_courses();

}  // namespace

section* const& current_section = current_section_value;
section* first_section{};
section* last_section{};

void set_current_section(section* sec) { current_section_value = sec; }

void reset_section_state() {
    current_section_value = nullptr;
    first_section = nullptr;
    last_section = nullptr;
    reset_run_store();
    shared_operands.clear();
    forget_known_courses();
    spare_atoms.clear();
    // A later run may make a section in the same place.
    last_attributes = {};
}

namespace {

const char* effective_name(const char* name) { return options.unnamed_sections ? "" : name; }

atom* make_atom(int kind, int32_t alignment = 1) {
    atom* a = nullptr;
    if (spare_atoms.empty()) {
        a = make_record<atom>();
    } else {
        a = spare_atoms.back();
        spare_atoms.pop_back();
        *a = atom{};
    }
    a->kind = kind;
    a->alignment = alignment;
    return a;
}

// The size of a reservation at pc; see compute_atom_size.
int32_t space_size(space_block* block, section* sec, target_addr pc) {
    target_addr value = 0;
    int constant = block->count_expr ? evaluate_expr(block->count_expr.get(), &value, sec, pc) : 1;
    if (constant || !final_pass) {
        // A count that is negative (typically while a forward label has not
        // settled yet) reserves nothing rather than a wrapped-around amount.
        block->count = value < 0 ? 0 : static_cast<uint32_t>(value);
    } else {
        report(general_msg::expression_not_constant);
    }
    // Sizes are signed 32-bit and never negative.
    const uint64_t limit = static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) / block->element_size;
    if (block->count > limit) block->count = static_cast<uint32_t>(limit);

    if (final_pass && block->fill_expr) {
        if (block->element_size > 4) {
            report(general_msg::expression_not_constant);
        } else {
            target_addr fill = 0;
            symbol* base = nullptr;
            if (!evaluate_expr(block->fill_expr.get(), &fill, sec, pc)) {
                if (find_expr_base(block->fill_expr.get(), &base, sec, pc) == NO_BASE) base = nullptr;
                if (!base) report(general_msg::illegal_relocation);
            }
            put_bytes_le(block->fill, static_cast<uint32_t>(fill), static_cast<int>(block->element_size));
            if (base && block->relocs.empty()) {
                const uint32_t bits = block->element_size * 8;
                for (uint32_t i = 0; i < block->count; i++) add_reloc(&block->relocs, base, fill, RELOC_ABS, bits, i * bits);
            }
        }
    }
    return static_cast<int32_t>(block->count * block->element_size);
}

int operand_positions(const mnemonic_entry& entry) {
    if (entry.operand1 == 0) return 0;
    if (entry.operand2 == 0) return 1;
    return entry.operand3 == 0 ? 2 : 3;
}

// What the form search needs of a table entry, precomputed once a run:
// the number of operands and, for each slot, the classes of written
// operands it can take. Most forms of a mnemonic are refused on the class
// alone, without matching (ld has more than a hundred).
struct form_slots {
    uint64_t classes[3];
    int positions;
};

constexpr int form_words = (mnemonic_table_size + 63) / 64;
using form_set = std::array<uint64_t, form_words>;  // one bit per table entry

struct form_index {
    std::array<form_slots, mnemonic_table_size> slots{};
    // For every slot and class of written operand, the entries whose slot
    // takes it.
    std::array<std::array<form_set, 64>, 3> slot_takes{};
    // For every number of operands, the entries that have it.
    std::array<form_set, 4> with_positions{};
    // For every entry, the index after the last entry of the same name:
    // the forms of a mnemonic stand together, and the hash finds the
    // first. A statement tries up to a hundred forms, so the names are
    // compared once here rather than at every form of every statement.
    std::array<int16_t, mnemonic_table_size> run_ends{};

    form_index() {
        int end = mnemonic_table_size;
        for (int i = mnemonic_table_size - 1; i >= 0; i--) {
            if (i + 1 < mnemonic_table_size && strcasecmp(mnemonic_table[i].name, mnemonic_table[i + 1].name) != 0) {
                end = i + 1;
            }
            run_ends[i] = static_cast<int16_t>(end);
        }
        for (int i = 0; i < mnemonic_table_size; i++) {
            const mnemonic_entry& e = mnemonic_table[i];
            form_slots& f = slots[i];
            f.positions = operand_positions(e);
            const uint64_t bit = uint64_t{1} << (i % 64);
            with_positions[f.positions][i / 64] |= bit;
            const uint32_t types[3] = {e.operand1, e.operand2, e.operand3};
            for (int k = 0; k < 3; k++) {
                f.classes[k] = k < f.positions ? cpu_fitting_classes(types[k]) : 0;
                for (uint64_t taken = f.classes[k]; taken; taken &= taken - 1) {
                    slot_takes[k][std::countr_zero(taken)][i / 64] |= bit;
                }
            }
        }
    }
};

const form_index& forms() {
    static const form_index index;
    return index;
}

// A statement's operands, kept from one statement to the next for the
// capacity of their texts. Once the form is chosen, each reading, fitted
// to its slot where it stands, is an operand of the chosen statement until
// the statement is kept in records (keep_instruction) or encoded at once
// (new_statement_atom), which takes or releases its tree.
statement_operand statement_operands[3];

// The chosen statement: its form, and its operands in statement_operands.
instruction chosen_statement;

// For each operand count, the chosen statement's operand pointers.
const instruction chosen_operands[4] = {
    {{nullptr, nullptr, nullptr}, -1, {}},
    {{&statement_operands[0].reading, nullptr, nullptr}, -1, {}},
    {{&statement_operands[0].reading, &statement_operands[1].reading, nullptr}, -1, {}},
    {{&statement_operands[0].reading, &statement_operands[1].reading, &statement_operands[2].reading}, -1, {}},
};

// What the form search looks at in a reading, in one word: whether it is an
// operand at all, its type word, its registers and whether it has a value
// (match_operand reads nothing else of it). Its tree, and so the symbols it
// names and their values, play no part. no_shape for registers too large
// for the word: such a statement's search is not remembered.
constexpr uint64_t no_shape = ~uint64_t{0};

uint64_t reading_shape(const statement_operand& w) {
    const operand& r = w.reading;
    // reg in 0..0xffff and reg2 in -1..0x3ffd: reg and reg2 + 1 as unsigned
    // (below -1 wraps to the top) in 16 and 14 bits, tested in one
    // comparison. reg2 + 1 stops short of 0x3fff, so no shape is all ones.
    const uint64_t reg = static_cast<uint32_t>(r.reg);
    const uint64_t reg2 = static_cast<uint32_t>(static_cast<uint32_t>(r.reg2) + 1);
    if ((reg >> 16 | (reg2 + 1) >> 14) != 0) return no_shape;
    return uint64_t{w.written} | reg << 32 | reg2 << 48 | uint64_t{r.value != nullptr} << 62 | uint64_t{w.readable} << 63;
}

// The courses of earlier form searches. The search tries the forms in table
// order, and what it does at each depends only on the form, the processor
// (the Rabbits' alternate registers), the number of operands, their
// condition readings (found without parsing) and the shapes of the readings
// made so far; never on an expression's text, value or symbols. So from the
// state after some readings the course is known up to the next reading
// (which operand, at which form) or up to the accepted form, and every
// statement that reads the same way takes the same course. A step is that
// knowledge for one state. The steps make a tree: a root for each mnemonic,
// operand count and set of condition readings, a child for each shape of
// the reading that the step makes.
//
// Every statement walks it, so a walk mostly asks no hash: each step, and
// each mnemonic's first form, holds the child it led to last, and the
// table of every (parent, shape) is asked only when that is not the one.
// Most steps have one child in a program (the readings after "ld a," vary,
// those after "jp" or "push" hardly).
class form_memo {
public:
    static constexpr int none = -1;
    struct step {
        int operand = -1;  // the operand read next; -1: the form is accepted
        int form = 0;      // the form at which it is read, or the accepted one
        // The child reached last, and the shape that led there.
        int hint = none;
        uint64_t hint_shape = 0;
        // The accepted form's: its fits, and whether the readings made are
        // those of its operands other than conditions, in operand order
        // (form_search::readings_in_order).
        bool in_order = false;
        operand_fit fits[3]{};
    };

    // The courses hold for one processor.
    void use_for(uint8_t cpu) {
        if (cpu == cpu_) return;
        clear();
        cpu_ = cpu;
    }

    void clear() {
        slots_.clear();
        mask_ = 0;
        steps_.clear();
        root_hints_.clear();
    }

    // The key of a root: the first form in 16 bits, the operand count and
    // the condition readings, a byte each. The operands past the count are
    // stale and masked out (the array always has three).
    static uint64_t root(int first, int count, const statement_operand* written) {
        static_assert(OPND_CC < 256 && OPND_CC4 < 256, "a condition reading's type word fills a byte");
        static constexpr uint64_t counted[4] = {0, 0xff, 0xffff, 0xffffff};
        const uint64_t conditions = uint64_t{written[0].condition_type} | uint64_t{written[1].condition_type} << 8 |
                                    uint64_t{written[2].condition_type} << 16;
        return uint64_t{1} << 63 | static_cast<uint64_t>(static_cast<uint32_t>(first)) |
               static_cast<uint64_t>(count) << 16 | (conditions & counted[count]) << 24;
    }
    static uint64_t after(int id) { return static_cast<uint64_t>(id); }

    // The first step of the root; none when not known.
    int first_step(int first, uint64_t key) {
        if (first < 0 || first >= mnemonic_table_size) return find(key, 0);
        if (root_hints_.empty()) root_hints_.assign(mnemonic_table_size, root_hint{});
        root_hint& h = root_hints_[static_cast<size_t>(first)];
        if (h.step != none && h.key == key) return h.step;
        const int id = find(key, 0);
        if (id != none) h = {key, id};
        return id;
    }

    // The step after the step id once its reading has that shape; none
    // when not known.
    int next_step(int id, uint64_t shape) {
        step& s = steps_[static_cast<size_t>(id)];
        if (s.hint != none && s.hint_shape == shape) return s.hint;
        const int child = find(after(id), shape);
        if (child != none) {
            s.hint = child;
            s.hint_shape = shape;
        }
        return child;
    }

    // The step from parent (a root, or after() a step) once the reading it
    // made has that shape (0 from a root); none when not known.
    int find(uint64_t parent, uint64_t shape) const {
        if (slots_.empty()) return none;
        for (size_t i = slot_of(parent, shape);; i = (i + 1) & mask_) {
            const slot& s = slots_[i];
            if (s.step == none) return none;
            if (s.parent == parent && s.shape == shape) return s.step;
        }
    }

    // The known step, or the new one; none when the memo is full.
    int find_or_add(uint64_t parent, uint64_t shape, const step& fresh) {
        if (const int known = find(parent, shape); known != none) return known;
        if (steps_.size() >= max_steps) return none;
        if (2 * (steps_.size() + 1) > slots_.size()) grow();
        size_t i = slot_of(parent, shape);
        while (slots_[i].step != none) i = (i + 1) & mask_;
        slots_[i] = {parent, shape, static_cast<int>(steps_.size())};
        steps_.push_back(fresh);
        return slots_[i].step;
    }

    const step& at(int id) const { return steps_[static_cast<size_t>(id)]; }

private:
    struct slot {
        uint64_t parent = 0;
        uint64_t shape = 0;
        int step = none;
    };
    struct root_hint {
        uint64_t key = 0;
        int step = none;
    };
    // Real programs have a few thousand states; the bound keeps a source
    // that reads every operand differently from growing the memo for ever.
    static constexpr size_t max_steps = size_t{1} << 16;

    size_t slot_of(uint64_t parent, uint64_t shape) const { return slot_for(parent, shape, mask_); }

    void grow() {
        std::vector<slot> old = std::move(slots_);
        slots_.assign(old.empty() ? 256 : 2 * old.size(), slot{});
        mask_ = slots_.size() - 1;
        for (const slot& s : old) {
            if (s.step == none) continue;
            size_t i = slot_of(s.parent, s.shape);
            while (slots_[i].step != none) i = (i + 1) & mask_;
            slots_[i] = s;
        }
    }

    std::vector<slot> slots_;  // open addressing, a power of two long
    size_t mask_ = 0;          // its size - 1 once it has slots
    std::vector<step> steps_;
    // For each first form of a mnemonic, the root met last there.
    std::vector<root_hint> root_hints_;
    uint8_t cpu_ = 0;
};

form_memo known_courses;

// The first form of each mnemonic met lately, by its text as written (up
// to eight characters; most are two to four): most statements find it here
// without folding their text for the keyword table. The table maps a text
// to the same entry in every run; the hints are forgotten with the courses
// all the same. A text the table does not know is never a hint.
class mnemonic_hints {
public:
    bool find(const char* text, uint32_t length, uint32_t* first) const {
        if (length == 0 || length > 8) return false;
        const uint64_t word = text_word(text, length);
        const hint& h = hints_[slot(word, length)];
        if (h.length != length || h.word != word) return false;
        *first = h.first;
        return true;
    }

    void add(const char* text, uint32_t length, uint32_t first) {
        if (length == 0 || length > 8) return;
        const uint64_t word = text_word(text, length);
        hints_[slot(word, length)] = {word, length, first};
    }

    void clear() { hints_ = {}; }

private:
    // The text's bytes, the rest zero: with the length, one word for each
    // text.
    static uint64_t text_word(const char* text, uint32_t length) {
        return length == 8 ? name_words::load_word(text) : name_words::load_tail(text, length);
    }
    static size_t slot(uint64_t word, uint32_t length) {
        return static_cast<size_t>(((word ^ length) * 0x9e3779b97f4a7c15u) >> (64 - slot_bits));
    }

    struct hint {
        uint64_t word = 0;
        uint32_t length = 0;  // 0: none
        uint32_t first = 0;
    };
    static constexpr int slot_bits = 6;
    std::array<hint, size_t{1} << slot_bits> hints_{};
};

mnemonic_hints known_mnemonics;

void forget_known_courses() {
    known_courses.clear();
    known_mnemonics.clear();
}

bool same_fit(const operand_fit& a, const operand_fit& b) {
    return a.type == b.type && a.reg == b.reg && a.zero_displacement == b.zero_displacement &&
           a.by_condition == b.by_condition;
}

// The choice of a statement's form: each operand is read once, at the
// first form that needs it, and the forms are matched against the
// readings. Reading an operand creates an import for every new symbol it
// names; the statement keeps only those of the accepted form's operands,
// as if they had been read in order after the symbols older than the mark.
//
// A statement whose readings have the shapes of an earlier one's follows
// the remembered course (known_courses): it makes the same readings in the
// same order at the same forms, so it creates the same symbols and raises
// the same messages, and then accepts the same form without matching. As
// soon as a reading raises a message or has a shape never met in that
// state, the search goes on from the form of that reading, as if it had
// tried every form before it.
class form_search {
public:
    form_search(const form_index& index, int operand_count, const char* const* operands, const int* operand_lengths,
                const operand_facts* facts)
        : index_(index), count_(operand_count), had_pc_symbol_(current_pc_symbol != nullptr) {
        for (int i = 0; i < count_; i++) {
            cpu_prepare_operand(&written_[i], operands[i], operand_lengths[i], facts ? &facts[i] : nullptr);
        }
        mark_symbol_list();
    }

    // The forms first..end-1 in order; the accepted one or nullptr.
    instruction* run(int first, int end) {
        known_courses.use_for(cpu_type);
        const unsigned long messages_before = messages_raised();
        const uint64_t root = form_memo::root(first, count_, written_);
        int from = first;
        for (int id = known_courses.first_step(first, root); id != form_memo::none;) {
            const form_memo::step& next = known_courses.at(id);
            if (next.operand < 0) return accept(next.form, next.fits, next.in_order);
            cpu_read_operand(&written_[next.operand]);
            note_reading(next.operand, next.form);
            from = next.form;
            const uint64_t shape = shapes_[reads_ - 1];
            if (messages_raised() != messages_before || shape == no_shape) break;
            id = known_courses.next_step(id, shape);
        }
        instruction* inst = search(from, end);
        // A course with a message is not remembered: the message may come
        // from matching, which a remembered course skips.
        if (inst && messages_raised() == messages_before) remember(root, inst->index);
        return inst;
    }

private:
    instruction* search(int from, int end) {
        int index = from;
        // Until the first operand has been read, every form is tried (it may
        // be read at any of them, or by a condition slot not at all).
        for (; index < end && !(count_ > 0 && written_[0].read); index++) {
            if (instruction* inst = try_form(index)) return inst;
        }
        // Then only the forms that the readings made so far can fit. The
        // others would be refused before anything is read or matched, so
        // the search goes as if it tried every form in order.
        for (int word = index / 64; index < end; word++) {
            const int base = word * 64;
            uint64_t candidates = candidates_in(word);
            candidates &= ~uint64_t{0} << (index - base);  // index lies in this word
            if (end - base < 64) candidates &= (uint64_t{1} << (end - base)) - 1;
            while (candidates) {
                const bool all_read = reads_ == count_;
                if (instruction* inst = try_form(base + std::countr_zero(candidates))) return inst;
                candidates &= candidates - 1;
                if (!all_read && reads_ == count_) candidates &= candidates_in(word);
            }
            index = base + 64;
        }
        discard_new_symbols();
        release_readings();
        return nullptr;
    }

    // The forms of a word of the table that can fit: the first slot takes
    // a class of the first operand's readings. Once every operand is read
    // nothing a form does can read one any more, so then a form must also
    // have as many operands as the statement and take the classes of the
    // others.
    uint64_t candidates_in(int word) const {
        uint64_t candidates = slot_candidates(0, word);
        if (reads_ == count_) {
            candidates &= index_.with_positions[count_][word];
            for (int i = 1; i < count_; i++) candidates &= slot_candidates(i, word);
        }
        return candidates;
    }

    uint64_t slot_candidates(int slot, int word) const {
        uint64_t candidates = 0;
        for (uint64_t classes = written_[slot].classes; classes; classes &= classes - 1) {
            candidates |= index_.slot_takes[slot][std::countr_zero(classes)][word];
        }
        return candidates;
    }

    instruction* try_form(int index) {
        const form_slots& slots = index_.slots[index];
        const mnemonic_entry& entry = mnemonic_table[index];
        const uint32_t types[3] = {entry.operand1, entry.operand2, entry.operand3};
        // A form whose operand count differs still tries the operands it
        // has room for: which operands are read, and so the messages, must
        // not depend on the order of the forms.
        for (int i = 0; i < slots.positions && i < count_; i++) {
            statement_operand& w = written_[i];
            if (w.read && !(w.classes & slots.classes[i])) return nullptr;
            const bool was_read = w.read;
            const bool fits = cpu_fit_operand(&w, types[i], &fits_[i]);
            if (!was_read && w.read) note_reading(i, index);
            if (!fits) return nullptr;
        }
        if (slots.positions != count_) return nullptr;
        return accept(index, fits_, readings_in_order());
    }

    // Operand i has been read at the form.
    void note_reading(int i, int form) {
        read_order_[reads_] = i;
        read_forms_[reads_] = form;
        shapes_[reads_] = reading_shape(written_[i]);
        reads_++;
        if (!had_pc_symbol_ && current_pc_symbol && pc_symbol_form_ < 0) pc_symbol_form_ = form;
    }

    // The form at index fits, as fits says (fits_, or a remembered
    // course's). in_order: readings_in_order().
    instruction* accept(int index, const operand_fit* fits, bool in_order) {
        if (!symbols_stand(index, in_order)) {
            const mnemonic_entry& entry = mnemonic_table[index];
            const uint32_t types[3] = {entry.operand1, entry.operand2, entry.operand3};
            if (fits != fits_) std::copy(fits, fits + count_, fits_);
            fits = fits_;
            discard_new_symbols();
            muted_messages muted;
            for (int i = 0; i < count_; i++) {
                if (fits_[i].by_condition) continue;
                cpu_read_operand(&written_[i]);
                if (!cpu_fit_operand(&written_[i], types[i], &fits_[i])) internal_error(__LINE__, "atom");
            }
        }
        // Every field written: the operands past the count are none.
        instruction& inst = chosen_statement;
        inst = chosen_operands[count_];
        inst.index = index;
        cpu_init_instruction_ext(&inst.ext);
        // The readings become the operands; a condition's reading made at
        // another form is released there.
        cpu_fit_readings(written_, fits, count_);
        return &inst;
    }

    // The course this search took, from its root to the accepted form. A
    // state met before must have had the same course: anything else means
    // that the search depends on more than the memo knows.
    void remember(uint64_t root, int accepted) const {
        uint64_t parent = root;
        uint64_t shape = 0;
        for (int k = 0; k <= reads_; k++) {
            form_memo::step fresh;
            if (k < reads_) {
                fresh.operand = read_order_[k];
                fresh.form = read_forms_[k];
            } else {
                fresh.form = accepted;
                fresh.in_order = readings_in_order();
                for (int i = 0; i < count_; i++) fresh.fits[i] = fits_[i];
            }
            const int id = known_courses.find_or_add(parent, shape, fresh);
            if (id == form_memo::none) return;
            const form_memo::step& known = known_courses.at(id);
            bool same = known.operand == fresh.operand && known.form == fresh.form && known.in_order == fresh.in_order;
            for (int i = 0; i < 3; i++) same = same && same_fit(known.fits[i], fresh.fits[i]);
            if (!same) internal_error(__LINE__, "atom");
            if (k == reads_) return;
            if (shapes_[k] == no_shape) return;
            parent = form_memo::after(id);
            shape = shapes_[k];
        }
    }

    // Whether the symbols the readings made are those of the accepted
    // operands read in order: the readings made are exactly the accepted
    // operands' other than conditions, in operand order (in_order).
    // Otherwise (a condition name first read as a symbol by a form without
    // a condition, say) the statement's symbols are discarded and the
    // accepted operands read again, silently. The "$" symbol is never
    // discarded: read first at a form that was then refused, it stands
    // before the statement's other new symbols, so that case too reads
    // again.
    bool symbols_stand(int index, bool in_order) const {
        return in_order && (pc_symbol_form_ < 0 || pc_symbol_form_ == index);
    }

    // in_order above, for the readings made and the fits in fits_. It
    // depends on the course alone, so a remembered course keeps it.
    bool readings_in_order() const {
        int used = 0;
        for (int i = 0; i < count_; i++) {
            if (fits_[i].by_condition) continue;
            if (used >= reads_ || read_order_[used] != i) return false;
            used++;
        }
        return used == reads_;
    }

    // The trees of readings no form took; their symbols may be discarded
    // already.
    void release_readings() {
        for (int i = 0; i < count_; i++) written_[i].reading.value.reset();
    }

    static constexpr auto& written_ = statement_operands;
    const form_index& index_;
    int count_;
    // Written before they are read (a fit by its try, a reading by
    // note_reading): kept between statements rather than cleared for each.
    static inline operand_fit fits_[3];
    // The readings made, in order: the operand, the form and the shape.
    static inline int read_order_[3];
    static inline int read_forms_[3];
    static inline uint64_t shapes_[3];
    int reads_ = 0;
    // The form at which the first "$" of the run was read, when this
    // statement read it.
    bool had_pc_symbol_;
    int pc_symbol_form_ = -1;
};

}  // namespace

// ---------------------------------------------------------------- sections

section* lookup_section(const char* name) {
    for (section* s = first_section; s; s = s->next) {
        if (s->name == name) return s;
    }
    return nullptr;
}

section* create_section(const char* name, const char* attributes, int32_t alignment) {
    name = effective_name(name);
    if (section* existing = lookup_section(name)) return existing;
    section* s = make_record<section>();
    s->name = name;
    s->attributes = attributes ? attributes : "";
    s->alignment = alignment;
    if (last_section) {
        last_section->next = s;
    } else {
        first_section = s;
    }
    last_section = s;
    return s;
}

section* ensure_default_section() {
    if (current_section) return current_section;
    if (!default_section_name) return nullptr;
    current_section_value = create_section(default_section_name, default_section_attributes, 1);
    return current_section;
}

void switch_section(const char* name) {
    if (section* s = lookup_section(effective_name(name))) {
        current_section_value = s;
    } else {
        report(general_msg::unknown_section, name);
    }
}

void start_org_section(target_addr address) {
    char name[24];
    std::snprintf(name, sizeof name, "seg%llx", static_cast<unsigned long long>(masked_address(address)));
    section* s = create_section(name, "acrwx", 1);
    s->flags |= SECTION_ABSOLUTE;
    s->org = address;
    s->pc = address;
    current_section_value = s;
}

void start_offset_section(const char* name) {
    section* s = create_section(name, "u", 1);
    s->flags |= SECTION_UNALLOCATED;
    current_section_value = s;
}

// ---------------------------------------------------------------- atoms

atom* new_label_atom(symbol* sym) {
    atom* a = make_atom(ATOM_LABEL);
    a->label = sym;
    return a;
}

atom* new_data_atom(data_block* block, int32_t alignment) {
    atom* a = make_atom(ATOM_DATA, alignment);
    a->data = block;
    return a;
}

atom* new_datadef_atom(uint32_t bits, operand* op) {
    atom* a = make_atom(ATOM_DATADEF);
    a->datadef = make_record<data_definition>();
    a->datadef->bits = bits;
    a->datadef->op = op;
    return a;
}

space_block* new_space_block(expr_ptr count, uint32_t element_size, expr_ptr fill) {
    if (element_size == 0) internal_error(__LINE__, "atom");
    space_block* block = make_record<space_block>();
    block->count_expr = std::move(count);
    block->element_size = element_size;
    block->fill_expr = std::move(fill);
    return block;
}

atom* new_space_atom(expr_ptr count, uint32_t element_size, expr_ptr fill) {
    space_block* block = new_space_block(std::move(count), element_size, std::move(fill));
    atom* a = make_atom(ATOM_SPACE);
    a->space = block;
    return a;
}

atom* new_instruction_atom(instruction* inst) {
    atom* a = make_atom(ATOM_INSTRUCTION);
    a->inst = inst;
    return a;
}

atom* new_rorg_atom(target_addr address) {
    atom* a = make_atom(ATOM_RORG);
    a->rorg_address = address;
    return a;
}

atom* new_rorg_end_atom() { return make_atom(ATOM_RORG_END); }

atom* new_assert_atom(expr_ptr condition, const std::string& text, const char* message) {
    atom* a = make_atom(ATOM_ASSERT);
    assertion* info = make_record<assertion>();
    info->condition = std::move(condition);
    info->text = text;
    info->has_message = message != nullptr;
    if (message) info->message = message;
    a->assert_info = info;
    return a;
}

data_block* new_data_block() { return make_record<data_block>(); }

void set_data_content(atom* a, data_block& block) {
    a->kind = ATOM_DATA;
    const size_t size = block.bytes.size();
    if (size <= ATOM_INLINE_BYTES && block.relocs.empty()) {
        a->bytes_inline = true;
        a->inline_size = static_cast<uint8_t>(size);
        if (size != 0) std::memcpy(a->bytes, block.bytes.data(), size);
        block.bytes.clear();
        return;
    }
    a->bytes_inline = false;
    a->data = make_record<data_block>(std::move(block));
    block.bytes.clear();
    block.relocs.clear();
}

atom* clone_atom(const atom* original) {
    atom* a = make_record<atom>(*original);
    a->next = nullptr;
    a->src = nullptr;
    a->line = 0;
    if (original->kind == ATOM_INSTRUCTION && !original->bytes_inline && original->inst) {
        a->inst = make_record<instruction>(*original->inst);
    }
    if (original->kind == ATOM_DATADEF && original->datadef) a->datadef = make_record<data_definition>(*original->datadef);
    return a;
}

void append_atom(section* sec, atom* a) {
    if (!sec) sec = ensure_default_section();
    if (!sec) {
        report(general_msg::no_current_section);
        return;
    }
    a->changes = 0;
    a->src = current_source;
    a->line = current_source ? current_source->line : 0;

    if (atom* previous = sec->last) {
        previous->next = a;
        // A label on the line of an aligned statement names the aligned address.
        if (previous->kind == ATOM_LABEL && previous->line == a->line &&
            (a->kind == ATOM_INSTRUCTION || a->kind == ATOM_SPACE || a->kind == ATOM_DATADEF)) {
            previous->alignment = a->alignment;
        }
    } else {
        sec->first = a;
    }
    sec->last = a;

    sec->pc = align_address(sec->pc, a->alignment);
    a->last_size = compute_atom_size(a, sec, sec->pc);
    sec->pc = wrap_add(sec->pc, a->last_size);
    // Alignments are powers of two up to 2^31, which does not fit the signed field.
    if (static_cast<uint32_t>(a->alignment) > static_cast<uint32_t>(sec->alignment)) sec->alignment = a->alignment;

    if (listing_on && current_listing_line) {
        set_atom_listing(a, current_listing_line);
        if (!current_listing_line->first_atom) current_listing_line->first_atom = a;
    }
}

int32_t compute_atom_size(atom* a, section* sec, target_addr pc) {
    switch (a->kind) {
    case ATOM_LABEL:
    case ATOM_RORG:
    case ATOM_RORG_END:
    case ATOM_ASSERT:
        return 0;
    case ATOM_DATA:
    case ATOM_RUN:
        return static_cast<int32_t>(data_bytes(a).size());
    case ATOM_INSTRUCTION:
        if (a->bytes_inline) return a->inline_size;
        return a->inst->index < 0 ? 0 : cpu_instruction_size(a->inst, sec, pc);
    case ATOM_SPACE:
        return space_size(a->space, sec, pc);
    case ATOM_DATADEF:
        return static_cast<int32_t>((a->datadef->bits + 7) / 8);
    default:
        internal_error(__LINE__, "atom");
    }
}

// ---------------------------------------------------------------- instructions

namespace {


instruction* choose_instruction(const char* mnemonic, int length, int operand_count, const char* const* operands,
                                const int* operand_lengths, const operand_facts* facts = nullptr) {
    uint32_t first = 0;
    const uint32_t text_length = static_cast<uint32_t>(length);
    if (!known_mnemonics.find(mnemonic, text_length, &first)) {
        if (!mnemonic_keywords.find(std::string_view(mnemonic, static_cast<size_t>(length)), &first)) {
            std::string name(mnemonic, static_cast<size_t>(length));
            report(general_msg::unknown_mnemonic, name.c_str());
            return nullptr;
        }
        known_mnemonics.add(mnemonic, text_length, first);
    }
    if (operand_count < 0 || operand_count > 3) internal_error(__LINE__, "atom");
    const form_index& index = forms();
    const int end = first < static_cast<uint32_t>(mnemonic_table_size) ? index.run_ends[first] : 0;
    form_search search(index, operand_count, operands, operand_lengths, facts);
    if (instruction* inst = search.run(static_cast<int>(first), end)) return inst;
    report(general_msg::illegal_operand_types);
    return nullptr;
}

// The -debug dump shows the operand records, so there each operand keeps
// its own.
operand* keep_operand(operand& chosen_operand) {
    const bool shared = !chosen_operand.value && !options.debug;
    const operand_key key{chosen_operand.reg, chosen_operand.type, chosen_operand.condition, chosen_operand.reg2};
    if (shared) {
        if (operand* known = shared_operands.find(key)) return known;
    }
    operand* kept = make_record<operand>(std::move(chosen_operand));
    if (shared) shared_operands.add(key, kept);
    return kept;
}

// The chosen statement with its operands moved into records of their own.
instruction kept_form(const instruction* statement) {
    instruction inst = *statement;
    for (operand*& op : inst.op) {
        if (op) op = keep_operand(*op);
    }
    return inst;
}

// Moves the chosen statement into records of its own.
instruction* keep_instruction(const instruction* statement) { return make_record<instruction>(kept_form(statement)); }

}  // namespace

instruction* new_instruction(const char* mnemonic, int length, int operand_count, const char* const* operands,
                             const int* operand_lengths) {
    instruction* statement = choose_instruction(mnemonic, length, operand_count, operands, operand_lengths);
    return statement ? keep_instruction(statement) : nullptr;
}

namespace {

encoding_cache statement_encodings;

// What the encoding of a statement of registers and numbers depends on
// besides its text: the processor, its options and the options of the
// expression reader, as they are now.
uint64_t current_encoding_context() {
    return uint64_t{cpu_type} | uint64_t{swap_ixiy} << 8 | uint64_t{emulate_missing} << 9 |
           uint64_t{pindle_mode} << 10 | uint64_t{options.escapes_enabled} << 11 |
           uint64_t{options.unsigned_shift} << 12 | static_cast<uint64_t>(bytes_per_address & 0xff) << 16 |
           static_cast<uint64_t>(std::bit_width(address_mask)) << 24 |
           static_cast<uint64_t>(static_cast<unsigned char>(current_pc_char)) << 32;
}

// Every one of those settings is made while the command line is read and
// the modules are set up (cpu_options, the option table, cpu_init,
// syntax_init, compute_address_mask), before the first statement; no
// statement or directive changes one. So the context is worked out once a
// run, when the first statement asks, rather than at every statement
// looked up, and forgotten with the statements kept
// (forget_statement_encodings, at the start of every run). Each statement
// remembered checks it against the settings of its time: one changed later
// without forgetting the statements stops the run there.
struct settled_context {
    uint64_t value = 0;
    bool known = false;
};
settled_context statement_context;

// The context of the statements kept: every lookup and addition uses this.
uint64_t encoding_context() {
    if (!statement_context.known) statement_context = {current_encoding_context(), true};
    return statement_context.value;
}

// Most statements name registers and numbers only: their bytes are known
// when they are read, and the instruction, its operands and their trees
// would be kept through every pass only to produce them. Those bytes, or
// nullptr for a statement that must be kept. The -debug dump shows the
// instructions as read, so there every statement is kept.
const data_block* encoded_when_read(instruction* statement) {
    static data_block encoded;
    if (options.debug || !cpu_encode_fixed(statement, &encoded) || encoded.bytes.size() > ATOM_INLINE_BYTES) {
        return nullptr;
    }
    // The trees go back to their pool now; the next statement writes every
    // other field.
    for (operand* op : statement->op) {
        if (op) op->value.reset();
    }
    return &encoded;
}

// A statement read: the chosen instruction, or its bytes when they are
// known now; neither after a message.
struct statement_reading {
    instruction* inst = nullptr;
    bool encoded = false;
    std::span<const uint8_t> bytes;
};

statement_reading read_statement(const char* mnemonic, int length, int operand_count, const char* const* operands,
                                 const int* operand_lengths, const operand_facts* facts = nullptr) {
    instruction* statement = choose_instruction(mnemonic, length, operand_count, operands, operand_lengths, facts);
    if (!statement) return {};
    const data_block* encoded = encoded_when_read(statement);
    if (!encoded) return {statement, false, {}};
    return {nullptr, true, std::span<const uint8_t>(encoded->bytes.data(), encoded->bytes.size())};
}

atom* new_encoded_atom(std::span<const uint8_t> bytes) {
    atom* a = make_atom(ATOM_INSTRUCTION);
    a->bytes_inline = true;
    a->inline_size = static_cast<uint8_t>(bytes.size());
    if (!bytes.empty()) std::memcpy(a->bytes, bytes.data(), bytes.size());
    return a;
}

// A listing shows the atoms of each line, and in an uninitialised section
// each statement with bytes is reported: there every statement keeps an
// atom of its own. Statements mostly go to the section of the statement
// before: the attributes of the last one are not searched again.
bool takes_runs(const section* sec) {
    if (options.listing_requested || (sec->flags & SECTION_UNALLOCATED)) return false;
    if (sec != last_attributes.sec) last_attributes = {sec, sec->attributes.find('u') != std::string::npos};
    return !last_attributes.uninitialised;
}

// Labels that follow the newest run at the end of its section name places
// in it: before a statement joins it, they join it too, and their atoms are
// used again. (A label that another atom follows keeps its atom: an aligned
// one on its line moves it.)
void take_labels_into_run(section* sec) {
    if (!sec->last || sec->last->kind != ATOM_LABEL) return;
    atom* run = newest_run();
    if (!run) return;
    static std::vector<symbol*> labels;
    labels.clear();
    const atom* last = run;
    for (const atom* a = run->next; a; a = a->next) {
        if (a->kind != ATOM_LABEL || a->alignment != 1) return;
        labels.push_back(a->label);
        last = a;
    }
    // The chain ends where the run's section ends: it must be this one.
    if (last != sec->last || !add_run_labels(run, labels)) return;
    for (atom* a = run->next; a;) {
        atom* next = a->next;
        spare_atoms.push_back(a);
        a = next;
    }
    run->next = nullptr;
    sec->last = run;
}

// A statement joins the run at the end of its section, or starts one.
void append_to_run(section* sec, const run_piece& piece) {
    source* src = current_source;
    const int32_t line = src ? src->line : 0;
    take_labels_into_run(sec);
    if (sec->last && extend_run(sec->last, src, line, piece)) {
        const int32_t size = static_cast<int32_t>(piece.size);
        sec->last->last_size += size;
        sec->pc = wrap_add(sec->pc, size);
        return;
    }
    atom* a = make_atom(ATOM_RUN);
    start_run(a, src, line, piece);
    append_atom(sec, a);
}

// A statement whose bytes are known when it is read: an atom of its own
// where runs are not taken, else a piece of the section's last run.
void append_encoded(std::span<const uint8_t> bytes) {
    section* sec = current_section_value ? current_section_value : ensure_default_section();
    if (!sec || !takes_runs(sec)) {
        append_atom(sec, new_encoded_atom(bytes));
        return;
    }
    // Most often the section ends with the newest run, which takes it.
    if (atom* last = sec->last; last && last->kind == ATOM_RUN) {
        source* src = current_source;
        if (extend_run_with_bytes(last, src, src ? src->line : 0, bytes)) {
            const int32_t size = static_cast<int32_t>(bytes.size());
            last->last_size += size;
            sec->pc = wrap_add(sec->pc, size);
            return;
        }
    }
    run_piece piece;
    piece.bytes = bytes;
    piece.size = static_cast<uint32_t>(bytes.size());
    append_to_run(sec, piece);
}

}  // namespace

void forget_statement_encodings() {
    statement_encodings.clear();
    statement_context = {};
}

atom* new_statement_atom(const char* mnemonic, int length, int operand_count, const char* const* operands,
                         const int* operand_lengths) {
    const statement_reading read = read_statement(mnemonic, length, operand_count, operands, operand_lengths);
    if (read.encoded) return new_encoded_atom(read.bytes);
    return read.inst ? new_instruction_atom(keep_instruction(read.inst)) : nullptr;
}

std::optional<std::span<const uint8_t>> append_statement(const char* mnemonic, int length, int operand_count,
                                                         const char* const* operands, const int* operand_lengths,
                                                         const operand_facts* facts) {
    const statement_reading read =
        read_statement(mnemonic, length, operand_count, operands, operand_lengths, facts);
    if (!read.encoded && !read.inst) return std::nullopt;
    if (read.encoded) {
        append_encoded(read.bytes);
        return read.bytes;
    }
    section* sec = ensure_default_section();
    if (!sec || !takes_runs(sec)) {
        append_atom(sec, new_instruction_atom(keep_instruction(read.inst)));
        return std::nullopt;
    }
    // The size a kept instruction has now is the size it keeps: it depends
    // on the form and the kinds of the operands only.
    run_piece piece;
    instruction kept = kept_form(read.inst);
    piece.inst = &kept;
    piece.size = static_cast<uint32_t>(cpu_instruction_size(&kept, sec, sec->pc));
    if (piece.size > RUN_STATEMENT_BYTES) {
        append_atom(sec, new_instruction_atom(make_record<instruction>(kept)));
    } else {
        append_to_run(sec, piece);
    }
    return std::nullopt;
}

bool append_known_statement(const encoding_cache::key& text) {
    if (options.debug) return false;
    const encoding_cache::lookup known = statement_encodings.find_kept(text);
    if (!known.found || statement_encodings.context() != encoding_context()) return false;
    append_encoded(known.bytes);
    return true;
}

void remember_statement(const encoding_cache::key& text, std::span<const uint8_t> bytes) {
    const uint64_t context = encoding_context();
    if (context != current_encoding_context()) internal_error(__LINE__, "atom");
    statement_encodings.add(text, context, bytes);
}

}  // namespace quom
