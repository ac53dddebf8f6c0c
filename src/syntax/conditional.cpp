// Conditional assembly: one global stack of conditions, not tied to sources,
// so a block opened in an include or a macro may be closed after it ends.
#include <cstring>

#include "core/error.h"
#include "expr/expr.h"
#include "source/parse.h"
#include "symbols/symbol.h"
#include "syntax/directives_internal.h"
#include "syntax/syntax.h"

namespace quom {

bool if_stack[64] = {};
int if_depth = 0;
int skip_nesting = 0;

namespace {

enum class comparison { nonzero, zero, positive, not_negative, negative, not_positive };

void open_block(bool condition) {
    // A line read at level 63 stops the run before any directive on it runs,
    // so the stack cannot overflow; the check keeps it that way if that ever
    // changes.
    if (if_depth + 1 >= int(sizeof if_stack / sizeof if_stack[0])) internal_error(__LINE__, "syntax");
    ++if_depth;
    if_stack[if_depth] = condition;
}

void expression_condition(const char* text, comparison test) {
    const char* p = text;
    expr_ptr tree = parse_expression_tmp(&p);
    target_addr v = 0;
    bool condition = false;
    if (!evaluate_expr(tree.get(), &v, nullptr, 0)) {
        report(syntax_msg::expression_not_constant);
    } else {
        switch (test) {
            case comparison::nonzero: condition = v != 0; break;
            case comparison::zero: condition = v == 0; break;
            case comparison::positive: condition = v > 0; break;
            case comparison::not_negative: condition = v >= 0; break;
            case comparison::negative: condition = v < 0; break;
            case comparison::not_positive: condition = v <= 0; break;
        }
    }
    open_block(condition);
    release_expr(std::move(tree));
    check_end_of_line(p);
}

bool is_defined(const symbol* sym) { return sym && sym->type != IMP; }

void defined_condition(const char* text, bool want_defined) {
    const char* p = text;
    std::string name;
    if (!syntax_parse_local_label(&p, &name) && !parse_identifier(&p, &name)) {
        report(syntax_msg::identifier_expected);
        return;
    }
    open_block(is_defined(lookup_symbol(name.c_str())) == want_defined);
    check_end_of_line(p);
}

void used_condition(const char* text, bool want_used) {
    const char* p = text;
    std::string name;
    if (!expect_identifier(&p, &name)) return;
    symbol* sym = lookup_symbol(name.c_str());
    bool used = sym != nullptr;
    if (is_defined(sym)) {
        report(syntax_msg::label_already_defined, name.c_str());
        used = false;
    }
    open_block(used == want_used);
    check_end_of_line(p);
}

}  // namespace

void if_ne_directive(const char* text) { expression_condition(text, comparison::nonzero); }
void if_eq_directive(const char* text) { expression_condition(text, comparison::zero); }
void if_gt_directive(const char* text) { expression_condition(text, comparison::positive); }
void if_ge_directive(const char* text) { expression_condition(text, comparison::not_negative); }
void if_lt_directive(const char* text) { expression_condition(text, comparison::negative); }
void if_le_directive(const char* text) { expression_condition(text, comparison::not_positive); }
void ifdef_directive(const char* text) { defined_condition(text, true); }
void ifndef_directive(const char* text) { defined_condition(text, false); }
void ifused_directive(const char* text) { used_condition(text, true); }
void ifnused_directive(const char* text) { used_condition(text, false); }

void else_directive(const char* text) {
    check_end_of_line(text);
    if (if_depth == 0)
        report(syntax_msg::else_without_if);
    else
        if_stack[if_depth] = false;
}

void endif_directive(const char* text) {
    check_end_of_line(text);
    if (if_depth == 0)
        report(syntax_msg::endif_without_if);
    else
        --if_depth;
}

// Only a directive at the start of the line counts here; a label before it
// hides it, so 'lbl: endif' inside a skipped block does not end the block.
void skip_line(const char* line) {
    const char* p = line;
    int index = find_directive(&p);
    if (index < 0) return;
    const directive_entry& entry = directive_table[index];
    if (entry.name[0] == 'i' && entry.name[1] == 'f') {
        ++skip_nesting;
    } else if (entry.handler == else_directive) {
        if (skip_nesting == 0) if_stack[if_depth] = true;
    } else if (entry.handler == endif_directive) {
        if (skip_nesting > 0)
            --skip_nesting;
        else
            --if_depth;
    }
}

}  // namespace quom
