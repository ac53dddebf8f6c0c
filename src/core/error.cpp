// Numbered messages: the four message tables and the reporting core.
#include "core/error.h"

#include <array>
#include <cstdarg>
#include <cstring>

#include "core/quom.h"
#include "source/parse.h"

namespace quom {

namespace {

// Row p of each table has the printed number p + the table's base.
constexpr message_row general_messages[] = {
    {"illegal operand types", MSG_ERROR},  // 1
    {"unknown mnemonic <%s>", MSG_ERROR},  // 2
    {"unknown section <%s>", MSG_ERROR},  // 3
    {"no current section specified", MSG_ERROR},  // 4
    {"internal error %d in line %d of %s", MSG_FATAL | MSG_ERROR},  // 5
    {"symbol <%s> redefined", MSG_WARNING},  // 6
    {"%c expected", MSG_WARNING},  // 7
    {"cannot resolve section <%s>, maximum number of passes reached", MSG_FATAL | MSG_ERROR | MSG_NO_LINE},  // 8
    {"instruction not supported on selected architecture", MSG_ERROR},  // 9
    {"number or identifier expected", MSG_ERROR},  // 10
    {"could not initialize %s module", MSG_FATAL | MSG_ERROR | MSG_NO_LINE},  // 11
    {"multiple input files", MSG_ERROR | MSG_NO_LINE},  // 12
    {"could not open <%s> for input", MSG_FATAL | MSG_ERROR | MSG_NO_LINE},  // 13
    {"could not open <%s> for output", MSG_FATAL | MSG_ERROR | MSG_NO_LINE},  // 14
    {"unknown option <%s>", MSG_ERROR | MSG_NO_LINE},  // 15
    {"no input file specified", MSG_FATAL | MSG_ERROR | MSG_NO_LINE},  // 16
    {"could not initialize output module <%s>", MSG_FATAL | MSG_ERROR | MSG_NO_LINE},  // 17
    {"out of memory", MSG_FATAL | MSG_ERROR | MSG_NO_LINE},  // 18
    {"symbol <%s> recursively defined", MSG_FATAL | MSG_ERROR},  // 19
    {"fail: %s", MSG_ERROR},  // 20
    {"section offset is lower than current pc", MSG_FATAL | MSG_ERROR},  // 21
    {"character constant too long", MSG_ERROR},  // 22
    {"undefined symbol <%s>", MSG_ERROR | MSG_NO_LINE},  // 23
    {"trailing garbage after option -%c", MSG_WARNING | MSG_NO_LINE},  // 24
    {"undefined macro parameter '\\%d'", MSG_ERROR},  // 25
    {"missing end directive for macro \"%s\"", MSG_FATAL | MSG_ERROR},  // 26
    {"macro definition inside macro \"%s\"", MSG_FATAL | MSG_ERROR},  // 27
    {"maximum number of %d macro arguments exceeded", MSG_ERROR},  // 28
    {"option -%c was specified twice", MSG_WARNING | MSG_NO_LINE},  // 29
    {"read error on <%s>", MSG_FATAL | MSG_ERROR | MSG_NO_LINE},  // 30
    {"expression must be constant", MSG_ERROR},  // 31
    {"initialized data in bss", MSG_WARNING},  // 32
    {"missing end directive in repeat-block", MSG_FATAL | MSG_ERROR},  // 33
    {"#%d is not a valid warning message", MSG_ERROR | MSG_NO_LINE},  // 34
    {"relocation not allowed", MSG_ERROR},  // 35
    {"illegal escape sequence \\%c", MSG_WARNING},  // 36
    {"no current macro to exit", MSG_ERROR},  // 37
    {"internal symbol %s redefined by user", MSG_FATAL},  // 38
    {"illegal relocation", MSG_ERROR},  // 39
    {"macro id stack overflow", MSG_ERROR},  // 40
    {"macro id pull without matching push", MSG_ERROR},  // 41
    {"division by zero", MSG_ERROR},  // 42
    {"illegal macro argument", MSG_ERROR},  // 43
    {"reloc org is already set", MSG_FATAL | MSG_ERROR},  // 44
    {"reloc org was not set", MSG_ERROR},  // 45
    {"macro id insert on empty stack", MSG_ERROR},  // 46
    {"bad file-offset argument", MSG_ERROR},  // 47
    {"assertion \"%s\" failed: %s", MSG_ERROR},  // 48
    {"cannot declare structure within structure", MSG_ERROR},  // 49
    {"no structure", MSG_ERROR},  // 50
    {"instruction has been auto-aligned", MSG_WARNING},  // 51
    {"macro name conflicts with mnemonic", MSG_WARNING},  // 52
    {"macro name conflicts with directive", MSG_WARNING},  // 53
    {"non-relocatable expression in equate <%s>", MSG_ERROR | MSG_NO_LINE},  // 54
    {"line buffer overflow", MSG_FATAL | MSG_ERROR},  // 55
    {"illegal structure recursion", MSG_FATAL | MSG_ERROR},  // 56
    {"maximum number of macro recursions (%d) reached", MSG_FATAL | MSG_ERROR},  // 57
    {"data has been auto-aligned", MSG_WARNING},  // 58
    {"register symbol <%s> redefined", MSG_ERROR},  // 59
    {"cannot evaluate constant huge integer expression", MSG_ERROR},  // 60
    {"cannot evaluate floating point expression", MSG_ERROR},  // 61
    {"maximum include nesting depth exceeded (%d levels)", MSG_FATAL | MSG_ERROR},  // 62
    {"maximum number of source lines (%d) reached, counting every repeat and macro expansion", MSG_FATAL | MSG_ERROR},  // 63
    {"NUL byte in line %d of \"%s\": the rest of the file is ignored", MSG_WARNING | MSG_NO_LINE},  // 64
    {"<%s> is not a regular file", MSG_FATAL | MSG_ERROR},  // 65
};

constexpr message_row syntax_messages[] = {
    {"syntax error", MSG_ERROR},  // 1001
    {"invalid extension", MSG_ERROR},  // 1002
    {"no space before operands", MSG_WARNING},  // 1003
    {"too many closing parentheses", MSG_WARNING},  // 1004
    {"missing closing parentheses", MSG_WARNING},  // 1005
    {"missing operand", MSG_ERROR},  // 1006
    {"garbage at end of line", MSG_WARNING},  // 1007
    {"%c expected", MSG_WARNING},  // 1008
    {"invalid data operand", MSG_ERROR},  // 1009
    {", expected", MSG_WARNING},  // 1010
    {"identifier expected", MSG_ERROR},  // 1011
    {"", MSG_WARNING},  // 1012
    {"expression must be a constant", MSG_ERROR},  // 1013
    {"repeatedly defined symbol", MSG_ERROR},  // 1014
    {"endif without if", MSG_ERROR},  // 1015
    {"if without endif", MSG_ERROR},  // 1016
    {"maximum if-nesting depth exceeded (%d levels)", MSG_FATAL | MSG_ERROR},  // 1017
    {"else without if", MSG_ERROR},  // 1018
    {"unexpected endr without macro", MSG_ERROR},  // 1019
    {"unexpected endr without rept", MSG_ERROR},  // 1020
    {"symbol <%s> already defined with %s scope", MSG_WARNING},  // 1021
    {"alignment too big", MSG_WARNING},  // 1022
    {"label <%s> had already been defined", MSG_WARNING},  // 1023
    {"skipping instruction in struct init", MSG_WARNING},  // 1024
    {"last %d bytes of string constant had been cut", MSG_WARNING},  // 1025
};

constexpr message_row cpu_messages[] = {
    {"index offset out of bounds (%d)", MSG_ERROR},  // 2001
    {"Opcode not supported by %s (%s)", MSG_ERROR},  // 2002
    {"Index registers not available on %s", MSG_ERROR},  // 2003
    {"out of range for 8 bit expression (%d)", MSG_ERROR},  // 2004
    {"invalid bit number (%d) should be in range 0..7", MSG_ERROR},  // 2005
    {"rst value out of range (%d/0x%02x)", MSG_ERROR},  // 2006
    {"%s value out of range (%d)", MSG_ERROR},  // 2007
    {"index offset should be a constant", MSG_ERROR},  // 2008
    {"invalid branch type for %s", MSG_ERROR},  // 2009
    {"Rabbit target doesn't support rst %d", MSG_ERROR},  // 2010
    {"Rabbit target doesn't support 8 bit index registers", MSG_ERROR},  // 2011
    {"z180 target doesn't support 8 bit index registers", MSG_ERROR},  // 2012
    {"altd specifier cannot be used with index registers", MSG_WARNING},  // 2013
    {"Opcode not supported by %s (%s) but it can be emulated (-rcmemu)", MSG_ERROR},  // 2014
    {"%s specifier is only valid for Rabbit processors", MSG_ERROR},  // 2015
    {"Only one of ioi and ioe can be specified at a time", MSG_ERROR},  // 2016
    {"%s specifier is not valid for the opcode %s", MSG_ERROR},  // 2017
    {"%s specifier redundant for the opcode %s", MSG_WARNING},  // 2018
    {"%s specifier has no effect on the opcode %s", MSG_WARNING},  // 2019
    {"Operand value must evaluate to a constant for opcode %s", MSG_ERROR},  // 2020
    {"Unhandled operand type wanted 0x%x got 0x%x", MSG_ERROR},  // 2021
    {"Missed matched index registers on %s", MSG_ERROR},  // 2022
    {"Only out (c),0 is supported for the opcode %s", MSG_ERROR},  // 2023
    {"Operations between different index registers are forbidden", MSG_ERROR},  // 2024
    {"Operations between ix/iy/hl are forbidden", MSG_ERROR},  // 2025
    {"Double indirection forbidden", MSG_ERROR},  // 2026
};

constexpr message_row output_messages[] = {
    {"sections must not overlap", MSG_FATAL | MSG_ERROR | MSG_NO_LINE},  // 3001
    {"output module doesn't support cpu %s", MSG_ERROR | MSG_NO_LINE},  // 3002
    {"write error", MSG_FATAL | MSG_ERROR | MSG_NO_LINE},  // 3003
    {"section attributes <%s> not suppported", MSG_ERROR | MSG_NO_LINE},  // 3004
    {"reloc type %d, size %u, mask 0x%lx (symbol %s + 0x%lx) not supported", MSG_ERROR | MSG_NO_LINE},  // 3005
    {"reloc type %d not supported", MSG_ERROR | MSG_NO_LINE},  // 3006
    {"undefined symbol <%s>", MSG_ERROR | MSG_NO_LINE},  // 3007
    {"output module doesn't allow multiple sections of the same type (%s)", MSG_FATAL | MSG_ERROR | MSG_NO_LINE},  // 3008
    {"undefined symbol <%s> at %s+0x%lx, reloc type %d", MSG_ERROR | MSG_NO_LINE},  // 3009
    {"cannot evaluate entry address <%s>", MSG_ERROR | MSG_NO_LINE},  // 3010
    {"entry address <%s> out of range 0..0x%llX", MSG_ERROR | MSG_NO_LINE},  // 3011
    {"section <%s> runs past the end of the address space, up to 0x%llX", MSG_ERROR | MSG_NO_LINE},  // 3012
    {"tap image of %llu bytes does not fit a tape block (at most 65533 bytes)", MSG_ERROR | MSG_NO_LINE},  // 3013
    {"tap image 0x%llX-0x%llX lies beyond address 0xFFFF", MSG_ERROR | MSG_NO_LINE},  // 3014
    {"tap BASIC loader needs a start address above 0", MSG_ERROR | MSG_NO_LINE},  // 3015
    {"-tapentry has no effect without -tapbas", MSG_WARNING | MSG_NO_LINE},  // 3016
    {"-gbfix needs the Game Boy cpu (-gbz80)", MSG_ERROR | MSG_NO_LINE},  // 3017
    {"Game Boy ROM has no code at its entry point 0x0100", MSG_ERROR | MSG_NO_LINE},  // 3018
    {"Game Boy ROM of %llu bytes is larger than 8 MiB", MSG_ERROR | MSG_NO_LINE},  // 3019
    {"Game Boy logo area 0x0104-0x0133 held other bytes; replaced by the boot ROM's logo", MSG_WARNING | MSG_NO_LINE},  // 3020
};

constexpr int GENERAL_BASE = 1;
constexpr int SYNTAX_BASE = 1001;
constexpr int CPU_BASE = 2001;
constexpr int OUTPUT_BASE = 3001;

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

constexpr int ECHO_CAPACITY = 4096;
std::array<char, ECHO_CAPACITY> echo_buffer{};

void print_call_chain(std::FILE* stream) {
    const source* s = current_source;
    const source* p = s->parent;
    while (p) {
        std::fputs(s->num_args < 0 ? "\tincluded" : "\tcalled", stream);
        std::fprintf(stream, " from line %d of \"%s\"", static_cast<int>(s->parent_line), p->name.c_str());
        // A macro that calls itself from one line shows up once, with a count.
        int k = 1;
        while (p->parent && p->parent_line == s->parent_line && p->name == p->parent->name) {
            p = p->parent;
            k++;
        }
        if (k > 1) std::fprintf(stream, " %d times", k);
        std::fputs("\n", stream);
        s = p;
        p = p->parent;
    }
}

void emit_message(int position, std::va_list values, const message_table& table) {
    const message_row& row = table.rows[position];
    const int number = position + table.base;
    if (table.disabled[position] || ((row.flags & MSG_WARNING) && no_warnings)) return;
    if (current_source) {
        if (last_printed.src == current_source && last_printed.line == current_source->line &&
            last_printed.number == number) {
            return;
        }
        last_printed = {current_source, current_source->line, number};
    }
    std::fputs("\n", stderr);
    if (current_listing_line) current_listing_line->error_number = number;
    if (row.flags & MSG_FATAL) std::fputs("fatal ", stderr);
    if (row.flags & MSG_ERROR) {
        error_count++;
        std::fputs("error", stderr);
    } else if (row.flags & MSG_WARNING) {
        std::fputs("warning", stderr);
    }
    std::fprintf(stderr, " %d", number);
    const bool positioned = !(row.flags & MSG_NO_LINE) && current_source;
    if (positioned) {
        std::fprintf(stderr, " in line %d of \"%s\"", static_cast<int>(current_source->line),
                     current_source->name.c_str());
    }
    std::fputs(": ", stderr);
    std::vfprintf(stderr, row.text, values);
    std::fputs("\n", stderr);
    if (positioned) {
        print_call_chain(stderr);
        print_source_line(stderr);
    }
    if (row.flags & MSG_FATAL) {
        std::fputs("aborting...\n", stderr);
        fatal_message_seen = true;
        terminate_run();
    }
    if ((row.flags & MSG_ERROR) && error_count >= max_errors) {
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

void report_error(int number, ...) {
    std::va_list values;
    va_start(values, number);
    report_in(general_table, number, values);
    va_end(values);
}

void report_syntax_error(int number, ...) {
    std::va_list values;
    va_start(values, number);
    report_in(syntax_table, number, values);
    va_end(values);
}

void report_cpu_error(int number, ...) {
    std::va_list values;
    va_start(values, number);
    report_in(cpu_table, number, values);
    va_end(values);
}

void report_output_error(int number, ...) {
    std::va_list values;
    va_start(values, number);
    report_in(output_table, number, values);
    va_end(values);
}

void internal_error(int line, const char* module) {
    report_error(5, 0, line, module);
    std::abort();  // message 5 is fatal and cannot be switched off
}

void disable_warning(int n) {
    if (n < 1) return;
    const message_table& table = table_for(n);
    const int position = n - table.base;
    if (position < table.size && (table.rows[position].flags & MSG_WARNING)) {
        table.disabled[position] = true;
    } else {
        report_error(34, n);
    }
}

void print_source_line(std::FILE* stream) {
    const source* s = current_source;
    size_t length = 0;
    if (s && s->text && s->line >= 1) {
        const char* p = s->text;
        const char* end = p + s->size;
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

const message_row* find_message_row(int number) {
    if (number < 1) return nullptr;
    const message_table& table = table_for(number);
    const int position = number - table.base;
    return position < table.size ? &table.rows[position] : nullptr;
}

void reset_message_state() {
    error_count = 0;
    fatal_message_seen = false;
    last_printed = {};
    general_disabled.fill(false);
    syntax_disabled.fill(false);
    cpu_disabled.fill(false);
    output_disabled.fill(false);
}

}  // namespace quom
