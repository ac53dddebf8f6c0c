// The bodies of the directives that put bytes into the current section from
// the source: data lists (db, dw, ...; strings and expressions), delimited
// texts (defm) and binary includes (incbin).
#include <cstdio>
#include <string>

#include "core/atom.h"
#include "core/chars.h"
#include "core/options.h"
#include "core/state.h"
#include "core/error.h"
#include "core/supp.h"
#include "cpu/z80cpu.h"
#include "expr/expr.h"
#include "source/parse.h"
#include "source/reader.h"
#include "syntax/syntax.h"

namespace quom {

namespace {

// The end of the data operand at p, as find_operand_end finds it; *plain
// tells whether the operand holds no parenthesis and no quote, which one scan
// finds for most operands.
const char* data_operand_end(const char* p, bool* plain) {
    const char* end = find_plain_operand_end(p);
    *plain = end != nullptr;
    return *plain ? end : find_operand_end(p);
}

// The plain operand [start, end) of a data list (see data_operand_end) read
// as cpu_parse_operand reads a data operand whose text does not start with a
// register name (a number, or a symbol, the most common operands) and no
// '#': the expression parser reads it where it stands and must stop at `end`
// (the comma, the comment or the line end after it, which continue no
// expression), and the value is the whole operand. Answers false, with
// nothing read, for any other text, which the operand reader takes; true
// with *value set (nothing when the text is no expression to its end).
bool read_plain_value(const char* start, const char* end, expr_ptr* value) {
    const int length = trimmed_length(end, start);
    if (length == 0 || *start == '#' || cpu_starts_with_register(start, start + length)) return false;
    const char* cursor = start;
    expr_ptr tree = parse_expression(&cursor);
    if (cursor == end) *value = std::move(tree);
    return true;
}

// A number in a data list is known when it is read: its bytes go into an
// atom as the final pass would leave the data definition (ATOM_DATA with the
// bytes in its payload word), without an operand, a definition and their
// encoding. Not for a value the final pass reports, not in a structure's
// layout (an unallocated section: its fields are copied as definitions), and
// not under -debug, whose dump shows a definition that an error kept from the
// final pass as such.
bool append_number(const expr* tree, int bits, int byte_offset) {
    if (tree->kind != NODE_NUMBER || byte_offset != 0 || options.debug || !cpu_data_field_holds(tree->number, bits)) {
        return false;
    }
    const section* sec = current_section;
    if (!sec || (sec->flags & SECTION_UNALLOCATED)) return false;
    atom* a = new_data_atom(nullptr, 1);
    const int count = (bits + 7) / 8;
    a->bytes_inline = true;
    a->inline_size = static_cast<uint8_t>(count);
    put_bytes_le(a->bytes, static_cast<uint32_t>(tree->number), count);
    append_atom(nullptr, a);
    return true;
}

// The expression path of a data operand: [start, end) becomes a data
// definition of the given width, the byte offset added in front. A plain
// operand is as data_operand_end says.
void append_data_operand(const char* start, const char* end, bool plain, int bits, int byte_offset) {
    expr_ptr value;
    operand* op = nullptr;
    if (plain && read_plain_value(start, end, &value)) {
        if (!value) {
            report(syntax_msg::invalid_data_operand);
            return;
        }
        if (append_number(value.get(), bits, byte_offset)) return;
        // What the operand reader makes of such a value.
        op = cpu_new_operand();
        op->value = std::move(value);
        op->type = OPND_ANY;
    } else {
        op = cpu_new_operand();
        if (!cpu_parse_operand(start, trimmed_length(end, start), op, OPND_ANY)) {
            report(syntax_msg::invalid_data_operand);
            return;
        }
    }
    if (byte_offset != 0) {
        op->value = make_expr(OP_ADD, make_number_expr(byte_offset), std::move(op->value));
    }
    append_atom(nullptr, new_datadef_atom(static_cast<uint32_t>(bits), op));
}

}  // namespace

void data_directive(const char* text, int bits, int byte_offset) {
    const char* p = skip_blanks(text);
    for (;;) {
        data_block* block = nullptr;
        if (bits == 8 && (*p == '"' || *p == '\'')) {
            const char* after = p;
            block = parse_string_bytes(&after, *p, 8);
            if (block != nullptr) {
                for (uint8_t& byte : block->bytes) byte = static_cast<uint8_t>(byte + byte_offset);
                append_atom(nullptr, new_data_atom(block, 1));
                p = after;
            }
        }
        if (block == nullptr) {
            bool plain;
            const char* end = data_operand_end(p, &plain);
            append_data_operand(p, end, plain, bits, byte_offset);
            p = end;
        }
        p = skip_blanks(p);
        if (*p == ',') {
            p = skip_blanks(p + 1);
            continue;
        }
        if (!at_line_end(p)) report(syntax_msg::comma_expected);
        return;
    }
}

void text_directive(const char* text) {
    const char* p = text;
    if (*p == '\0') {
        // Nothing to take a delimiter from: an operand is missing.
        report(syntax_msg::invalid_data_operand);
        return;
    }
    const char* after = p;
    if (data_block* block = parse_string_bytes(&after, *p, 8)) {
        append_atom(nullptr, new_data_atom(block, 1));
        check_end_of_line(after);
        return;
    }
    bool plain;
    const char* end = data_operand_end(p, &plain);
    append_data_operand(p, end, plain, 8, 0);
    check_end_of_line(end);
}

void include_binary(const char* name, int32_t offset, int32_t length) {
    std::string path = dup_native_path(name);
    std::FILE* file = open_in_include_paths(path.c_str(), "rb");
    long long size = file_size(file);
    if (size < 0) {
        std::fclose(file);
        report(general_msg::read_error, path.c_str());
    }
    if (size == 0) {
        std::fclose(file);
        return;
    }
    if (offset < 0 || offset > size) {
        std::fclose(file);
        report(general_msg::bad_file_offset);
        return;
    }
    // Compared unsigned, so a negative length takes the rest of the file.
    unsigned long long rest = static_cast<unsigned long long>(size - offset);
    unsigned long long wanted = static_cast<uint32_t>(length);
    unsigned long long count = (length != 0 && wanted <= rest) ? wanted : rest;
    data_block* block = make_record<data_block>();
    block->bytes.resize(count);
    bool ok = std::fseek(file, offset, SEEK_SET) == 0 &&
              std::fread(block->bytes.data(), 1, count, file) == count;
    std::fclose(file);
    if (!ok) report(general_msg::read_error, path.c_str());
    append_atom(nullptr, new_data_atom(block, 1));
}

}  // namespace quom
