// Placeholders for functions still to be written; each is removed
// when its real definition lands.
#include "expr/expr.h"
#include "core/supp.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace quom {

// None of these bodies returns a value, so not_yet_implemented must not come back: running off the
// end of a function that has a result is undefined behaviour.
expr_ptr parse_expression(const char** cursor) { not_yet_implemented("parse_expression"); }
expr_ptr parse_expression_tmp(const char** cursor) { not_yet_implemented("parse_expression_tmp"); }
target_addr parse_constant_expression(const char** cursor) { not_yet_implemented("parse_constant_expression"); }
expr_ptr make_number_expr(target_addr value) { not_yet_implemented("make_number_expr"); }
expr_ptr make_expr(int kind, expr_ptr left, expr_ptr right) { not_yet_implemented("make_expr"); }
expr_ptr copy_expr(const expr* tree) { not_yet_implemented("copy_expr"); }
void release_expr(expr_ptr tree) { not_yet_implemented("release_expr"); }
void simplify_expr(expr* tree) { not_yet_implemented("simplify_expr"); }
int evaluate_expr(const expr* tree, target_addr* value, section* sec, target_addr pc) { not_yet_implemented("evaluate_expr"); }
int find_expr_base(expr* tree, symbol** base, section* sec, target_addr pc) { not_yet_implemented("find_expr_base"); }
// Starts out null. As long as it is null, place_current_pc matches no symbol, and none is given
// the section and pc of the expression being evaluated.
symbol* current_pc_symbol{};

}  // namespace quom
