// Structures: a layout declared as an unallocated section whose labels
// become field offsets, and instances that copy its fields.
#include <algorithm>
#include <cstring>

#include "core/atom.h"
#include "core/error.h"
#include "cpu/z80cpu.h"
#include "expr/expr.h"
#include "source/parse.h"
#include "symbols/symbol.h"
#include "symbols/symtab.h"
#include "syntax/directives_internal.h"
#include "syntax/syntax.h"

namespace quom {

namespace {

section* declared_structure = nullptr;  // the structure being declared
section* section_before_structure = nullptr;

// A byte field's new contents: a string by the fixed-field rule, else a
// constant stored least significant byte first.
void fill_byte_field(data_block* block, const char* text) {
    size_t field_length = block->bytes.size();
    if (field_length == 0) return;
    const char* p = text;
    if (*p == '"' || *p == '\'') {
        if (data_block* str = parse_string_bytes(&p, *p, 8)) {
            size_t n = std::min(field_length, str->bytes.size());
            std::copy_n(str->bytes.begin(), n, block->bytes.begin());
            if (str->bytes.size() > field_length)
                report(syntax_msg::string_constant_cut, int(str->bytes.size() - field_length));
            return;
        }
        // A one-character string is a character constant, as everywhere else
        // in an expression, so 'A' puts 65 into the field.
    }
    uint32_t value = uint32_t(parse_constant_expression(&p));
    size_t n = std::min<size_t>(field_length, 4);
    for (size_t i = 0; i < n; ++i) block->bytes[i] = uint8_t(value >> (8 * i));
}

// One field of an instance with a non-empty initialiser.
void instantiate_field(const atom* field, const char* text, int length) {
    switch (field->kind) {
        case ATOM_DATADEF: {
            operand* op = cpu_new_operand();
            if (!cpu_parse_operand(text, length, op, OPND_ANY)) {
                report(syntax_msg::invalid_data_operand);
                return;
            }
            atom* a = new_datadef_atom(field->datadef->bits, op);
            a->alignment = field->alignment;
            append_atom(nullptr, a);
            return;
        }
        case ATOM_SPACE: {
            atom* a = clone_atom(field);
            const char* p = text;
            a->space = new_space_block(copy_expr(field->space->count_expr.get()),
                                       field->space->element_size, parse_expression_tmp(&p));
            append_atom(nullptr, a);
            return;
        }
        case ATOM_DATA: {
            data_block* block = new_data_block();
            block->bytes.assign(data_bytes(field).size(), 0);
            fill_byte_field(block, text);
            append_atom(nullptr, new_data_atom(block, field->alignment));
            return;
        }
        default:
            internal_error(__LINE__, "syntax");
    }
}

}  // namespace

void reset_structure_state() {
    declared_structure = nullptr;
    section_before_structure = nullptr;
}

bool start_structure(const char* name) {
    if (declared_structure) {
        report(general_msg::structure_within_structure);
        return false;
    }
    section_before_structure = current_section;
    start_offset_section(name);
    declared_structure = current_section;
    hash_add(structure_table, declared_structure->name.c_str(), uintptr_t(declared_structure));
    structure_names.add(declared_structure->name);
    // A structure may take a mnemonic's name: a statement met before may
    // now be an instance of it.
    forget_statement_encodings();
    declared_structure->flags |= SECTION_LABEL_PREFIX;
    return true;
}

section* end_structure() {
    if (!declared_structure) {
        report(general_msg::no_structure);
        return nullptr;
    }
    section* sec = current_section;
    sec->flags &= ~uint32_t(SECTION_LABEL_PREFIX);
    // The structure's own name labels its end, so it stands for its size.
    if (symbol* size = define_label(sec, sec->name.c_str())) append_atom(sec, new_label_atom(size));
    section* saved = section_before_structure;
    set_current_section(saved);
    declared_structure = nullptr;
    section_before_structure = nullptr;
    return saved;
}

bool may_name_structure(std::string_view word) {
    return declared_structure != nullptr || structure_names.may_contain(word);
}

section* find_structure(const char* name, int length) {
    if (declared_structure && declared_structure->name.size() == size_t(length) &&
        std::memcmp(declared_structure->name.data(), name, size_t(length)) == 0)
        report(general_msg::structure_recursion);
    uintptr_t data = 0;
    if (!structure_table || !structure_names.may_contain(std::string_view(name, size_t(length))) ||
        !hash_find_counted(structure_table, name, uint32_t(length), &data))
        return nullptr;
    return reinterpret_cast<section*>(data);
}

void struct_directive(const char* text) {
    const char* p = text;
    std::string name;
    if (!expect_identifier(&p, &name)) return;
    check_end_of_line(skip_blanks(p));
    start_structure(name.c_str());
}

void endstruct_directive(const char* text) {
    end_structure();
    check_end_of_line(text);
}

bool struct_instance(const char* name, int length, const char* initialisers) {
    section* layout = find_structure(name, length);
    if (!layout) return false;
    const char* p = initialisers;
    // Only the fields that exist now: should the layout's section be current
    // (switched to by name), the copies must not be walked again.
    const atom* last_field = layout->last;
    for (const atom* field = layout->first; field; field = field == last_field ? nullptr : field->next) {
        if (field->kind == ATOM_INSTRUCTION) {
            report(syntax_msg::instruction_in_struct_init);
            continue;
        }
        if (field->kind != ATOM_DATA && field->kind != ATOM_SPACE && field->kind != ATOM_DATADEF)
            continue;
        p = skip_blanks(p);
        const char* end = find_operand_end(p);
        int init_length = trimmed_length(end, p);
        if (init_length == 0)
            append_atom(nullptr, clone_atom(field));
        else
            instantiate_field(field, p, init_length);
        p = skip_blanks(end);
        if (*p == ',') ++p;
    }
    check_end_of_line(p);
    return true;
}

}  // namespace quom
