// The run-wide state: every global that outlives one function call and is
// shared between modules, with the files that write it. Everything else is
// passed as arguments or kept inside one module (listed at the end).
//
// A run is one call of run() (core/quom.h), and a process may make many: run
// first sets every variable here, and each module's own state listed at the
// end, back to where a new process starts (each module's reset_*_state), and
// at its end releases the records the run made. In a run the driver
// (core/quom.cpp) reads the settings, the syntax module reads the source
// into sections of atoms, the resolve passes and the final pass
// (core/resolve.cpp) fix sizes and bytes, and one writer turns the sections
// into the output file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/name_filter.h"
#include "core/options.h"

namespace quom {

struct hashtable;
class keyword_table;
struct listing_line;
struct macro;
struct section;
struct source;
struct symbol;

// ---- settings
// `options` (core/options.h): written by core/quom.cpp while reading the
// command line, and by syntax/lexical.cpp (-dotdir, -autoexp); read-only
// afterwards.

// Addresses are masked to the selected processor's width. Written by
// core/quom.cpp (compute_address_mask, after the cpu options).
extern uint64_t address_mask;

// ---- tables built once at start-up
extern keyword_table mnemonic_keywords;  // core/quom.cpp (index_mnemonics)

// ---- sections
// The section that statements add atoms to. Read-only here: it changes only
// through the section functions of core/atom.h (ensure_default_section,
// switch_section, start_org_section, start_offset_section) and through
// set_current_section, which syntax/structure.cpp (end of a structure) and
// core/resolve.cpp (each pass walks every section) call.
extern section* const& current_section;
void set_current_section(section* sec);
// The section list in creation order: core/atom.cpp (create_section);
// core/resolve.cpp unlinks the unallocated ones before the final pass.
extern section* first_section;
extern section* last_section;

// ---- the source being read
// The innermost source (file, macro expansion, repeat block), for the line
// reader and every message's position. Written by source/parse.cpp and
// source/macro.cpp (entering and leaving sources), core/resolve.cpp (the
// passes point it at each atom's source) and core/quom.cpp (cleared after
// the final pass).
extern source* current_source;
// Every file opened for reading (sources, includes, binary includes), once
// each, in the order of first opening, by the path that was opened; for the
// dependency file. Written by source/parse.cpp.
extern std::vector<std::string> opened_files;
// Macros and structures by name, and the macros in definition order:
// source/parse.cpp (parse_init) and source/macro.cpp.
extern hashtable* macro_table;
extern hashtable* structure_table;
// Every statement's first word is looked up in both tables before it is
// taken for a mnemonic; these turn most mnemonics away without hashing. A
// name added to a table is added here too.
extern name_filter macro_names;
extern name_filter structure_names;
extern macro* macro_list;
// Macro argument conventions of the syntax: written by syntax/syntax.cpp
// (syntax_init), read by source/macro.cpp.
extern int max_macro_args;
extern bool named_macro_params;
// The character that stands for the current location: '*' from
// syntax/syntax.cpp (syntax_init), then '$' from cpu/z80cpu.cpp (cpu_init).
extern char current_pc_char;

// ---- symbols
extern symbol* symbol_list;             // symbols/symbol.cpp; newest first
extern hashtable* symbol_table;         // symbols/symbol.cpp
extern std::string last_global_label;   // symbols/symbol.cpp; scope of local labels
extern symbol* current_pc_symbol;       // expr/expr.cpp; created on first use

// ---- passes
// Set for the whole final pass and after it: core/resolve.cpp.
extern bool final_pass;
// Set when the passes begin to place labels: from then on a label of an org
// section is a fixed address and evaluates as a constant, so that padding
// such as 'ds 4000h-$' or 'ds end-start' works. While the source is read
// (conditional assembly) nothing has been placed yet, and such labels are
// not constant. Written by core/resolve.cpp (set by the passes, cleared
// for a moment while relative equates are classified); defined in
// expr/expr_eval.cpp, which reads it.
extern bool org_labels_fixed;

// ---- listing
// The line being read, to which messages and atoms attach: core/listing.cpp
// (record_listing_line, write_listing), core/resolve.cpp (each atom's line
// during the passes) and core/quom.cpp (cleared after reading).
extern listing_line* current_listing_line;
// True while listing lines are recorded: core/listing.cpp (set_listing) and
// core/quom.cpp (-L).
extern bool listing_on;

// ---- messages
extern int error_count;          // core/error.cpp; errors counted so far
extern bool fatal_message_seen;  // core/error.cpp; the run fails even if not counted

// ---- state kept inside one module
// source/reader.h      recording (the block scan of macro and repeat bodies)
// syntax/directives_internal.h
//                      directive_table, directive_hash, end_seen, if_stack,
//                      if_depth, skip_nesting
// cpu/z80cpu.h         cpu_type, cpu_name, swap_ixiy, emulate_missing,
//                      pindle_mode, pending_prefixes, byte_select,
//                      bytes_per_address (the cpu options and prefixes)
// output/*.cpp         each writer's own options, reset by its init function
// core/statement_run.cpp  the run store (bytes and statement records of
//                      runs), emptied by reset_section_state

}  // namespace quom
