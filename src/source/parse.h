// Source texts, the include search, the line reader with its substitutions,
// macros, repeat blocks and the operand text helpers.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/operand_facts.h"
#include "core/state.h"
#include "core/supp.h"

namespace quom {

struct macro;
struct data_block;
struct hashtable;

constexpr int MAX_MACRO_SLOTS = 36;  // argument 0 plus 35 arguments
constexpr int LINE_BUFFER_SIZE = 4096;
// Bytes of a line buffer after the last a line may take (its NUL at most at
// LINE_BUFFER_SIZE - 1): scanners that read a word at a time may read them,
// up to this many bytes past the NUL, without a test of the line's end.
constexpr int LINE_PADDING = 32;
// Bytes readable after the text of a file (zero): the line reader copies
// short pieces of a text as blocks of a fixed size, which may run on past
// the piece.
constexpr int TEXT_PADDING = 32;
// Files included inside each other, the main source counting as the first:
// deep enough for any real program, shallow enough that a file including
// itself stops long before memory runs out.
constexpr int MAX_INCLUDE_DEPTH = 100;

enum class source_kind : uint8_t { file, macro, repeat };

// What a source needs only while its text is read: where the next line
// starts, the passes left, the expanded line and the arguments of a macro
// call. It is taken when the source is created and given back when the text
// is used up, so that the record that outlives the expansion (atoms and
// messages refer to it) stays small: a large program has hundreds of
// thousands of expansions.
struct source_reading {
    uint32_t pos = 0;  // offset of the next line in the text
    // Passes over the text left, the current one included: the block's count
    // for a repeat block, 1 otherwise.
    int32_t repeat_count = 1;
    // A span of the text known to hold no CR (empty at first), which spares
    // the line reader a search on most lines; positions in the text.
    const char* no_cr_from = nullptr;
    const char* no_cr_to = nullptr;
    // In a text read with substitutions: the index in the origin's stops of
    // the first at or after the reading position, or an earlier one.
    uint32_t next_stop = 0;
    std::array<const char*, MAX_MACRO_SLOTS> args;
    std::array<int32_t, MAX_MACRO_SLOTS> arg_len;
    const std::vector<std::string>* param_names = nullptr;
    std::array<char, LINE_BUFFER_SIZE + LINE_PADDING> line_buffer;
};

// Where the text of a source comes from, shared by every source that reads
// it: a file, a macro's body (every expansion of the macro) or a repeat
// block's body (every time the block is met). A macro body or a repeat block
// is read in place from the file that holds it. file_line_offset is the
// number of that file's line just before the text's first line (0 for a
// file), so that line n of the text is line file_line_offset + n of
// file_name. The name lives as long as the run.
struct source_origin {
    const char* file_name = nullptr;
    const char* text = nullptr;  // not terminated
    macro* mac = nullptr;        // the macro whose body this is
    uint32_t size = 0;
    int32_t file_line_offset = 0;
    // The origins of the repeat blocks met in this text, newest first,
    // chained through next_repeat: a macro body or repeat body read again
    // meets the same blocks, which share their origins. Kept only where the
    // text can be read again (not for a file).
    mutable const source_origin* repeats = nullptr;
    const source_origin* next_repeat = nullptr;
    // For a repeat block in a text read again: the line ends the block scan
    // passed from the block's start to its end word (at text + size), so
    // that the block met again is not scanned again; -1 when not known.
    int32_t scanned_lines = -1;
    // Where the line reader stops in this text when it substitutes (line
    // ends, NUL and backslashes, then the size): the number of the table
    // kept by the line reader, 0 until the text is first read so.
    mutable uint32_t stops = 0;
    // Where the storage that holds the text ends for the line reader: the
    // end of the file's text that holds it and its TEXT_PADDING, or the
    // text's own end when no file holds it. Found the first time the text
    // is read.
    mutable const char* readable_end = nullptr;
};

// The origin of a source made without one: no name, no text.
inline const source_origin no_origin{};

// A file read, a macro expansion or a repeat block. Atoms and messages refer
// to it for the whole run, and a large program has hundreds of thousands of
// expansions: what they share is in the origin, what is needed only while
// the text is read is in the reading.
struct source {
    source* parent = nullptr;
    const source_origin* origin = &no_origin;
    std::unique_ptr<source_reading> reading;  // while the text is read
    uint32_t id = 0;
    int32_t parent_line = 0;
    int32_t line = 0;
    int16_t include_depth = 0;  // files in the chain up to this source
    int8_t num_args = -1;       // -1: no substitutions; else 0 to 35
    source_kind kind = source_kind::file;

    const char* file_name() const { return origin->file_name; }
    const char* text() const { return origin->text; }
    uint32_t size() const { return origin->size; }
    int32_t file_line_offset() const { return origin->file_line_offset; }
    macro* mac() const { return origin->mac; }
};

// The name messages and the listing give a source: the file's name, the
// macro's name, or for a repeat block "REPEAT:" followed by the enclosing
// source's name and ":line " with the line of the block's end directive. It
// is built when it is shown rather than stored with every expansion.
std::string source_name(const source* s);

// The line of the file in which the current line of s was written.
inline int32_t file_line(const source* s) { return s->file_line_offset() + s->line; }

struct macro {
    macro* next = nullptr;
    std::string name;
    // The body: text none for a refused definition; file_line_offset is the
    // line of the definition line, which the body follows.
    source_origin body;
    std::vector<std::string> param_names;
    uint32_t recursions = 0;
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
// A new source record, not yet current, read from the start of the origin's
// text, which must live as long as the run.
source* new_source(const source_origin* origin);
// The same for a text of its own, which ends at its first NUL if it has
// one; the file name is kept as a pointer and must live as long as the run.
source* new_source(const char* file_name, const char* text, uint32_t size);
// The next expanded line (NUL-terminated, inside the current source's line
// buffer, writable, LINE_PADDING bytes readable after its NUL), or nullptr
// at the end of all input.
char* read_next_line();
const char* skip_to_line_end(const char* position, const char* end);

// Macros and repeat blocks.
void start_macro_definition(const char* name, const block_word* end_words, const char* params);
void add_macro_param(macro* m, const char* name, int length);
// Expands the macro of that name, if there is one (false otherwise). The
// caller asks macro_names first: most words name no macro.
bool execute_macro(const char* name, int length, char* args);
void start_repeat_block(int32_t count, const block_word* start_words, const block_word* end_words);

// Operand text helpers (source/scan.cpp).
const char* skip_blanks(const char* position);
void check_end_of_line(const char* position);
int trimmed_length(const char* end, const char* start);
const char* find_operand_end(const char* position);
// Where find_operand_end ends an operand that holds no quote and no
// parenthesis (and so raises no message): at the comma, the comment or the
// line end after it. nullptr for any other operand.
const char* find_plain_operand_end(const char* position);
// The operands of a field that holds no quote, at the commas outside its
// parentheses: the count (at most `most`), or -1 when the field is not so
// simple (a quote, unbalanced parentheses, an empty operand, more than
// `most`), which the split by find_operand_end must take, with its
// messages. A split it gives is the one find_operand_end makes, which then
// raises no message. With facts, it also gives what it saw of each operand
// for the operand reader (see core/operand_facts.h).
int split_plain_operands(const char* field, const char** texts, int* lengths, int most,
                         operand_facts* facts = nullptr);
// A copy of the identifier at the cursor, or false (cursor unchanged).
bool parse_identifier(const char** cursor, std::string* out);
bool parse_name_or_string(const char** cursor, std::string* out);
const char* parse_escape(const char* position, uint8_t* byte);
const char* scan_string(const char* position, char delimiter, int* count);
data_block* parse_string_bytes(const char** cursor, char delimiter, int bits);

// The bodies of the data, text and binary-include directives
// (source/data_directives.cpp).
void data_directive(const char* text, int bits, int byte_offset);
void text_directive(const char* text);
void include_binary(const char* name, int32_t offset, int32_t length);

}  // namespace quom
