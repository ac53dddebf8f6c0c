// Placeholders for functions still to be written; each is removed
// when its real definition lands.
#include "source/parse.h"
#include "core/supp.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace quom {

source* current_source{};
hashtable* macro_table{};
hashtable* structure_table{};
macro* macro_list{};
int max_macro_args{};
bool named_macro_params{};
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
const char* skip_blanks(const char* position) { not_yet_implemented("skip_blanks"); }
void check_end_of_line(const char* position) { not_yet_implemented("check_end_of_line"); }
int trimmed_length(const char* end, const char* start) { not_yet_implemented("trimmed_length"); }
const char* find_operand_end(const char* position) { not_yet_implemented("find_operand_end"); }
bool parse_identifier(const char** cursor, std::string* out) { not_yet_implemented("parse_identifier"); }
bool parse_name_or_string(const char** cursor, std::string* out) { not_yet_implemented("parse_name_or_string"); }
const char* parse_escape(const char* position, uint8_t* byte) { not_yet_implemented("parse_escape"); }
const char* scan_string(const char* position, char delimiter, int* count) { not_yet_implemented("scan_string"); }
data_block* parse_string_bytes(const char** cursor, char delimiter, int bits) { not_yet_implemented("parse_string_bytes"); }
void data_directive(const char* text, int bits, int byte_offset) { not_yet_implemented("data_directive"); }
void text_directive(const char* text) { not_yet_implemented("text_directive"); }
void include_binary(const char* name, int32_t offset, int32_t length) { not_yet_implemented("include_binary"); }

}  // namespace quom
