// Placeholders for functions still to be written; each is removed
// when its real definition lands.
#include "source/parse.h"
#include "core/supp.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace quom {

// Gives the source module's shared variables null, zero or false starting values and makes every
// function pass its own name to not_yet_implemented. Nothing is read, allocated or changed here,
// so a caller that reaches one of these functions gets no source, macro or line from it.
source* current_source{};
hashtable* macro_table{};
hashtable* structure_table{};
macro* macro_list{};
int max_macro_args{};
bool named_macro_params{};
// The bodies of the functions with a result have no return statement, so they depend on
// not_yet_implemented never coming back. A real definition linked beside its placeholder would
// define the same name twice.
int parse_init() { not_yet_implemented("parse_init"); }
void include_main_source() { not_yet_implemented("include_main_source"); }
void add_include_path(const char* directory) { not_yet_implemented("add_include_path"); }
std::FILE* open_in_include_paths(const char* name, const char* mode) { not_yet_implemented("open_in_include_paths"); }
void include_source(const char* name) { not_yet_implemented("include_source"); }
source* new_source(const char* name, const char* text, uint32_t size) { not_yet_implemented("new_source"); }
char* read_next_line() { not_yet_implemented("read_next_line"); }
const char* skip_to_line_end(const char* position, const char* end) { not_yet_implemented("skip_to_line_end"); }
void start_macro_definition(const char* name, const block_word* end_words, const char* params) { not_yet_implemented("start_macro_definition"); }
void add_macro_param(macro* m, const char* name, int length) { not_yet_implemented("add_macro_param"); }
bool execute_macro(const char* name, int length, char* args) { not_yet_implemented("execute_macro"); }
void start_repeat_block(int32_t count, const block_word* start_words, const block_word* end_words) { not_yet_implemented("start_repeat_block"); }

}  // namespace quom
