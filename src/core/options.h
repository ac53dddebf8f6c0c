// The settings of a run. The driver reads them from the command line
// (core/quom.cpp), the syntax module takes its own two (syntax_options);
// once the source is being read they do not change, except that an output
// name still empty after the listing becomes "a.out".
//
// The cpu module and the output writers keep the settings of their own
// option hooks to themselves (cpu_options, and each writer's options
// function).
#pragma once

#include <cstdint>
#include <string>

namespace quom {

// Lines read in one run, every pass of a repeat block and every macro
// expansion counted: ample for real programs (a 64 KiB image takes at most
// 65536 lines that produce bytes; a generated source of a million lines,
// mostly macro calls and repeat blocks, reads some 4.3 million), and it
// bounds the time and memory of an endless repeat or a runaway expansion.
// -maxlines=<n> changes it.
constexpr int32_t DEFAULT_MAX_SOURCE_LINES = 10000000;

// How messages are printed: the assembler's own form ("error 31 in line 4 of
// \"x.asm\": ...", the default), or the form of GNU tools that editors parse
// ("x.asm:4: error 31: ...", with "note:" lines for the call chain).
enum class message_format { classic, gnu };

struct run_options {
    std::string output_module_name = "test";  // -F<name>
    bool quiet = false;                       // -quiet
    bool debug = false;                       // -debug
    std::string input_file_name;              // the one plain argument; empty: none given
    std::string output_file_name;             // -o <file>; empty: not given ("a.out" later)
    std::string listing_file_name;            // -L <file>
    bool listing_requested = false;           // -L given
    bool unnamed_sections = false;            // -unnamed-sections
    bool ignore_multiple_includes = false;    // -ignore-mult-inc
    bool nocase = false;                      // -nocase
    bool no_warnings = false;                 // -w
    bool warnings_as_errors = false;          // -Werror: every warning shown counts as an error
    message_format message_style = message_format::classic;  // -msgformat=gnu
    int32_t max_errors = 5;                   // -maxerrors=<n>
    bool pic_check = false;                   // -pic
    int32_t max_macro_recursions = 1000;      // -maxmacrecurs=<n>
    int32_t max_source_lines = DEFAULT_MAX_SOURCE_LINES;
    bool unsigned_shift = false;              // -unsshift
    bool escapes_enabled = false;             // -esc, -noesc
    bool report_undefined = false;            // -x
    std::string dependency_file_name;         // -M <file>; empty for none
    std::string symbol_file_name;             // -sym <file>; empty for none
    bool output_to_stdout = false;            // -o - (messages and statistics then go to stderr)
    bool dotdir = false;                      // -dotdir (syntax module)
    bool autoexp = false;                     // -autoexp (syntax module)
};

extern run_options options;

}  // namespace quom
