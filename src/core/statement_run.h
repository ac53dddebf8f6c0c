// Runs: consecutive instruction statements of a section, kept together as
// one atom (ATOM_RUN).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/instruction.h"
#include "symbols/reloc.h"

namespace quom {

struct source;
struct atom;
struct symbol;

// A large program has millions of instruction statements, and an atom for
// each would cost several times their bytes and make every pass visit each
// one. An instruction's size depends only on its form and the kinds of its
// operands, never on a value or an address, so it is known once the
// statement is read: a run keeps the bytes of consecutive statements one
// after another, and the passes and writers take it as one piece of fixed
// size. Most statements name only registers and numbers and are encoded as
// they are read; the others keep their instruction record, and the final
// pass encodes them into their place in the run. Beside the bytes, a run
// keeps what still tells the statements apart: each one's byte count, its
// instruction when it has one, and the source and line it was read
// from (for its messages in the final pass, and for the dump, which shows
// every statement). Labels defined between the statements are kept in the
// run too, each with its offset, so that the passes place them without an
// atom of their own.
//
// All of this lives in the run store, which only grows at its end: only the
// newest run can take more statements and labels.

// A label defined between two statements of a run (or after its last): it
// names the address `offset` bytes after the run's first. Every statement
// has at least one byte, so the offsets tell where each label stands.
struct run_label {
    uint32_t offset;
    symbol* sym;
};

struct statement_run {
    uint8_t* bytes = nullptr;         // `size` bytes
    const uint8_t* places = nullptr;  // `places_size` bytes, see run_statements
    const run_label* labels = nullptr;  // label_count of them, in order
    uint32_t size = 0;
    uint32_t places_size = 0;
    uint32_t label_count = 0;
};

// One statement of a run.
struct run_statement {
    source* src = nullptr;
    int32_t line = 0;
    uint32_t offset = 0;  // of its bytes in the run's bytes
    uint32_t size = 0;
    // Encoded by the final pass from `inst`; otherwise encoded already.
    bool kept = false;
    instruction inst;
};

// The labels of a run atom.
std::span<const run_label> run_labels(const atom* run);

// The statements of a run atom in order. The first was read at the atom's
// own source and line.
class run_statements {
public:
    explicit run_statements(const atom* run);
    // The next statement; false after the last.
    bool next(run_statement* statement);
    // For the final pass, which only encodes the kept statements: the next
    // kept statement, passing over the others; false after the last. The
    // final pass enters the place of every statement in turn (each one's
    // source is left at its line, and the last is current), but only the
    // last of each stretch passed over from one source tells: enter is
    // called for that one, at the end of the stretch, unless a kept
    // statement of the same source ends it.
    bool next_kept(run_statement* statement, void (*enter)(source* src, int32_t line));

private:
    const statement_run& run_;
    const uint8_t* position_;
    source* src_;
    source* named_;  // the last source a record named
    int32_t line_;
    uint32_t offset_ = 0;
};

// The most bytes one statement of a run may have.
constexpr size_t RUN_STATEMENT_BYTES = 15;

// A statement to add to a run: its bytes, or the instruction (copied into
// the run) that the final pass encodes into `size` bytes.
struct run_piece {
    std::span<const uint8_t> bytes;
    const instruction* inst = nullptr;
    uint32_t size = 0;
};

// Makes `a` an ATOM_RUN atom holding one statement (at most
// RUN_STATEMENT_BYTES), read at src and line. It becomes the newest run.
void start_run(atom* a, source* src, int32_t line, const run_piece& piece);

// The atom of the newest run; nullptr before the first.
atom* newest_run();

// Adds labels at the end of the newest run `run` when the store has room for
// all of them; false otherwise.
bool add_run_labels(atom* run, std::span<symbol* const> labels);

// Adds a statement read at src and line to the run atom `run` when it is the
// newest run and the store has room next to it; false otherwise (then a new
// run must be started).
bool extend_run(atom* run, source* src, int32_t line, const run_piece& piece);
// The same for a statement encoded already (at most RUN_STATEMENT_BYTES),
// the common case, with a shorter way for a statement that follows the
// last one closely.
bool extend_run_with_bytes(atom* run, source* src, int32_t line, std::span<const uint8_t> bytes);

// The place of a statement's bytes in its run, which the final pass encodes
// a kept statement into (zeros until then).
std::span<uint8_t> run_statement_bytes(atom* run, const run_statement& statement);
// The relocations of a statement encoded into its place, whose bit offsets
// count from the statement's first byte.
void add_run_statement_relocs(atom* run, const run_statement& statement, const reloc_list& relocs);

// The relocations of a run's bytes (bit offsets from the run's first byte),
// in the order they were made; nullptr when there are none.
const reloc_list* run_relocs(const atom* run);

// Drops every run: back to the state before a run of the assembler.
void reset_run_store();

}  // namespace quom
