// The message catalogue: four tables (general, syntax, cpu, output) of
// numbered messages. A message is named by an enumerator whose value is its
// printed number; row p of a table holds the number p + the table's base, and
// the static_asserts below keep names, numbers and rows in step.
#pragma once

#include <concepts>
#include <cstdint>
#include <iterator>

namespace quom {

// Each flag is its own bit, so a row joins several with | and a reader can test one without
// disturbing the rest: MSG_FATAL | MSG_ERROR | MSG_NO_LINE is 0x10 + 0x1 + 0x100 = 0x111. A new
// flag needs a bit that none of these uses, and it must fit the uint32_t of message_row::flags.
enum : uint32_t {
    MSG_ERROR = 0x1,
    MSG_WARNING = 0x2,
    MSG_FATAL = 0x10,
    MSG_DISABLED = 0x40,
    MSG_NO_LINE = 0x100,
};

// The value is what the user sees and what disable_warning takes, so a new message goes at the end
// with the next number. Inserting one in the middle would renumber all that follow. C++ lets two
// enumerators share a value, and the table check looks at rows only, so a number given twice here
// would compile and both names would yield the same text.
enum class general_msg : int {
    illegal_operand_types = 1,
    unknown_mnemonic = 2,
    unknown_section = 3,
    no_current_section = 4,
    internal_error = 5,
    symbol_redefined = 6,
    // syntax_msg has a char_expected too, with the same text but number 1008. The enums are
    // scoped, so the two names do not clash, and the enum written at the call decides which number
    // is printed. The same holds for expression_not_constant, and for undefined_symbol in
    // output_msg.
    char_expected = 7,
    cannot_resolve_section = 8,
    instruction_not_supported = 9,
    number_or_identifier_expected = 10,
    module_init_failed = 11,
    multiple_input_files = 12,
    cannot_open_input = 13,
    cannot_open_output = 14,
    unknown_option = 15,
    no_input_file = 16,
    output_module_init_failed = 17,
    out_of_memory = 18,
    symbol_recursively_defined = 19,
    fail = 20,
    section_offset_below_pc = 21,
    character_constant_too_long = 22,
    undefined_symbol = 23,
    trailing_garbage_after_option = 24,
    undefined_macro_parameter = 25,
    missing_macro_end = 26,
    macro_inside_macro = 27,
    too_many_macro_arguments = 28,
    option_given_twice = 29,
    read_error = 30,
    expression_not_constant = 31,
    data_in_bss = 32,
    missing_repeat_end = 33,
    not_a_warning = 34,
    relocation_not_allowed = 35,
    illegal_escape = 36,
    no_macro_to_exit = 37,
    internal_symbol_redefined = 38,
    illegal_relocation = 39,
    macro_id_stack_overflow = 40,
    macro_id_pull_without_push = 41,
    division_by_zero = 42,
    illegal_macro_argument = 43,
    rorg_already_set = 44,
    rorg_not_set = 45,
    macro_id_insert_on_empty_stack = 46,
    bad_file_offset = 47,
    assertion_failed = 48,
    structure_within_structure = 49,
    no_structure = 50,
    instruction_auto_aligned = 51,
    macro_name_is_mnemonic = 52,
    macro_name_is_directive = 53,
    non_relocatable_equate = 54,
    line_buffer_overflow = 55,
    structure_recursion = 56,
    macro_recursion_limit = 57,
    data_auto_aligned = 58,
    register_symbol_redefined = 59,
    huge_not_evaluable = 60,
    float_not_evaluable = 61,
    macro_local_label_redefined = 62,
    include_depth_exceeded = 63,
    source_line_limit = 64,
    // The text takes the line number first and the file name second, so a report passes an int and
    // then a const char*. The opposite order does not compile.
    nul_byte_ends_file = 65,
    not_a_regular_file = 66,
    // The top address fills a %llX, and fills() in core/error.h accepts exact types only. A caller
    // holding a narrower address must cast it to unsigned long long; an unsigned or unsigned long
    // is refused even where it has the same width.
    section_past_top = 67,
    output_is_an_input = 68,
    write_error_on = 69,
};

// The numbers start at 1001, which leaves general_msg free to grow up to 1000. Beyond that,
// find_message_row would look for a general number in the syntax table. The same spacing of 1000
// separates the syntax, cpu and output numbers.
enum class syntax_msg : int {
    syntax_error = 1001,
    invalid_extension = 1002,
    no_space_before_operands = 1003,
    too_many_closing_parentheses = 1004,
    missing_closing_parenthesis = 1005,
    missing_operand = 1006,
    garbage_at_end_of_line = 1007,
    char_expected = 1008,
    invalid_data_operand = 1009,
    comma_expected = 1010,
    identifier_expected = 1011,
    empty_text = 1012,
    expression_not_constant = 1013,
    repeatedly_defined_symbol = 1014,
    endif_without_if = 1015,
    if_without_endif = 1016,
    if_nesting_too_deep = 1017,
    else_without_if = 1018,
    endr_without_macro = 1019,
    endr_without_rept = 1020,
    symbol_scope_conflict = 1021,
    alignment_too_big = 1022,
    label_already_defined = 1023,
    instruction_in_struct_init = 1024,
    string_constant_cut = 1025,
};

enum class cpu_msg : int {
    index_offset_out_of_bounds = 2001,
    opcode_not_supported = 2002,
    index_registers_not_available = 2003,
    out_of_range_8bit = 2004,
    invalid_bit_number = 2005,
    // One value shown in two bases: the text "%d/0x%02x" needs an int and then an unsigned, so the
    // caller passes it twice, the second time cast.
    rst_out_of_range = 2006,
    value_out_of_range = 2007,
    index_offset_not_constant = 2008,
    invalid_branch_type = 2009,
    rabbit_rst_not_supported = 2010,
    rabbit_no_8bit_index = 2011,
    z180_no_8bit_index = 2012,
    altd_with_index = 2013,
    opcode_needs_emulation = 2014,
    rabbit_only_specifier = 2015,
    ioi_and_ioe = 2016,
    specifier_not_valid = 2017,
    specifier_redundant = 2018,
    specifier_without_effect = 2019,
    operand_not_constant = 2020,
    unhandled_operand_type = 2021,
    mismatched_index_registers = 2022,
    only_out_c_zero = 2023,
    different_index_registers = 2024,
    index_and_hl_mixed = 2025,
    double_indirection = 2026,
    // Both values are ints, so the compiler cannot tell them apart: the width in bits comes first,
    // then the value that did not fit. Swapped arguments would compile and print a misleading
    // message.
    out_of_range_wide = 2027,
};

enum class output_msg : int {
    sections_overlap = 3001,
    cpu_not_supported = 3002,
    write_error = 3003,
    section_attributes_not_supported = 3004,
    // Takes five values, in the order int, unsigned, unsigned long, const char*, unsigned long.
    // The conversion check in core/error.h allows at most eight in one text.
    reloc_not_supported = 3005,
    reloc_type_not_supported = 3006,
    undefined_symbol = 3007,
    multiple_sections_of_type = 3008,
    undefined_symbol_in_reloc = 3009,
    entry_not_evaluable = 3010,
    entry_out_of_range = 3011,
    section_past_address_space = 3012,
    tap_image_too_long = 3013,
    tap_image_beyond_64k = 3014,
    tap_loader_needs_start = 3015,
    tapentry_without_tapbas = 3016,
    gbfix_needs_gbz80 = 3017,
    gb_no_entry_code = 3018,
    gb_rom_too_large = 3019,
    gb_logo_replaced = 3020,
    image_too_large = 3021,
};

// Matches the four enums exactly, so a plain int is no message name and a number cannot be
// reported without its enumerator. A fifth table would need its enum here, a base, a branch in
// find_message_row, a message_text overload, and its own checks below and in core/error.h.
template <typename T>
concept message_name = std::same_as<T, general_msg> || std::same_as<T, syntax_msg> || std::same_as<T, cpu_msg> ||
                       std::same_as<T, output_msg>;

// A literal type, so the tables exist at compile time and their texts can be checked there. The
// text pointer refers to a string literal in every row below, so it stays valid for the whole run
// and nobody frees it.
struct message_row {
    // Repeats what the row's position already implies. That is deliberate: numbered_in_order
    // compares the two, which is how a misplaced row is noticed.
    int number;
    // A printf format, so a literal percent sign must be written %%. Changing a conversion here
    // changes the argument types that each report of this message must pass, and callers that no
    // longer fit stop compiling.
    const char* text;
    uint32_t flags;

    // Takes the enumerator instead of a number, so a row cannot state a number that differs from
    // its name. It must not be made explicit: the table rows are brace lists that initialize array
    // elements, and those cannot use an explicit constructor.
    template <message_name Name>
    constexpr message_row(Name name, const char* row_text, uint32_t row_flags)
        : number(static_cast<int>(name)), text(row_text), flags(row_flags) {}
};

// Position is meaning here: the row at index i must hold number i + 1, from 1 at index 0 to 69 at
// index 68. The array takes its size from the rows, so adding one needs no count to be updated.
// Being inline, the table is a single object for the whole program, and a row pointer obtained in
// one source file equals the one obtained in another. In the texts, "\\%d" prints a backslash and
// then the number.
inline constexpr message_row general_messages[] = {
    {general_msg::illegal_operand_types, "illegal operand types", MSG_ERROR},
    {general_msg::unknown_mnemonic, "unknown mnemonic <%s>", MSG_ERROR},
    {general_msg::unknown_section, "unknown section <%s>", MSG_ERROR},
    {general_msg::no_current_section, "no current section specified", MSG_ERROR},
    {general_msg::internal_error, "internal error %d in line %d of %s", MSG_FATAL | MSG_ERROR},
    {general_msg::symbol_redefined, "symbol <%s> redefined", MSG_WARNING},
    {general_msg::char_expected, "%c expected", MSG_WARNING},
    {general_msg::cannot_resolve_section, "cannot resolve section <%s>, maximum number of passes reached", MSG_FATAL | MSG_ERROR | MSG_NO_LINE},
    {general_msg::instruction_not_supported, "instruction not supported on selected architecture", MSG_ERROR},
    {general_msg::number_or_identifier_expected, "number or identifier expected", MSG_ERROR},
    {general_msg::module_init_failed, "could not initialize %s module", MSG_FATAL | MSG_ERROR | MSG_NO_LINE},
    {general_msg::multiple_input_files, "multiple input files", MSG_ERROR | MSG_NO_LINE},
    {general_msg::cannot_open_input, "could not open <%s> for input: %s", MSG_FATAL | MSG_ERROR},
    {general_msg::cannot_open_output, "could not open <%s> for output", MSG_FATAL | MSG_ERROR | MSG_NO_LINE},
    {general_msg::unknown_option, "unknown option <%s>", MSG_ERROR | MSG_NO_LINE},
    {general_msg::no_input_file, "no input file specified", MSG_FATAL | MSG_ERROR | MSG_NO_LINE},
    {general_msg::output_module_init_failed, "could not initialize output module <%s>", MSG_FATAL | MSG_ERROR | MSG_NO_LINE},
    {general_msg::out_of_memory, "out of memory", MSG_FATAL | MSG_ERROR | MSG_NO_LINE},
    {general_msg::symbol_recursively_defined, "symbol <%s> recursively defined", MSG_FATAL | MSG_ERROR},
    {general_msg::fail, "fail: %s", MSG_ERROR},
    {general_msg::section_offset_below_pc, "section offset is lower than current pc", MSG_FATAL | MSG_ERROR},
    {general_msg::character_constant_too_long, "character constant too long", MSG_ERROR},
    {general_msg::undefined_symbol, "undefined symbol <%s>", MSG_ERROR | MSG_NO_LINE},
    {general_msg::trailing_garbage_after_option, "trailing garbage after option -%c", MSG_WARNING | MSG_NO_LINE},
    {general_msg::undefined_macro_parameter, "undefined macro parameter '\\%d'", MSG_ERROR},
    {general_msg::missing_macro_end, "missing end directive for macro \"%s\"", MSG_FATAL | MSG_ERROR},
    {general_msg::macro_inside_macro, "macro definition inside macro \"%s\"", MSG_FATAL | MSG_ERROR},
    {general_msg::too_many_macro_arguments, "maximum number of %d macro arguments exceeded", MSG_ERROR},
    {general_msg::option_given_twice, "option -%c was specified twice", MSG_WARNING | MSG_NO_LINE},
    {general_msg::read_error, "read error on <%s>", MSG_FATAL | MSG_ERROR | MSG_NO_LINE},
    {general_msg::expression_not_constant, "expression must be constant", MSG_ERROR},
    {general_msg::data_in_bss, "initialized data in bss", MSG_WARNING},
    {general_msg::missing_repeat_end, "missing end directive in repeat-block", MSG_FATAL | MSG_ERROR},
    {general_msg::not_a_warning, "#%d is not a valid warning message", MSG_ERROR | MSG_NO_LINE},
    {general_msg::relocation_not_allowed, "relocation not allowed", MSG_ERROR},
    {general_msg::illegal_escape, "illegal escape sequence \\%c", MSG_WARNING},
    {general_msg::no_macro_to_exit, "no current macro to exit", MSG_ERROR},
    {general_msg::internal_symbol_redefined, "internal symbol %s redefined by user", MSG_FATAL},
    {general_msg::illegal_relocation, "illegal relocation", MSG_ERROR},
    {general_msg::macro_id_stack_overflow, "macro id stack overflow", MSG_ERROR},
    {general_msg::macro_id_pull_without_push, "macro id pull without matching push", MSG_ERROR},
    {general_msg::division_by_zero, "division by zero", MSG_ERROR},
    {general_msg::illegal_macro_argument, "illegal macro argument", MSG_ERROR},
    {general_msg::rorg_already_set, "reloc org is already set", MSG_FATAL | MSG_ERROR},
    {general_msg::rorg_not_set, "reloc org was not set", MSG_ERROR},
    {general_msg::macro_id_insert_on_empty_stack, "macro id insert on empty stack", MSG_ERROR},
    {general_msg::bad_file_offset, "bad file-offset argument", MSG_ERROR},
    {general_msg::assertion_failed, "assertion \"%s\" failed: %s", MSG_ERROR},
    {general_msg::structure_within_structure, "cannot declare structure within structure", MSG_ERROR},
    {general_msg::no_structure, "no structure", MSG_ERROR},
    {general_msg::instruction_auto_aligned, "instruction has been auto-aligned", MSG_WARNING},
    {general_msg::macro_name_is_mnemonic, "macro name conflicts with mnemonic", MSG_WARNING},
    {general_msg::macro_name_is_directive, "macro name conflicts with directive", MSG_WARNING},
    {general_msg::non_relocatable_equate, "non-relocatable expression in equate <%s>", MSG_ERROR | MSG_NO_LINE},
    {general_msg::line_buffer_overflow, "line buffer overflow", MSG_FATAL | MSG_ERROR},
    {general_msg::structure_recursion, "illegal structure recursion", MSG_FATAL | MSG_ERROR},
    {general_msg::macro_recursion_limit, "maximum number of macro recursions (%d) reached", MSG_FATAL | MSG_ERROR},
    {general_msg::data_auto_aligned, "data has been auto-aligned", MSG_WARNING},
    {general_msg::register_symbol_redefined, "register symbol <%s> redefined", MSG_ERROR},
    {general_msg::huge_not_evaluable, "cannot evaluate constant huge integer expression", MSG_ERROR},
    {general_msg::float_not_evaluable, "cannot evaluate floating point expression", MSG_ERROR},
    {general_msg::macro_local_label_redefined,
     "local label <%s> redefined in macro \"%s\"; write \\@ in its name to make it unique to each expansion",
     MSG_WARNING},
    {general_msg::include_depth_exceeded, "maximum include nesting depth exceeded (%d levels)", MSG_FATAL | MSG_ERROR},
    {general_msg::source_line_limit,
     "maximum number of source lines (%d) reached, counting every repeat and macro expansion", MSG_FATAL | MSG_ERROR},
    {general_msg::nul_byte_ends_file, "NUL byte in line %d of \"%s\": the rest of the file is ignored",
     MSG_WARNING | MSG_NO_LINE},
    {general_msg::not_a_regular_file, "<%s> is not a regular file", MSG_FATAL | MSG_ERROR},
    {general_msg::section_past_top, "section <%s> runs past the top of the address space, up to 0x%llX", MSG_WARNING},
    {general_msg::output_is_an_input, "output file is the same as an input: <%s>", MSG_FATAL | MSG_ERROR | MSG_NO_LINE},
    {general_msg::write_error_on, "write error on <%s>", MSG_FATAL | MSG_ERROR | MSG_NO_LINE},
};

// Index 0 holds 1001 and index 24 holds 1025. if_nesting_too_deep is the one fatal row; after any
// other message of this table the run can go on, so the code that reports it must be able to
// continue.
inline constexpr message_row syntax_messages[] = {
    {syntax_msg::syntax_error, "syntax error", MSG_ERROR},
    {syntax_msg::invalid_extension, "invalid extension", MSG_ERROR},
    {syntax_msg::no_space_before_operands, "no space before operands", MSG_WARNING},
    {syntax_msg::too_many_closing_parentheses, "too many closing parentheses", MSG_WARNING},
    {syntax_msg::missing_closing_parenthesis, "missing closing parentheses", MSG_WARNING},
    {syntax_msg::missing_operand, "missing operand", MSG_ERROR},
    {syntax_msg::garbage_at_end_of_line, "garbage at end of line", MSG_WARNING},
    {syntax_msg::char_expected, "%c expected", MSG_WARNING},
    {syntax_msg::invalid_data_operand, "invalid data operand", MSG_ERROR},
    {syntax_msg::comma_expected, ", expected", MSG_WARNING},
    {syntax_msg::identifier_expected, "identifier expected", MSG_ERROR},
    {syntax_msg::empty_text, "", MSG_WARNING},
    {syntax_msg::expression_not_constant, "expression must be a constant", MSG_ERROR},
    {syntax_msg::repeatedly_defined_symbol, "repeatedly defined symbol", MSG_ERROR},
    {syntax_msg::endif_without_if, "endif without if", MSG_ERROR},
    {syntax_msg::if_without_endif, "if without endif", MSG_ERROR},
    {syntax_msg::if_nesting_too_deep, "maximum if-nesting depth exceeded (%d levels)", MSG_FATAL | MSG_ERROR},
    {syntax_msg::else_without_if, "else without if", MSG_ERROR},
    {syntax_msg::endr_without_macro, "unexpected endr without macro", MSG_ERROR},
    {syntax_msg::endr_without_rept, "unexpected endr without rept", MSG_ERROR},
    {syntax_msg::symbol_scope_conflict, "symbol <%s> already defined with %s scope", MSG_WARNING},
    {syntax_msg::alignment_too_big, "alignment too big", MSG_WARNING},
    {syntax_msg::label_already_defined, "label <%s> had already been defined", MSG_WARNING},
    {syntax_msg::instruction_in_struct_init, "skipping instruction in struct init", MSG_WARNING},
    {syntax_msg::string_constant_cut, "last %d bytes of string constant had been cut", MSG_WARNING},
};

// No row here is fatal or carries MSG_NO_LINE: a report returns to its caller, which still has to
// finish or drop the instruction. Index 0 holds 2001 and index 26 holds 2027.
inline constexpr message_row cpu_messages[] = {
    {cpu_msg::index_offset_out_of_bounds, "index offset out of bounds (%d)", MSG_ERROR},
    {cpu_msg::opcode_not_supported, "Opcode not supported by %s (%s)", MSG_ERROR},
    {cpu_msg::index_registers_not_available, "Index registers not available on %s", MSG_ERROR},
    {cpu_msg::out_of_range_8bit, "out of range for 8 bit expression (%d)", MSG_ERROR},
    {cpu_msg::invalid_bit_number, "invalid bit number (%d) should be in range 0..7", MSG_ERROR},
    {cpu_msg::rst_out_of_range, "rst value out of range (%d/0x%02x)", MSG_ERROR},
    {cpu_msg::value_out_of_range, "%s value out of range (%d)", MSG_ERROR},
    {cpu_msg::index_offset_not_constant, "index offset should be a constant", MSG_ERROR},
    {cpu_msg::invalid_branch_type, "invalid branch type for %s", MSG_ERROR},
    {cpu_msg::rabbit_rst_not_supported, "Rabbit target doesn't support rst %d", MSG_ERROR},
    {cpu_msg::rabbit_no_8bit_index, "Rabbit target doesn't support 8 bit index registers", MSG_ERROR},
    {cpu_msg::z180_no_8bit_index, "z180 target doesn't support 8 bit index registers", MSG_ERROR},
    {cpu_msg::altd_with_index, "altd specifier cannot be used with index registers", MSG_WARNING},
    {cpu_msg::opcode_needs_emulation, "Opcode not supported by %s (%s) but it can be emulated (-rcmemu)", MSG_ERROR},
    {cpu_msg::rabbit_only_specifier, "%s specifier is only valid for Rabbit processors", MSG_ERROR},
    {cpu_msg::ioi_and_ioe, "Only one of ioi and ioe can be specified at a time", MSG_ERROR},
    {cpu_msg::specifier_not_valid, "%s specifier is not valid for the opcode %s", MSG_ERROR},
    {cpu_msg::specifier_redundant, "%s specifier redundant for the opcode %s", MSG_WARNING},
    {cpu_msg::specifier_without_effect, "%s specifier has no effect on the opcode %s", MSG_WARNING},
    {cpu_msg::operand_not_constant, "Operand value must evaluate to a constant for opcode %s", MSG_ERROR},
    {cpu_msg::unhandled_operand_type, "Unhandled operand type wanted 0x%x got 0x%x", MSG_ERROR},
    {cpu_msg::mismatched_index_registers, "Missed matched index registers on %s", MSG_ERROR},
    {cpu_msg::only_out_c_zero, "Only out (c),0 is supported for the opcode %s", MSG_ERROR},
    {cpu_msg::different_index_registers, "Operations between different index registers are forbidden", MSG_ERROR},
    {cpu_msg::index_and_hl_mixed, "Operations between ix/iy/hl are forbidden", MSG_ERROR},
    {cpu_msg::double_indirection, "Double indirection forbidden", MSG_ERROR},
    {cpu_msg::out_of_range_wide, "out of range for %d bit expression (%d)", MSG_WARNING},
};

// Every row carries MSG_NO_LINE, the warnings included, unlike the syntax and cpu tables, where
// none does. A new output message should keep to this. Index 0 holds 3001 and index 20 holds 3021.
inline constexpr message_row output_messages[] = {
    {output_msg::sections_overlap, "sections must not overlap", MSG_FATAL | MSG_ERROR | MSG_NO_LINE},
    {output_msg::cpu_not_supported, "output module doesn't support cpu %s", MSG_ERROR | MSG_NO_LINE},
    {output_msg::write_error, "write error", MSG_FATAL | MSG_ERROR | MSG_NO_LINE},
    {output_msg::section_attributes_not_supported, "section attributes <%s> not suppported", MSG_ERROR | MSG_NO_LINE},
    {output_msg::reloc_not_supported, "reloc type %d, size %u, mask 0x%lx (symbol %s + 0x%lx) not supported", MSG_ERROR | MSG_NO_LINE},
    {output_msg::reloc_type_not_supported, "reloc type %d not supported", MSG_ERROR | MSG_NO_LINE},
    {output_msg::undefined_symbol, "undefined symbol <%s>", MSG_ERROR | MSG_NO_LINE},
    {output_msg::multiple_sections_of_type, "output module doesn't allow multiple sections of the same type (%s)", MSG_FATAL | MSG_ERROR | MSG_NO_LINE},
    {output_msg::undefined_symbol_in_reloc, "undefined symbol <%s> at %s+0x%lx, reloc type %d", MSG_ERROR | MSG_NO_LINE},
    {output_msg::entry_not_evaluable, "cannot evaluate entry address <%s>", MSG_ERROR | MSG_NO_LINE},
    {output_msg::entry_out_of_range, "entry address <%s> out of range 0..0x%llX", MSG_ERROR | MSG_NO_LINE},
    {output_msg::section_past_address_space, "section <%s> runs past the end of the address space, up to 0x%llX",
     MSG_ERROR | MSG_NO_LINE},
    {output_msg::tap_image_too_long, "tap image of %llu bytes does not fit a tape block (at most 65533 bytes)", MSG_ERROR | MSG_NO_LINE},
    {output_msg::tap_image_beyond_64k, "tap image 0x%llX-0x%llX lies beyond address 0xFFFF", MSG_ERROR | MSG_NO_LINE},
    {output_msg::tap_loader_needs_start, "tap BASIC loader needs a start address above 0", MSG_ERROR | MSG_NO_LINE},
    {output_msg::tapentry_without_tapbas, "-tapentry has no effect without -tapbas", MSG_WARNING | MSG_NO_LINE},
    {output_msg::gbfix_needs_gbz80, "-gbfix needs the Game Boy cpu (-gbz80)", MSG_ERROR | MSG_NO_LINE},
    {output_msg::gb_no_entry_code, "Game Boy ROM has no code at its entry point 0x0100", MSG_ERROR | MSG_NO_LINE},
    {output_msg::gb_rom_too_large, "Game Boy ROM of %llu bytes is larger than 8 MiB", MSG_ERROR | MSG_NO_LINE},
    {output_msg::gb_logo_replaced, "Game Boy logo area 0x0104-0x0133 held other bytes; replaced by the boot ROM's logo", MSG_WARNING | MSG_NO_LINE},
    {output_msg::image_too_large, "section <%s> makes an image of %llu bytes, more than the limit of %llu",
     MSG_ERROR | MSG_NO_LINE},
};

// Each base must equal the number of its table's first row; the static_asserts at the end of this
// header compare them at i = 0. The bases must also rise in this order, because find_message_row
// picks the table by comparing against them from the highest down.
inline constexpr int GENERAL_BASE = 1;
inline constexpr int SYNTAX_BASE = 1001;
inline constexpr int CPU_BASE = 2001;
inline constexpr int OUTPUT_BASE = 3001;

// The row of a printed number; nullptr when the number names no row.
constexpr const message_row* find_message_row(int number) {
    // The general table is the starting choice and has no test of its own, so every number below
    // 1001 ends up here, 0 included. The position check at the end sorts out those without a row.
    const message_row* rows = general_messages;
    // The size has to be kept beside the pointer, since rows points at the first element only and
    // no longer knows the length of its array.
    int size = static_cast<int>(std::size(general_messages));
    int base = GENERAL_BASE;
    // The highest base is tested first because a large number passes the lower tests as well. With
    // SYNTAX_BASE first, 3005 would be looked up in the syntax table at position 2004 and not be
    // found. In this order it selects the output table and gets position 4, the row of
    // reloc_not_supported.
    if (number >= OUTPUT_BASE) {
        rows = output_messages;
        size = static_cast<int>(std::size(output_messages));
        base = OUTPUT_BASE;
    } else if (number >= CPU_BASE) {
        rows = cpu_messages;
        size = static_cast<int>(std::size(cpu_messages));
        base = CPU_BASE;
    } else if (number >= SYNTAX_BASE) {
        rows = syntax_messages;
        size = static_cast<int>(std::size(syntax_messages));
        base = SYNTAX_BASE;
    }
    // Turns the printed number into an index: 2014 - 2001 = 13, the row of opcode_needs_emulation.
    const int position = number - base;
    // Both ends need the test, since the numbers have gaps between the tables. 0 gives position
    // -1, 70 gives 69 in a table whose last index is 68, and 1000 gives 999; all three return
    // nullptr, so a caller must check before using the row. The pointer leads into a constant
    // table and remains valid.
    return position >= 0 && position < size ? &rows[position] : nullptr;
}

// The text of a named message. (An enumerator without its row would index
// past the table, which does not compile where this is evaluated.)
constexpr const char* message_text(general_msg name) {
    // The cast is needed because a scoped enum does not convert to int by itself. symbol_redefined
    // is 6, so its text is at index 5.
    return general_messages[static_cast<int>(name) - GENERAL_BASE].text;
}
// The enum type selects the overload and with it the table, so no range test is needed as in
// find_message_row. The constructor of checked_message calls this at compile time for each report
// and keeps only the number, not the text.
constexpr const char* message_text(syntax_msg name) {
    return syntax_messages[static_cast<int>(name) - SYNTAX_BASE].text;
}
// Here 2027 - 2001 = 26 reaches the last row. The index is right only while the rows stand in
// number order, which the static_asserts below ensure.
constexpr const char* message_text(cpu_msg name) { return cpu_messages[static_cast<int>(name) - CPU_BASE].text; }
constexpr const char* message_text(output_msg name) {
    return output_messages[static_cast<int>(name) - OUTPUT_BASE].text;
}

namespace message_detail {

// Takes the table by reference so that Size is deduced from it; passed as a pointer, the length
// would be lost and the loop would have no bound.
template <typename Row, int Size>
constexpr bool numbered_in_order(const Row (&rows)[Size], int base) {
    for (int i = 0; i < Size; i++) {
        // One comparison covers several mistakes. If the rows of 7 and 8 are swapped, i = 6 finds
        // 8 where 7 is due. If the row of 3010 is left out, i = 9 finds 3011. A row entered twice
        // shifts its successors and fails the same way.
        if (rows[i].number != base + i) return false;
    }
    return true;
}

}  // namespace message_detail

// Both lookups index by number, so a table out of step would print another message's text; these
// checks stop the build instead. They see rows only: an enumerator added at the end without its
// row passes here, and is caught when a report names it, because message_text then reads past the
// table during constant evaluation.
static_assert(message_detail::numbered_in_order(general_messages, GENERAL_BASE));
static_assert(message_detail::numbered_in_order(syntax_messages, SYNTAX_BASE));
static_assert(message_detail::numbered_in_order(cpu_messages, CPU_BASE));
static_assert(message_detail::numbered_in_order(output_messages, OUTPUT_BASE));

}  // namespace quom
