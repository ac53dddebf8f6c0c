// Shared between the parser and the evaluator; not for other modules.
#pragma once

#include "expr/expr.h"

namespace quom {

// Bounds that keep every recursive walk over a tree, and the parser's own
// descent, far from the end of the stack. Deeper input is refused with
// "number or identifier expected" and the expression becomes -1.
constexpr int MAX_PAREN_DEPTH = 256;
constexpr int MAX_EXPR_HEIGHT = 1000;

// Evaluation follows equates into their trees; a chain of equates that nests
// deeper than this many evaluation frames is reported as a recursive
// definition of the equate where the bound is hit.
constexpr int MAX_EVAL_DEPTH = 4000;

// Folds one node whose operands are constant leaves (no descent); true when
// the node became a leaf.
bool fold_expr_node(expr* node);

// copy_expr that also stores the copy's height (a leaf is 1, null is 0).
expr_ptr copy_expr_measured(const expr* tree, int* height);

}  // namespace quom
