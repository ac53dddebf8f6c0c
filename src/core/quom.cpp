// The driver: the command line and the run from start to end.
#include "core/quom.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "core/atom.h"
#include "core/chars.h"
#include "core/chunk_arena.h"
#include "core/error.h"
#include "core/output_file.h"
#include "core/usage.h"
#include "cpu/z80cpu.h"
#include "expr/expr.h"
#include "output/dump.h"
#include "output/output.h"
#include "output/writer.h"
#include "source/parse.h"
#include "symbols/keyword_table.h"
#include "symbols/symbol.h"
#include "symbols/symtab.h"
#include "syntax/syntax.h"

namespace quom {

run_options options;

uint64_t address_mask = 0xffff;
keyword_table mnemonic_keywords;

namespace {

const char* const core_identification = "quom core 0.1";
constexpr uint32_t MNEMONIC_HASH_SIZE = 4096;

// The selected output module.
const char* output_identification = "";
write_output_fn write_output = nullptr;
output_options_fn output_options = nullptr;


using output_init_fn = int (*)(const char**, write_output_fn*, output_options_fn*);
struct output_module_entry {
    const char* name;
    output_init_fn init;
    // Whether the format can carry a reference to a symbol that is not
    // defined here (the test dump prints relocations); an image cannot.
    bool represents_imports;
};
constexpr output_module_entry output_modules[] = {
    {"test", output_init_test, true},
    {"bin", output_init_bin, false},
    {"hex", output_init_hex, false},
    {"srec", output_init_srec, false},
    {"tap", output_init_tap, false},
};
bool output_represents_imports = true;

void compute_address_mask() {
    const int bits = 8 * bytes_per_address;
    address_mask = bits >= 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1;
}

bool starts_with(const std::string& text, std::string_view prefix) {
    return std::string_view(text).substr(0, prefix.size()) == prefix;
}

// An integer with optional sign, in decimal, hexadecimal after "0x" or octal
// after a leading 0; false when no digits are there.
bool read_number(const char* text, int32_t* value) {
    char* end = nullptr;
    const long number = std::strtol(text, &end, 0);
    if (end == text) return false;
    // Out-of-range numbers saturate rather than wrap into the opposite sign.
    *value = static_cast<int32_t>(std::clamp<long>(number, INT32_MIN, INT32_MAX));
    return true;
}

// The state of the main option loop: the arguments and the one being taken.
struct option_cursor {
    std::vector<std::string>& args;
    size_t index;
    const std::string& arg() const { return args[index]; }
    bool has_next() const { return index + 1 < args.size(); }
    const std::string& take_next() { return args[++index]; }
};

enum class option_match {
    exact,           // the whole argument
    exact_not_last,  // the whole argument, and a value follows
    prefix,          // the beginning of the argument
    hook,            // the handler decides
};

// A handler returns false when the argument does not match after all; it
// then goes on down the table.
using option_handler = bool (*)(option_cursor&);

struct option_entry {
    const char* name;
    option_match match;
    option_handler take;
};

bool output_name_given = false;
bool listing_name_given = false;

bool take_output_name(option_cursor& c) {
    if (output_name_given) report(general_msg::option_given_twice, 'o');
    output_name_given = true;
    options.output_file_name = c.take_next();
    return true;
}

bool take_listing_name(option_cursor& c) {
    if (listing_name_given) report(general_msg::option_given_twice, 'L');
    listing_name_given = true;
    options.listing_file_name = c.take_next();
    options.listing_requested = true;
    listing_on = true;
    return true;
}

bool accept_ignored(option_cursor&) { return true; }

template <std::string run_options::*setting>
bool take_file_name(option_cursor& c) {
    options.*setting = c.take_next();
    return true;
}

bool take_lines_per_page(option_cursor& c) {
    int32_t lines = 40;  // read for compatibility; the listing has no pages
    read_number(c.arg().c_str() + 3, &lines);
    return true;
}

bool is_name_start(char c) {
    return c == '.' || c == '_' || is_letter(c);
}

bool take_define(option_cursor& c) {
    const char* text = c.arg().c_str() + 2;
    if (*text == '\0') {
        if (!c.has_next()) return false;
        text = c.take_next().c_str();
    }
    if (!is_name_start(*text)) return false;
    const char* p = text + 1;
    while (is_name_char(*p)) p++;
    const std::string name(text, p);
    expr_ptr value;
    if (*p == '=') {
        p++;
        value = parse_expression(&p);
    } else {
        value = make_number_expr(1);
    }
    if (*p != '\0') report(general_msg::trailing_garbage_after_option, 'D');
    define_equate(name.c_str(), std::move(value));
    return true;
}

bool take_include_path(option_cursor& c) {
    const char* path = c.arg().c_str() + 2;
    if (*path == '\0') {
        if (!c.has_next()) return false;
        path = c.take_next().c_str();
    }
    add_include_path(path);
    return true;
}

bool take_nowarn(option_cursor& c) {
    int32_t number = 0;
    if (!read_number(c.arg().c_str() + 8, &number)) return false;
    disable_warning(number);
    return true;
}

bool take_max_errors(option_cursor& c) {
    read_number(c.arg().c_str() + 11, &options.max_errors);
    return true;
}

bool take_max_macro_recursions(option_cursor& c) {
    read_number(c.arg().c_str() + 14, &options.max_macro_recursions);
    return true;
}

bool take_max_source_lines(option_cursor& c) {
    return read_number(c.arg().c_str() + 10, &options.max_source_lines);
}

template <bool run_options::*setting, bool value>
bool set_flag(option_cursor&) {
    options.*setting = value;
    return true;
}

bool take_gnu_messages(option_cursor&) {
    options.message_style = message_format::gnu;
    return true;
}

bool offer_cpu(option_cursor& c) { return cpu_options(c.arg().c_str()) != 0; }
bool offer_syntax(option_cursor& c) { return syntax_options(c.arg().c_str()) != 0; }
bool offer_output(option_cursor& c) { return output_options && output_options(c.arg().c_str()) != 0; }

// Tried in this order; the first entry that takes an argument ends the search.
// Only an argument in the list of known options (core/usage.cpp) gets here:
// a new option goes into that list and its manual page, quom.1, as well.
constexpr option_entry option_table[] = {
    {"-o", option_match::exact_not_last, take_output_name},
    {"-L", option_match::exact_not_last, take_listing_name},
    {"-M", option_match::exact_not_last, take_file_name<&run_options::dependency_file_name>},
    {"-sym", option_match::exact_not_last, take_file_name<&run_options::symbol_file_name>},
    {"-Lnf", option_match::exact, accept_ignored},
    {"-Lns", option_match::exact, accept_ignored},
    {"-Ll", option_match::prefix, take_lines_per_page},
    {"-D", option_match::prefix, take_define},
    {"-I", option_match::prefix, take_include_path},
    {"-unnamed-sections", option_match::exact, set_flag<&run_options::unnamed_sections, true>},
    {"-ignore-mult-inc", option_match::exact, set_flag<&run_options::ignore_multiple_includes, true>},
    {"-nocase", option_match::exact, set_flag<&run_options::nocase, true>},
    {"-nosym", option_match::exact, accept_ignored},
    {"-nowarn=", option_match::prefix, take_nowarn},
    {"-w", option_match::exact, set_flag<&run_options::no_warnings, true>},
    {"-Werror", option_match::exact, set_flag<&run_options::warnings_as_errors, true>},
    {"-msgformat=gnu", option_match::exact, take_gnu_messages},
    {"-maxerrors=", option_match::prefix, take_max_errors},
    {"-pic", option_match::exact, set_flag<&run_options::pic_check, true>},
    {"-maxmacrecurs=", option_match::prefix, take_max_macro_recursions},
    {"-maxlines=", option_match::prefix, take_max_source_lines},
    {"-unsshift", option_match::exact, set_flag<&run_options::unsigned_shift, true>},
    {nullptr, option_match::hook, offer_cpu},
    {nullptr, option_match::hook, offer_syntax},
    {nullptr, option_match::hook, offer_output},
    {"-esc", option_match::exact, set_flag<&run_options::escapes_enabled, true>},
    {"-noesc", option_match::exact, set_flag<&run_options::escapes_enabled, false>},
    {"-x", option_match::prefix, set_flag<&run_options::report_undefined, true>},
};

bool entry_matches(const option_entry& entry, const option_cursor& c) {
    switch (entry.match) {
    case option_match::exact: return c.arg() == entry.name;
    case option_match::exact_not_last: return c.arg() == entry.name && c.has_next();
    case option_match::prefix: return starts_with(c.arg(), entry.name);
    case option_match::hook: return true;
    }
    return false;
}

// -F<name>, -quiet and -debug are needed before anything is initialised;
// the main loop skips the arguments emptied here.
void early_scan(std::vector<std::string>& args) {
    // With the output on standard output ("-o -"), the identification lines
    // and statistics go to standard error, so that the output stays clean.
    for (size_t i = 0; i + 1 < args.size(); i++) {
        if (args[i] == "-o" && args[i + 1] == "-") options.output_to_stdout = true;
    }
    for (std::string& arg : args) {
        if (starts_with(arg, "-F")) {
            options.output_module_name = arg.substr(2);
            arg.clear();
        } else if (arg == "-quiet") {
            options.quiet = true;
            arg.clear();
        } else if (arg == "-debug") {
            options.debug = true;
            arg.clear();
        }
    }
}

void parse_options(std::vector<std::string>& args) {
    for (option_cursor c{args, 0}; c.index < args.size(); c.index++) {
        const std::string arg = c.arg();
        if (arg.empty()) continue;
        if (arg[0] != '-' || arg == "-") {
            if (!options.input_file_name.empty()) report(general_msg::multiple_input_files);
            options.input_file_name = arg;
            continue;
        }
        if (!is_known_option(arg)) {
            report(general_msg::unknown_option, arg.c_str());
            continue;
        }
        // A handler that declines may still have consumed the next argument
        // (-D with a bad name): the option is reported, its value dropped.
        const size_t at = c.index;
        size_t consumed = at;
        bool taken = false;
        for (const option_entry& entry : option_table) {
            c.index = at;
            if (entry_matches(entry, c) && entry.take(c)) {
                taken = true;
                break;
            }
            consumed = std::max(consumed, c.index);
        }
        if (!taken) {
            c.index = at;
            report(general_msg::unknown_option, c.arg().c_str());
            c.index = consumed;
        }
    }
}

void report_undefined_symbols() {
    for (symbol* sym = symbol_list; sym; sym = sym->next) {
        if (sym->type == IMP && !(sym->flags & (EXPORT | COMMON | WEAK))) {
            report(general_msg::undefined_symbol, sym->name.c_str());
        }
    }
}

// No file the run writes may replace a file it has read: "quom -o prog.asm
// prog.asm" would lose the source.
void refuse_inputs_as_outputs() {
    for (const std::string* name : {&options.output_file_name, &options.listing_file_name,
                                     &options.dependency_file_name, &options.symbol_file_name}) {
        if (!name->empty() && is_one_of(*name, opened_files)) {
            report(general_msg::output_is_an_input, name->c_str());
        }
    }
}

void write_output_file() {
    output_file file;
    if (!file.open(options.output_file_name, true)) {
        report(general_msg::cannot_open_output, options.output_file_name.c_str());
    }
    write_output(file.stream(), first_section, symbol_list);
    // A writer that reported an error has refused the program: its file is
    // not kept, the previous one stays.
    if (error_count != 0) return;
    // Buffered bytes are written only now; losing them is a write error.
    if (!file.commit()) report(output_msg::write_error);
}

void print_debug_dump() {
    std::printf("Sections:\n");
    for (section* sec = first_section; sec; sec = sec->next) print_section(stdout, sec);
    std::printf("Symbols:\n");
    for (symbol* sym = symbol_list; sym; sym = sym->next) {
        print_symbol(stdout, sym);
        std::printf("\n");
    }
}

// --help or --version anywhere on the command line: answered before
// anything else is done, and the run ends there.
bool answer_information_request(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            std::fputs(usage_summary, stdout);
            return true;
        }
        if (arg == "--version") {
            print_version(stdout);
            return true;
        }
    }
    return false;
}

void run_phases(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    if (answer_information_request(args)) return;
    early_scan(args);
    if (!select_output_module(options.output_module_name.c_str())) {
        report(general_msg::output_module_init_failed, options.output_module_name.c_str());
    }
    if (!init_main_module()) report(general_msg::module_init_failed, "main");
    if (!symbol_init()) report(general_msg::module_init_failed, "symbol");
    if (!options.quiet) {
        std::fprintf(information_stream(), "%s\n%s\n%s\n%s\n", core_identification, cpu_identification,
                     syntax_identification, output_identification);
    }
    parse_options(args);
    compute_address_mask();

    if (options.input_file_name.empty()) {
        if (args.empty()) std::fputs(usage_hint, stderr);
        report(general_msg::no_input_file);
    }
    include_main_source();
    if (current_source != nullptr) expect_source_size(current_source->size());
    run_chunks().expect_source_size(current_source != nullptr ? current_source->size() : 0);
    define_internal_symbol("__QUOM");
    if (!parse_init()) report(general_msg::module_init_failed, "parse");
    if (!syntax_init()) report(general_msg::module_init_failed, "syntax");
    if (!cpu_init()) report(general_msg::module_init_failed, "cpu");

    syntax_parse();
    // Later messages belong to atoms, not to the last line that was read.
    current_listing_line = nullptr;
    if (error_count == 0 || options.listing_requested) resolve();
    if (error_count == 0 || options.listing_requested) assemble_final();
    current_source = nullptr;
    // An image cannot hold a reference to a name defined nowhere: each such
    // name is reported, also when errors at the lines that use it already
    // stop the run, so that a typo is named.
    if (!output_represents_imports) {
        report_unresolved_imports(symbol_list);
    } else if (options.report_undefined) {
        report_undefined_symbols();
    }
    convert_relative_equates();
    if (options.output_file_name.empty()) options.output_file_name = "a.out";
    refuse_inputs_as_outputs();
    if (options.listing_requested) write_listing(options.listing_file_name.c_str());
    if (error_count == 0) {
        if (!options.quiet) print_statistics();
        write_output_file();
        if (!options.dependency_file_name.empty()) write_dependency_file(options.dependency_file_name.c_str());
        if (!options.symbol_file_name.empty()) write_symbol_file(options.symbol_file_name.c_str());
    }
}

// Every run-wide setting and record back to where a new process starts.
void reset_run_state() {
    options = run_options{};
    address_mask = 0xffff;
    mnemonic_keywords.clear();
    output_identification = "";
    write_output = nullptr;
    output_options = nullptr;
    output_represents_imports = true;
    output_name_given = false;
    listing_name_given = false;
    current_pc_symbol = nullptr;
    reset_message_state();
    reset_cpu_state();
    reset_syntax_state();
    reset_source_state();
    reset_symbol_state();
    reset_section_state();
    forget_statement_encodings();
    reset_resolve_state();
    reset_listing_state();
}

// Returns the memory of the run; the settings stay for whoever looks at
// them after the run.
void release_run_state() {
    reset_listing_state();
    reset_source_state();
    reset_symbol_state();
    reset_section_state();
    forget_statement_encodings();
    mnemonic_keywords.clear();
    current_pc_symbol = nullptr;
    release_records();
}

}  // namespace

std::vector<const char*> output_module_names() {
    std::vector<const char*> names;
    for (const output_module_entry& module : output_modules) names.push_back(module.name);
    return names;
}

bool select_output_module(const char* name) {
    for (const output_module_entry& module : output_modules) {
        if (std::strcmp(module.name, name) == 0) {
            output_represents_imports = module.represents_imports;
            return module.init(&output_identification, &write_output, &output_options) != 0;
        }
    }
    return false;
}

void index_mnemonics() {
    mnemonic_keywords.clear();
    std::vector<std::string_view> names;
    // Entries of one name stand together; the table leads to the first of them.
    for (int i = 0; i < mnemonic_table_size;) {
        mnemonic_keywords.add(mnemonic_table[i].name, static_cast<uint32_t>(i));
        names.emplace_back(mnemonic_table[i].name);
        int next = i + 1;
        while (next < mnemonic_table_size && std::strcmp(mnemonic_table[next].name, mnemonic_table[i].name) == 0) next++;
        i = next;
    }
    if (options.debug) {
        // The figure -debug has always shown: names sharing a bucket of a
        // chained table of MNEMONIC_HASH_SIZE buckets.
        if (uint32_t collisions = chained_collisions(names, MNEMONIC_HASH_SIZE)) {
            std::printf("*** %d mnemonic collisions!!\n", static_cast<int>(collisions));
        }
    }
}

bool init_main_module() {
    index_mnemonics();
    add_include_path(".");
    compute_address_mask();
    return true;
}

namespace {

int run_to_status(int argc, char** argv) {
    reset_run_state();
    try {
        try {
            run_phases(argc, argv);
        } catch (const std::bad_alloc&) {
            report(general_msg::out_of_memory);
        }
    } catch (const run_stopped&) {
    }
    const bool failed = error_count != 0 || fatal_message_seen;
    if (options.debug) {
        // Sizing the atoms for the dump evaluates their expressions again
        // and can report an error anew; one that ends the run ends the dump.
        try {
            print_debug_dump();
        } catch (const run_stopped&) {
        }
    }
    std::fflush(stdout);
    return failed ? 1 : 0;
}

}  // namespace

int run(int argc, char** argv) {
    const int status = run_to_status(argc, argv);
    release_run_state();
    return status;
}

int run_keeping_memory(int argc, char** argv) { return run_to_status(argc, argv); }

std::FILE* information_stream() { return options.output_to_stdout ? stderr : stdout; }

void print_statistics() {
    std::FILE* stream = information_stream();
    std::fprintf(stream, "\n");
    for (section* sec = first_section; sec; sec = sec->next) {
        const uint64_t size = (masked_address(sec->pc) - masked_address(sec->org)) & address_mask;
        std::fprintf(stream, "%s(%s%lu):\t%12llu byte%c\n", sec->name.c_str(), sec->attributes.c_str(),
                     static_cast<unsigned long>(sec->alignment), static_cast<unsigned long long>(size),
                     size == 1 ? ' ' : 's');
    }
}

void terminate_run() { throw run_stopped{}; }

}  // namespace quom
