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
// The word at text as the expression parser takes it, in one scan: a local
// label (its internal name written to *local, as syntax_parse_local_label
// makes it), else an identifier (as identifier_end reads it, not copied),
// else neither. end is the position after the word, blanks not skipped; for
// neither, it is set only when the word starts with a digit.
enum class name_kind { none, local_label, identifier };
struct name_reading {
    name_kind kind = name_kind::none;
    const char* end = nullptr;
};
name_reading syntax_read_name(const char* text, std::string* local);
// The table name of a local label as syntax_read_name makes it, in the
// buffer's own room when it fits (as nearly every one does), else in a
// string it keeps: the expression parser reads a name for most operands.
class local_name_buffer {
public:
    local_name_buffer() = default;
    local_name_buffer(const local_name_buffer&) = delete;
    local_name_buffer& operator=(const local_name_buffer&) = delete;

    // " scope name"
    void assign(std::string_view scope, const char* name, size_t name_length);
    std::string_view view() const { return {data_, size_}; }

private:
    static constexpr size_t ROOM = 96;
    char room_[ROOM];
    std::string long_;
    const char* data_ = room_;
    size_t size_ = 0;
};
name_reading syntax_read_name(const char* text, local_name_buffer* local);
// Radix (0 when no number starts here) and the position of the first digit.
const char* syntax_number_base(const char* text, int* radix);
// The same, and whether the radix comes from a suffix letter
// (syntax_skip_number_suffix steps over it).
struct number_base {
    const char* digits;
    int radix;
    bool suffixed;
};
number_base syntax_read_number_base(const char* text);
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
