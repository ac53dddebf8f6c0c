// Macro definitions and calls, repeat blocks.
#include <cstring>
#include <functional>
#include <string>

#include "core/error.h"
#include "core/quom.h"
#include "source/parse.h"
#include "source/reader.h"
#include "symbols/keyword_table.h"
#include "symbols/symtab.h"
#include "syntax/syntax.h"

namespace quom {

namespace {

// Arguments a call takes and parameters a macro names: the slots less the
// always-empty argument 0.
int argument_limit() {
    int slots = (max_macro_args > 0 && max_macro_args <= MAX_MACRO_SLOTS) ? max_macro_args : MAX_MACRO_SLOTS;
    return slots - 1;
}

bool at_list_end(const char* p) { return *p == '\0' || *p == comment_char; }

bool clashes_with_mnemonic(const char* name) {
    uint32_t ignored;
    return mnemonic_keywords.find(name, &ignored);
}

// The parameter list of a definition: identifiers, each optionally written
// with a leading backslash, separated by commas.
void read_parameters(macro* m, const char* p) {
    p = skip_blanks(p);
    while (!at_list_end(p)) {
        if (*p == '\\') ++p;
        const char* end = identifier_end(p);
        if (end != nullptr) {
            add_macro_param(m, p, static_cast<int>(end - p));
            p = skip_blanks(end);
            if (*p == ',') {
                p = skip_blanks(p + 1);
                continue;
            }
            if (at_list_end(p)) break;
        }
        // A malformed item: report it and go on after the next comma.
        report(general_msg::illegal_macro_argument);
        while (!at_list_end(p) && *p != ',') ++p;
        if (*p == ',') p = skip_blanks(p + 1);
    }
}

// A quoted argument keeps its quotes and runs to the same quote, a doubled
// quote staying inside; returns the position after it.
char* quoted_argument_end(char* p) {
    char quote = *p++;
    while (*p != '\0') {
        if (*p == '\\' && options.escapes_enabled) {
            uint8_t ignored;
            p = const_cast<char*>(parse_escape(p, &ignored));
            continue;
        }
        if (*p == quote) {
            if (p[1] != quote) return p + 1;
            p += 2;
            continue;
        }
        ++p;
    }
    return p;
}

// A bracketed argument runs to the first ">" not followed by another; each
// ">>" inside is folded to ">" in place. Returns the end of the argument
// text; *after is set past the closing ">".
char* bracketed_argument_end(char* p, char** after) {
    while (*p != '\0') {
        if (*p == '>') {
            if (p[1] != '>') {
                *after = p + 1;
                return p;
            }
            std::memmove(p + 1, p + 2, std::strlen(p + 2) + 1);
        }
        ++p;
    }
    *after = p;
    return p;
}

// Every time a repeat block inside a macro or repeat body is met it has the
// same text, file and line: the expansions share one origin, found among
// those of the enclosing text. A block in a file is met once (a file's text
// is read once), so its origin is made without a search.
const source_origin* repeat_origin(const source* enclosing, const char* body, uint32_t size, const char* file_name,
                                   int32_t file_line, int32_t scanned_lines) {
    const source_origin* outer = enclosing->origin;
    const bool shared = enclosing->kind != source_kind::file && outer->text != nullptr && body >= outer->text &&
                        body <= outer->text + outer->size;
    if (shared) {
        for (const source_origin* known = outer->repeats; known != nullptr; known = known->next_repeat) {
            if (known->text != body) continue;
            if (known->size == size && known->file_name == file_name && known->file_line_offset == file_line) {
                return known;
            }
            break;  // the same block read differently: a new origin, found first from now on
        }
    }
    source_origin* made = make_record<source_origin>(source_origin{file_name, body, nullptr, size, file_line});
    if (shared) {
        made->scanned_lines = scanned_lines;
        made->next_repeat = outer->repeats;
        outer->repeats = made;
    }
    return made;
}

}  // namespace

void start_macro_definition(const char* name, const block_word* end_words, const char* params) {
    macro* m = make_record<macro>();
    m->name = name;
    if (clashes_with_mnemonic(name)) {
        report(general_msg::macro_name_is_mnemonic);
    } else if (is_directive_name(name, static_cast<int>(std::strlen(name)))) {
        report(general_msg::macro_name_is_directive);
    } else if (current_source != nullptr) {
        m->body.text = current_source->text() + current_source->reading->pos;
        m->body.file_name = current_source->file_name();
        m->body.file_line_offset = file_line(current_source);
        m->body.mac = m;
    }
    recording = recording_state{};
    recording.end_words = end_words;
    recording.defining = m;
    if (params != nullptr) read_parameters(m, params);
}

void finish_macro_definition(const char* end_line_start) {
    macro* m = recording.defining;
    if (m->body.text == nullptr) return;  // refused: the body is skipped only
    m->body.size = static_cast<uint32_t>(end_line_start - m->body.text);
    m->next = macro_list;
    macro_list = m;
    hash_add(macro_table, m->name.c_str(), reinterpret_cast<uintptr_t>(m));
    macro_names.add(m->name);
}

void add_macro_param(macro* m, const char* name, int length) {
    int limit = argument_limit();
    // Reported but kept: the name beyond the slots always expands to nothing.
    if (static_cast<int>(m->param_names.size()) >= limit) report(general_msg::too_many_macro_arguments, limit);
    m->param_names.emplace_back(name, static_cast<size_t>(length));
}

bool execute_macro(const char* name, int length, char* args) {
    uintptr_t data;
    if (macro_table == nullptr || !hash_find_counted(macro_table, name, static_cast<uint32_t>(length), &data)) {
        return false;
    }
    macro* m = reinterpret_cast<macro*>(data);
    if (static_cast<int64_t>(m->recursions) >= options.max_macro_recursions) {
        report(general_msg::macro_recursion_limit, static_cast<int>(options.max_macro_recursions));
    }
    ++m->recursions;
    source* s = new_source(&m->body);

    int limit = argument_limit();
    int count = 0;
    char* p = const_cast<char*>(skip_blanks(args));
    while (!at_list_end(p) && count < limit + 1) {
        char* start = p;
        char* stop;
        if (*p == '"' || *p == '\'') {
            p = quoted_argument_end(p);
            stop = p;
        } else if (*p == '<') {
            start = p + 1;
            stop = bracketed_argument_end(start, &p);
        } else {
            stop = const_cast<char*>(find_operand_end(p));
            p = stop;
            stop = start + trimmed_length(stop, start);
        }
        ++count;
        if (count < MAX_MACRO_SLOTS) {
            s->reading->args[count] = start;
            s->reading->arg_len[count] = static_cast<int32_t>(stop - start);
        }
        p = const_cast<char*>(skip_blanks(p));
        if (*p != ',') break;
        p = const_cast<char*>(skip_blanks(p + 1));
    }
    check_end_of_line(p);
    if (count > limit) {
        report(general_msg::too_many_macro_arguments, limit);
        count = limit;
    }

    s->kind = source_kind::macro;
    s->num_args = static_cast<int8_t>(count);
    s->reading->param_names = &m->param_names;
    current_source = s;
    return true;
}

void start_repeat_block(int32_t count, const block_word* start_words, const block_word* end_words) {
    if (count < 0) {
        // A count below zero cannot be met: the body is recorded and skipped.
        report(syntax_msg::syntax_error);
        count = 0;
    }
    recording = recording_state{};
    recording.end_words = end_words;
    recording.start_words = start_words;
    recording.repeat_count = count;
    if (current_source != nullptr) {
        recording.body = current_source->text() + current_source->reading->pos;
        recording.file_name = current_source->file_name();
        recording.file_line = file_line(current_source);
    }
}

void start_repeat_source(const char* body, const char* end_position, int32_t count, const char* file_name,
                         int32_t file_line, int32_t scanned_lines) {
    if (count <= 0) return;
    source* enclosing = current_source;
    source* s = new_source(repeat_origin(enclosing, body, static_cast<uint32_t>(end_position - body), file_name,
                                         file_line, scanned_lines));
    // Passes over an empty body read no line, so the line limit would never
    // stop them: one pass does the same nothing.
    s->reading->repeat_count = body == end_position ? 1 : count;
    s->kind = source_kind::repeat;
    // The body lies in the enclosing text's storage, so what its reading
    // knows to hold no CR holds for the body too: the body's first line
    // mostly needs no search for one. (Pointers into other storage are
    // compared by std::less, whose order is total.)
    const source_origin* outer = enclosing->origin;
    const std::less<const char*> before;
    if (enclosing->reading != nullptr && outer->text != nullptr && !before(body, outer->text) &&
        !before(outer->text + outer->size, end_position)) {
        s->reading->no_cr_from = enclosing->reading->no_cr_from;
        s->reading->no_cr_to = enclosing->reading->no_cr_to;
    }
    if (enclosing->num_args > 0) {
        s->num_args = enclosing->num_args;
        const source_reading& from = *enclosing->reading;
        for (int i = 0; i <= enclosing->num_args && i < MAX_MACRO_SLOTS; i++) {
            s->reading->args[i] = from.args[i];
            s->reading->arg_len[i] = from.arg_len[i];
        }
        s->reading->param_names = from.param_names;
    }
    current_source = s;
}

}  // namespace quom
