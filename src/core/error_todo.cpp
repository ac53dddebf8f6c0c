// Placeholders for functions still to be written; each is removed
// when its real definition lands.
#include "core/error.h"
#include "core/supp.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace quom {

void report_error(int number, ...) { not_yet_implemented("report_error"); }
void report_syntax_error(int number, ...) { not_yet_implemented("report_syntax_error"); }
void report_cpu_error(int number, ...) { not_yet_implemented("report_cpu_error"); }
void report_output_error(int number, ...) { not_yet_implemented("report_output_error"); }
void internal_error(int line, const char* module) { not_yet_implemented("internal_error"); }
void disable_warning(int n) { not_yet_implemented("disable_warning"); }
void print_source_line(std::FILE* stream) { not_yet_implemented("print_source_line"); }
int error_count{};
const message_row* find_message_row(int number) { not_yet_implemented("find_message_row"); }

}  // namespace quom
