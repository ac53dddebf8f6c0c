// Source texts, the include search, the line reader with its substitutions,
// macros, repeat blocks and the operand text helpers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/state.h"
#include "core/supp.h"

namespace quom {

struct macro;
struct data_block;
struct hashtable;

constexpr int MAX_MACRO_SLOTS = 36;  // argument 0 plus 35 arguments
constexpr int LINE_BUFFER_SIZE = 4096;
// Files included inside each other, the main source counting as the first:
// deep enough for any real program, shallow enough that a file including
// itself stops long before memory runs out.
constexpr int MAX_INCLUDE_DEPTH = 100;

enum class source_kind : uint8_t { file, macro, repeat };

struct source {
    source* parent = nullptr;
    int32_t parent_line = 0;
    std::string name;
    const char* text = nullptr;  // not terminated
    uint32_t size = 0;
    macro* mac = nullptr;
    int32_t repeat_count = 1;
    int32_t num_args = -1;
    const char* args[MAX_MACRO_SLOTS] = {};
    int32_t arg_len[MAX_MACRO_SLOTS] = {};
    const std::vector<std::string>* param_names = nullptr;
    int32_t include_depth = 0;  // files in the chain up to this source
    uint32_t id = 0;
    uint32_t pos = 0;  // offset of the next line in text
    int32_t line = 0;
    std::vector<char> line_buffer;  // LINE_BUFFER_SIZE bytes while readable
    std::string owned_text;         // a file's text
    source_kind kind = source_kind::file;
    // Where the text was written: a macro body or a repeat block is read in
    // place from the file that holds it. file_line_offset is the number of
    // that file's line just before the text's first line (0 for a file), so
    // that line n of this source is line file_line_offset + n of file_name.
    std::string file_name;
    int32_t file_line_offset = 0;
};

// The line of the file in which the current line of s was written.
inline int32_t file_line(const source* s) { return s->file_line_offset + s->line; }

struct macro {
    macro* next = nullptr;
    std::string name;
    const char* text = nullptr;  // none for a refused definition
    int32_t size = 0;
    std::vector<std::string> param_names;
    uint32_t recursions = 0;
    // The file and line of the definition line; the body follows it.
    std::string file_name;
    int32_t file_line = 0;
};

// One entry of a block-word table.
struct block_word {
    int length;
    const char* text;
};

// The name of the main source when it is read from standard input ("-").
inline constexpr const char* STANDARD_INPUT_NAME = "<stdin>";

// Back to the state before a run: no source, no macro, no include path.
void reset_source_state();
int parse_init();

void include_main_source();
void add_include_path(const char* directory);
// The file found by the include search, or the fatal 13 when there is none
// and 65 when it is not a regular file (or a pipe, where that is allowed).
std::FILE* open_in_include_paths(const char* name, const char* mode, bool pipe_allowed = false);
void include_source(const char* name);
source* new_source(const char* name, const char* text, uint32_t size);
// The next expanded line (NUL-terminated, inside the current source's line
// buffer, writable), or nullptr at the end of all input.
char* read_next_line();
const char* skip_to_line_end(const char* position, const char* end);

// Macros and repeat blocks.
void start_macro_definition(const char* name, const block_word* end_words, const char* params);
void add_macro_param(macro* m, const char* name, int length);
bool execute_macro(const char* name, int length, char* args);
void start_repeat_block(int32_t count, const block_word* start_words, const block_word* end_words);

// Operand text helpers.
const char* skip_blanks(const char* position);
void check_end_of_line(const char* position);
int trimmed_length(const char* end, const char* start);
const char* find_operand_end(const char* position);
// A copy of the identifier at the cursor, or false (cursor unchanged).
bool parse_identifier(const char** cursor, std::string* out);
bool parse_name_or_string(const char** cursor, std::string* out);
const char* parse_escape(const char* position, uint8_t* byte);
const char* scan_string(const char* position, char delimiter, int* count);
data_block* parse_string_bytes(const char** cursor, char delimiter, int bits);
void data_directive(const char* text, int bits, int byte_offset);
void text_directive(const char* text);
void include_binary(const char* name, int32_t offset, int32_t length);

}  // namespace quom
