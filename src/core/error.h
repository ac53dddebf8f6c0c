// Numbered messages: the four message tables and the reporting core.
#pragma once

#include <cstdint>
#include <cstdio>

namespace quom {

enum : uint32_t {
    MSG_ERROR = 0x1,
    MSG_WARNING = 0x2,
    MSG_FATAL = 0x10,
    MSG_DISABLED = 0x40,
    MSG_NO_LINE = 0x100,
};

struct message_row {
    const char* text;
    uint32_t flags;
};

// The reporters take the message's printed number (1..65, 1001..1025,
// 2001..2026, 3001..3020) followed by the values of its printf conversions.
// Values must match the conversions exactly: %s takes a const char*, %d an
// int, %lu an unsigned long, %lx an unsigned long, %llx an unsigned long long.
// A fatal message does not return.
void report_error(int number, ...);
void report_syntax_error(int number, ...);
void report_cpu_error(int number, ...);
void report_output_error(int number, ...);

// Internal consistency failure: fatal general message 5 naming the module.
[[noreturn]] void internal_error(int line, const char* module);

// Switches warning n (printed number) off for the rest of the run.
void disable_warning(int n);

// Echoes the current source line (">%s\n") to the stream.
void print_source_line(std::FILE* stream);

// Number of errors counted so far.
extern int error_count;

// Set once a fatal message has been printed; such a run fails even when the
// message itself is not counted as an error.
extern bool fatal_message_seen;

// Read-only access to a table row by printed number (for tests); nullptr when
// the number names no row.
const message_row* find_message_row(int number);

// Back to the state at the start of a run: no errors, no remembered message,
// every warning switched on (for tests).
void reset_message_state();

}  // namespace quom
