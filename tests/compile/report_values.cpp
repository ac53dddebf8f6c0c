// Compiled by tests/compile/check_report.cmake: as it is this must compile;
// with WRONG_TYPE or WRONG_COUNT defined, report() must refuse it.
#include "core/error.h"

void report_a_message(const char* name) {
#if defined(WRONG_TYPE)
    quom::report(quom::general_msg::unknown_mnemonic, 42);
#elif defined(WRONG_COUNT)
    quom::report(quom::syntax_msg::symbol_scope_conflict, name);
#else
    quom::report(quom::general_msg::unknown_mnemonic, name);
    quom::report(quom::syntax_msg::symbol_scope_conflict, name, "global");
    quom::report(quom::output_msg::write_error);
#endif
}
