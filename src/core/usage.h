// The command line as a user meets it: the list of every option quom
// accepts, the summary printed by --help and the lines of --version.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>

namespace quom {

// How an argument matches an option's name.
enum class option_form : uint8_t {
    exact,   // the whole argument: -quiet
    prefix,  // the name with a value joined to it: -Fbin, -nowarn=6, -Iinc
};

struct known_option {
    const char* name;
    option_form form;
    bool in_summary;  // shown by --help (the rest only in the manual page)
};

// Every option that the driver, the processor module, the syntax module or
// an output module takes. The driver refuses any argument outside this list
// before a module sees it, so an option cannot be accepted without being
// listed here; the manual page's test compares this list with quom.1.
extern const std::span<const known_option> known_options;

bool is_known_option(std::string_view argument);

// The one-screen summary of --help.
extern const char* const usage_summary;

// The line printed before message 16 when quom is run without arguments.
extern const char* const usage_hint;

// --version: the name and version, the processors and the output modules.
void print_version(std::FILE* stream);

}  // namespace quom
