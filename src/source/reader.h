// Internal interface of the source-reading module: the escape reader, the
// recording state shared by the line reader, macros and repeat blocks.
#pragma once

#include <cstdint>
#include <string>

#include "core/chars.h"
#include "source/parse.h"

namespace quom {

// At the end of a statement: the line's end or a comment.
bool at_line_end(const char* p);

// parse_escape with the warning optional, so that a string converted after
// being counted warns only once.
const char* read_escape(const char* position, uint8_t* byte, bool report_faults);

// What the block scan is recording; none while `end_words` is null.
struct recording_state {
    const block_word* end_words = nullptr;
    const block_word* start_words = nullptr;  // repeat blocks only
    macro* defining = nullptr;  // the macro being defined (text none: refused)
    int32_t repeat_count = 0;
    const char* body = nullptr;  // repeat body start
    const char* file_name = nullptr;  // the file and line of the repeat directive
    int32_t file_line = 0;
};

extern recording_state recording;

void finish_macro_definition(const char* end_line_start);
// Pushes the source of a finished repeat block (nothing for a count of 0).
// scanned_lines: the line ends from the body's start to the end word, kept
// in the block's origin when the enclosing text is read again; -1 for none.
void start_repeat_source(const char* body, const char* end_position, int32_t count, const char* file_name,
                         int32_t file_line, int32_t scanned_lines);

}  // namespace quom
