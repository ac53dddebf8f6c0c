// The test writer: a readable dump of every section, atom and symbol, in the
// form of output/dump.h.
#include "core/atom.h"
#include "output/dump.h"
#include "output/output.h"
#include "output/writer.h"
#include "symbols/symbol.h"

namespace quom {

namespace {

const char* const test_identification = "quom test output 0.1";

void test_write_output(std::FILE* file, section* first_section, symbol* first_symbol) {
    std::fputs("Sections:\n", file);
    for (section* sec = first_section; sec; sec = sec->next) print_section(file, sec);
    std::fputs("Symbols:\n", file);
    for (symbol* sym = first_symbol; sym; sym = sym->next) {
        print_symbol(file, sym);
        std::fputc('\n', file);
    }
    finish_output(file);
}

int test_options(const char*) { return 0; }

}  // namespace

int output_init_test(const char** identification, write_output_fn* writer, output_options_fn* options) {
    *identification = test_identification;
    *writer = test_write_output;
    *options = test_options;
    return 1;
}

}  // namespace quom
