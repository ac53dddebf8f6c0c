// The cpu module's state and options, the operand parser with its register
// and condition tables, the Rabbit prefix words and the low-/high-byte
// expression forms.
#include "cpu/z80cpu.h"

#include <array>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "core/chars.h"
#include "core/error.h"
#include "core/quom.h"
#include "source/parse.h"
#include "syntax/syntax.h"

namespace quom {

const char* const cpu_identification = "quom z80 cpu 0.1";
uint8_t cpu_type = CPU_Z80;
const char* cpu_name = "z80";
bool swap_ixiy = false;
bool emulate_missing = false;
bool pindle_mode = false;
instruction_ext pending_prefixes{};
int byte_select = 0;
int bytes_per_address = 2;

namespace {

// ---------------------------------------------------------------- options

enum option_effect { SELECT_CPU, SET_SWAP, SET_EMULATE, SET_PINDLE };

struct cpu_option {
    const char* text;
    option_effect effect;
    uint8_t cpu;
    const char* name;
};

constexpr cpu_option option_table[] = {
    {"-8080", SELECT_CPU, CPU_8080, "8080"},
    {"-rcm2000", SELECT_CPU, CPU_R2000, "Rabbit2000"},
    {"-rcm3000", SELECT_CPU, CPU_R3000, "Rabbit3000"},
    {"-rcm4000", SELECT_CPU, CPU_R4000, "Rabbit4000"},
    {"-hd64180", SELECT_CPU, CPU_Z180, "hd64180"},
    {"-gbz80", SELECT_CPU, CPU_GBZ80, "gbz80"},
    {"-swapixiy", SET_SWAP, 0, nullptr},
    {"-rcmemu", SET_EMULATE, 0, nullptr},
    {"-pindle", SET_PINDLE, 0, nullptr},
};

// ---------------------------------------------------------------- tables

struct register_name {
    const char* name;
    int length;
    uint32_t type;
    int code;
};

// Type words of the register pairs. A pair belongs to the groups that
// list it: bc, de and hl to all three, sp only to ss, af only to qq, the
// primed pairs not to ss, ix and iy not to rr.
constexpr uint32_t PAIR_ALL_GROUPS = OPND_GROUP_SS | OPND_GROUP_QQ | OPND_GROUP_RR;
constexpr uint32_t PAIR_PRIMED = OPND_ALT | OPND_GROUP_QQ | OPND_GROUP_RR;
constexpr uint32_t PAIR_INDEX = OPND_INDEX | OPND_GROUP_SS | OPND_GROUP_QQ;

// The Rabbit's eir runs with the opcodes of the Z80's i (ld a,eir is ED 57)
// and its iir with those of r (ld a,iir is ED 5F). Register codes: see
// z80cpu_codes.h.
constexpr register_name register_table[] = {
    {"b", 1, OPND_R, 0},
    {"c", 1, OPND_R, 1},
    {"d", 1, OPND_R, 2},
    {"e", 1, OPND_R, 3},
    {"h", 1, OPND_R, 4},
    {"l", 1, OPND_R, 5},
    {"a", 1, OPND_A, 7},
    {"b'", 2, OPND_R | OPND_ALT, 0x80},
    {"c'", 2, OPND_R | OPND_ALT, 0x81},
    {"d'", 2, OPND_R | OPND_ALT, 0x82},
    {"e'", 2, OPND_R | OPND_ALT, 0x83},
    {"h'", 2, OPND_R | OPND_ALT, 0x84},
    {"l'", 2, OPND_R | OPND_ALT, 0x85},
    {"a'", 2, OPND_A | OPND_ALT, 0x87},
    {"ixh", 3, OPND_R | OPND_INDEX, 0x24},
    {"ixl", 3, OPND_R | OPND_INDEX, 0x25},
    {"iyh", 3, OPND_R | OPND_INDEX, 0x44},
    {"iyl", 3, OPND_R | OPND_INDEX, 0x45},
    {"bc", 2, OPND_BC | PAIR_ALL_GROUPS, 0},
    {"de", 2, OPND_DE | PAIR_ALL_GROUPS, 1},
    {"hl", 2, OPND_HL | PAIR_ALL_GROUPS, 2},
    {"sp", 2, OPND_SP | OPND_GROUP_SS, 3},
    {"af", 2, OPND_AF | OPND_GROUP_QQ, 4},
    {"bc'", 3, OPND_BC | PAIR_PRIMED, 0x80},
    {"de'", 3, OPND_DE | PAIR_PRIMED, 0x81},
    {"hl'", 3, OPND_HL | PAIR_PRIMED, 0x82},
    {"af'", 3, OPND_AF | OPND_ALT | OPND_GROUP_QQ, 0x84},
    {"ix", 2, OPND_HL | PAIR_INDEX, 0x22},
    {"iy", 2, OPND_HL | PAIR_INDEX, 0x42},
    {"i", 1, OPND_INTERRUPT, 8},
    {"iir", 3, OPND_REFRESH, 9},
    {"r", 1, OPND_REFRESH, 9},
    {"eir", 3, OPND_INTERRUPT, 8},
    {"f", 1, OPND_F, 10},
    {"ip", 2, OPND_IP, 12},
    {"xpc", 3, OPND_XPC, 13},
    {"jk", 2, OPND_JK, 13},
    {"jk'", 3, OPND_JK | OPND_ALT, 0x8d},
    {"bcde", 4, OPND_BCDE, 14},
    {"bcde'", 5, OPND_BCDE | OPND_ALT, 0x8e},
    {"jkhl", 4, OPND_JKHL, 15},
    {"jkhl'", 5, OPND_JKHL | OPND_ALT, 0x8f},
    {"pw", 2, OPND_POINTER, 0x10},
    {"px", 2, OPND_POINTER, 0x11},
    {"py", 2, OPND_POINTER, 0x12},
    {"pz", 2, OPND_POINTER, 0x13},
    {"pw'", 3, OPND_POINTER | OPND_ALT, 0x90},
    {"px'", 3, OPND_POINTER | OPND_ALT, 0x91},
    {"py'", 3, OPND_POINTER | OPND_ALT, 0x92},
    {"pz'", 3, OPND_POINTER | OPND_ALT, 0x93},
    {"su", 2, OPND_SU, 0x14},
    {"htr", 3, OPND_HTR, 0x15},
    {"lxpc", 4, OPND_LXPC, 0x16},
};
static_assert(sizeof register_table / sizeof register_table[0] == 53);
// A register name is one word: the operand reader finds it by the first
// blank, "+" or "-".
static_assert([] {
    for (const register_name& r : register_table) {
        for (int i = 0; i < r.length; i++) {
            if (r.name[i] == ' ' || r.name[i] == '\t' || r.name[i] == '+' || r.name[i] == '-') return false;
        }
    }
    return true;
}());

struct condition_name {
    const char* name;
    int length;
    int type;
    int number;
};

constexpr condition_name condition_table[] = {
    {"nz", 2, OPND_CC, 0},  {"z", 1, OPND_CC, 1},  {"nc", 2, OPND_CC, 2},   {"c", 1, OPND_CC, 3},
    {"po", 2, OPND_CC, 4},  {"pe", 2, OPND_CC, 5}, {"p", 1, OPND_CC, 6},    {"m", 1, OPND_CC, 7},
    {"lz", 2, OPND_CC, 4},  {"lo", 2, OPND_CC, 5}, {"gt", 2, OPND_CC4, 0},  {"gtu", 3, OPND_CC4, 1},
    {"lt", 2, OPND_CC4, 2}, {"v", 1, OPND_CC4, 3},
};
static_assert(sizeof condition_table / sizeof condition_table[0] == 14);

// The words that may stand before a statement, with the flag each sets.
struct prefix_word {
    const char* name;
    int length;
    bool instruction_ext::*flag;
};

constexpr prefix_word prefix_table[] = {
    {"altd", 4, &instruction_ext::altd},
    {"ioi", 3, &instruction_ext::ioi},
    {"ioe", 3, &instruction_ext::ioe},
};

// ---------------------------------------------------------------- scanning

const char* skip_spaces(const char* p) {
    while (is_blank(*p)) ++p;
    return p;
}

// The operand reader keeps to its text: an operand is read where it stands
// in its line, so nothing it scans may run past the operand's end.
const char* skip_spaces(const char* p, const char* end) {
    while (p < end && is_blank(*p)) ++p;
    return p;
}

// Every operand is looked up in the register and condition tables, most of
// them more than once, so the names are grouped by length and first letter
// at compile time; a lookup compares only the few names of its group.
template <size_t MaxLength, size_t GroupSize>
struct name_groups {
    // Table indices, -1 after the last of a group.
    std::array<std::array<std::array<int8_t, GroupSize>, 26>, MaxLength + 1> index{};

    template <class Entry, size_t N>
    constexpr explicit name_groups(const Entry (&table)[N]) {
        for (auto& by_letter : index) {
            for (auto& group : by_letter) group.fill(-1);
        }
        for (size_t i = 0; i < N; i++) {
            auto& group = index[static_cast<size_t>(table[i].length)][static_cast<size_t>(table[i].name[0] - 'a')];
            size_t k = 0;
            while (group[k] >= 0) ++k;  // past the end of the array when a group overflows: no constant
            group[k] = static_cast<int8_t>(i);
        }
    }

    // The entry of the table named by the text, in any case, or nullptr.
    template <class Entry, size_t N>
    constexpr const Entry* find(const Entry (&table)[N], const char* name, size_t length) const {
        if (length == 0 || length > MaxLength) return nullptr;
        const char first = ascii_lower(*name);
        if (first < 'a' || first > 'z') return nullptr;
        for (const int8_t i : index[length][static_cast<size_t>(first - 'a')]) {
            if (i < 0) return nullptr;
            if (equal_nocase(table[i].name + 1, name + 1, length - 1)) return &table[i];
        }
        return nullptr;
    }
};

constexpr size_t MAX_REGISTER_LENGTH = 5;
constexpr name_groups<MAX_REGISTER_LENGTH, 5> register_groups(register_table);

const register_name* find_register(const char* name, size_t length) {
    return register_groups.find(register_table, name, length);
}

constexpr size_t MAX_CONDITION_LENGTH = 3;
constexpr name_groups<MAX_CONDITION_LENGTH, 3> condition_groups(condition_table);

const condition_name* find_condition(const char* name, size_t length) {
    return condition_groups.find(condition_table, name, length);
}

// End of a word that might be a register name: it stops at a blank, an
// operator sign or the end, and inside parentheses also at ")". A word
// longer than every register name is none, wherever it ends: the scan
// stops one character past that length, so that a long symbol or number
// is not walked here as well as in the expression parser.
enum : uint8_t { STOPS_PLAIN_WORD = 1, STOPS_WORD_IN_PARENS = 2 };
constexpr std::array<uint8_t, 256> register_word_stops = [] {
    std::array<uint8_t, 256> stops{};
    for (char c : {' ', '\t', '+', '-', '\0'}) stops[static_cast<unsigned char>(c)] = STOPS_PLAIN_WORD | STOPS_WORD_IN_PARENS;
    stops[')'] = STOPS_WORD_IN_PARENS;
    return stops;
}();

// The scan counts characters only, and may look past end, which it cuts
// the word at afterwards: never past the line's NUL, which stops it, and at
// most one character past the longest name.
const char* register_word_end(const char* p, const char* end, bool in_parens) {
    const uint8_t stop = in_parens ? STOPS_WORD_IN_PARENS : STOPS_PLAIN_WORD;
    size_t n = 0;
    while (n <= MAX_REGISTER_LENGTH && !(register_word_stops[static_cast<unsigned char>(p[n])] & stop)) ++n;
    return p + n < end ? p + n : end;
}

// Skips a character constant or string starting at p; the position of its
// closing quote, or nullptr when there is none before end. A backslash only
// escapes the next character when escapes are on; otherwise '\' is a
// complete constant.
const char* skip_quoted(const char* p, const char* end) {
    char quote = *p;
    for (++p; p < end && *p != quote; ++p) {
        if (*p == '\\' && options.escapes_enabled && p + 1 < end) ++p;
    }
    return p < end ? p : nullptr;
}

// As in the operand splitter, a quote right after a letter is the prime of a
// register (hl'), not a string.
bool opens_string(const char* p, const char* start) {
    return *p == '"' || (*p == '\'' && (p == start || !is_letter(p[-1])));
}

// The parentheses of an operand that has any, in one walk (strings are
// stepped over).
struct paren_shape {
    // Unbalanced in a way that makes no operand. A missing ")" after an
    // expression is only a warning of the expression parser ("(1+2" reads
    // as 3), but a stray ")" or an open parenthesis before a register name
    // makes no operand: "(ix+5" must not become an expression with a symbol
    // ix. Likewise a missing closing quote only warns: the constant runs to
    // the end of the operand ('x reads as 120).
    bool refused = false;
    // Where the parenthesis that opens the text closes, when it does.
    const char* first_close = nullptr;
};

paren_shape parentheses_of(const char* text, const char* end) {
    paren_shape shape;
    int depth = 0;
    bool register_opened = false;
    for (const char* p = text; p < end; ++p) {
        if (opens_string(p, text)) {
            if (!(p = skip_quoted(p, end))) break;
        } else if (*p == '(') {
            ++depth;
            const char* word = skip_spaces(p + 1, end);
            const char* word_end = register_word_end(word, end, true);
            if (find_register(word, static_cast<size_t>(word_end - word))) register_opened = true;
        } else if (*p == ')') {
            if (--depth < 0) {
                shape.refused = true;
                return shape;
            }
            if (depth == 0 && shape.first_close == nullptr && *text == '(') shape.first_close = p;
        }
    }
    shape.refused = depth != 0 && register_opened;
    return shape;
}


// Parses an expression that must take up the text up to stop exactly: the
// position where the parser ends when it has read the whole rest (see
// operand_text::parsed_end).
bool parse_value_until(const char* from, const char* stop, operand* op) {
    const char* cursor = from;
    expr_ptr value = parse_expression(&cursor);
    if (cursor != stop) return false;  // the tree is released here
    op->value = std::move(value);
    return true;
}

// A register name after "+" (blanks allowed around it) is the second
// register, as in (px+hl); it must end the operand. Answers whether one
// was found, and *ok whether the operand ended there.
bool read_second_register(const char* plus, const char* stop, operand* op, bool* ok) {
    const char* second = skip_spaces(plus + 1, stop);
    // Mostly a displacement follows: no register name starts otherwise.
    if (second == stop || !is_letter(*second)) return false;
    const char* second_end = register_word_end(second, stop, true);
    const register_name* reg = find_register(second, static_cast<size_t>(second_end - second));
    if (!reg) return false;
    op->reg2 = reg->code;
    *ok = skip_spaces(second_end, stop) == stop;
    return true;
}

// ($ff00+c) on the Game Boy: the port through c, written with the page the
// processor adds. Only a number literal counts as the page, so a label
// plus c stays an expression; p is the text after "(", last its ")".
bool is_high_page_c(const char* p, const char* last) {
    const char* q = last;
    while (q > p && is_blank(q[-1])) --q;
    if (q == p || std::tolower(static_cast<unsigned char>(q[-1])) != 'c') return false;
    --q;
    while (q > p && is_blank(q[-1])) --q;
    if (q == p || q[-1] != '+') return false;
    std::string page(p, static_cast<size_t>(q - 1 - p));
    while (!page.empty() && is_blank(page.back())) page.pop_back();
    if (page.empty() || page.find_first_not_of("0123456789abcdefABCDEFxXhH$") != std::string::npos) return false;
    const char* cursor = page.c_str();
    expr_ptr value = parse_expression(&cursor);
    return value && *cursor == '\0' && value->kind == NODE_NUMBER && value->number == 0xff00;
}

bool word_is(const char* p, const char* end, const char* word) {
    size_t n = std::strlen(word);
    return static_cast<size_t>(end - p) == n && equal_nocase(p, word, n);
}

// "(...)" closing at the end of the operand.
uint32_t parse_parenthesised(const char* open, const char* last, operand* op, bool* ok) {
    *ok = false;
    const char* p = skip_spaces(open + 1, last);
    if (p == last) return 0;  // "()"
    const char* word_end = register_word_end(p, last, true);
    if (cpu_type == CPU_GBZ80) {
        // The Game Boy's own spellings; elsewhere hli, hld and $ff00+c may
        // name memory addresses.
        const bool alone = skip_spaces(word_end, last) == last;
        if (alone && (word_is(p, word_end, "hli") || word_is(p, word_end, "hld"))) {
            op->reg = REG_PAIR_HL;
            *ok = true;
            return (std::tolower(static_cast<unsigned char>(p[2])) == 'i' ? OPND_HL_INC : OPND_HL_DEC) |
                   OPND_PAREN;
        }
        if (is_high_page_c(p, last)) {
            op->reg = REG_C;
            *ok = true;
            return OPND_R | OPND_PAREN;  // as (c)
        }
    }
    const register_name* reg = find_register(p, static_cast<size_t>(word_end - p));
    if (!reg) {
        if (!parse_value_until(p, last, op)) return 0;
        *ok = true;
        return OPND_NN | OPND_PAREN;
    }
    uint32_t type = reg->type | OPND_PAREN;
    op->reg = reg->code;
    p = skip_spaces(word_end, last);
    if (p == last) {
        *ok = true;
        return type;
    }
    // (hl+) and (hl-): the Game Boy's loads that step hl.
    if ((*p == '+' || *p == '-') && reg->code == REG_PAIR_HL && (reg->type & OPND_CLASS) == OPND_HL && !(reg->type & OPND_ALT) &&
        skip_spaces(p + 1, last) == last) {
        *ok = true;
        return (*p == '+' ? OPND_HL_INC : OPND_HL_DEC) | OPND_PAREN;
    }
    if (*p == '+' && read_second_register(p, last, op, ok)) return type;
    // Any other text after the register must be a displacement.
    if (*p != '+' && *p != '-') return 0;
    if (!parse_value_until(p, last, op)) return 0;
    *ok = true;
    return type | OPND_DISP;
}

// The operand [p, end) without parentheses around it; parsed_end is where
// the expression parser stops after reading it to its end.
// The register that the first word of the plain operand [p, end) (not
// empty) names, or nullptr, with where the word ends. No register name has
// a blank, "+" or "-" in it: a text that is one name ends with the first
// word. Every register name starts with a letter, so a number needs no look
// for one.
inline const register_name* first_word_register(const char* p, const char* end, const char** word_end) {
    *word_end = is_letter(*p) ? register_word_end(p, end, false) : p;
    return *word_end != p ? find_register(p, static_cast<size_t>(*word_end - p)) : nullptr;
}

uint32_t parse_plain(const char* p, const char* end, const char* parsed_end, operand* op, uint32_t wanted,
                     bool* ok) {
    *ok = false;
    if (p == end) return 0;
    size_t length = static_cast<size_t>(end - p);
    uint32_t wanted_class = wanted & OPND_CLASS;
    if (wanted_class == OPND_CC || wanted_class == OPND_CC4) {
        if (const condition_name* c = find_condition(p, length)) {
            op->condition = c->number;
            *ok = true;
            return static_cast<uint32_t>(c->type);
        }
    }
    const char* word_end;
    const register_name* reg = first_word_register(p, end, &word_end);
    if (reg && word_end == end) {
        op->reg = reg->code;
        *ok = true;
        return reg->type;
    }
    if (!reg) {
        if (pindle_mode && *p == '#') ++p;
        if (!parse_value_until(p, parsed_end, op)) return 0;
        *ok = true;
        return OPND_NN;
    }
    op->reg = reg->code;
    // The text does not end in a blank, so q stands before its end.
    const char* q = skip_spaces(word_end, end);
    if (*q == '+' && read_second_register(q, end, op, ok)) return reg->type;
    // "b c" is not read as b: only a displacement may follow a register.
    if (*q != '+' && *q != '-') return 0;
    if (!parse_value_until(q, parsed_end, op)) return 0;
    *ok = true;
    return reg->type | OPND_DISP;
}

// The register code that each "+register" requirement stands for.
constexpr struct {
    uint32_t flag;
    int code;
} second_register_table[] = {
    {OPND_PLUS_A, REG_A},  {OPND_PLUS_HL, REG_PAIR_HL}, {OPND_PLUS_BC, 0},
    {OPND_PLUS_DE, 1},     {OPND_PLUS_IX, REG_CODE_IX}, {OPND_PLUS_IY, REG_CODE_IY},
};

bool second_register_fits(uint32_t wanted, int reg2) {
    for (const auto& s : second_register_table) {
        if (wanted & s.flag) return reg2 == s.code;
    }
    return false;
}

// The matchers below decide, for one class of wanted word, whether the
// written operand fits. They leave the reading alone (it is tried against
// every form of the mnemonic) and put what the form makes of it into *fit.

bool accept(operand_fit* fit, uint32_t type) {
    fit->type = type;
    return true;
}

bool has_value(const operand& op) { return op.value != nullptr; }
bool has_second(const operand& op) { return op.reg2 >= 0; }
// An index register only where the slot accepts one.
bool index_fits(uint32_t wanted, uint32_t written) { return (wanted & OPND_INDEX) || !(written & OPND_INDEX); }
bool parens_agree(uint32_t wanted, uint32_t written) { return ((wanted ^ written) & OPND_PAREN) == 0; }

// A group word names several pairs. It is never parenthesised and takes no
// displacement, so push (hl) or push hl+1 fit no group slot.
bool match_group(const operand& op, uint32_t wanted, uint32_t written, operand_fit* fit) {
    const uint32_t group = (wanted & OPND_GROUP_SS)   ? OPND_GROUP_SS
                           : (wanted & OPND_GROUP_QQ) ? OPND_GROUP_QQ
                                                      : OPND_GROUP_RR;
    if (!(written & group) || !index_fits(wanted, written) || !parens_agree(wanted, written)) return false;
    if (has_value(op) || has_second(op) || !alternate_check(wanted, written, fit->reg)) return false;
    return accept(fit, written);
}

// An immediate: only an expression, so b+1 is a register with a
// displacement, not the number 1.
bool match_value(const operand& op, uint32_t wanted, uint32_t written, operand_fit* fit) {
    if (!has_value(op) || (written & OPND_CLASS) != OPND_NN) return false;
    if (!(wanted & OPND_PAREN) && (written & OPND_PAREN)) return false;
    return accept(fit, wanted);
}

// (hl), (ix+d), (iy+d) in an 8-bit slot: the memory slot, register number
// 6, with a displacement 0 when an index register has none written. 0 when
// (hl) has a displacement.
uint32_t memory_slot(const operand& op, uint32_t written, operand_fit* fit) {
    fit->reg = (fit->reg & ~REG_NUMBER) | REG_HL_SLOT;
    uint32_t type = OPND_R | (written & (OPND_INDEX | OPND_ALT | OPND_DISP));
    if (!(fit->reg & (REG_IX | REG_IY))) return has_value(op) ? 0 : type;
    fit->reg |= REG_INDEXED;
    if (!has_value(op)) {
        fit->zero_displacement = true;
        type |= OPND_DISP;
    }
    return type;
}

// An 8-bit register: b c d e h l a, their alternates and the index halves,
// or the memory slot.
bool match_register8(const operand& op, uint32_t wanted, uint32_t written, operand_fit* fit) {
    uint32_t type = written;
    if ((written & OPND_PAREN) && (written & OPND_CLASS) == OPND_HL) {
        type = memory_slot(op, written, fit);
    } else {
        // (c) or (b) is no 8-bit register operand.
        if (has_value(op) || (written & OPND_PAREN)) return false;
        if (written == OPND_A) type = OPND_R;  // a fits every 8-bit slot
    }
    if ((type & OPND_CLASS) != OPND_R || has_second(op)) return false;
    // ixh or (ix+d) only where the form has an indexed variant: tst, in and
    // out have none, and a prefix before their ED opcode would be trapped
    // or ignored by the processor.
    if ((type & OPND_INDEX) && !(wanted & OPND_INDEX)) return false;
    if (!alternate_check(wanted, type, fit->reg)) return false;
    return accept(fit, type);
}

// A register of its own class (hl, sp, jk, pw ...), perhaps with "+" and a
// second register or a displacement where the slot has one.
bool match_named_register(const operand& op, uint32_t wanted, uint32_t written, operand_fit* fit) {
    const uint32_t wanted_class = wanted & OPND_CLASS;
    if ((written & OPND_CLASS) != wanted_class || !index_fits(wanted, written) || !parens_agree(wanted, written)) {
        return false;
    }
    if (!alternate_check(wanted, written, fit->reg)) return false;
    if (wanted & OPND_PLUS_ANY) {
        if (!has_second(op) || has_value(op) || !second_register_fits(wanted, op.reg2)) return false;
        return accept(fit, written);
    }
    if (!(wanted & OPND_DISP)) return !has_value(op) && !has_second(op) && accept(fit, written);
    // (sp+hl) must not pass for (sp+d) with a displacement 0.
    if (has_second(op)) return false;
    if (has_value(op)) return accept(fit, written);
    // The Game Boy's ld hl,sp+e has no form ld hl,sp.
    if (wanted_class == OPND_SP && !(wanted & OPND_PAREN)) return false;
    fit->zero_displacement = true;
    return accept(fit, written | OPND_DISP);
}

// An address in parentheses: memory (nn) or (n24), a port (n), or the
// Game Boy's high page.
bool match_address(const operand& op, uint32_t wanted_class, uint32_t written, operand_fit* fit) {
    if (written != (OPND_NN | OPND_PAREN) || !has_value(op)) return false;
    switch (wanted_class) {
    case OPND_MEM: return accept(fit, OPND_NN | OPND_PAREN);
    case OPND_PORT: return accept(fit, OPND_N);
    case OPND_MEM24: return accept(fit, OPND_N24);
    default: return accept(fit, OPND_HIGH_PAGE);
    }
}

// ix or iy alone, where the form's opcode names the register: with a
// displacement ((ix+d) as a memory slot) or "+a" on the Rabbit 4000.
bool match_index_alone(const operand& op, uint32_t wanted, uint32_t written, operand_fit* fit) {
    const int code = (wanted & OPND_CLASS) == OPND_IX ? REG_CODE_IX : REG_CODE_IY;
    if ((written & OPND_CLASS) != OPND_HL || !parens_agree(wanted, written) || fit->reg != code) return false;
    if (wanted & OPND_PLUS_ANY) {
        if (!has_second(op) || has_value(op) || !second_register_fits(wanted, op.reg2)) return false;
        return accept(fit, wanted);
    }
    if (has_second(op)) return false;
    if (wanted & OPND_DISP) {
        fit->reg = code | REG_HL_SLOT;
        if (!has_value(op)) fit->zero_displacement = true;
    } else if (has_value(op)) {
        return false;
    }
    return accept(fit, wanted);
}

// Whether the operand read as op, of type written, fits the wanted word;
// *fit is filled on success.
bool match_operand(const operand& op, uint32_t wanted, uint32_t written, operand_fit* fit) {
    *fit = operand_fit{};
    fit->reg = op.reg;
    if (wanted & OPND_GROUPS) return match_group(op, wanted, written, fit);
    const uint32_t wanted_class = wanted & OPND_CLASS;
    switch (wanted_class) {
    case OPND_N: case OPND_NN: case OPND_K: case OPND_N24: case OPND_N32:
        return match_value(op, wanted, written, fit);
    case OPND_R:
        return match_register8(op, wanted, written, fit);
    case OPND_AF: case OPND_SP: case OPND_HL: case OPND_DE: case OPND_BC: case OPND_JK:
    case OPND_BCDE: case OPND_JKHL: case OPND_A: case OPND_REFRESH: case OPND_INTERRUPT:
    case OPND_F: case OPND_IP: case OPND_XPC: case OPND_POINTER: case OPND_SU: case OPND_HTR:
    case OPND_LXPC: case OPND_HL_INC: case OPND_HL_DEC:
        return match_named_register(op, wanted, written, fit);
    case OPND_PORT_C:
        return written == (OPND_R | OPND_PAREN) && op.reg == REG_C && !has_second(op) && accept(fit, written);
    case OPND_CC:
    case OPND_CC4:
        return written == wanted && accept(fit, written);
    case OPND_MEM: case OPND_PORT: case OPND_MEM24: case OPND_HIGH_PAGE:
        return match_address(op, wanted_class, written, fit);
    case OPND_IX:
    case OPND_IY:
        return match_index_alone(op, wanted, written, fit);
    case OPND_ANY:
        // Data operands are values; a bare register (db a) or a register
        // with a displacement is none.
        return written == OPND_NN && has_value(op) && accept(fit, OPND_ANY);
    default:
        report(cpu_msg::unhandled_operand_type, static_cast<unsigned>(wanted), static_cast<unsigned>(written));
        return false;
    }
}

constexpr uint64_t class_bit(uint32_t operand_class) { return uint64_t{1} << operand_class; }

// As *op = operand{}, which every reading starts with, without a
// temporary to build and destroy.
void clear_operand(operand* op) {
    op->value.reset();
    op->reg = 0;
    op->type = -1;
    op->condition = 0;
    op->reg2 = -1;
}

// The characters of an operand text that matter before it is read.
enum : uint8_t { CHAR_END = 1, CHAR_OPEN = 2, CHAR_CLOSE = 4, CHAR_QUOTE = 8 };
constexpr std::array<uint8_t, 256> operand_chars = [] {
    std::array<uint8_t, 256> kinds{};
    kinds['\0'] = CHAR_END;
    kinds['('] = CHAR_OPEN;
    kinds[')'] = CHAR_CLOSE;
    kinds['"'] = kinds['\''] = CHAR_QUOTE;
    return kinds;
}();

// Whether the expression parser, reading an operand where it stands in its
// line, reads it as it would a copy that ends with the operand: the
// operand is followed by blanks and then a comma, the comment or the end
// of the line. None of those continues a name, a number or an operator,
// and every parse skips the blanks after its last token, so a parse that
// takes the whole copy ends on that character instead (parsed_end), and a
// parse that ends inside the text ends at the same place in both. Only a
// character constant reads on to its closing quote: a quoted operand is
// read from a copy.
bool readable_in_place(const char* parsed_end) {
    const char next = *parsed_end;
    return next == ',' || next == comment_char || next == '\0';
}

// The length characters at text (fewer when a NUL comes first) without
// blanks around them, into *t with how they must be read, and copied into
// *copy when they cannot be read in place. The text lies in a
// NUL-terminated line.
void trim_operand_text(operand_text* t, std::string* copy, const char* text, int length) {
    *t = operand_text{};
    if (text == nullptr || length <= 0) return;
    const char* limit = text + length;
    const char* end = text;
    uint8_t kinds = 0;
    int opens = 0;
    int closes = 0;
    for (; end < limit; ++end) {
        const uint8_t kind = operand_chars[static_cast<unsigned char>(*end)];
        if (kind == 0) continue;
        if (kind == CHAR_END) break;
        kinds |= kind;
        opens += kind == CHAR_OPEN;
        closes += kind == CHAR_CLOSE;
    }
    while (end > text && is_blank(end[-1])) --end;
    while (text < end && is_blank(*text)) ++text;
    t->text = std::string_view(text, static_cast<size_t>(end - text));
    if (kinds & (CHAR_OPEN | CHAR_CLOSE)) {
        const bool enclosed = !(kinds & CHAR_QUOTE) && opens == 1 && closes == 1 && *text == '(' && end[-1] == ')';
        t->parens = enclosed ? operand_text::ENCLOSED : operand_text::OTHER_PARENS;
    }
    t->parsed_end = skip_blanks(end);
    t->in_place = !(kinds & CHAR_QUOTE) && readable_in_place(t->parsed_end);
    if (t->in_place) return;
    copy->assign(t->text);
    t->text = *copy;
    t->parsed_end = copy->data() + copy->size();
}

// Reads the operand into op and answers the written type word (*ok false
// when the text is no operand). The wanted word matters only in two ways:
// a condition slot tries the condition names first, and a data operand
// (OPND_ANY) is never read as an address in parentheses.
uint32_t read_operand(const operand_text& t, operand* op, uint32_t wanted, bool* ok) {
    clear_operand(op);
    *ok = false;
    const char* p = t.text.data();
    const char* end = p + t.text.size();
    // Most operands have no parenthesis at all: nothing to balance.
    if (t.parens != operand_text::NO_PARENS) {
        paren_shape shape;
        if (t.parens == operand_text::ENCLOSED) {
            shape.first_close = end - 1;
        } else {
            shape = parentheses_of(p, end);
        }
        if (shape.refused) return 0;
        if (*p == '(' && (wanted & OPND_CLASS) != OPND_ANY && shape.first_close == end - 1) {
            return parse_parenthesised(p, end - 1, op, ok);
        }
    }
    return parse_plain(p, end, t.parsed_end, op, wanted, ok);
}

}  // namespace

expr_ptr number_zero() {
    auto e = std::make_unique<expr>();
    e->kind = NODE_NUMBER;
    e->number = 0;
    return e;
}

std::vector<std::string_view> register_names() {
    std::vector<std::string_view> names;
    for (const register_name& r : register_table) names.emplace_back(r.name, static_cast<size_t>(r.length));
    return names;
}

void reset_cpu_state() {
    cpu_type = CPU_Z80;
    cpu_name = "z80";
    swap_ixiy = false;
    emulate_missing = false;
    pindle_mode = false;
    pending_prefixes = instruction_ext{};
    byte_select = 0;
    bytes_per_address = 2;
}

int cpu_init() {
    current_pc_char = '$';
    return 1;
}

std::vector<processor_option> processor_options() {
    std::vector<processor_option> list;
    for (const cpu_option& o : option_table) {
        if (o.effect == SELECT_CPU) list.push_back({o.text, o.name});
    }
    return list;
}

int cpu_options(const char* option) {
    if (!option) return 0;
    for (const cpu_option& o : option_table) {
        if (std::strcmp(o.text, option) != 0) continue;
        switch (o.effect) {
            case SELECT_CPU:
                cpu_type = o.cpu;
                cpu_name = o.name;
                // 24-bit addresses stay once asked for, whatever follows.
                if (o.cpu == CPU_Z180) bytes_per_address = 3;
                break;
            case SET_SWAP: swap_ixiy = true; break;
            case SET_EMULATE: emulate_missing = true; break;
            case SET_PINDLE: pindle_mode = true; break;
        }
        return 1;
    }
    return 0;
}

namespace {

bool starts_word(char c) { return c == '.' || c == '_' || is_letter(c); }

char* scan_word(char* p) {
    ++p;
    while (is_name_char(*p)) ++p;
    return p;
}

// The first letters of the prefix words, in either case.
constexpr std::array<bool, 256> prefix_initials = [] {
    std::array<bool, 256> initials{};
    for (const prefix_word& w : prefix_table) {
        initials[static_cast<unsigned char>(w.name[0])] = true;
        initials[static_cast<unsigned char>(w.name[0] - 'a' + 'A')] = true;
    }
    return initials;
}();

const prefix_word* find_prefix(const char* word, const char* end) {
    for (const prefix_word& w : prefix_table) {
        if (end - word == w.length && equal_nocase(word, w.name, static_cast<size_t>(w.length))) return &w;
    }
    return nullptr;
}

}  // namespace

const char* cpu_parse_special(char* text) {
    pending_prefixes = instruction_ext{};
    if (!text || !starts_word(*text)) return text;
    // Every statement comes here: one that starts with no prefix word's
    // letter is done without scanning its first word, unless the other
    // dialect's words are read.
    if (!pindle_mode && !prefix_initials[static_cast<unsigned char>(*text)]) return text;

    char* word_end = scan_word(text);
    if (const prefix_word* prefix = find_prefix(text, word_end)) {
        // Up to three prefix words; the statement starts at the first word
        // that is none.
        for (int count = 1;; ++count) {
            pending_prefixes.*(prefix->flag) = true;
            char* next = const_cast<char*>(skip_spaces(word_end));
            if (count == 3 || !starts_word(*next)) return word_end;
            char* next_end = scan_word(next);
            prefix = find_prefix(next, next_end);
            if (!prefix) return next;
            word_end = next_end;
        }
    }

    if (!pindle_mode) return text;
    // The other dialect's name for the current position.
    if (char* asmpc = std::strstr(word_end, "ASMPC")) std::memcpy(asmpc, "$    ", 5);
    if (word_end - text == 6 && equal_nocase(text, "module", 6)) {
        const char* p = skip_spaces(word_end);
        if (*p == '"' || *p == '\'') {
            char quote = *p++;
            while (*p && *p != quote) ++p;
            if (*p) ++p;
        } else {
            while (*p && !is_blank(*p)) ++p;
        }
        check_end_of_line(p);
        // The whole line is used up, even text that drew the warning.
        return p + std::strlen(p);
    }
    return text;
}

// An operand's defaults are those of one not yet matched (type -1, no
// register).
operand* cpu_new_operand() { return make_record<operand>(); }

bool cpu_starts_with_register(const char* text, const char* end) {
    // The test parse_plain makes before it reads a value.
    const char* word_end;
    return text != end && first_word_register(text, end, &word_end) != nullptr;
}

int cpu_parse_operand(const char* text, int length, operand* op, uint32_t required) {
    if (!op) return 0;
    // Kept between calls for its capacity.
    static std::string copy;
    operand_text t;
    trim_operand_text(&t, &copy, text, length);
    bool ok = false;
    const uint32_t written = read_operand(t, op, required, &ok);
    operand_fit fit;
    if (ok && match_operand(*op, required, written, &fit)) {
        cpu_apply_fit(op, fit);
        return 1;
    }
    *op = operand{};
    return 0;
}

uint64_t cpu_fitting_classes(uint32_t wanted) {
    // Follows match_operand: the class test each matcher starts with.
    if (wanted & OPND_GROUPS) {
        return class_bit(OPND_AF) | class_bit(OPND_SP) | class_bit(OPND_HL) | class_bit(OPND_DE) | class_bit(OPND_BC);
    }
    const uint32_t wanted_class = wanted & OPND_CLASS;
    switch (wanted_class) {
    case OPND_N: case OPND_NN: case OPND_K: case OPND_N24: case OPND_N32:
    case OPND_MEM: case OPND_PORT: case OPND_MEM24: case OPND_HIGH_PAGE: case OPND_ANY:
        return class_bit(OPND_NN);
    case OPND_R:
        return class_bit(OPND_R) | class_bit(OPND_A) | class_bit(OPND_HL);  // a; (hl), (ix+d)
    case OPND_AF: case OPND_SP: case OPND_HL: case OPND_DE: case OPND_BC: case OPND_JK:
    case OPND_BCDE: case OPND_JKHL: case OPND_A: case OPND_REFRESH: case OPND_INTERRUPT:
    case OPND_F: case OPND_IP: case OPND_XPC: case OPND_POINTER: case OPND_SU: case OPND_HTR:
    case OPND_LXPC: case OPND_HL_INC: case OPND_HL_DEC: case OPND_CC: case OPND_CC4:
        return class_bit(wanted_class);
    case OPND_PORT_C:
        return class_bit(OPND_R);
    case OPND_IX:
    case OPND_IY:
        return class_bit(OPND_HL);
    default:
        // Let match_operand report the word.
        return ~uint64_t{0};
    }
}

void cpu_prepare_operand(statement_operand* s, const char* text, int length, const operand_facts* facts) {
    if (facts) {
        // What trim_operand_text finds for such a text: nothing to trim, no
        // quote, and followed by blanks up to the stop that lets it be read
        // in place.
        s->text.text = std::string_view(text, static_cast<size_t>(length));
        s->text.parsed_end = facts->after;
        s->text.in_place = true;
        s->text.parens = facts->enclosed ? operand_text::ENCLOSED : operand_text::NO_PARENS;
    } else {
        trim_operand_text(&s->text, &s->copy, text, length);
    }
    const condition_name* c = find_condition(s->text.text.data(), s->text.text.size());
    s->condition_type = c ? static_cast<uint32_t>(c->type) : 0;
    s->condition = c ? c->number : 0;
    s->classes = c ? class_bit(s->condition_type) : 0;
    s->read = false;
    s->readable = false;
    s->written = 0;
    // The reading is cleared when it is made: nothing looks at it before.
}

void cpu_read_operand(statement_operand* s) {
    s->written = read_operand(s->text, &s->reading, 0, &s->readable);
    s->read = true;
    if (s->readable) s->classes |= class_bit(s->written & OPND_CLASS);
}

bool cpu_fit_operand(statement_operand* s, uint32_t wanted, operand_fit* fit) {
    const uint32_t wanted_class = wanted & OPND_CLASS;
    if (s->condition_type && (wanted_class == OPND_CC || wanted_class == OPND_CC4)) {
        // The text names a condition, and a condition slot reads it as one
        // whether or not this is the condition the slot takes.
        *fit = operand_fit{};
        fit->by_condition = true;
        return s->condition_type == wanted && accept(fit, wanted);
    }
    if (!s->read) cpu_read_operand(s);
    return s->readable && match_operand(s->reading, wanted, s->written, fit);
}

int cpu_find_base(symbol** base, expr* node, section* sec, target_addr pc) {
    if (!node) return 0;
    const bool number_right = node->right && node->right->kind == NODE_NUMBER;
    if (number_right && node->right->number == 256 && (node->kind == OP_DIV || node->kind == OP_MOD)) {
        node->kind = node->kind == OP_DIV ? OP_HIGH_BYTE : OP_LOW_BYTE;
        node->right.reset();
    } else if (number_right && node->right->number == 255 && node->kind == OP_BIT_AND) {
        node->kind = OP_LOW_BYTE;
        node->right.reset();
    }
    if (node->kind != OP_LOW_BYTE && node->kind != OP_HIGH_BYTE) return 0;
    byte_select = node->kind;
    return find_expr_base(node->left.get(), base, sec, pc);
}

int cpu_unary_eval(int kind, target_addr value, target_addr* result, int constant) {
    if (kind != OP_LOW_BYTE && kind != OP_HIGH_BYTE) return 0;
    if (!constant) {
        *result = value;  // the relocation's mask selects the byte
    } else if (kind == OP_LOW_BYTE) {
        *result = value & 0xff;
    } else {
        *result = (value >> 8) & 0xff;
    }
    return 1;
}

bool alternate_check(uint32_t wanted, uint32_t written, int reg) {
    if ((cpu_type & CPU_RABBIT) && (wanted & OPND_ALT_OK) && (written & OPND_ALT)) {
        if ((reg & REG_NUMBER) == REG_HL_SLOT) return (wanted & OPND_ALT_HL_OK) != 0;
        return true;
    }
    return ((wanted ^ written) & OPND_ALT) == 0;
}

}  // namespace quom
