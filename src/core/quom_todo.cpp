// Placeholders for functions still to be written; each is removed
// when its real definition lands.
#include "core/quom.h"
#include "core/supp.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace quom {

// Defines settings and listing state that start out empty, zero, false or null, and functions that
// do nothing with their arguments and only pass their own name to not_yet_implemented.
std::string output_module_name{};
bool quiet{};
bool debug{};
std::string input_file_name{};
std::string output_file_name{};
std::string listing_file_name{};
bool listing_requested{};
bool unnamed_sections{};
bool ignore_multiple_includes{};
bool nocase{};
bool no_warnings{};
int32_t max_errors{};
bool pic_check{};
int32_t max_macro_recursions{};
bool unsigned_shift{};
bool escapes_enabled{};
bool report_undefined{};
// check_section_top accepts a section end up to this mask plus one: with FFFF hex, an end of 10000
// passes and 10001 warns.
uint64_t address_mask{};
hashtable* mnemonic_hash{};
void run(int argc, char** argv) { not_yet_implemented("run"); }
void terminate_run() { not_yet_implemented("terminate_run"); }
void print_statistics() { not_yet_implemented("print_statistics"); }
// assemble_section points this at each atom's line before handling it and clears it afterwards, so
// later messages mark no stale line.
listing_line* current_listing_line{};
bool listing_on{};
void set_listing(bool on) { not_yet_implemented("set_listing"); }
void record_listing_line(source* src, int32_t line, const char* text) { not_yet_implemented("record_listing_line"); }
void write_listing(const char* file_name) { not_yet_implemented("write_listing"); }

}  // namespace quom
