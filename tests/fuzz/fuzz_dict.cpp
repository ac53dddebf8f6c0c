// Writes the fuzzer's dictionary (libFuzzer's -dict format) on standard
// output: the words of the language, taken from the assembler's own tables
// so that a new mnemonic, directive, register or operator is in it at once.
#include <cstdio>
#include <set>
#include <string>
#include <string_view>

#include "cpu/z80cpu.h"
#include "expr/expr.h"
#include "source/parse.h"
#include "syntax/directives_internal.h"
#include "syntax/syntax.h"

namespace {

std::set<std::string> words;

void add(std::string_view word) {
    if (!word.empty()) words.emplace(word);
}

void add_block_words(const quom::block_word* table) {
    for (; table->text; table++) add(std::string_view(table->text, static_cast<size_t>(table->length)));
}

// A dictionary entry: a quoted string with '\' and '"' escaped and every
// other byte outside printable ASCII written as \xNN.
std::string quoted(const std::string& word) {
    std::string out = "\"";
    for (const char c : word) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte >= 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace

int main() {
    for (int i = 0; i < quom::mnemonic_table_size; i++) add(quom::mnemonic_table[i].name);
    for (int i = 0; i < quom::directive_count; i++) {
        add(quom::directive_table[i].name);
        add(std::string(".") + quom::directive_table[i].name);
    }
    // Both spellings of the block words: the tables follow -dotdir.
    for (const bool dotted : {false, true}) {
        quom::options.dotdir = dotted;
        add_block_words(quom::macro_end_words());
        add_block_words(quom::repeat_start_words());
        add_block_words(quom::repeat_end_words());
    }
    quom::options.dotdir = false;
    for (const std::string_view name : quom::register_names()) {
        add(name);
        add("(" + std::string(name) + ")");
    }
    for (const std::string_view op : quom::operator_spellings()) add(op);
    // The escapes of a macro body; they are parsed where they stand, not
    // kept in a table.
    for (const char* escape : {"\\0", "\\1", "\\9", "\\#", "\\?1", "\\@", "\\@!", "\\@?", "\\@@", "\\()", "\\\\"}) {
        add(escape);
    }
    // Pieces of numbers, strings and expressions that the tables do not name.
    for (const char* piece : {"$", "0x", "0FFFFh", "%1010", "@17", "'a'", "\"s\"", "(ix+", "(iy-", "\\n", "\\x41"}) {
        add(piece);
    }
    for (const std::string& word : words) std::printf("%s\n", quoted(word).c_str());
    return 0;
}
