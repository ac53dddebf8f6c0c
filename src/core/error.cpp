// The reporting core behind report(): severity, position, call chain, echo,
// the -nowarn switches and the error limit.
#include "core/error.h"

#include <array>
#include <cstdarg>
#include <cstring>

#include "core/quom.h"
#include "source/parse.h"

namespace quom {

namespace {

// The run-time switch of -nowarn=<n>, one per row; the texts and flags
// themselves never change.
std::array<bool, std::size(general_messages)> general_disabled{};
std::array<bool, std::size(syntax_messages)> syntax_disabled{};
std::array<bool, std::size(cpu_messages)> cpu_disabled{};
std::array<bool, std::size(output_messages)> output_disabled{};

struct message_table {
    const message_row* rows;
    bool* disabled;
    int size;
    int base;
};

const message_table general_table{general_messages, general_disabled.data(),
                                  static_cast<int>(std::size(general_messages)), GENERAL_BASE};
const message_table syntax_table{syntax_messages, syntax_disabled.data(),
                                 static_cast<int>(std::size(syntax_messages)), SYNTAX_BASE};
const message_table cpu_table{cpu_messages, cpu_disabled.data(),
                              static_cast<int>(std::size(cpu_messages)), CPU_BASE};
const message_table output_table{output_messages, output_disabled.data(),
                                 static_cast<int>(std::size(output_messages)), OUTPUT_BASE};

// The table that a printed number belongs to, by the number ranges.
const message_table& table_for(int number) {
    if (number < SYNTAX_BASE) return general_table;
    if (number < CPU_BASE) return syntax_table;
    if (number < OUTPUT_BASE) return cpu_table;
    return output_table;
}

// The last message printed while a source was current: the same message on
// the same line (raised again by a later pass) is shown only once.
struct last_message {
    const source* src = nullptr;
    int32_t line = 0;
    int number = 0;
};
last_message last_printed;
int mute_depth = 0;
// Messages raised while muted, switched off or not.
unsigned long muted_raised = 0;
// Every message raised.
unsigned long all_raised = 0;

constexpr int ECHO_CAPACITY = 4096;
std::array<char, ECHO_CAPACITY> echo_buffer{};

void print_call_chain(std::FILE* stream) {
    const source* s = current_source;
    const source* p = s->parent;
    while (p) {
        std::fputs(s->num_args < 0 ? "\tincluded" : "\tcalled", stream);
        std::fprintf(stream, " from line %d of \"%s\"", static_cast<int>(s->parent_line), source_name(p).c_str());
        // A macro that calls itself from one line shows up once, with a count.
        int k = 1;
        while (p->parent && p->parent_line == s->parent_line && source_name(p) == source_name(p->parent)) {
            p = p->parent;
            k++;
        }
        if (k > 1) std::fprintf(stream, " %d times", k);
        std::fputs("\n", stream);
        s = p;
        p = p->parent;
    }
}

// The chain from the current source to the main file as GNU-style notes,
// each at the place in a file where the step was taken: the line that
// included a file or called a macro, the line of a repeat directive.
void print_gnu_call_chain(std::FILE* stream) {
    const source* s = current_source;
    const source* p = s->parent;
    while (p) {
        if (s->kind == source_kind::repeat) {
            std::fprintf(stream, "%s:%d: note: in the repeat block started here\n", s->file_name(),
                         static_cast<int>(s->file_line_offset()));
        } else {
            const int at = static_cast<int>(p->file_line_offset() + s->parent_line);
            int k = 1;
            const std::string callee = source_name(s);
            while (s->kind == source_kind::macro && p->parent && p->parent_line == s->parent_line &&
                   source_name(p) == source_name(p->parent)) {
                p = p->parent;
                k++;
            }
            std::fprintf(stream, "%s:%d: note: ", p->file_name(), at);
            if (s->kind == source_kind::macro) {
                std::fprintf(stream, "in macro \"%s\" called from here", callee.c_str());
                if (k > 1) std::fprintf(stream, " %d times", k);
            } else {
                std::fputs("included from here", stream);
            }
            std::fputs("\n", stream);
        }
        s = p;
        p = p->parent;
    }
}

void emit_message(int position, std::va_list values, const message_table& table) {
    const message_row& row = table.rows[position];
    const int number = position + table.base;
    all_raised++;
    // A fatal message ends the run whatever the caller wanted to hear: muted,
    // it would be lost and the run would go on (or abort without a word).
    if (mute_depth > 0 && !(row.flags & MSG_FATAL)) {
        muted_raised++;
        return;
    }
    if (table.disabled[position] || ((row.flags & MSG_WARNING) && options.no_warnings)) return;
    if (current_source) {
        if (last_printed.src == current_source && last_printed.line == current_source->line &&
            last_printed.number == number) {
            return;
        }
        last_printed = {current_source, current_source->line, number};
    }
    const bool gnu = options.message_style == message_format::gnu;
    if (!gnu) std::fputs("\n", stderr);
    if (current_listing_line) current_listing_line->error_number = number;
    const bool promoted = (row.flags & MSG_WARNING) && !(row.flags & MSG_ERROR) && options.warnings_as_errors;
    const bool counted = (row.flags & MSG_ERROR) || promoted;
    if (counted) error_count++;
    const char* severity = counted ? "error" : (row.flags & MSG_WARNING) ? "warning" : "";
    const char* fatal = (row.flags & MSG_FATAL) ? "fatal " : "";
    const bool positioned = !(row.flags & MSG_NO_LINE) && current_source;
    if (gnu) {
        if (positioned) {
            std::fprintf(stderr, "%s:%d: ", current_source->file_name(),
                         static_cast<int>(file_line(current_source)));
        } else {
            std::fputs("quom: ", stderr);
        }
        std::fprintf(stderr, "%s%s %d: ", fatal, severity, number);
    } else {
        std::fprintf(stderr, "%s%s %d", fatal, severity, number);
        if (positioned) {
            std::fprintf(stderr, " in line %d of \"%s\"", static_cast<int>(current_source->line),
                         source_name(current_source).c_str());
        }
        std::fputs(": ", stderr);
    }
    std::vfprintf(stderr, row.text, values);
    if (promoted) std::fputs(" [-Werror]", stderr);
    std::fputs("\n", stderr);
    if (positioned) {
        if (gnu) {
            print_gnu_call_chain(stderr);
        } else {
            print_call_chain(stderr);
        }
        print_source_line(stderr);
    }
    if (row.flags & MSG_FATAL) {
        std::fputs("aborting...\n", stderr);
        fatal_message_seen = true;
        terminate_run();
    }
    if (counted && error_count >= options.max_errors) {
        std::fputs("***maximum number of errors reached!***\n", stderr);
        terminate_run();
    }
}

void report_in(const message_table& table, int number, std::va_list values) {
    const int position = number - table.base;
    if (position < 0 || position >= table.size) internal_error(__LINE__, "error");
    emit_message(position, values, table);
}

}  // namespace

int error_count = 0;
bool fatal_message_seen = false;

void message_detail::emit(int number, ...) {
    std::va_list values;
    va_start(values, number);
    report_in(table_for(number), number, values);
    va_end(values);
}

muted_messages::muted_messages() : raised_before_(muted_raised) { ++mute_depth; }
muted_messages::~muted_messages() { --mute_depth; }
bool muted_messages::any_raised() const { return muted_raised != raised_before_; }

unsigned long messages_raised() { return all_raised; }

void internal_error(int line, const char* module) {
    report(general_msg::internal_error, 0, line, module);
    std::abort();  // message 5 is fatal and cannot be switched off
}

void disable_warning(int n) {
    if (n < 1) return;
    const message_table& table = table_for(n);
    const int position = n - table.base;
    if (position < table.size && (table.rows[position].flags & MSG_WARNING)) {
        table.disabled[position] = true;
    } else {
        report(general_msg::not_a_warning, n);
    }
}

void print_source_line(std::FILE* stream) {
    const source* s = current_source;
    size_t length = 0;
    if (s && s->text() && s->line >= 1) {
        const char* p = s->text();
        const char* end = p + s->size();
        // A CR LF or LF CR pair ends one line only.
        for (int32_t n = 1; n < s->line && p < end; n++) {
            while (p < end && *p != '\n' && *p != '\r') p++;
            if (p == end) break;
            const char ending = *p++;
            if (p < end && (*p == '\n' || *p == '\r') && *p != ending) p++;
        }
        while (p < end && *p != '\n' && *p != '\r' && *p != '\0' && length < ECHO_CAPACITY - 1) {
            echo_buffer[length++] = *p++;
        }
    }
    echo_buffer[length] = '\0';
    std::fprintf(stream, ">%s\n", echo_buffer.data());
}

void reset_message_state() {
    error_count = 0;
    fatal_message_seen = false;
    options.message_style = message_format::classic;
    options.warnings_as_errors = false;
    last_printed = {};
    mute_depth = 0;
    general_disabled.fill(false);
    syntax_disabled.fill(false);
    cpu_disabled.fill(false);
    output_disabled.fill(false);
}

}  // namespace quom
