// Reads the mnemonic table's written form (z80cpu_table.cpp, where the
// notation is described) into entries. Every function here is constexpr:
// the table is derived while compiling, and a malformed row stops the
// build with the problem and the row's line. The same functions run in the
// unit tests on rows of their own.
//
// Compilers bound the work of one constant evaluation (Clang by default to
// a million steps), and the table is read three times, each in its own
// evaluation: for its size, its names and its entries. The scanning is
// therefore written as plain loops over characters; one reading of the
// 445 forms takes about two thirds of Clang's default budget.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cpu/z80cpu.h"

namespace quom::table_notation {

enum class problem : uint8_t {
    none,
    name_expected,      // a mnemonic starts with "name:"
    bad_name,           // names are lower-case letters and digits
    unknown_operand,
    malformed_operand,  // a mark twice, an unknown register after "+", a missing ")"
    too_many_operands,  // three at most
    opcode_expected,
    malformed_opcode,   // upper-case hexadecimal, two digits a byte, no leading zero byte
    malformed_class,    // "/1" to "/17"
    mask_expected,      // "[...]" after the opcode and class
    unknown_processor,
    malformed_flags,    // "f1" to "f15"
    malformed_column,   // processors joined by "+", then ":next" or ":emu"
};

struct located_problem {
    problem what = problem::none;
    int line = 0;  // of the table text, counted from 1
};

struct table_measure {
    located_problem error;
    size_t entries = 0;
    size_t name_bytes = 0;  // the names with their terminating NULs
};

struct operand_name {
    const char* text;
    uint32_t word;
};

// The names of the operand classes and groups. Parenthesised names are
// classes of their own; other operands in parentheses get OPND_PAREN.
inline constexpr operand_name operand_names[] = {
    {"n", OPND_N},           {"nn", OPND_NN},         {"n24", OPND_N24},          {"n32", OPND_N32},
    {"k", OPND_K},           {"r", OPND_R},           {"a", OPND_A},              {"af", OPND_AF},
    {"sp", OPND_SP},         {"hl", OPND_HL},         {"de", OPND_DE},            {"bc", OPND_BC},
    {"jk", OPND_JK},         {"bcde", OPND_BCDE},     {"jkhl", OPND_JKHL},        {"R", OPND_REFRESH},
    {"I", OPND_INTERRUPT},   {"f", OPND_F},           {"(c)", OPND_PORT_C},       {"cc", OPND_CC},
    {"cc4", OPND_CC4},       {"(nn)", OPND_MEM},      {"(n)", OPND_PORT},         {"(n24)", OPND_MEM24},
    {"(ffn)", OPND_HIGH_PAGE}, {"ip", OPND_IP},       {"xpc", OPND_XPC},          {"ix", OPND_IX},
    {"iy", OPND_IY},         {"p", OPND_POINTER},     {"su", OPND_SU},            {"htr", OPND_HTR},
    {"lxpc", OPND_LXPC},     {"hl+", OPND_HL_INC},    {"hl-", OPND_HL_DEC},       {"ss", OPND_GROUP_SS},
    {"qq", OPND_GROUP_QQ},   {"rr", OPND_GROUP_RR},
};

// The marks after an operand's name.
constexpr uint32_t mark_word(char mark) {
    switch (mark) {
    case '*': return OPND_INDEX;
    case '\'': return OPND_ALT;
    case '!': return OPND_ALT_OK;
    case '~': return OPND_ALT_HL_OK;
    default: return 0;
    }
}

inline constexpr operand_name plus_names[] = {
    {"a", OPND_PLUS_A},   {"hl", OPND_PLUS_HL}, {"bc", OPND_PLUS_BC}, {"de", OPND_PLUS_DE},
    {"ix", OPND_PLUS_IX}, {"iy", OPND_PLUS_IY}, {"d", OPND_DISP},
};

struct processor_name {
    std::string_view text;
    uint8_t mask;
};

// z180 carries the companion bit that most Z180 forms have beside the
// Z180's own; z180- is the Z180 bit alone.
inline constexpr processor_name processor_names[] = {
    {"all", CPU_ALL},   {"8080", CPU_8080},  {"z80", CPU_Z80},
    {"R2", CPU_R2000},  {"R3", CPU_R3000},   {"R4", CPU_R4000},
    {"z180", CPU_Z180 | CPU_Z180_EXTRA},     {"z180-", CPU_Z180},
    {"gb", CPU_GBZ80},
};

constexpr bool is_lower_or_digit(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// Whether the text at `at` starts with `name` as a whole word: a name is
// not followed by a letter or digit, so hl+ does not take the hl of
// (hl+d), nor n the n of n24.
constexpr bool name_at(std::string_view text, size_t at, const char* name, size_t& length) {
    const char* written = text.data() + at;
    const char* const end = text.data() + text.size();
    const char* n = name;
    while (*n && written != end && *written == *n) {
        ++written;
        ++n;
    }
    if (*n) return false;
    length = static_cast<size_t>(n - name);
    return written == end || !is_lower_or_digit(*written);
}

// The index in names of the longest name at `at`, -1 when none. An index
// and not a pointer: GCC's sanitizers make a pointer test against null
// non-constant, and the table is read while compiling.
template <size_t Size>
constexpr int longest_name_at(std::string_view text, size_t at, const operand_name (&names)[Size], size_t& length) {
    int best = -1;
    length = 0;
    if (at >= text.size()) return -1;
    const char first = text.data()[at];
    for (size_t i = 0; i < Size; ++i) {
        size_t n_length = 0;
        if (names[i].text[0] == first && name_at(text, at, names[i].text, n_length) && n_length > length) {
            best = static_cast<int>(i);
            length = n_length;
        }
    }
    return best;
}

// One operand: a name, marks, "+" and a register or d, all perhaps in
// parentheses: hl*!, (sp+d), (p+hl), (hl+).
constexpr problem read_operand(std::string_view text, uint32_t& word) {
    size_t at = 0, length = 0;
    int name = longest_name_at(text, at, operand_names, length);
    const bool parenthesised = name < 0 && !text.empty() && text[0] == '(';
    if (parenthesised) name = longest_name_at(text, ++at, operand_names, length);
    if (name < 0 || (parenthesised && operand_names[name].text[0] == '(')) return problem::unknown_operand;
    word = operand_names[name].word | (parenthesised ? OPND_PAREN : 0);
    at += length;
    for (uint32_t mark; at < text.size() && (mark = mark_word(text[at])) != 0; ++at) {
        if (word & mark) return problem::malformed_operand;
        word |= mark;
    }
    if (at < text.size() && text[at] == '+') {
        const int plus = longest_name_at(text, ++at, plus_names, length);
        if (plus < 0) return problem::malformed_operand;
        word |= plus_names[plus].word;
        at += length;
    }
    if (parenthesised) {
        if (at == text.size() || text[at] != ')') return problem::malformed_operand;
        ++at;
    }
    return at == text.size() ? problem::none : problem::malformed_operand;
}

constexpr problem read_operands(std::string_view text, mnemonic_entry& e) {
    uint32_t* words[] = {&e.operand1, &e.operand2, &e.operand3};
    size_t slot = 0;
    while (!text.empty()) {
        if (slot == 3) return problem::too_many_operands;
        size_t comma = text.find(',');
        std::string_view one = text.substr(0, comma);
        if (problem p = read_operand(one, *words[slot++]); p != problem::none) return p;
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        if (comma != std::string_view::npos && text.empty()) return problem::unknown_operand;
    }
    return problem::none;
}

constexpr int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

constexpr int byte_count(uint32_t opcode) {
    return opcode > 0xffffff ? 4 : opcode > 0xffff ? 3 : opcode > 0xff ? 2 : 1;
}

// The opcode as its bytes are written, most significant first: "ED4A",
// "7F7F", "00". The byte count follows from the value, so the digits
// must show exactly those bytes.
constexpr problem read_opcode(std::string_view text, uint32_t& opcode) {
    if (text.empty()) return problem::opcode_expected;
    if (text.size() > 8 || text.size() % 2 != 0) return problem::malformed_opcode;
    opcode = 0;
    for (char c : text) {
        int digit = hex_digit(c);
        if (digit < 0) return problem::malformed_opcode;
        opcode = opcode << 4 | static_cast<uint32_t>(digit);
    }
    return static_cast<size_t>(2 * byte_count(opcode)) == text.size() ? problem::none : problem::malformed_opcode;
}

// A decimal number from 1 to most, the whole text.
constexpr bool read_number(std::string_view text, int most, int& value) {
    if (text.empty() || text.size() > 2 || text[0] == '0') return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value <= most;
}

constexpr int8_t* column_of(mnemonic_entry& e, std::string_view processor) {
    if (processor == "R2") return &e.rabbit2000;
    if (processor == "R3") return &e.rabbit3000;
    if (processor == "R4") return &e.rabbit4000;
    if (processor == "gb") return &e.gameboy;
    return nullptr;
}

// R4:next, R2+R3+R4:emu.
constexpr problem read_column(std::string_view text, mnemonic_entry& e) {
    size_t colon = text.find(':');
    if (colon == std::string_view::npos) return problem::malformed_column;
    std::string_view kind = text.substr(colon + 1);
    int8_t value = kind == "next" ? COLUMN_NEXT : kind == "emu" ? COLUMN_EMULATE : COLUMN_USE;
    if (value == COLUMN_USE) return problem::malformed_column;
    std::string_view processors = text.substr(0, colon);
    while (true) {
        size_t plus = processors.find('+');
        int8_t* column = column_of(e, processors.substr(0, plus));
        if (!column || *column != COLUMN_USE) return problem::malformed_column;
        *column = value;
        if (plus == std::string_view::npos) return problem::none;
        processors = processors.substr(plus + 1);
    }
}

// The processors between the brackets, separated by blanks.
constexpr problem read_mask(std::string_view text, uint8_t& mask) {
    mask = 0;
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end) {
        const char* const start = p;
        while (p != end && *p != ' ') ++p;
        const std::string_view word(start, static_cast<size_t>(p - start));
        // A flag and not a pointer to the row: see longest_name_at.
        bool found = false;
        for (const processor_name& name : processor_names) {
            if (name.text.size() == word.size() && *name.text.data() == *start && name.text == word) {
                mask |= name.mask;
                found = true;
            }
        }
        if (!found) return problem::unknown_processor;
        while (p != end && *p == ' ') ++p;
    }
    return mask ? problem::none : problem::mask_expected;
}

struct cursor {
    std::string_view text;
    size_t pos = 0;
    int line = 1;

    constexpr bool at_end() const { return pos >= text.size(); }
    constexpr char peek() const { return pos < text.size() ? text.data()[pos] : '\0'; }
    // Blanks, line ends and comments (";" to the end of the line).
    constexpr void skip() {
        const char* const start = text.data();
        const char* const end = start + text.size();
        const char* p = start + pos;
        for (; p != end; ++p) {
            if (*p == '\n') {
                ++line;
            } else if (*p == ';') {
                while (p + 1 != end && p[1] != '\n') ++p;
            } else if (*p != ' ' && *p != '\t' && *p != '\r') {
                break;
            }
        }
        pos = static_cast<size_t>(p - start);
    }
    constexpr std::string_view word() {
        const char* const start = text.data();
        const char* const end = start + text.size();
        const char* p = start + pos;
        while (p != end && *p != ' ' && *p != '\n' && *p != '\t' && *p != '\r' && *p != ';' && *p != '|' &&
               *p != '[') {
            ++p;
        }
        std::string_view w(start + pos, static_cast<size_t>(p - start) - pos);
        pos = static_cast<size_t>(p - start);
        return w;
    }
};

// "f" and a digit; the next mnemonic may start with f as well (fsyscall:).
constexpr bool is_flags(std::string_view word) {
    return word.size() >= 2 && word[0] == 'f' && word[1] >= '0' && word[1] <= '9';
}

// One entry: [operands] opcode [/class] [processors] [fN] [columns].
constexpr problem read_entry(cursor& c, mnemonic_entry& e) {
    std::string_view first = c.word();
    c.skip();
    std::string_view opcode = first;
    if (c.peek() != '/' && c.peek() != '[') {
        if (problem p = read_operands(first, e); p != problem::none) return p;
        opcode = c.word();
        c.skip();
    }
    if (problem p = read_opcode(opcode, e.opcode); p != problem::none) return p;
    if (c.peek() == '/') {
        ++c.pos;
        if (!read_number(c.word(), ENC_CLASS_LAST, e.encoding_class)) return problem::malformed_class;
        c.skip();
    }
    if (c.peek() != '[') return problem::mask_expected;
    size_t close = c.pos;
    while (close < c.text.size() && c.text.data()[close] != ']' && c.text.data()[close] != '\n') ++close;
    if (close == c.text.size() || c.text.data()[close] != ']') return problem::mask_expected;
    if (problem p = read_mask(c.text.substr(c.pos + 1, close - c.pos - 1), e.cpu_mask); p != problem::none) return p;
    c.pos = close + 1;
    // Flags and columns stand on the line of the processors, so that a
    // form without its "|" is not read as columns of the one before.
    const int line = c.line;
    c.skip();
    if (cursor ahead = c; c.line == line && is_flags(ahead.word())) {
        ++c.pos;
        if (!read_number(c.word(), 15, e.prefix_flags)) return problem::malformed_flags;
        c.skip();
    }
    // Columns up to the next entry ("|"), the next mnemonic ("name:") or
    // the end of the line.
    while (c.line == line && !c.at_end() && c.peek() != '|') {
        cursor ahead = c;
        std::string_view word = ahead.word();
        if (word.empty() || word.back() == ':') break;
        if (problem p = read_column(word, e); p != problem::none) return p;
        c = ahead;
        c.skip();
    }
    return problem::none;
}

constexpr bool valid_name(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name) {
        if (!is_lower_or_digit(c)) return false;
    }
    return true;
}

// Reads the whole text, handing each mnemonic's name and then each of its
// entries to the sink.
template <typename Sink>
constexpr located_problem read_table(std::string_view text, Sink& sink) {
    cursor c{text};
    c.skip();
    while (!c.at_end()) {
        std::string_view head = c.word();
        if (head.size() < 2 || head.back() != ':') return {problem::name_expected, c.line};
        std::string_view name = head.substr(0, head.size() - 1);
        if (!valid_name(name)) return {problem::bad_name, c.line};
        sink.name(name);
        while (true) {
            c.skip();
            mnemonic_entry e{};
            const int line = c.line;
            if (problem p = read_entry(c, e); p != problem::none) return {p, line};
            sink.entry(e);
            if (c.peek() != '|') break;
            ++c.pos;
        }
        c.skip();
    }
    return {};
}

// Not constexpr on purpose: reached only for a malformed row, each turns
// the check below into a compile error that names the problem.
inline void a_mnemonic_starts_with_its_name_and_a_colon() {}
inline void a_name_is_lower_case_letters_and_digits() {}
inline void the_operand_is_unknown() {}
inline void the_operand_is_malformed() {}
inline void a_form_has_at_most_three_operands() {}
inline void the_opcode_is_missing() {}
inline void the_opcode_is_upper_case_hex_two_digits_a_byte() {}
inline void the_encoding_class_is_1_to_17() {}
inline void the_processors_in_brackets_are_missing() {}
inline void the_processor_is_unknown() {}
inline void the_prefix_flags_are_f1_to_f15() {}
inline void the_column_is_malformed() {}

constexpr bool well_formed(problem what) {
    switch (what) {
    case problem::none: return true;
    case problem::name_expected: a_mnemonic_starts_with_its_name_and_a_colon(); break;
    case problem::bad_name: a_name_is_lower_case_letters_and_digits(); break;
    case problem::unknown_operand: the_operand_is_unknown(); break;
    case problem::malformed_operand: the_operand_is_malformed(); break;
    case problem::too_many_operands: a_form_has_at_most_three_operands(); break;
    case problem::opcode_expected: the_opcode_is_missing(); break;
    case problem::malformed_opcode: the_opcode_is_upper_case_hex_two_digits_a_byte(); break;
    case problem::malformed_class: the_encoding_class_is_1_to_17(); break;
    case problem::mask_expected: the_processors_in_brackets_are_missing(); break;
    case problem::unknown_processor: the_processor_is_unknown(); break;
    case problem::malformed_flags: the_prefix_flags_are_f1_to_f15(); break;
    case problem::malformed_column: the_column_is_malformed(); break;
    }
    return false;
}

struct measuring_sink {
    table_measure* out;
    constexpr void name(std::string_view n) { out->name_bytes += n.size() + 1; }
    constexpr void entry(const mnemonic_entry&) { ++out->entries; }
};

constexpr table_measure measure(std::string_view text) {
    table_measure m;
    measuring_sink sink{&m};
    m.error = read_table(text, sink);
    return m;
}

template <size_t Bytes>
struct name_sink {
    std::array<char, Bytes> bytes{};
    size_t at = 0;
    constexpr void name(std::string_view n) {
        for (char c : n) bytes[at++] = c;
        bytes[at++] = '\0';
    }
    constexpr void entry(const mnemonic_entry&) {}
};

// The names, each ending with a NUL, in table order.
template <size_t Bytes>
constexpr std::array<char, Bytes> derive_names(std::string_view text) {
    name_sink<Bytes> sink;
    read_table(text, sink);
    return sink.bytes;
}

template <size_t Entries>
struct entry_sink {
    std::array<mnemonic_entry, Entries> entries{};
    const char* next_name;
    const char* current_name = nullptr;
    size_t count = 0;
    constexpr void name(std::string_view n) {
        current_name = next_name;
        next_name += n.size() + 1;
    }
    constexpr void entry(mnemonic_entry e) {
        e.name = current_name;
        entries[count++] = e;
    }
};

// The entries, their names pointing into names (from derive_names).
template <size_t Entries>
constexpr std::array<mnemonic_entry, Entries> derive_entries(std::string_view text, const char* names) {
    entry_sink<Entries> sink{{}, names};
    read_table(text, sink);
    return sink.entries;
}

}  // namespace quom::table_notation
