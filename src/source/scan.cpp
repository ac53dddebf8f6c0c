// Scanners over the text of one line: blanks, operands, names, strings and
// escapes.
#include <array>
#include <cstring>
#include <string>

#include "core/atom.h"
#include "core/error.h"
#include "core/options.h"
#include "core/supp.h"
#include "source/parse.h"
#include "source/reader.h"
#include "syntax/syntax.h"

namespace quom {

namespace {

// Scans one line of NUL-terminated text by moving a pointer over it, and reports malformed text
// without stopping the scan. Strings all pass through walk_string, which decodes escapes with
// read_escape and hands each resulting byte to a sink. scan_string uses a sink that counts, and
// parse_string_bytes walks the same text again with one that stores. find_operand_end relies on
// scan_string to jump over quoted text, so commas, parentheses and comment characters inside it
// are not seen.
struct simple_escape {
    char letter;
    uint8_t value;
};

// Digits and x are absent because read_escape handles the numeric forms after this table finds no
// match.
constexpr simple_escape simple_escapes[] = {
    {'"', 34}, {'\'', 39}, {'\\', 92}, {'b', 8}, {'e', 27},
    {'f', 12}, {'n', 10},  {'r', 13},  {'t', 9},
};

// Needs a hex digit: whatever is neither a decimal digit nor a to f is taken as A to F.
int hex_value(char c) {
    if (is_digit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

// Walks one string from its opening delimiter, handing every character it
// stands for to the sink; returns the position after the string. Warnings
// are raised only when asked, so that counting and converting the same
// string report its faults once.
template <class Sink>
const char* walk_string(const char* p, char delimiter, bool report_faults, Sink&& sink) {
    // Without the opening delimiter nothing is skipped, and the text at p is read as the string's
    // contents.
    if (*p == delimiter) {
        ++p;
    } else if (report_faults) {
        report(general_msg::char_expected, static_cast<int>(delimiter));
    }
    bool closed = false;
    while (*p != '\0') {
        if (*p == '\\') {
            uint8_t byte;
            p = read_escape(p, &byte, report_faults);
            sink(byte);
        } else if (*p == delimiter) {
            // A doubled delimiter stands for one, so 'it''s' hands over four characters. Looking
            // at p[1] stays within the text because *p is not the final NUL.
            if (p[1] != delimiter) {
                ++p;
                closed = true;
                break;
            }
            sink(static_cast<uint8_t>(delimiter));
            p += 2;
        } else {
            sink(static_cast<uint8_t>(*p));
            ++p;
        }
    }
    // An unclosed string leaves p on the NUL, so callers still get a valid position.
    if (!closed && report_faults) report(general_msg::char_expected, static_cast<int>(delimiter));
    return p;
}

}  // namespace

bool at_line_end(const char* p) { return *p == '\0' || *p == comment_char; }

const char* skip_blanks(const char* position) {
    while (is_white_space(*position)) ++position;
    return position;
}

void check_end_of_line(const char* position) {
    position = skip_blanks(position);
    if (!at_line_end(position)) report(syntax_msg::garbage_at_end_of_line);
}

// The end comes before the start in the parameters. Text that is all blanks gives 0.
int trimmed_length(const char* end, const char* start) {
    while (end > start && is_white_space(end[-1])) --end;
    return static_cast<int>(end - start);
}

namespace {

// The characters find_operand_end must look at; an operand is mostly
// others, which it passes over with one lookup each.
const std::array<bool, 256> operand_specials = [] {
    std::array<bool, 256> table{};
    // The NUL must be in the table, since it is what stops the fast loop at the end of the text.
    for (char c : {'\0', comment_char, '"', '\'', '(', ')', ','}) table[static_cast<unsigned char>(c)] = true;
    return table;
}();

bool is_operand_special(char c) { return operand_specials[static_cast<unsigned char>(c)]; }

// The first special character at or after p. Two characters a step: the
// first is no NUL when the second is read.
const char* next_operand_special(const char* p) {
    for (;; p += 2) {
        if (is_operand_special(p[0])) return p;
        if (is_operand_special(p[1])) return p + 1;
    }
}

}  // namespace

const char* find_operand_end(const char* position) {
    int depth = 0;
    const char* p = position;
    for (;;) {
        p = next_operand_special(p);
        char c = *p;
        if (at_line_end(p)) {
            if (depth != 0) report(syntax_msg::missing_closing_parenthesis);
            return p;
        }
        // An apostrophe right after a letter belongs to a name such as af'.
        if (c == '"' || (c == '\'' && !(p > position && is_letter(p[-1])))) {
            int count;
            p = scan_string(p, c, &count);
            continue;
        }
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (depth == 0) {
                report(syntax_msg::too_many_closing_parentheses);
            } else {
                --depth;
            }
        } else if (c == ',' && depth == 0) {
            return p;
        }
        ++p;
    }
}

const char* find_plain_operand_end(const char* position) {
    const char* p = next_operand_special(position);
    return *p == ',' || at_line_end(p) ? p : nullptr;
}

int split_plain_operands(const char* field, const char** texts, int* lengths, int most, operand_facts* facts) {
    const char* start = field;
    const char* p = field;
    int count = 0;
    int depth = 0;
    // Where the first parenthesis of this operand outside all others closes:
    // at its last character when one pair encloses it all.
    const char* first_close = nullptr;
    for (;; ++p) {
        p = next_operand_special(p);
        const char c = *p;
        if (c == '(') {
            ++depth;
            continue;
        }
        if (c == ')') {
            if (depth == 0) return -1;
            if (--depth == 0 && first_close == nullptr) first_close = p;
            continue;
        }
        if (c == ',' && depth != 0) continue;
        // The end of an operand, or a quote, which the walk of strings must read.
        const bool last = at_line_end(p);
        if (!last && c != ',') return -1;
        if (last && depth != 0) return -1;
        const int length = trimmed_length(p, start);
        if (length == 0 || (!last && count + 1 == most)) return -1;
        texts[count] = start;
        lengths[count] = length;
        if (facts) {
            facts[count].after = p;
            facts[count].enclosed = *start == '(' && first_close == start + length - 1;
        }
        ++count;
        if (last) return count;
        first_close = nullptr;
        start = skip_blanks(p + 1);
        p = start - 1;
    }
}

// On failure both the cursor and the output keep their values.
bool parse_identifier(const char** cursor, std::string* out) {
    const char* end = identifier_end(*cursor);
    if (end == nullptr) return false;
    out->assign(*cursor, end);
    *cursor = end;
    return true;
}

// Quoted text is taken raw up to the next quote of the same kind or the line's end, with no
// escapes or doubled quotes. Success also moves the cursor past the blanks that follow, while
// failure changes nothing.
bool parse_name_or_string(const char** cursor, std::string* out) {
    const char* p = *cursor;
    const char* start;
    const char* stop;
    const char* after;
    if (*p == '"' || *p == '\'') {
        start = p + 1;
        stop = start;
        while (*stop != '\0' && *stop != *p) ++stop;
        after = *stop != '\0' ? stop + 1 : stop;
    } else {
        start = p;
        stop = p;
        while (*stop != '\0' && !is_white_space(*stop) && *stop != ',' && *stop != comment_char) ++stop;
        after = stop;
    }
    // An empty quoted name is refused like an empty run: no caller can use it.
    if (stop == start) return false;
    out->assign(start, stop);
    *cursor = skip_blanks(after);
    return true;
}

const char* read_escape(const char* position, uint8_t* byte, bool report_faults) {
    const char* p = position + 1;
    char c = *p;
    // Only the backslash is consumed here. A following NUL is left for the caller's loop to stop
    // on, and with escapes off a following delimiter can still close the string.
    if (!options.escapes_enabled || c == '\0') {
        *byte = '\\';
        return p;
    }
    for (const simple_escape& e : simple_escapes) {
        if (e.letter == c) {
            *byte = e.value;
            return p + 1;
        }
    }
    // Takes as many octal digits as follow, keeping the low eight bits at each step: \101 gives 1,
    // 8, 65, and \400 wraps to 0.
    if (c >= '0' && c <= '7') {
        unsigned value = 0;
        while (*p >= '0' && *p <= '7') value = ((value << 3) | static_cast<unsigned>(*p++ - '0')) & 0xff;
        *byte = static_cast<uint8_t>(value);
        return p;
    }
    // Hex digits are likewise unlimited in number, so \x141 gives 65 just as \x41 does. With no
    // digits the value is 0.
    if (c == 'x' || c == 'X') {
        ++p;
        unsigned value = 0;
        while (is_hex_digit(*p)) value = ((value << 4) | static_cast<unsigned>(hex_value(*p++))) & 0xff;
        *byte = static_cast<uint8_t>(value);
        return p;
    }
    // The backslash stands for itself; the next character is read again.
    if (report_faults) report(general_msg::illegal_escape, static_cast<int>(c));
    *byte = '\\';
    return p;
}

const char* parse_escape(const char* position, uint8_t* byte) {
    return read_escape(position, byte, true);
}

// The count is of decoded characters, not source characters: an escape or a doubled delimiter
// counts once.
const char* scan_string(const char* position, char delimiter, int* count) {
    int n = 0;
    const char* end = walk_string(position, delimiter, true, [&n](uint8_t) { ++n; });
    *count = n;
    return end;
}

data_block* parse_string_bytes(const char** cursor, char delimiter, int bits) {
    const int width = bits / 8;
    // Nearly every string is closed and has no escape and no doubled
    // delimiter: its bytes are its characters, taken in one scan. Such a
    // string raises no message; any other takes the walks below.
    const char* first = *cursor + 1;
    if (**cursor == delimiter) {
        const char* close = first;
        while (*close != delimiter && *close != '\\' && *close != '\0') ++close;
        if (*close == delimiter && close[1] != delimiter) {
            const size_t count = static_cast<size_t>(close - first);
            // One character is a character constant, read as an expression.
            if (count == 1) return nullptr;
            data_block* block = make_record<data_block>();
            block->bytes.resize(count * static_cast<size_t>(width));
            uint8_t* out = block->bytes.data();
            if (width == 1) {
                std::memcpy(out, first, count);
            } else {
                for (const char* p = first; p != close; ++p, out += width) {
                    put_bytes_le(out, static_cast<uint8_t>(*p), width);
                }
            }
            *cursor = close + 1;
            return block;
        }
    }
    int count;
    const char* end = scan_string(*cursor, delimiter, &count);
    if (count == 1) return nullptr;
    data_block* block = make_record<data_block>();
    block->bytes.reserve(static_cast<size_t>(count) * static_cast<size_t>(width));
    walk_string(*cursor, delimiter, false, [block, width](uint8_t byte) {
        size_t at = block->bytes.size();
        block->bytes.resize(at + static_cast<size_t>(width));
        put_bytes_le(&block->bytes[at], byte, width);
    });
    *cursor = end;
    return block;
}

}  // namespace quom
