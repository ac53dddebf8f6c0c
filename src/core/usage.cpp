// The options quom accepts, the --help summary and --version.
#include "core/usage.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/quom.h"
#include "cpu/z80cpu.h"

#ifndef QUOM_VERSION
#error "QUOM_VERSION is set by CMakeLists.txt from the project's version"
#endif

namespace quom {

namespace {

// Short names that keep each row of option_list on one line. The rows whose last value is false
// are the ones usage_summary does not mention, so a row and the summary text have to be changed
// together.
constexpr option_form exact = option_form::exact;
constexpr option_form prefix = option_form::prefix;

// In the order of the manual page's OPTIONS.
constexpr known_option option_list[] = {
    // files
    {"-o", exact, true},
    {"-F", prefix, true},
    {"-L", exact, true},
    {"-M", exact, true},
    {"-sym", exact, true},
    {"-I", prefix, true},
    {"-ignore-mult-inc", exact, true},
    // processor
    {"-8080", exact, true},
    {"-gbz80", exact, true},
    {"-hd64180", exact, true},
    {"-rcm2000", exact, true},
    {"-rcm3000", exact, true},
    {"-rcm4000", exact, true},
    {"-rcmemu", exact, true},
    {"-swapixiy", exact, true},
    // language
    {"-D", prefix, true},
    {"-nocase", exact, true},
    {"-esc", exact, true},
    {"-noesc", exact, true},
    {"-dotdir", exact, true},
    {"-unsshift", exact, true},
    {"-autoexp", exact, true},
    {"-pindle", exact, true},
    {"-unnamed-sections", exact, true},
    {"-maxmacrecurs=", prefix, true},
    {"-maxlines=", prefix, true},
    {"-pic", exact, true},
    // messages
    {"-w", exact, true},
    {"-nowarn=", prefix, true},
    {"-Werror", exact, true},
    {"-msgformat=gnu", exact, true},
    {"-maxerrors=", prefix, true},
    {"-x", prefix, true},  // any argument that starts with -x, as always
    {"-quiet", exact, true},
    // output modules
    {"-fill-start", exact, true},
    {"-gbfix", exact, true},
    {"-write-space", exact, true},
    {"-lower-case", exact, true},
    {"-srecentry=", prefix, true},
    {"-tapname=", prefix, true},
    {"-tapbas", exact, true},
    {"-tapentry=", prefix, true},
    // information
    {"--help", exact, true},
    {"-h", exact, true},
    {"--version", exact, true},
    {"-debug", exact, false},
    // accepted and ignored
    {"-Lnf", exact, false},
    {"-Lns", exact, false},
    {"-Ll", prefix, false},
    {"-nosym", exact, false},
};

}  // namespace

// The span owns nothing: it points at option_list, which has static storage, so it stays valid for
// the whole process, and its length follows the array when a row is added.
const std::span<const known_option> known_options{option_list};

// Answers only whether some row matches, so the order of the rows and overlaps between them do not
// matter here. What follows a prefix is not looked at: "-maxerrors=abc" is known just as
// "-maxerrors=5" is. An empty argument or a lone "-" matches no row.
bool is_known_option(std::string_view argument) {
    return std::any_of(std::begin(option_list), std::end(option_list), [argument](const known_option& o) {
        return o.form == option_form::exact ? argument == o.name : argument.starts_with(o.name);
    });
}

// At most 80 columns and about 40 lines: one terminal screen.
const char* const usage_summary =
    R"(usage: quom [options] source.asm     ("-" reads the source from standard input)
       quom --help | -h | --version

Files:
  -o <file>          output file (default a.out; "-" for standard output)
  -F<module>         output module: test (default, a readable dump), bin, hex,
                     srec, tap
  -L <file>          a listing                 -M <file>     a make rule
  -sym <file>        a symbol file             -I<dir>       an include path
  -ignore-mult-inc   include each file once
Processor (default Z80):
  -8080  -gbz80  -hd64180  -rcm2000  -rcm3000  -rcm4000
  -swapixiy          exchange IX and IY        -rcmemu  emulate for Rabbits
Language:
  -D<name>[=<expr>]  define a symbol (value 1 without "=")
  -nocase            names ignore case         -dotdir  directives with "."
  -esc, -noesc       escapes in strings on, off (default off)
  -unsshift          >> shifts in zeros        -autoexp  export labels
  -pindle            ignore # before immediates; ASMPC, module
  -unnamed-sections  one section without name for all
  -maxmacrecurs=<n>  expansions of one macro open at a time (default 1000)
  -maxlines=<n>      lines read, each repeat and expansion counted (10000000)
  -pic               refuse absolute references to relocatable labels
Messages:
  -quiet             no identification lines or section sizes
  -w                 no warnings               -nowarn=<n>   silence warning n
  -Werror            every warning counts as an error
  -msgformat=gnu     FILE:LINE: error N: text, for editors
  -maxerrors=<n>     stop at the n-th error (default 5)
  -x                 report undefined symbols (the image outputs always do)
Output modules:
  -fill-start        (bin) fill from address 0
  -gbfix             (bin, -gbz80) a Game Boy ROM with its header fixed
  -write-space, -lower-case   (hex) records for ds space; lower-case digits
  -srecentry=<expr>  (srec) entry address
  -tapname=<name>, -tapbas, -tapentry=<expr>   (tap) name; BASIC loader, start

Every option: man quom (the page quom(1)); the language: man 5 quom.
)";

// Ends with its own newline, as usage_summary does, so either text is printed as it stands.
const char* const usage_hint = "usage: quom [options] source.asm  (quom --help lists the options)\n";

namespace {

// Items after a heading, separated by commas, in lines of at most 79
// columns; continuation lines are indented.
void print_list(std::FILE* stream, const std::string& heading, const std::vector<std::string>& items) {
    // Holds the line being filled; it is printed only when the next item does not fit, or after
    // the last one.
    std::string line = heading;
    for (size_t i = 0; i < items.size(); i++) {
        // The comma is joined to the item before the width is tested, so it counts towards the 79
        // columns and never starts a line.
        const std::string item = items[i] + (i + 1 < items.size() ? "," : "");
        // The 1 is the space before the item: a line of 70 columns still takes an item of 8 with
        // its comma (70 + 1 + 8 = 79), while one of 9 goes to the next line. Items are not split,
        // so one that is too long by itself still runs past the limit.
        if (line.size() + 1 + item.size() > 79) {
            std::fprintf(stream, "%s\n", line.c_str());
            line = "  " + item;
        } else {
            line += " " + item;
        }
    }
    // The last line is still pending here; with no items it is the heading alone.
    std::fprintf(stream, "%s\n", line.c_str());
}

}  // namespace

// Both lists come from the tables of processors and output modules, so an entry added there shows
// up without a change here.
void print_version(std::FILE* stream) {
    // QUOM_VERSION must expand to a string literal, quotes included, because it is passed for %s.
    std::fprintf(stream, "quom %s\n", QUOM_VERSION);
    // The default is entered by hand, since the loop below adds entries together with the option
    // that selects them.
    std::vector<std::string> processors{"z80 (default)"};
    for (const processor_option& p : processor_options()) {
        processors.push_back(std::string(p.name) + " (" + p.option + ")");
    }
    print_list(stream, "processors:", processors);
    // Read from a freshly made run_options rather than from the current settings, so an -F given
    // on the same command line does not move the "(default)" mark.
    const std::string default_module = run_options{}.output_module_name;
    std::vector<std::string> modules;
    for (const char* name : output_module_names()) {
        // default_module is a std::string, so this compares the characters of the names, not their
        // addresses.
        modules.push_back(name + std::string(name == default_module ? " (default)" : ""));
    }
    print_list(stream, "output modules (-F<module>):", modules);
}

}  // namespace quom
