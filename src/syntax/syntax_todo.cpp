// Placeholders for functions still to be written; each is removed
// when its real definition lands.
#include "syntax/syntax.h"
#include "core/supp.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace quom {

// Supplies link-time definitions for the syntax module: zero-valued data first, then functions
// that each hand their own name to not_yet_implemented and do nothing else. A real definition
// elsewhere must replace its entry here, since two definitions of one name break the
// one-definition rule. These const objects have external linkage only because syntax.h declares
// them extern first.
const char* const syntax_identification{};
const char comment_char{};
char current_pc_char{};
const char* const default_section_name{};
const char* const default_section_attributes{};
bool dotdir{};
bool autoexp{};
bool end_seen{};
// Every entry starts false; valid indices run from 0 to 63.
bool if_stack[64]{};
int if_depth{};
int skip_nesting{};
// With no return statement, this and the functions below rely on not_yet_implemented never coming
// back: running off the end of a non-void function is undefined behaviour.
int syntax_init() { not_yet_implemented("syntax_init"); }
int syntax_options(const char* option) { not_yet_implemented("syntax_options"); }
void syntax_parse() { not_yet_implemented("syntax_parse"); }
const block_word* macro_end_words() { not_yet_implemented("macro_end_words"); }
const block_word* repeat_start_words() { not_yet_implemented("repeat_start_words"); }
const block_word* repeat_end_words() { not_yet_implemented("repeat_end_words"); }
const char* identifier_end(const char* position) { not_yet_implemented("identifier_end"); }
const char* word_end(const char* position) { not_yet_implemented("word_end"); }
bool syntax_parse_local_label(const char** cursor, std::string* name) { not_yet_implemented("syntax_parse_local_label"); }
const char* syntax_number_base(const char* text, int* radix) { not_yet_implemented("syntax_number_base"); }
int number_suffix_radix(const char* text) { not_yet_implemented("number_suffix_radix"); }
const char* syntax_skip_number_suffix(const char* start, const char* position) { not_yet_implemented("syntax_skip_number_suffix"); }
int find_directive(const char** cursor) { not_yet_implemented("find_directive"); }
bool dispatch_directive(const char* text) { not_yet_implemented("dispatch_directive"); }
bool is_directive_name(const char* name, int length) { not_yet_implemented("is_directive_name"); }
bool struct_instance(const char* name, int length, const char* initialisers) { not_yet_implemented("struct_instance"); }

}  // namespace quom
