// The driver: the run from start to end, the resolve passes, the final
// pass and the listing file. The settings are in core/options.h, the
// run-wide state in core/state.h.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/options.h"
#include "core/state.h"
#include "core/supp.h"

namespace quom {

struct hashtable;
struct section;
struct symbol;
struct source;
struct atom;

// One run of the assembler with a command line (argv[0], the program's
// name, is skipped): reads the source, writes the output and the listing,
// and returns the exit status, 0 for success and 1 when the run failed.
// Every setting and record of a previous run is forgotten first and the
// memory of the run is returned at its end, so that one process can run
// the assembler any number of times.
int run(int argc, char** argv);
// The same for a process that ends with the run: the memory is left to the
// system, which takes it back at once, where returning millions of records
// one by one takes a noticeable part of a large run. Every file the run
// wrote is closed and standard output flushed when it returns.
int run_keeping_memory(int argc, char** argv);
// Selects "test", "bin", "hex", "srec" or "tap" (exact names); false for any
// other name.
bool select_output_module(const char* name);
// The names of the output modules, "test" first.
std::vector<const char*> output_module_names();
// Fills mnemonic_keywords from the processor table.
void index_mnemonics();
// Indexes the mnemonics, registers "." as the first include path and
// computes address_mask; always succeeds.
bool init_main_module();
// Ends the run at once (a fatal message, or the error limit reached): it
// throws run_stopped, the stack unwinds to run, which returns the failed
// status.
struct run_stopped {};
[[noreturn]] void terminate_run();
// Where identification lines and statistics go: standard output, or
// standard error when the output itself goes to standard output.
std::FILE* information_stream();
void print_statistics();

// Back to the state before a run: not in the final pass, no relocated
// origin; no listing line.
void reset_resolve_state();
void reset_listing_state();

// The files written beside the output after a successful run.
// A make rule: the output depends on the main source and on every file
// included or binary-included, with an empty rule for each included file
// so that make does not stop when one of them is deleted.
void write_dependency_file(const char* file_name);
// Every label and equate with its final value, one per line, sorted by
// value: "AAAA name" (six digits with 24-bit addresses), or "BB:AAAA name"
// with the ROM bank for the Game Boy.
void write_symbol_file(const char* file_name);

void resolve();
void assemble_final();
void remove_unallocated_sections();
void convert_relative_equates();

// Listing file.
struct listing_line {
    listing_line* next = nullptr;
    source* src = nullptr;
    int32_t line = 0;
    int32_t error_number = 0;
    atom* first_atom = nullptr;
    section* sec = nullptr;
    target_addr address = 0;
    std::string text;  // at most 120 characters
};

// The listing line an atom was appended under (nullptr when none). Only a
// listing needs this, so it is kept beside the atoms, not in each of them.
listing_line* atom_listing(const atom* a);
void set_atom_listing(const atom* a, listing_line* line);

void set_listing(bool on);
// Records a read line (called by the line reader when listing_on).
void record_listing_line(source* src, int32_t line, const char* text);
void write_listing(const char* file_name);

}  // namespace quom
