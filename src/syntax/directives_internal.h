// Declarations shared by the files of the syntax module only.
#pragma once

#include <string>

#include "core/atom.h"

namespace quom {

struct section;
class keyword_table;

using directive_handler = void (*)(const char* operands);

struct directive_entry {
    const char* name;  // lower case, no leading dot
    directive_handler handler;
};

extern const directive_entry directive_table[];
extern const int directive_count;
extern keyword_table directive_keywords;
// Fills directive_keywords, and what find_directive checks before it.
void index_directives();

// Set by the end directive: the lines after it are read but ignored.
extern bool end_seen;
// Conditional assembly: whether each open level assembles, the open depth,
// and the nesting of conditionals inside a skipped one.
extern bool if_stack[64];
extern int if_depth;
extern int skip_nesting;

// The name operand of a directive: an identifier, or "identifier expected".
bool expect_identifier(const char** cursor, std::string* name);

// The origin statement, shared by org, '$ = x' and '$ equ x'.
void org_directive(const char* operands);

// Conditional assembly.
void if_ne_directive(const char* operands);
void if_eq_directive(const char* operands);
void if_gt_directive(const char* operands);
void if_ge_directive(const char* operands);
void if_lt_directive(const char* operands);
void if_le_directive(const char* operands);
void ifdef_directive(const char* operands);
void ifndef_directive(const char* operands);
void ifused_directive(const char* operands);
void ifnused_directive(const char* operands);
void else_directive(const char* operands);
void endif_directive(const char* operands);
// Follows the block structure of a line that is not assembled.
void skip_line(const char* line);

// Structures.
void struct_directive(const char* operands);
void endstruct_directive(const char* operands);
bool start_structure(const char* name);
section* end_structure();
section* find_structure(const char* name, int length);
// Forgets any structure declaration in progress (unit tests start afresh).
void reset_structure_state();

}  // namespace quom
