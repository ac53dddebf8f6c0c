// Expression trees and the expression parser.
#include "expr/expr.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <charconv>
#include <string>
#include <vector>

#include "core/atom.h"
#include "core/chars.h"
#include "core/error.h"
#include "core/quom.h"
#include "core/slot_pool.h"
#include "cpu/z80cpu.h"
#include "expr/expr_internal.h"
#include "source/parse.h"
#include "symbols/symbol.h"
#include "syntax/name_reading.h"
#include "syntax/syntax.h"

namespace quom {

symbol* current_pc_symbol = nullptr;
unsigned long expression_names_read = 0;

namespace {

// Records that own trees live in other files' static storage (the symbol
// chunks, say), and the order in which the statics of different files are
// destroyed at exit is not fixed: it changes with the link, and link-time
// optimisation puts the pool's destructor first. So the pool is never
// destroyed, and a tree released at exit still has it. Its chunks stay
// reachable through it to the end of the process.
union lasting_pool {
    slot_pool pool;
    constexpr lasting_pool(size_t size, size_t align) : pool(size, align) {}
    ~lasting_pool() {}
};
constinit lasting_pool expr_node_storage{sizeof(expr), alignof(expr)};
slot_pool& expr_nodes = expr_node_storage.pool;

// Destroys a tree in constant stack space: a node with a left operand is
// rotated so that its left operand becomes the root, until the root has no
// left operand and can be freed.
void destroy_tree(expr_ptr root) {
    while (root) {
        if (root->left) {
            expr_ptr top = std::move(root->left);
            root->left = std::move(top->right);
            top->right = std::move(root);
            root = std::move(top);
        } else {
            expr_ptr next = std::move(root->right);
            root = std::move(next);  // the old root has no operands left
        }
    }
}

}  // namespace

expr::~expr() {
    if (left) destroy_tree(std::move(left));
    if (right) destroy_tree(std::move(right));
}

void* expr::operator new(std::size_t size) {
    if (size != expr_nodes.slot_size()) internal_error(__LINE__, "expr");
    return expr_nodes.allocate();
}

void expr::operator delete(void* node, std::size_t) noexcept { expr_nodes.release(node); }

void copy_leaf_value(expr* to, const expr* from) {
    to->kind = from->kind;
    switch (from->kind) {
        case NODE_NUMBER: to->number = from->number; break;
        case NODE_HUGE: to->huge = from->huge; break;
        case NODE_FLOAT: to->fp = from->fp; break;
        case NODE_SYMBOL: to->sym = from->sym; break;
        default: break;  // an operator has no value of its own
    }
}

expr_ptr make_number_expr(target_addr value) {
    auto node = std::make_unique<expr>();
    node->kind = NODE_NUMBER;
    node->number = value;
    return node;
}

expr_ptr make_expr(int kind, expr_ptr left, expr_ptr right) {
    auto node = std::make_unique<expr>();
    node->kind = kind;
    node->left = std::move(left);
    node->right = std::move(right);
    return node;
}

expr_ptr copy_expr_measured(const expr* tree, int* height) {
    if (height != nullptr) *height = 0;
    if (tree == nullptr) return nullptr;
    expr_ptr root = std::make_unique<expr>();
    if (!tree->left && !tree->right) {
        // Most copies are of an equate's value folded to one number.
        copy_leaf_value(root.get(), tree);
        if (height != nullptr) *height = 1;
        return root;
    }
    struct step {
        const expr* from;
        expr* to;
        int level;
    };
    // Reused between calls; copying calls nothing that copies again.
    static std::vector<step> pending;
    pending.clear();
    pending.push_back({tree, root.get(), 1});
    int deepest = 0;
    while (!pending.empty()) {
        step s = pending.back();
        pending.pop_back();
        copy_leaf_value(s.to, s.from);
        deepest = std::max(deepest, s.level);
        if (s.from->left) {
            s.to->left = std::make_unique<expr>();
            pending.push_back({s.from->left.get(), s.to->left.get(), s.level + 1});
        }
        if (s.from->right) {
            s.to->right = std::make_unique<expr>();
            pending.push_back({s.from->right.get(), s.to->right.get(), s.level + 1});
        }
    }
    if (height != nullptr) *height = deepest;
    return root;
}

// Iterative, so that copying never depends on the tree's depth.
expr_ptr copy_expr(const expr* tree) { return copy_expr_measured(tree, nullptr); }

void release_expr(expr_ptr tree) { tree.reset(); }

namespace {

// Parser state, set up by every entry point.
const char* cursor = nullptr;
bool temporary_label_mode = false;
int number_kind = NODE_NUMBER;
int paren_depth = 0;
bool parse_refused = false;  // nesting bound exceeded: unwind silently

const char* const current_pc_name = " *current pc dummy*";

// One buffer for the names of local labels serves every primary: a name is
// resolved before the parser descends again, and the buffer keeps its
// capacity.
std::string name;

// One parsed subtree with its height (a leaf is 1).
struct parsed {
    expr_ptr tree;
    int height = 1;
};

parsed leaf(expr_ptr tree) { return parsed{std::move(tree), 1}; }

parsed error_leaf() { return leaf(make_number_expr(-1)); }

// Refuses the rest of the expression once; later levels unwind without
// further messages and the whole expression becomes -1.
parsed refuse() {
    if (!parse_refused) {
        parse_refused = true;
        report(general_msg::number_or_identifier_expected);
    }
    return error_leaf();
}

// Every token ends with the white space after it.
void skip() { cursor = skip_blanks(cursor); }

parsed combine(int kind, parsed left, parsed right) {
    int height = 1 + std::max(left.height, right.height);
    expr_ptr node = make_expr(kind, std::move(left.tree), std::move(right.tree));
    if (fold_expr_node(node.get())) height = 1;
    if (height > MAX_EXPR_HEIGHT) return refuse();
    return parsed{std::move(node), height};
}

parsed unary(int kind, parsed operand) {
    int height = operand.height + 1;
    expr_ptr node = make_expr(kind, std::move(operand.tree), nullptr);
    if (fold_expr_node(node.get())) height = 1;
    if (height > MAX_EXPR_HEIGHT) return refuse();
    return parsed{std::move(node), height};
}

// The two-operand levels: 1 binds loosest, 10 tightest; the prefix
// operators bind tighter still.
constexpr int LOOSEST_LEVEL = 1;
constexpr int TIGHTEST_LEVEL = 10;

parsed parse_levels(int lowest);

symbol* current_location_symbol() {
    if (current_pc_symbol == nullptr) {
        symbol* s = reference_import(current_pc_name);
        s->type = LAB;
        s->flags |= INTERNAL | PROTECTED;
        current_pc_symbol = s;
    }
    return current_pc_symbol;
}

parsed symbol_node(symbol* s) {
    auto node = std::make_unique<expr>();
    node->kind = NODE_SYMBOL;
    node->sym = s;
    return leaf(std::move(node));
}

[[gnu::always_inline]] inline parsed symbol_reference(std::string_view name) {
    // Finds the symbol, or makes an import of a new name: one table search,
    // which at a million lines is the larger part of reading an operand.
    symbol* s = reference_import(name);
    if (s->type != EXPR) return symbol_node(s);
    const expr* value = s->tree.get();
    if (value != nullptr && !value->left && !value->right) {
        // Most equates are one number: the copy is one node, as
        // copy_expr_measured makes it.
        auto node = std::make_unique<expr>();
        copy_leaf_value(node.get(), value);
        return leaf(std::move(node));
    }
    int height;
    expr_ptr copy = copy_expr_measured(value, &height);
    if (height > MAX_EXPR_HEIGHT) return refuse();
    return parsed{std::move(copy), height};
}

parsed character_constant() {
    char quote = *cursor++;
    uint32_t value = 0;
    int count = 0;
    while (*cursor != '\0') {
        uint8_t byte;
        if (*cursor == '\\') {
            cursor = parse_escape(cursor, &byte);
        } else {
            byte = static_cast<uint8_t>(*cursor++);
            if (byte == static_cast<uint8_t>(quote)) {
                if (*cursor != quote) break;
                cursor++;
            }
        }
        count++;
        if (count > bytes_per_address) {
            report(general_msg::character_constant_too_long);
            break;
        }
        value += static_cast<uint32_t>(byte) << (8 * (count - 1));
    }
    skip();
    return leaf(make_number_expr(static_cast<target_addr>(value)));
}

// The value of every digit and hex letter; 99 for any other character,
// which no radix takes.
constexpr std::array<uint8_t, 256> digit_values = [] {
    std::array<uint8_t, 256> values{};
    values.fill(99);
    for (int c = '0'; c <= '9'; c++) values[c] = static_cast<uint8_t>(c - '0');
    for (int c = 'a'; c <= 'f'; c++) values[c] = static_cast<uint8_t>(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; c++) values[c] = static_cast<uint8_t>(c - 'A' + 10);
    return values;
}();

int digit_value(char c, int radix) {
    const int d = digit_values[static_cast<unsigned char>(c)];
    return d < radix ? d : -1;
}

bool float_follows(const char* p) {
    return *p == 'e' || *p == 'E' || (*p == '.' && is_digit(p[1]));
}

// How a literal reads in 32 bits: plainly, or it needs more (too wide, or
// a fraction or exponent follows its digits).
enum class literal_fit { plain, too_wide, fraction };

literal_fit read_plain_literal(const number_base& base, uint32_t* value, const char** digits_end) {
    const int radix = base.radix;
    const char* p = base.digits;
    uint32_t v = 0;
    for (int d; (d = digit_value(*p, radix)) >= 0; p++) {
        uint64_t next = static_cast<uint64_t>(v) * static_cast<uint64_t>(radix) + static_cast<uint64_t>(d);
        if (next > 0xffffffffu) return literal_fit::too_wide;
        v = static_cast<uint32_t>(next);
    }
    if (radix <= 10 && float_follows(p)) return literal_fit::fraction;
    *value = v;
    *digits_end = p;
    return literal_fit::plain;
}

// As syntax_skip_number_suffix: a suffix letter follows the digits read.
const char* after_literal(const number_base& base, const char* digits_end) {
    return base.suffixed ? digits_end + 1 : digits_end;
}

parsed number_literal(const number_base& base) {
    const int radix = base.radix;
    const char* const digits = base.digits;
    if (radix < 2 || (radix > 10 && radix != 16)) internal_error(__LINE__, "expr");
    const char* p = digits;
    uint32_t value = 0;
    hugeint huge{};
    double fp = 0.0;

    if (number_kind == NODE_NUMBER) {
        switch (read_plain_literal(base, &value, &p)) {
            case literal_fit::plain:
                // Nearly every literal: 32 bits, no fraction.
                cursor = after_literal(base, p);
                skip();
                return leaf(make_number_expr(static_cast<target_addr>(value)));
            case literal_fit::too_wide: number_kind = NODE_HUGE; break;
            case literal_fit::fraction: number_kind = radix == 10 ? NODE_FLOAT : NODE_HUGE; break;
        }
        p = digits;
    }
    if (number_kind == NODE_HUGE) {
        hugeint r = hugeint_from_int64(radix);
        for (int d; (d = digit_value(*p, radix)) >= 0; p++) {
            huge = hugeint_add(hugeint_mul(huge, r), hugeint_from_int64(d));
        }
        if (radix == 10 && float_follows(p)) {
            number_kind = NODE_FLOAT;
            p = digits;
        }
    }
    if (number_kind == NODE_FLOAT) {
        if (radix == 10) {
            const char* end = p + std::strlen(p);
            auto result = std::from_chars(p, end, fp, std::chars_format::general);
            if (result.ec == std::errc::result_out_of_range) {
                // from_chars leaves the value alone here; strtod gives the
                // infinity or zero that the text rounds to.
                fp = std::strtod(std::string(p, result.ptr).c_str(), nullptr);
            }
            if (result.ec == std::errc() || result.ec == std::errc::result_out_of_range) p = result.ptr;
        } else {
            number_kind = NODE_HUGE;
            hugeint r = hugeint_from_int64(radix);
            for (int d; (d = digit_value(*p, radix)) >= 0; p++) {
                huge = hugeint_add(hugeint_mul(huge, r), hugeint_from_int64(d));
            }
        }
    }
    if (number_kind != NODE_NUMBER && number_kind != NODE_HUGE && number_kind != NODE_FLOAT) {
        internal_error(__LINE__, "expr");
    }
    cursor = after_literal(base, p);
    skip();

    auto node = std::make_unique<expr>();
    node->kind = number_kind;
    switch (number_kind) {
        case NODE_NUMBER: node->number = static_cast<target_addr>(value); break;
        case NODE_HUGE: node->huge = huge; break;
        default: node->fp = fp; break;
    }
    return leaf(std::move(node));
}

parsed primary() {
    if (parse_refused) return error_leaf();
    char c = *cursor;
    if (c == '(') {
        if (paren_depth >= MAX_PAREN_DEPTH) return refuse();
        cursor++;
        skip();
        paren_depth++;
        parsed inner = parse_levels(LOOSEST_LEVEL);
        paren_depth--;
        if (parse_refused) return inner;
        if (*cursor == ')') {
            cursor++;
        } else {
            report(general_msg::char_expected, static_cast<int>(')'));
        }
        skip();
        return inner;
    }
    // Most primaries are a name or a number; the word is read once to tell a
    // local label from an identifier. Every word that starts with a name
    // character or a digit is one of the three, so what follows this block
    // reads only the other primaries (the current position character, which
    // is no name character, prefixed numbers, quotes).
    const bool starts_name = c == '.' || c == '_' || is_letter(c);
    if (starts_name || is_digit(c)) {
        const name_reading word = syntax_read_name(cursor, &name);
        if (word.kind == name_kind::local_label) {
            ++expression_names_read;
            cursor = word.end;
            skip();
            return symbol_reference(name);
        }
        if (word.kind == name_kind::identifier) {
            ++expression_names_read;
            const std::string_view identifier(cursor, static_cast<size_t>(word.end - cursor));
            cursor = word.end;
            skip();
            return symbol_reference(identifier);
        }
        // Digits that are no local label: a number.
        return number_literal(syntax_read_number_base(cursor));
    }
    const number_base base = syntax_read_number_base(cursor);
    if (base.radix != 0) return number_literal(base);

    if (c == '\0') {
        report(general_msg::number_or_identifier_expected);
        return error_leaf();
    }
    if (c == current_pc_char && !is_name_char(cursor[1])) {
        ++expression_names_read;
        cursor++;
        skip();
        if (!temporary_label_mode) return symbol_node(current_location_symbol());
        symbol* label = make_temporary_label(nullptr);
        if (label->type == LAB && label->sec != nullptr) append_atom(label->sec, new_label_atom(label));
        return symbol_node(label);
    }
    if (c == '\'' || c == '"') return character_constant();
    report(general_msg::number_or_identifier_expected);
    return error_leaf();
}

// The prefix operators; "+" adds no node.
struct prefix_spelling {
    char text;
    int kind;
};

constexpr int NO_NODE = -1;

constexpr prefix_spelling prefix_table[] = {
    {'-', OP_NEG}, {'!', OP_NOT}, {'~', OP_CPL}, {'<', OP_LOW_BYTE}, {'>', OP_HIGH_BYTE}, {'+', NO_NODE},
};

// For every character, the index in prefix_table of the prefix operator it
// spells, or -1.
constexpr std::array<int8_t, 256> prefix_at = [] {
    std::array<int8_t, 256> at{};
    at.fill(-1);
    for (size_t i = 0; i < std::size(prefix_table); i++) {
        at[static_cast<unsigned char>(prefix_table[i].text)] = static_cast<int8_t>(i);
    }
    return at;
}();

// At most one prefix operator stands before a primary.
parsed prefixed() {
    if (parse_refused) return error_leaf();
    const int index = prefix_at[static_cast<unsigned char>(*cursor)];
    if (index < 0) return primary();
    const prefix_spelling& op = prefix_table[index];
    cursor++;
    skip();
    parsed operand = primary();
    if (op.kind == NO_NODE || parse_refused) return operand;
    return unary(op.kind, std::move(operand));
}

// Spellings of the two-operand operators, by level (1 binds loosest). Within
// a level the longer spellings come first; a spelling does not match when
// the next character is one of its refusals.
struct operator_spelling {
    int level;
    const char* text;
    int kind;
    const char* refused_after;
};

constexpr operator_spelling operator_table[] = {
    {1, "||", OP_LOG_OR, ""},
    {2, "&&", OP_LOG_AND, ""},
    {3, "==", OP_EQ, ""},
    {3, "=", OP_EQ, ""},
    {3, "!=", OP_NE, ""},
    {3, "<>", OP_NE, ""},
    {4, "<=", OP_LE, ""},
    {4, ">=", OP_GE, ""},
    {4, "<", OP_LT, "<>"},
    {4, ">", OP_GT, ">"},
    {5, "+", OP_ADD, "+"},
    {5, "-", OP_SUB, "-"},
    {6, "*", OP_MUL, ""},
    {6, "/", OP_DIV, ""},  // "/ /" is the remainder, see level_operator
    {6, "%", OP_MOD, ""},
    {7, "|", OP_BIT_OR, "|"},
    {7, "!", OP_BIT_OR, "="},
    {8, "^", OP_BIT_XOR, ""},
    {8, "~", OP_BIT_XOR, ""},
    {9, "&", OP_BIT_AND, "&"},
    {10, "<<", OP_SHL, ""},
    {10, ">>", OP_SHR, ""},
};


// For every character, the levels (bit n for level n) that have an
// operator starting with it. Most operands are followed by a comma, a
// parenthesis or the end, which start none.
constexpr std::array<uint16_t, 256> operator_levels = [] {
    std::array<uint16_t, 256> levels{};
    for (const operator_spelling& op : operator_table) {
        levels[static_cast<unsigned char>(op.text[0])] |= static_cast<uint16_t>(1u << op.level);
    }
    return levels;
}();

// The operator of a two-operand level at the cursor: its kind, with the
// cursor moved past it, or -1 with the cursor unchanged.
int level_operator(int level) {
    for (const operator_spelling& op : operator_table) {
        if (op.level != level) continue;
        size_t length = std::strlen(op.text);
        if (std::strncmp(cursor, op.text, length) != 0) continue;
        char next = cursor[length];
        if (next != '\0' && std::strchr(op.refused_after, next) != nullptr) continue;
        const char* after = cursor + length;
        int kind = op.kind;
        if (kind == OP_DIV) {
            // A second slash, even after blanks, makes the remainder.
            const char* second = skip_blanks(after);
            if (*second == '/') {
                kind = OP_MOD;
                after = second + 1;
            }
        } else if (kind == OP_SHR && options.unsigned_shift) {
            kind = OP_SHR_UNSIGNED;
        }
        cursor = after;
        return kind;
    }
    return -1;
}

// The operator at the cursor of the tightest level from highest down to
// lowest that has one there: its kind and level, with the cursor moved
// past it; -1 with the cursor unchanged when there is none.
int next_operator(int lowest, int highest, int* level) {
    const unsigned levels = operator_levels[static_cast<unsigned char>(*cursor)];
    if (levels == 0) return -1;
    for (int l = highest; l >= lowest; l--) {
        if (!(levels >> l & 1)) continue;
        const int kind = level_operator(l);
        if (kind >= 0) {
            *level = l;
            return kind;
        }
    }
    return -1;
}

// Levels 1 (loosest) to 10 are left-associative two-operand levels, above
// the prefix operators. Precedence climbing: an operand, then operators of
// lowest or a tighter level, each with a right operand of the levels above
// it. After an operator of level l, the operand parsed after it has taken
// every operator of a tighter level, so the next one is of level l or
// looser. climb goes on after the first operand, tree, with operators of
// lowest to highest.
parsed climb(parsed tree, int lowest, int highest) {
    for (;;) {
        if (parse_refused) return tree;
        skip();
        int level = 0;
        int kind = next_operator(lowest, highest, &level);
        if (kind < 0) return tree;
        skip();
        parsed right = level < TIGHTEST_LEVEL ? parse_levels(level + 1) : prefixed();
        if (parse_refused) return right;
        tree = combine(kind, std::move(tree), std::move(right));
        highest = level;
    }
}

parsed parse_levels(int lowest) { return climb(prefixed(), lowest, TIGHTEST_LEVEL); }

// ------------------------------------------------------------ common texts

// Nearly every expression is a name or a number, perhaps with a sign, or a
// few of them added and subtracted. These are read below without the
// descent through the levels, with the effects the general parse has, in
// the same order; whatever else comes is handed to it in the state it
// would have reached. The readers of these forms are compiled into
// parse_entry (always_inline): as calls of their own, their frames were
// about a fifth of the cost of reading a lone name.

// The local label names the common forms read (primary keeps a string of
// its own).
local_name_buffer local_name;

// plain_number for a word other than plain decimal digits.
bool other_number(const name_reading& word, uint32_t* value, const char** end) {
    const char* p = cursor;
    const char* digits_end;
    if (word.end != nullptr) {
        // The hex forms most sources write, the word taken whole: hex
        // digits after "0x", or before a last "h". Either is what
        // syntax_read_number_base finds for such a word: its suffix rule
        // stops at the first character that is no hex digit, the x or the
        // h, and takes an h there as the radix 16; before an x it finds no
        // suffix, and the prefix rule takes "0x".
        const bool prefixed = p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
        const number_base hex = prefixed ? number_base{p + 2, 16, false} : number_base{p, 16, true};
        const char* const hex_end = prefixed ? word.end : word.end - 1;
        if (read_plain_literal(hex, value, &digits_end) == literal_fit::plain && digits_end == hex_end &&
            digits_end != hex.digits && (prefixed || *digits_end == 'h' || *digits_end == 'H')) {
            *end = word.end;
            return true;
        }
    }
    const number_base base = syntax_read_number_base(cursor);
    if (base.radix == 0) return false;
    if (read_plain_literal(base, value, &digits_end) != literal_fit::plain) return false;
    *end = after_literal(base, digits_end);
    return true;
}

// A number literal at the cursor that number_literal reads in 32 bits
// without a fraction (digits that are no local label, or a radix prefix):
// its value and where it ends, before its blanks. word is what
// syntax_read_name made of the text.
[[gnu::always_inline]] inline bool plain_number(const name_reading& word, uint32_t* value, const char** end) {
    // Decimal digits alone, not led by a 0 (octal or a prefix) unless the 0
    // is alone, too few to overflow and followed by neither a fraction nor
    // the "#" of a radix: no suffix, prefix or wider reading can apply, so
    // the digits are the value. Most literals are such.
    const char* p = cursor;
    if (word.end != nullptr && (*p != '0' || word.end - p == 1) && word.end - p <= 9 && *word.end != '.' &&
        *word.end != '#') {
        uint32_t v = 0;
        for (; p < word.end && is_digit(*p); ++p) v = v * 10 + static_cast<uint32_t>(*p - '0');
        if (p == word.end) {
            *value = v;
            *end = p;
            return true;
        }
    }
    return other_number(word, value, end);
}

// A name, or a number that fits 32 bits, as primary reads it; false, with
// nothing read or changed, for any other primary.
[[gnu::always_inline]] inline bool simple_primary(parsed* out) {
    const char c = *cursor;
    name_reading word;
    // A letter, digit, "_" or ".": a name, a local label or digits.
    if (c == '.' || is_name_char(c)) {
        word = name_scan::read_name(cursor, &local_name);
    }
    if (word.kind == name_kind::none) {
        // Once a wide literal has been read, number_literal reads every
        // later one wide.
        if (number_kind != NODE_NUMBER) return false;
        uint32_t value;
        const char* end;
        if (!plain_number(word, &value, &end)) return false;
        cursor = skip_blanks(end);
        *out = leaf(make_number_expr(static_cast<target_addr>(value)));
        return true;
    }
    ++expression_names_read;
    const std::string_view text = word.kind == name_kind::local_label
                                      ? local_name.view()
                                      : std::string_view(cursor, static_cast<size_t>(word.end - cursor));
    cursor = skip_blanks(word.end);
    *out = symbol_reference(text);
    return true;
}

bool is_number_leaf(const expr* node) { return node->kind == NODE_NUMBER && !node->left && !node->right; }

target_addr wrapped_sum(int kind, target_addr l, target_addr r) {
    const auto ul = static_cast<uint32_t>(l);
    const auto ur = static_cast<uint32_t>(r);
    return static_cast<target_addr>(kind == OP_ADD ? ul + ur : ul - ur);
}

// prefixed, for a simple primary with "+" or "-" or no prefix operator.
[[gnu::always_inline]] inline bool simple_term(parsed* out) {
    const char* start = cursor;
    const char sign = *cursor;
    if (sign == '+' || sign == '-') {
        cursor++;
        skip();
    }
    if (!simple_primary(out)) {
        cursor = start;
        return false;
    }
    if (sign == '-' && !parse_refused) {
        if (is_number_leaf(out->tree.get())) {
            // What unary makes of a number: its node folded to the negated
            // value, of height 1.
            out->tree->number = wrapped_sum(OP_SUB, 0, out->tree->number);
        } else {
            *out = unary(OP_NEG, std::move(*out));
        }
    }
    return true;
}

constexpr int SUM_LEVEL = 5;  // of "+" and "-"
constexpr unsigned TIGHTER_THAN_SUM = ((1u << (TIGHTEST_LEVEL + 1)) - 1) & ~((1u << (SUM_LEVEL + 1)) - 1);
static_assert([] {
    for (const operator_spelling& op : operator_table) {
        const bool sign = op.text[0] == '+' || op.text[0] == '-';
        if (sign != (op.level == SUM_LEVEL)) return false;
        if (sign && (op.text[1] != '\0' || op.refused_after[0] != op.text[0] || op.refused_after[1] != '\0')) return false;
    }
    return true;
}(), "the sums below read \"+\" and \"-\" as the table spells them");

// parse_levels(LOOSEST_LEVEL) for a text that starts with a simple term;
// false, with nothing read, for any other. Nearly every expression is
// such a term alone: a name or a number, perhaps signed.
[[gnu::always_inline]] inline bool parse_sum(parsed* out) {
    parsed tree;
    if (!simple_term(&tree)) return false;
    int highest = TIGHTEST_LEVEL;
    // Every operand read ends after its blanks, as climb would skip them.
    while (!parse_refused) {
        const char c = *cursor;
        if (operator_levels[static_cast<unsigned char>(c)] == 0) break;
        // "++" and "--" are no operators.
        if ((c != '+' && c != '-') || cursor[1] == c) {
            tree = climb(std::move(tree), LOOSEST_LEVEL, highest);
            break;
        }
        const int kind = c == '+' ? OP_ADD : OP_SUB;
        cursor++;
        skip();
        // The right operand as parse_levels(SUM_LEVEL + 1) reads it.
        parsed right;
        if (!simple_term(&right)) {
            right = parse_levels(SUM_LEVEL + 1);
        } else if (!parse_refused && (operator_levels[static_cast<unsigned char>(*cursor)] & TIGHTER_THAN_SUM)) {
            right = climb(std::move(right), SUM_LEVEL + 1, TIGHTEST_LEVEL);
        }
        if (parse_refused) {
            tree = std::move(right);
            break;
        }
        if (is_number_leaf(tree.tree.get()) && is_number_leaf(right.tree.get())) {
            // What combine makes of two numbers: the sum folded into one
            // node of height 1.
            tree.tree->number = wrapped_sum(kind, tree.tree->number, right.tree->number);
            tree.height = 1;
        } else {
            tree = combine(kind, std::move(tree), std::move(right));
        }
        highest = SUM_LEVEL;
    }
    *out = std::move(tree);
    return true;
}

expr_ptr parse_entry(const char** text, bool tmp_mode) {
    temporary_label_mode = tmp_mode;
    number_kind = NODE_NUMBER;
    paren_depth = 0;
    parse_refused = false;
    cursor = *text;
    parsed result;
    if (!parse_sum(&result)) result = parse_levels(LOOSEST_LEVEL);
    expr_ptr tree = parse_refused ? make_number_expr(-1) : std::move(result.tree);
    // simplify_expr, which for a leaf is fold_expr_node: a number has
    // nothing to fold, and a symbol folds only when it is an equate (a
    // symbol read alone is mostly a label).
    if (tree->left || tree->right) {
        simplify_expr(tree.get());
    } else if (tree->kind == NODE_SYMBOL && tree->sym != nullptr && tree->sym->type == EXPR) {
        fold_expr_node(tree.get());
    }
    *text = cursor;
    return tree;
}

}  // namespace

expr_ptr parse_expression(const char** cursor_in) { return parse_entry(cursor_in, false); }

expr_ptr parse_expression_tmp(const char** cursor_in) { return parse_entry(cursor_in, true); }

target_addr parse_constant_expression(const char** cursor_in) {
    expr_ptr tree = parse_expression(cursor_in);
    if (tree->kind == NODE_NUMBER) return tree->number;
    report(general_msg::expression_not_constant);
    return 0;
}

std::vector<std::string_view> operator_spellings() {
    std::vector<std::string_view> spellings;
    for (const prefix_spelling& op : prefix_table) spellings.emplace_back(&op.text, 1);
    for (const operator_spelling& op : operator_table) spellings.emplace_back(op.text);
    spellings.emplace_back("/ /");
    return spellings;
}

}  // namespace quom
