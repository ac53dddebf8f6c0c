// The driver: run settings, the run from start to end, the resolve passes,
// the final pass and the listing file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/options.h"
#include "core/state.h"
#include "core/supp.h"

namespace quom {

struct hashtable;
struct section;
struct symbol;
struct source;
struct atom;

// The old names of two settings, still used by the cpu module and its tests.
inline bool& escapes_enabled = options.escapes_enabled;
inline int32_t& max_errors = options.max_errors;

// The program entry; never returns.
[[noreturn]] void run(int argc, char** argv);
// Selects "test", "bin", "hex", "srec" or "tap" (exact names); false for any
// other name.
bool select_output_module(const char* name);
// Builds the mnemonic hash, registers "." as the first include path and
// computes address_mask; always succeeds.
bool init_main_module();
[[noreturn]] void terminate_run();
void print_statistics();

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

void set_listing(bool on);
// Records a read line (called by the line reader when listing_on).
void record_listing_line(source* src, int32_t line, const char* text);
void write_listing(const char* file_name);

}  // namespace quom
