// Runs: consecutive statements of a section whose bytes were known when they
// were read, kept together as one atom (ATOM_RUN).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace quom {

struct source;
struct atom;

// Most statements of a large program name only registers and numbers: they
// are encoded as they are read (at most eight bytes each) and never change
// again. An atom per statement would cost several times their bytes and make
// every pass visit each one; a run keeps their bytes one after another, so
// the passes and the writers take it as one fixed piece, and beside them
// what still tells the statements apart: each one's byte count, and the
// source and line it was read from (for a message about the statement, and
// for the dump, which shows every statement).
//
// Both live in the run store, which only grows at its end: only the newest
// run can take more statements.
struct statement_run {
    const uint8_t* bytes = nullptr;   // `size` bytes
    const uint8_t* places = nullptr;  // `places_size` bytes, see run_statements
    uint32_t size = 0;
    uint32_t places_size = 0;
};

// One statement of a run.
struct run_statement {
    source* src = nullptr;
    int32_t line = 0;
    uint32_t offset = 0;  // of its bytes in the run's bytes
    uint32_t size = 0;
};

// The statements of a run atom in order. The first was read at the atom's
// own source and line.
class run_statements {
public:
    explicit run_statements(const atom* run);
    // The next statement; false after the last.
    bool next(run_statement* statement);

private:
    const statement_run& run_;
    const uint8_t* position_;
    source* src_;
    int32_t line_;
    uint32_t offset_ = 0;
};

// The most bytes one statement of a run may have.
constexpr size_t RUN_STATEMENT_BYTES = 8;

// A new ATOM_RUN atom holding one statement's bytes (at most
// RUN_STATEMENT_BYTES), read at src and line. It becomes the newest run.
atom* new_run_atom(source* src, int32_t line, std::span<const uint8_t> bytes);

// Adds a statement read at src and line to the run atom `run` when it is the
// newest run and the store has room next to it; false otherwise (then a new
// run must be started).
bool extend_run(atom* run, source* src, int32_t line, std::span<const uint8_t> bytes);

// Drops every run: back to the state before a run of the assembler.
void reset_run_store();

}  // namespace quom
