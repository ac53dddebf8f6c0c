// The syntax module: line parser, directives, conditional assembly,
// structures and the lexical rules.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/state.h"
#include "core/supp.h"

namespace quom {

struct section;
struct block_word;

extern const char* const syntax_identification;
extern const char comment_char;      // ';'
extern const char* const default_section_name;        // ".text"
extern const char* const default_section_attributes;  // "acrwx"


// Back to the state before a run, settings included.
void reset_syntax_state();
int syntax_init();
int syntax_options(const char* option);
void syntax_parse();

// Block-word tables for the current -dotdir setting.
const block_word* macro_end_words();
const block_word* repeat_start_words();
const block_word* repeat_end_words();

// Lexical rules.
const char* identifier_end(const char* position);  // nullptr when none
const char* word_end(const char* position);        // nullptr when none
// The internal name of a local label at the cursor (cursor moved past it and
// its blanks), or false.
bool syntax_parse_local_label(const char** cursor, std::string* name);
// The same for the word [start, w) (w from word_end(start)): the name into
// *name and the position after the label, or nullptr (*name unchanged) when
// the word is no local label.
const char* read_local_label(const char* start, const char* w, std::string* name);
// Radix (0 when no number starts here) and the position of the first digit.
const char* syntax_number_base(const char* text, int* radix);
int number_suffix_radix(const char* text);
const char* syntax_skip_number_suffix(const char* start, const char* position);

// Directives.
int find_directive(const char** cursor);  // table index or -1
// The table index of the directive named by the identifier [start, end)
// (with its dot under -dotdir), or -1.
int directive_index(const char* start, const char* end);
// Runs the directive named so, with the operands after its blanks; false
// when the identifier names none.
bool dispatch_directive(const char* start, const char* name_end);
bool is_directive_name(const char* name, int length);  // any case

// Structures.
// False when the word cannot start a structure instance: no structure of
// such a name, and none being declared (whose name draws a message).
bool may_name_structure(std::string_view word);
bool struct_instance(const char* name, int length, const char* initialisers);

}  // namespace quom
