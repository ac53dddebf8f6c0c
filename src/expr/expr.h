// Expression trees: parser, folding, evaluation and the relocatable base.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/state.h"
#include "core/supp.h"
#include "expr/hugeint.h"

namespace quom {

struct symbol;
struct section;

// Node kinds; the codes are shared with the cpu module.
enum : int {
    OP_ADD = 0,
    OP_SUB = 1,
    OP_MUL = 2,
    OP_DIV = 3,
    OP_MOD = 4,
    OP_NEG = 5,
    OP_CPL = 6,
    OP_LOG_AND = 7,
    OP_LOG_OR = 8,
    OP_BIT_AND = 9,
    OP_BIT_OR = 10,
    OP_BIT_XOR = 11,
    OP_NOT = 12,
    OP_SHL = 13,
    OP_SHR = 14,
    OP_SHR_UNSIGNED = 15,
    OP_LT = 16,
    OP_GT = 17,
    OP_LE = 18,
    OP_GE = 19,
    OP_NE = 20,
    OP_EQ = 21,
    NODE_NUMBER = 22,
    NODE_HUGE = 23,
    NODE_FLOAT = 24,
    NODE_SYMBOL = 25,
    OP_LOW_BYTE = 26,
    OP_HIGH_BYTE = 27,
};

// Results of find_expr_base.
enum : int { NO_BASE = 0, ABSOLUTE_BASE = 1, PC_RELATIVE_BASE = 2 };

struct expr;
using expr_ptr = std::unique_ptr<expr>;

// A large program has millions of nodes, most of them short-lived (the
// trees of operand forms that are tried and refused): they come from a pool
// of 40-byte slots (see expr.cpp) rather than 64-byte heap chunks.
struct expr {
    expr_ptr left;
    expr_ptr right;
    // The leaf value of kind NODE_NUMBER, NODE_SYMBOL, NODE_HUGE or
    // NODE_FLOAT; only one is ever meaningful, so they share their room.
    // A new node reads 0 in each. Copy a value with copy_leaf_value, which
    // copies the member of the kind.
    union {
        hugeint huge{};
        target_addr number;
        symbol* sym;
        double fp;
    };
    int kind = NODE_NUMBER;

    expr() = default;
    // Tears the subtrees down iteratively, so that releasing a deep tree
    // cannot exhaust the stack.
    ~expr();

    static void* operator new(std::size_t size);
    static void operator delete(void* node, std::size_t size) noexcept;
};

// Makes to's kind and leaf value those of from; its operands stay.
void copy_leaf_value(expr* to, const expr* from);

// Parses one expression at *cursor (NUL-terminated text), simplifies it and
// leaves the cursor on the first character that does not continue it, with
// blanks skipped. Always returns a tree.
expr_ptr parse_expression(const char** cursor);
// The same with the temporary-label mode on ("$" becomes a new label).
expr_ptr parse_expression_tmp(const char** cursor);
// Parses and requires a NODE_NUMBER; otherwise general 31 and 0.
target_addr parse_constant_expression(const char** cursor);

// How many names (symbols, local labels, the current position) the parser
// has read in the run. An expression that read none means the same
// wherever and whenever it is written.
extern unsigned long expression_names_read;

expr_ptr make_number_expr(target_addr value);
expr_ptr make_expr(int kind, expr_ptr left, expr_ptr right);
expr_ptr copy_expr(const expr* tree);
void release_expr(expr_ptr tree);

void simplify_expr(expr* tree);
// Stores the value; returns 1 when constant, else 0.
int evaluate_expr(const expr* tree, target_addr* value, section* sec, target_addr pc);
// NO_BASE, ABSOLUTE_BASE or PC_RELATIVE_BASE; the base symbol goes to *base.
int find_expr_base(expr* tree, symbol** base, section* sec, target_addr pc);


// The spellings of every prefix and two-operand operator (the fuzzer's
// dictionary is made from them).
std::vector<std::string_view> operator_spellings();

}  // namespace quom
