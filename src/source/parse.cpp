// Source records, the include search, file reading and the line reader with
// its backslash substitutions and the block scan.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "core/atom.h"
#include "core/chunk_arena.h"
#include "core/error.h"
#include "core/quom.h"
#include "source/parse.h"
#include "source/reader.h"
#include "symbols/symtab.h"
#include "syntax/syntax.h"

namespace quom {

source* current_source = nullptr;
hashtable* macro_table = nullptr;
hashtable* structure_table = nullptr;
name_filter macro_names;
name_filter structure_names;
macro* macro_list = nullptr;
int max_macro_args = 0;
bool named_macro_params = false;

recording_state recording;

namespace {

constexpr size_t CHUNK_SIZE = 65536;
constexpr size_t MAX_PATH_LENGTH = 1024;
// Characters of one expanded line (the buffer also holds a leading and a
// trailing NUL), and the length at which reading another character is fatal.
constexpr int LINE_CAPACITY = LINE_BUFFER_SIZE - 2;
constexpr int LINE_LIMIT = 3839;
constexpr int MACRO_ID_STACK_SIZE = 100;
constexpr size_t LISTING_TEXT_LENGTH = 120;

// The storage of a file's text: a large one, from a program of some
// megabytes, is a block with huge pages where the system offers them, so
// that reading it into fresh memory costs a few page faults instead of one
// per 4 KiB (allocate_large_block).
struct text_block_release {
    size_t bytes = 0;
    void operator()(char* block) const noexcept { release_large_block(block, bytes); }
};
using text_block = std::unique_ptr<char[], text_block_release>;

// The bytes of a file or pipe read whole. The storage is not zero-filled
// first: a large source would be written twice, and the pages touched by the
// zeroing before the read fills them. It always has room for one more byte
// than it holds, for the line end push_file_source appends, and
// TEXT_PADDING bytes beyond its capacity. A file is read, not mapped: the
// run keeps a copy of the text as it was when read, which a file changed or
// cut short meanwhile does not disturb.
struct stream_text {
    text_block bytes;
    size_t size = 0;
    size_t capacity = 0;

    // Room for at least n bytes, the bytes held kept.
    void reserve(size_t n) {
        if (n <= capacity) return;
        const size_t allocated = n + TEXT_PADDING;
        text_block grown(static_cast<char*>(allocate_large_block(allocated)), text_block_release{allocated});
        if (size != 0) std::memcpy(grown.get(), bytes.get(), size);
        bytes = std::move(grown);
        capacity = n;
    }
    void append(const char* from, size_t n) {
        if (n == 0) return;
        // Doubling keeps the copies of a long pipe linear.
        reserve(std::max(size + n + 1, 2 * capacity));
        std::memcpy(bytes.get() + size, from, n);
        size += n;
    }
    std::string_view view() const { return {bytes.get(), size}; }
};

// A file read as a source: the name it was included under and its text,
// both referred to by the sources read from it for the rest of the run.
struct source_file {
    std::string name;
    stream_text text;
};

// The files' texts with their padding, for the storage a text lies in
// (readable_end): macro and repeat bodies lie inside them.
struct padded_text {
    const char* begin;
    const char* end;
};
std::vector<padded_text> padded_texts;

// Readings given back by sources whose text is used up, for the next source:
// every expansion needs one, and at most as many are in use as sources are
// nested.
std::vector<std::unique_ptr<source_reading>> spare_readings;

std::unique_ptr<source_reading> take_reading() {
    if (spare_readings.empty()) return std::make_unique<source_reading>();
    std::unique_ptr<source_reading> reading = std::move(spare_readings.back());
    spare_readings.pop_back();
    return reading;
}

void give_back_reading(source* s) { spare_readings.push_back(std::move(s->reading)); }

std::vector<std::string> include_paths;
std::vector<std::string> included_files;
uint32_t source_id_counter = 0;
int32_t lines_read = 0;
uint32_t macro_id_stack[MACRO_ID_STACK_SIZE];
int macro_id_depth = 0;

bool same_name_nocase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

// Why the last candidate could not be opened, as errno says; a file that
// exists but cannot be read (EACCES, EISDIR) says more than the ENOENT of
// the other include paths, so it is kept.
struct open_failure {
    int error = 0;
    void note(int e) {
        if (error == 0 || error == ENOENT) error = e;
    }
};

std::FILE* try_open(const std::string& path, const char* mode, bool pipe_allowed, open_failure& failure) {
    // A directory opens as a stream on this host but cannot be read: it is
    // never a candidate.
    std::error_code ignored;
    const std::filesystem::file_status status = std::filesystem::status(path, ignored);
    if (std::filesystem::is_directory(status)) {
        failure.note(EISDIR);
        return nullptr;
    }
    // A device never ends (/dev/zero, /dev/urandom) or waits for a terminal,
    // and opening a FIFO blocks until someone writes to it: only regular
    // files are read, the main source may also be a pipe.
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
        !(pipe_allowed && std::filesystem::is_fifo(status))) {
        report(general_msg::not_a_regular_file, path.c_str());
    }
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), mode);
    if (file == nullptr) failure.note(errno != 0 ? errno : ENOENT);
    return file;
}

// The line of the first NUL byte in the text, counted as the line reader
// counts: an LF, or a CR that no LF follows, ends a line.
int32_t line_of(std::string_view text, size_t position) {
    int32_t line = 1;
    for (size_t i = 0; i < position; i++) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) line++;
    }
    return line;
}

// Where the line reader stops copying: a line end or NUL always, a
// backslash only where substitutions are made.
constexpr uint8_t LINE_STOP = 1;
constexpr uint8_t SUBSTITUTION_STOP = 2;
constexpr std::array<uint8_t, 256> line_stop_table = [] {
    std::array<uint8_t, 256> table{};
    table['\0'] = LINE_STOP;
    table['\n'] = LINE_STOP;
    table['\r'] = LINE_STOP;
    table['\\'] = SUBSTITUTION_STOP;
    return table;
}();

// How far past a line's end the search for a CR goes: most texts have none,
// or one at every line end, so a search over a stretch of lines at a time
// answers for the lines that follow it.
constexpr size_t CR_SEARCH_STRETCH = 4096;

// The lines the line reader copies as a block of this size: most lines of
// most programs.
constexpr size_t SHORT_LINE = 32;
static_assert(1 + SHORT_LINE <= LINE_BUFFER_SIZE);
static_assert(SHORT_LINE <= TEXT_PADDING, "the last lines of a file are copied so too");

// The first line end (LF or CR) in [p, end), or end. A source's text holds
// no NUL (new_source cuts a text at the first; bodies lie inside texts), so
// outside macro and repeat bodies this is where the line reader stops
// copying: searches of the library, which go through many characters at a
// time, instead of a test of every character. The reading remembers a span
// of the text known to hold no CR, so that most lines need only the search
// for the LF.
const char* line_break(const char* p, const char* end, source_reading& r) {
    const void* lf_found = std::memchr(p, '\n', static_cast<size_t>(end - p));
    const char* lf = lf_found != nullptr ? static_cast<const char*>(lf_found) : end;
    if (p >= r.no_cr_from && lf <= r.no_cr_to) return lf;
    const char* stretch_end = static_cast<size_t>(end - lf) > CR_SEARCH_STRETCH ? lf + CR_SEARCH_STRETCH : end;
    const void* cr_found = std::memchr(p, '\r', static_cast<size_t>(stretch_end - p));
    const char* cr = cr_found != nullptr ? static_cast<const char*>(cr_found) : stretch_end;
    r.no_cr_from = p;
    r.no_cr_to = cr;
    return std::min(cr, lf);
}

// The stops of the texts read with substitutions, numbered from 1 by their
// origins: few texts have them (macro bodies and the repeat blocks inside),
// and a number is smaller than a pointer in every origin.
std::vector<std::vector<uint32_t>> stop_tables;

// Where the line reader stops in a text read with substitutions (a macro
// body, a repeat block inside one): every line end, NUL and backslash, then
// the text's size. Found the first time the text is read and kept with its
// origin, since every expansion reads the same text again.
const uint32_t* substitution_stops(const source_origin* origin) {
    if (origin->stops == 0) {
        std::vector<uint32_t>& found = stop_tables.emplace_back();
        for (uint32_t i = 0; i < origin->size; i++) {
            if (line_stop_table[static_cast<unsigned char>(origin->text[i])] != 0) found.push_back(i);
        }
        found.push_back(origin->size);
        origin->stops = static_cast<uint32_t>(stop_tables.size());
    }
    return stop_tables[origin->stops - 1].data();
}

// Where the storage of the origin's text ends (source_origin::readable_end).
const char* readable_end(const source_origin* origin) {
    if (origin->readable_end == nullptr) {
        const char* end = origin->text + origin->size;
        origin->readable_end = end;
        // (Pointers into other storage are compared by std::less, whose
        // order is total.)
        const std::less<const char*> before;
        for (const padded_text& t : padded_texts) {
            if (!before(origin->text, t.begin) && !before(t.end, end)) origin->readable_end = t.end;
        }
    }
    return origin->readable_end;
}

// The expanded line under construction.
struct line_output {
    char* text;  // first character of the line
    int length;

    int room() const { return LINE_CAPACITY - length; }
    // Appends at most the room left; longer texts are cut.
    void append(const char* s, size_t n) {
        size_t take = std::min(n, static_cast<size_t>(room()));
        std::memcpy(text + length, s, take);
        length += static_cast<int>(take);
    }
    void append(char c) { append(&c, 1); }
    // The same for a piece of a text whose storage runs on to readable:
    // a short one is copied as a block (what runs past it lands after the
    // line's end, in the buffer's padding at most).
    void append_text(const char* s, size_t n, const char* readable) {
        if (n <= SHORT_LINE && static_cast<size_t>(readable - s) >= SHORT_LINE) {
            std::memcpy(text + length, s, SHORT_LINE);
            length += static_cast<int>(std::min(n, static_cast<size_t>(room())));
            return;
        }
        append(s, n);
    }
};
static_assert(1 + LINE_CAPACITY + SHORT_LINE <= LINE_BUFFER_SIZE + LINE_PADDING,
              "a block copied at the end of the longest line stays in the buffer");

// Decimal digits of value, at least min_digits of them (zero-padded).
void append_decimal(line_output& out, int64_t value, int min_digits) {
    char digits[24];
    char* const end = digits + sizeof digits;
    char* first = end;
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    do {
        *--first = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (end - first < min_digits && first > digits + 1) *--first = '0';
    if (value < 0) *--first = '-';
    out.append(first, static_cast<size_t>(end - first));
}

// \@ expands to "_" and the id in at least six digits.
void append_id(line_output& out, uint32_t id) {
    out.append('_');
    append_decimal(out, id, 6);
}

void append_number(line_output& out, int value) { append_decimal(out, value, 1); }

void append_argument(line_output& out, const source* s, int index) {
    if (index < 1 || index > s->num_args || index >= MAX_MACRO_SLOTS) return;
    out.append(s->reading->args[index], static_cast<size_t>(s->reading->arg_len[index]));
}

// The id that \@@ expands to: the one pulled from the stack, or the current
// source's own id when the stack is empty.
uint32_t pull_macro_id(uint32_t own) {
    if (macro_id_depth == 0) {
        report(general_msg::macro_id_pull_without_push);
        return own;
    }
    return macro_id_stack[--macro_id_depth];
}

void push_macro_id(uint32_t id) {
    if (macro_id_depth == MACRO_ID_STACK_SIZE) {
        report(general_msg::macro_id_stack_overflow);
        return;
    }
    macro_id_stack[macro_id_depth++] = id;
}

void insert_macro_id(uint32_t id) {
    if (macro_id_depth == MACRO_ID_STACK_SIZE) {
        report(general_msg::macro_id_stack_overflow);
        return;
    }
    if (macro_id_depth == 0) {
        report(general_msg::macro_id_insert_on_empty_stack);
        return;
    }
    macro_id_stack[macro_id_depth] = macro_id_stack[macro_id_depth - 1];
    macro_id_stack[macro_id_depth - 1] = id;
    ++macro_id_depth;
}

// One backslash substitution at p (a backslash before end); returns the
// position after what it consumed.
const char* substitute(const source* s, const char* p, const char* end, line_output& out) {
    char next = p + 1 < end ? p[1] : '\0';
    char third = p + 2 < end ? p[2] : '\0';
    switch (next) {
    case '\\':
        out.append(options.escapes_enabled ? "\\\\" : "\\", options.escapes_enabled ? 2 : 1);
        return p + 2;
    case '@': {
        if (out.room() < 7) break;
        uint32_t id = s->id;
        int consumed = 2;
        if (third == '!') {
            push_macro_id(id);
            consumed = 3;
        } else if (third == '?') {
            insert_macro_id(id);
            consumed = 3;
        } else if (third == '@') {
            id = pull_macro_id(id);
            consumed = 3;
        }
        append_id(out, id);
        return p + consumed;
    }
    case '#':
        if (out.room() < 2) break;
        append_number(out, s->num_args);
        return p + 2;
    case '?':
        if (!is_digit(third) || out.room() < 3) break;
        {
            int index = third - '0';
            append_number(out, index <= s->num_args ? s->reading->arg_len[index] : 0);
        }
        return p + 3;
    case '(':
        if (third != ')') break;
        return p + 3;
    default:
        if (is_digit(next)) {
            append_argument(out, s, next - '0');
            return p + 2;
        }
        if (next == '.' || next == '_' || is_letter(next)) {
            // The name is taken to its last name character, so a longer
            // name never matches a shorter parameter.
            const char* name = p + 1;
            const char* name_stop = name + 1;
            while (name_stop < end && (*name_stop == '_' || is_letter_or_digit(*name_stop))) ++name_stop;
            if (!named_macro_params || s->reading->param_names == nullptr) break;
            std::string_view written(name, static_cast<size_t>(name_stop - name));
            const std::vector<std::string>& names = *s->reading->param_names;
            for (size_t i = 0; i < names.size(); i++) {
                if (names[i] == written) {
                    append_argument(out, s, static_cast<int>(i) + 1);
                    return name_stop;
                }
            }
        }
        break;
    }
    out.append('\\');
    return p + 1;
}

// The word of the table that starts at p, followed by white space inside
// the text; nullptr when none.
const block_word* match_block_word(const block_word* words, const char* p, const char* end) {
    for (const block_word* w = words; w->length != 0; ++w) {
        if (end - p <= w->length) continue;
        if (!is_white_space(p[w->length])) continue;
        bool same = true;
        for (int i = 0; i < w->length && same; i++) {
            char a = p[i];
            if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
            char b = w->text[i];
            if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
            same = a == b;
        }
        if (same) return w;
    }
    return nullptr;
}

int shortest_word(const block_word* words) {
    int shortest = 0;
    for (const block_word* w = words; w->length != 0; ++w) {
        if (shortest == 0 || w->length < shortest) shortest = w->length;
    }
    return shortest;
}

[[noreturn]] void missing_end_directive() {
    if (recording.defining != nullptr) {
        report(general_msg::missing_macro_end, recording.defining->name.c_str());
    } else {
        report(general_msg::missing_repeat_end);
    }
    internal_error(__LINE__, "parse");  // the fatal report does not return
}

// A repeat block whose end the scan found, waiting to become a source.
struct finished_repeat {
    const char* body = nullptr;
    const char* end = nullptr;
    int32_t count = 0;
    const char* file_name = nullptr;  // where the repeat directive stands
    int32_t file_line = 0;
    // Line ends from the body's start to the end word; -1 when the scan is
    // not to be kept.
    int32_t lines = -1;
};

// The end words with which repeat blocks' scans are kept in their origins
// (the first ones met in the run).
const block_word* repeat_scan_words = nullptr;

// What the block scan tells apart. Most characters are none of these; they
// are passed over without a look at the word tables.
enum : uint8_t { ordinary, word_start, quote, comment, line_end_char };

// The kinds of the characters for the block words of a scan, made for those
// of the last one: a run records blocks of one or two sorts (macros, repeat
// blocks) again and again.
struct block_scan_table {
    const block_word* end_words = nullptr;
    const block_word* start_words = nullptr;  // nullptr while a macro is recorded
    std::array<uint8_t, 256> kind{};
    int shortest = 0;  // the shortest end word
};

block_scan_table last_scan_table;

const block_scan_table& scan_table_for(const block_word* end_words, const block_word* start_words) {
    block_scan_table& table = last_scan_table;
    if (table.end_words == end_words && table.start_words == start_words) return table;
    table = block_scan_table{end_words, start_words, {}, shortest_word(end_words)};
    const auto mark_word_starts = [&table](const block_word* words) {
        for (const block_word* w = words; w->length != 0; ++w) {
            const char first = w->text[0];
            table.kind[static_cast<unsigned char>(first)] = word_start;
            if (is_letter(first)) table.kind[static_cast<unsigned char>(first ^ 0x20)] = word_start;
        }
    };
    mark_word_starts(end_words);
    if (start_words != nullptr) mark_word_starts(start_words);
    table.kind['"'] = quote;
    table.kind['\''] = quote;
    table.kind[static_cast<unsigned char>(comment_char)] = comment;
    table.kind['\n'] = line_end_char;
    table.kind['\r'] = line_end_char;
    return table;
}

// Swallows the recorded block from the start of the current line; returns
// the position after its end word. Moves the reading position and s->line
// over every line end it passes, so that numbering stays right and a macro
// body ends where its end-directive line begins.
const char* block_scan(source* s, finished_repeat* repeat) {
    if (recording.defining != nullptr && s->num_args >= 0) {
        report(general_msg::macro_inside_macro, source_name(s).c_str());
    }
    const char* text = s->text();
    const char* end = text + s->size();
    source_reading& r = *s->reading;
    const char* p = text + r.pos;
    // A repeat block met again in a text read again (a macro body, a repeat
    // body) was scanned the first time: its origin, found among those of the
    // text, holds where its end word stands and the lines before it. A
    // file's text is read once.
    if (recording.defining == nullptr && s->kind != source_kind::file && recording.end_words == repeat_scan_words) {
        for (const source_origin* known = s->origin->repeats; known != nullptr; known = known->next_repeat) {
            if (known->text != p || known->scanned_lines < 0) continue;
            // The caller goes on from the end word to the end of its line.
            s->line += known->scanned_lines;
            const char* end_word = known->text + known->size;
            *repeat = finished_repeat{recording.body, end_word, recording.repeat_count, recording.file_name,
                                      recording.file_line, known->scanned_lines};
            recording = recording_state{};
            return end_word;
        }
    }
    const int32_t first_line = s->line;
    const block_scan_table& table =
        scan_table_for(recording.end_words, recording.defining == nullptr ? recording.start_words : nullptr);
    const std::array<uint8_t, 256>& kind = table.kind;
    const int shortest = table.shortest;
    int nesting = 1;
    while (end - p >= shortest) {
        const char c = *p;
        switch (kind[static_cast<unsigned char>(c)]) {
        case ordinary:
            // The test of the outer loop decides whether the characters
            // after the run are scanned.
            ++p;
            while (p < end && kind[static_cast<unsigned char>(*p)] == ordinary) ++p;
            continue;
        case word_start:
            if (const block_word* w = match_block_word(recording.end_words, p, end)) {
                if (recording.defining != nullptr) {
                    finish_macro_definition(text + r.pos);
                    recording = recording_state{};
                    return p + w->length;
                }
                if (--nesting == 0) {
                    // The words that end a repeat block are fixed for a
                    // run; a scan with others would not be kept.
                    if (repeat_scan_words == nullptr) repeat_scan_words = recording.end_words;
                    const int32_t lines = recording.end_words == repeat_scan_words ? s->line - first_line : -1;
                    *repeat = finished_repeat{recording.body,      p,    recording.repeat_count, recording.file_name,
                                              recording.file_line, lines};
                    recording = recording_state{};
                    return p + w->length;
                }
                p += w->length;
                continue;
            }
            if (recording.defining == nullptr) {
                if (const block_word* w = match_block_word(recording.start_words, p, end)) {
                    ++nesting;
                    p += w->length;
                    continue;
                }
            }
            ++p;
            continue;
        case quote:
            ++p;
            while (p < end && *p != c && *p != '\n' && *p != '\r') {
                // A backslash takes the next character along, but never a
                // line end, which must still be counted.
                if (*p == '\\' && p + 1 < end && p[1] != '\n' && p[1] != '\r') ++p;
                ++p;
            }
            if (p < end && *p == c) ++p;
            continue;
        case comment:
            while (p < end && *p != '\n' && *p != '\r') ++p;
            continue;
        default: {
            // A CR LF or LF CR pair counts as one line end, at its LF.
            const bool line_end = c == '\n' || (!(p > text && p[-1] == '\n') && !(p + 1 < end && p[1] == '\n'));
            ++p;
            if (line_end) {
                r.pos = static_cast<uint32_t>(p - text);
                ++s->line;
            }
            continue;
        }
        }
    }
    missing_end_directive();
}

// The whole text of an open stream, with room for the line end that
// push_file_source appends. A file is read with its known size in one read,
// straight into storage that is neither zeroed first nor copied afterwards;
// a pipe, whose size is unknown, is read in chunks. A failed read ends the
// run.
stream_text read_whole_stream(std::FILE* file, const std::string& name) {
    stream_text contents;
    const long long known = file_size(file);
    if (known >= 0) {
        const size_t size = static_cast<size_t>(known);
        contents.reserve(size + 1);
        contents.size = std::fread(contents.bytes.get(), 1, size, file);
    }
    // What is left: all of a pipe, or what a file gained since its size was
    // taken (a read that stopped short ends here too).
    std::array<char, CHUNK_SIZE> chunk;
    for (;;) {
        const size_t got = std::fread(chunk.data(), 1, chunk.size(), file);
        contents.append(chunk.data(), got);
        if (got < chunk.size()) break;
    }
    if (!std::feof(file) || std::ferror(file)) {
        if (file != stdin) std::fclose(file);
        report(general_msg::read_error, name.c_str());
    }
    return contents;
}

void record_listing(source* s, char* text, int length) {
    if (static_cast<size_t>(length) <= LISTING_TEXT_LENGTH) {
        record_listing_line(s, s->line, text);
        return;
    }
    char kept = text[LISTING_TEXT_LENGTH];
    text[LISTING_TEXT_LENGTH] = '\0';
    record_listing_line(s, s->line, text);
    text[LISTING_TEXT_LENGTH] = kept;
}

// Makes a file's text the current source.
void push_file_source(const std::string& name, stream_text contents, int depth) {
    // A NUL byte ends the file's text; said aloud, since what follows it is
    // lost. The text is cut there so that no block scan runs on beyond it.
    const size_t nul = contents.view().find('\0');
    if (nul != std::string_view::npos) {
        report(general_msg::nul_byte_ends_file, static_cast<int>(line_of(contents.view(), nul)), name.c_str());
    }
    contents.reserve(contents.size + 1);  // an empty stream has no storage yet
    contents.bytes[contents.size++] = '\n';
    std::memset(contents.bytes.get() + contents.size, 0, TEXT_PADDING);
    source_file* read = make_record<source_file>(source_file{name, std::move(contents)});
    padded_texts.push_back({read->text.bytes.get(), read->text.bytes.get() + read->text.size + TEXT_PADDING});
    const size_t size = nul != std::string_view::npos ? nul : read->text.size;
    // The text holds no NUL now: the origin is made here rather than by
    // new_source(name, text, size), which would look for one again.
    source* s = new_source(make_record<source_origin>(
        source_origin{read->name.c_str(), read->text.bytes.get(), nullptr, static_cast<uint32_t>(size), 0}));
    s->include_depth = static_cast<int16_t>(depth + 1);
    current_source = s;
}

}  // namespace

std::vector<std::string> opened_files;

void reset_source_state() {
    current_source = nullptr;
    padded_texts.clear();
    macro_table = nullptr;
    structure_table = nullptr;
    macro_names.clear();
    structure_names.clear();
    macro_list = nullptr;
    max_macro_args = 0;
    named_macro_params = false;
    recording = recording_state{};
    repeat_scan_words = nullptr;
    last_scan_table = block_scan_table{};
    stop_tables.clear();
    include_paths.clear();
    included_files.clear();
    opened_files.clear();
    source_id_counter = 0;
    lines_read = 0;
    macro_id_depth = 0;
}

int parse_init() {
    macro_table = new_hashtable(2048, [](uintptr_t data) { return reinterpret_cast<const macro*>(data)->name.c_str(); });
    structure_table =
        new_hashtable(2048, [](uintptr_t data) { return reinterpret_cast<const section*>(data)->name.c_str(); });
    macro_names.clear();
    structure_names.clear();
    return 1;
}

void add_include_path(const char* directory) {
    std::string path = dup_native_path(directory);
    if (!path.empty() && path.back() != '/' && path.back() != ':') path += '/';
    include_paths.push_back(std::move(path));
}

std::FILE* open_in_include_paths(const char* name, const char* mode, bool pipe_allowed) {
    std::string plain(name);
    std::FILE* file = nullptr;
    std::string found;  // the path that was opened
    open_failure failure;
    if (plain.empty() || plain[0] == '.' || plain[0] == '/' || plain[0] == '\\' ||
        plain.find(':') != std::string::npos) {
        file = try_open(plain, mode, pipe_allowed, failure);
        found = plain;
    } else {
        for (const std::string& prefix : include_paths) {
            if (prefix.size() + plain.size() + 1 > MAX_PATH_LENGTH) continue;
            found = prefix + plain;
            file = try_open(found, mode, pipe_allowed, failure);
            if (file != nullptr) break;
        }
    }
    if (file == nullptr) {
        report(general_msg::cannot_open_input, name, std::strerror(failure.error != 0 ? failure.error : ENOENT));
    }
    // The current directory's prefix adds nothing to a name.
    if (found.compare(0, 2, "./") == 0 && plain.compare(0, 2, "./") != 0) found.erase(0, 2);
    if (file != nullptr && std::find(opened_files.begin(), opened_files.end(), found) == opened_files.end()) {
        opened_files.push_back(found);
    }
    return file;
}

void include_source(const char* name) {
    std::string path = dup_native_path(name);
    auto known = std::find_if(included_files.begin(), included_files.end(),
                              [&path](const std::string& f) { return same_name_nocase(f, path); });
    if (known != included_files.end()) {
        if (options.ignore_multiple_includes) return;
        path = *known;
    } else {
        included_files.push_back(path);
    }
    const int depth = current_source != nullptr ? current_source->include_depth : 0;
    if (depth >= MAX_INCLUDE_DEPTH) report(general_msg::include_depth_exceeded, MAX_INCLUDE_DEPTH);
    std::FILE* file = open_in_include_paths(path.c_str(), "r", current_source == nullptr);
    stream_text contents = read_whole_stream(file, path);
    std::fclose(file);
    push_file_source(path, std::move(contents), depth);
}

void include_main_source() {
    if (options.input_file_name.empty()) report(general_msg::no_input_file);
    const std::string& name = options.input_file_name;
    // "-" is the conventional name of standard input; include files are
    // then searched from the current directory only.
    if (name == "-") {
        push_file_source(STANDARD_INPUT_NAME, read_whole_stream(stdin, STANDARD_INPUT_NAME), 0);
        return;
    }
    size_t cut = name.rfind('/');
    if (cut == std::string::npos) cut = name.rfind('\\');
    if (cut == std::string::npos) cut = name.rfind(':');
    if (cut != std::string::npos) add_include_path(name.substr(0, cut + 1).c_str());
    include_source(name.c_str());
}

source* new_source(const char* file_name, const char* text, uint32_t size) {
    // The text ends at a NUL; cut there, no text read holds one, which lets
    // the line reader look for line ends alone.
    if (const void* nul = std::memchr(text, '\0', size)) size = static_cast<uint32_t>(static_cast<const char*>(nul) - text);
    return new_source(make_record<source_origin>(source_origin{file_name, text, nullptr, size, 0}));
}

source* new_source(const source_origin* origin) {
    source* s = make_record<source>();
    s->parent = current_source;
    s->parent_line = current_source != nullptr ? current_source->line : 0;
    s->origin = origin;
    s->id = source_id_counter++;
    if (current_source != nullptr) s->include_depth = current_source->include_depth;
    s->reading = take_reading();
    source_reading& r = *s->reading;
    r.pos = 0;
    r.repeat_count = 1;
    // An empty span, at the start of the text, so that every comparison
    // with it is between positions in one text.
    r.no_cr_from = origin->text;
    r.no_cr_to = origin->text;
    r.next_stop = 0;
    // Argument 0 is always empty; the others are set by the call, and the
    // line buffer is written before it is read.
    r.args[0] = "";
    r.arg_len[0] = 0;
    r.param_names = nullptr;
    return s;
}

std::string source_name(const source* s) {
    switch (s->kind) {
    case source_kind::macro:
        if (s->mac() != nullptr) return s->mac()->name;
        break;
    case source_kind::repeat:
        if (s->parent != nullptr) return "REPEAT:" + source_name(s->parent) + ":line " + std::to_string(s->parent_line);
        break;
    case source_kind::file:
        break;
    }
    return s->file_name() != nullptr ? s->file_name() : "";
}

const char* skip_to_line_end(const char* position, const char* end) {
    while (position < end && *position != '\0' && *position != '\n' && *position != '\r') ++position;
    return position;
}

namespace {

// The current source with a line left, after going back from every source
// whose text is used up to its parent (a repeat block's source starting its
// next pass instead); nullptr at the end of all input, the main source
// staying current.
source* source_with_text() {
    for (;;) {
        source* s = current_source;
        if (s == nullptr || s->reading == nullptr) return nullptr;
        source_reading& r = *s->reading;
        if (r.pos < s->size() && s->text()[r.pos] != '\0') return s;
        // A block never runs on into the parent source.
        if (recording.end_words != nullptr) missing_end_directive();
        if (--r.repeat_count > 0) {
            r.pos = 0;
            r.next_stop = 0;
            s->line = 0;
            continue;
        }
        if (s->mac() != nullptr && r.repeat_count == 0) --s->mac()->recursions;
        give_back_reading(s);
        if (s->parent == nullptr) return nullptr;
        current_source = s->parent;
    }
}

// The next line of a text read as it stands, outside a block being
// recorded: most lines of most programs. The text holds no NUL, so its line
// end is the first LF or CR (line_break), and the line is copied in one
// piece. A CR LF pair is one line end; an LF or a CR alone is one too.
char* read_plain_line(source* s) {
    source_reading& r = *s->reading;
    const char* text = s->text();
    const char* end = text + s->size();
    const char* p = text + r.pos;
    const char* stop = line_break(p, end, r);
    const size_t length = static_cast<size_t>(stop - p);
    char* line = r.line_buffer.data() + 1;
    r.line_buffer[0] = '\0';
    if (length <= SHORT_LINE && (static_cast<size_t>(end - p) >= SHORT_LINE ||
                                 static_cast<size_t>(readable_end(s->origin) - p) >= SHORT_LINE)) {
        // Most lines are short: where the text's storage has the bytes, a
        // block of the size of the longest of them is copied (a few moves
        // instead of a call); what follows the line lands after its end in
        // the buffer.
        std::memcpy(line, p, SHORT_LINE);
    } else if (length > static_cast<size_t>(LINE_LIMIT)) {
        // Reading a character at the limit is fatal: what fits is copied
        // first, and the line never goes past the buffer even were the
        // message to return.
        std::memcpy(line, p, static_cast<size_t>(LINE_LIMIT));
        line[LINE_LIMIT] = '\0';
        report(general_msg::line_buffer_overflow);
        return line;
    } else {
        std::memcpy(line, p, length);
    }
    line[length] = '\0';
    if (stop < end) {
        if (*stop == '\r' && stop + 1 < end && stop[1] == '\n') ++stop;
        ++stop;
    }
    r.pos = static_cast<uint32_t>(stop - text);
    if (listing_on) record_listing(s, line, static_cast<int>(length));
    return line;
}

// The next line of a text read with substitutions, or of any text while a
// block is recorded (the block is passed over first, up to the end of the
// line of its end word).
char* read_expanded_line(source* s) {
    const char* text = s->text();
    const char* end = text + s->size();
    source_reading& r = *s->reading;
    const char* p = text + r.pos;
    finished_repeat repeat;
    if (recording.end_words != nullptr) p = skip_to_line_end(block_scan(s, &repeat), end);

    char* buffer = r.line_buffer.data();
    buffer[0] = '\0';
    line_output out{buffer + 1, 0};
    // Runs of ordinary characters are copied whole; the loop stops only at
    // line ends, NUL and, in a macro or repeat body, backslashes.
    // A body's stops are found once for all its expansions; a file's line
    // ends by the library's searches.
    const uint32_t* marks = s->num_args >= 0 ? substitution_stops(s->origin) : nullptr;
    const char* readable = readable_end(s->origin);
    size_t next_mark = r.next_stop;
    while (p < end) {
        const char* run;
        if (marks == nullptr) {
            run = line_break(p, end, r);
        } else {
            while (text + marks[next_mark] < p) ++next_mark;
            run = text + marks[next_mark];
        }
        if (run != p) {
            // Reading a character at the limit is fatal: copy up to it first.
            const int n = static_cast<int>(run - p);
            if (out.length + n > LINE_LIMIT) {
                out.append(p, static_cast<size_t>(std::max(LINE_LIMIT - out.length, 0)));
                report(general_msg::line_buffer_overflow);
            }
            out.append_text(p, static_cast<size_t>(n), readable);
            p = run;
            if (p == end) break;
        }
        const char c = *p;
        if (c == '\0' || c == '\n') break;
        if (c == '\r') {
            ++p;
            if (p < end && *p == '\n') continue;  // the LF ends the line
            break;
        }
        if (out.length >= LINE_LIMIT) report(general_msg::line_buffer_overflow);
        p = substitute(s, p, end, out);
    }
    out.text[out.length] = '\0';
    if (p < end && *p == '\n') ++p;
    r.pos = static_cast<uint32_t>(p - text);
    r.next_stop = static_cast<uint32_t>(next_mark);

    if (listing_on) record_listing(s, out.text, out.length);
    if (repeat.end != nullptr) {
        start_repeat_source(repeat.body, repeat.end, repeat.count, repeat.file_name, repeat.file_line,
                            repeat.lines);
    }
    return out.text;
}

}  // namespace

char* read_next_line() {
    source* s = current_source;
    // No text holds a NUL (new_source cuts it there, and bodies lie inside
    // texts), so a position before the size has a line to read.
    if (s == nullptr || s->reading == nullptr || s->reading->pos >= s->size()) {
        s = source_with_text();
        if (s == nullptr) return nullptr;
    }
    ++s->line;
    if (++lines_read > options.max_source_lines) {
        report(general_msg::source_line_limit, static_cast<int>(options.max_source_lines));
    }
    if (s->num_args < 0 && recording.end_words == nullptr) return read_plain_line(s);
    return read_expanded_line(s);
}

}  // namespace quom
