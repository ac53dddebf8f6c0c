// Folding, evaluation and the search for a relocatable base.
#include <cmath>
#include <cstdint>

#include "core/atom.h"
#include "core/error.h"
#include "cpu/z80cpu.h"
#include "expr/expr.h"
#include "expr/expr_internal.h"
#include "symbols/symbol.h"

namespace quom {

// Decides whether labels in absolute sections count as constants. While it is false,
// analyze_symbol treats only labels in SECTION_UNALLOCATED sections as constant; once it is true,
// those in SECTION_ABSOLUTE sections are too, so the same tree can evaluate differently before and
// after the switch.
bool org_labels_fixed = false;

namespace {

bool is_constant_leaf(const expr* node) {
    return node->kind == NODE_NUMBER || node->kind == NODE_HUGE || node->kind == NODE_FLOAT;
}

// Kinds above NODE_SYMBOL are the cpu's own unary operators; cpu_unary_eval computes them, not
// compute32.
bool is_unary(int kind) { return kind == OP_NEG || kind == OP_CPL || kind == OP_NOT || kind > NODE_SYMBOL; }

// Signed overflow is undefined in C++, so wrapping arithmetic takes the detour through unsigned:
// 0x7fffffff + 1 becomes 0x80000000, which s32 turns into -2^31.
uint32_t u32(target_addr v) { return static_cast<uint32_t>(v); }
target_addr s32(uint32_t v) { return static_cast<target_addr>(v); }
// Comparisons and the two-operand logical operators give -1, all bits set, for true. OP_NOT does
// not go through here and gives 1.
target_addr truth(bool b) { return b ? -1 : 0; }

// Shared by folding and evaluation. Division and remainder by zero report
// and give 0; the one quotient that overflows (-2^31 / -1) wraps.
target_addr divide32(int kind, target_addr l, target_addr r) {
    if (r == 0) {
        report(general_msg::division_by_zero);
        return 0;
    }
    // A divisor of -1 never reaches the machine division, where -2^31 / -1 is undefined. The
    // quotient is the wrapped negation, so -2^31 stays -2^31, and the remainder by -1 is 0 for
    // every dividend.
    if (r == -1) return kind == OP_DIV ? s32(0u - u32(l)) : 0;
    return kind == OP_DIV ? l / r : l % r;
}

// The 32-bit operators common to folding and evaluation; false for a kind
// that is not one of them.
bool compute32(int kind, target_addr l, target_addr r, target_addr* out) {
    // Shifting a 32-bit value by 32 or more is undefined, so only the low five bits of the count
    // are used: 33 shifts by 1, and -1 shifts by 31.
    uint32_t count = u32(r) & 31u;
    switch (kind) {
        case OP_ADD: *out = s32(u32(l) + u32(r)); return true;
        case OP_SUB: *out = s32(u32(l) - u32(r)); return true;
        case OP_MUL: *out = s32(u32(l) * u32(r)); return true;
        case OP_DIV:
        case OP_MOD: *out = divide32(kind, l, r); return true;
        case OP_NEG: *out = s32(0u - u32(l)); return true;
        case OP_CPL: *out = ~l; return true;
        case OP_LOG_AND: *out = truth(l != 0 && r != 0); return true;
        case OP_LOG_OR: *out = truth(l != 0 || r != 0); return true;
        case OP_BIT_AND: *out = l & r; return true;
        case OP_BIT_OR: *out = l | r; return true;
        case OP_BIT_XOR: *out = l ^ r; return true;
        case OP_NOT: *out = l == 0 ? 1 : 0; return true;
        case OP_SHL: *out = s32(u32(l) << count); return true;
        // The signed shift copies the sign bit and the unsigned one below brings in zeros: -8
        // shifted by 1 gives -4 here and 0x7ffffffc there.
        case OP_SHR: *out = l >> count; return true;
        case OP_SHR_UNSIGNED: *out = s32(u32(l) >> count); return true;
        case OP_LT: *out = truth(l < r); return true;
        case OP_GT: *out = truth(l > r); return true;
        case OP_LE: *out = truth(l <= r); return true;
        case OP_GE: *out = truth(l >= r); return true;
        case OP_NE: *out = truth(l != r); return true;
        case OP_EQ: *out = truth(l == r); return true;
        default: return false;
    }
}

// For NODE_NUMBER and NODE_HUGE leaves only. A 32-bit number is sign-extended, so -1 stays -1 in
// 128 bits.
hugeint widen(const expr* node) {
    return node->kind == NODE_HUGE ? node->huge : hugeint_from_int64(node->number);
}

double to_double(const expr* node) {
    switch (node->kind) {
        case NODE_NUMBER: return static_cast<double>(node->number);
        case NODE_HUGE: return hugeint_to_double(node->huge);
        default: return node->fp;
    }
}

// The result of folding one node.
struct folded {
    // Says which of the fields below holds the result; fold_expr_node copies only that one into
    // the node.
    int kind = NODE_NUMBER;
    target_addr number = 0;
    hugeint huge{};
    double fp = 0.0;
};

bool fold32(int kind, const expr* left, const expr* right, folded* out) {
    target_addr l = left->number;
    target_addr r = right != nullptr ? right->number : 0;
    out->kind = NODE_NUMBER;
    // The 1 passed in says the operand is constant. Any return other than 1 leaves the node
    // unfolded, to be computed later by analyze.
    if (kind > NODE_SYMBOL) return cpu_unary_eval(kind, l, &out->number, 1) == 1;
    return compute32(kind, l, r, &out->number);
}

bool fold128(int kind, const expr* left, const expr* right, folded* out) {
    hugeint l = widen(left);
    hugeint r = right != nullptr ? widen(right) : hugeint_zero();
    hugeint zero = hugeint_zero();
    // A 128-bit result is the default. Comparisons and logical and/or switch back to a 32-bit leaf
    // through the lambda below, so comparing two huge values gives a plain 0 or -1.
    out->kind = NODE_HUGE;
    auto number = [out](bool b) {
        out->kind = NODE_NUMBER;
        out->number = truth(b);
        return true;
    };
    switch (kind) {
        case OP_ADD: out->huge = hugeint_add(l, r); return true;
        case OP_SUB: out->huge = hugeint_sub(l, r); return true;
        case OP_MUL: out->huge = hugeint_mul(l, r); return true;
        case OP_DIV:
        case OP_MOD:
            // The zero test has to come before the division: hugeint_udivmod, which both division
            // functions use, ends in an internal error on a zero divisor.
            if (hugeint_cmp(r, zero) == 0) {
                report(general_msg::division_by_zero);
                out->huge = zero;
            } else {
                out->huge = kind == OP_DIV ? hugeint_sdiv(l, r) : hugeint_smod(l, r);
            }
            return true;
        case OP_NEG: out->huge = hugeint_neg(l); return true;
        case OP_CPL: out->huge = hugeint_cpl(l); return true;
        case OP_LOG_AND: return number(hugeint_cmp(l, zero) != 0 && hugeint_cmp(r, zero) != 0);
        case OP_LOG_OR: return number(hugeint_cmp(l, zero) != 0 || hugeint_cmp(r, zero) != 0);
        case OP_BIT_AND: out->huge = hugeint_and(l, r); return true;
        case OP_BIT_OR: out->huge = hugeint_or(l, r); return true;
        case OP_BIT_XOR: out->huge = hugeint_xor(l, r); return true;
        case OP_NOT: out->huge = hugeint_lnot(l); return true;
        // The count is not reduced modulo the width as in compute32: 33 shifts by 33 places, and a
        // negative count or one of 128 or more shifts everything out. Only the low 32 bits of the
        // count operand are looked at.
        case OP_SHL: out->huge = hugeint_shl(l, hugeint_to_int32(r)); return true;
        case OP_SHR: out->huge = hugeint_sar(l, hugeint_to_int32(r)); return true;
        case OP_SHR_UNSIGNED: out->huge = hugeint_shr(l, hugeint_to_int32(r)); return true;
        case OP_LT: return number(hugeint_cmp(l, r) < 0);
        case OP_GT: return number(hugeint_cmp(l, r) > 0);
        case OP_LE: return number(hugeint_cmp(l, r) <= 0);
        case OP_GE: return number(hugeint_cmp(l, r) >= 0);
        case OP_NE: return number(hugeint_cmp(l, r) != 0);
        case OP_EQ: return number(hugeint_cmp(l, r) == 0);
        default: return false;
    }
}

// Remainder, bitwise, logical and shift operators have no floating form and return false. The node
// then keeps its operands, and evaluation truncates them to 32 bits first: 2.5 & 3 evaluates as 2
// & 3, which is 2.
bool fold_float(int kind, const expr* left, const expr* right, folded* out) {
    double l = to_double(left);
    double r = right != nullptr ? to_double(right) : 0.0;
    out->kind = NODE_FLOAT;
    auto number = [out](bool b) {
        out->kind = NODE_NUMBER;
        out->number = truth(b);
        return true;
    };
    switch (kind) {
        case OP_ADD: out->fp = l + r; return true;
        case OP_SUB: out->fp = l - r; return true;
        case OP_MUL: out->fp = l * r; return true;
        case OP_DIV:
            // Negative zero compares equal to 0.0 as well, so neither sign of zero yields an
            // infinity.
            if (r == 0.0) {
                report(general_msg::division_by_zero);
                out->fp = 0.0;
            } else {
                out->fp = l / r;
            }
            return true;
        case OP_NEG: out->fp = -l; return true;
        // Built-in comparisons are false when unordered, except !=.
        case OP_LT: return number(l < r);
        case OP_GT: return number(l > r);
        case OP_LE: return number(l <= r);
        case OP_GE: return number(l >= r);
        case OP_NE: return number(l != r);
        case OP_EQ: return number(l == r);
        default: return false;
    }
}

// Converting a double that does not fit is undefined, so the range is tested before the cast. NaN
// and values out of range give INT32_MIN; the others are cut towards zero, -2.7 to -2.
target_addr float_to_int32(double d) {
    if (std::isnan(d) || d < -2147483648.0 || d >= 2147483648.0) return INT32_MIN;
    return static_cast<target_addr>(d);
}


// Evaluation, the absolute-base scan and the general base rule are computed
// together in one walk: every answer of a node follows from the answers of
// its operands. Computing them one by one, as separate walks that call each
// other (the subtraction rule asks for the bases of its operands, the base
// rule asks whether operands are constant), visits a chain of additions and
// subtractions an exponential number of times.
struct analysis {
    // The defaults describe a constant 0 without a symbol. Number leaves need to set only the
    // value, and a missing operand left at its defaults does not disturb the constness or the scan
    // of its parent.
    target_addr value = 0;
    int constant = 1;
    bool scan_ok = true;           // absolute-base scan succeeded
    symbol* scan_sym = nullptr;    // the symbol it found
    int base = NO_BASE;            // the general rule
    // Not null whenever base is ABSOLUTE_BASE; general_rule follows the pointer without testing
    // it.
    symbol* base_sym = nullptr;
};

// Depth of nested analysis frames; only chains of equates can make it
// approach MAX_EVAL_DEPTH, since the parser bounds the height of each tree.
int eval_depth = 0;

// Keeps the count right on each of the early returns in analyze. Copying is deleted because a copy
// would count down a second time without having counted up.
struct depth_guard {
    depth_guard() { eval_depth++; }
    ~depth_guard() { eval_depth--; }
    depth_guard(const depth_guard&) = delete;
    depth_guard& operator=(const depth_guard&) = delete;
};

// Declared ahead because analyze and analyze_symbol call each other: a tree leads to a symbol, and
// an equate leads back to a tree.
analysis analyze(const expr* node, section* sec, target_addr pc);

// Gives the shared current-pc symbol the place of the expression being evaluated, just before its
// pc and section are read. Without a section it keeps the place from an earlier evaluation.
void place_current_pc(symbol* s, section* sec, target_addr pc) {
    if (s == current_pc_symbol && sec != nullptr) {
        s->sec = sec;
        s->pc = pc;
    }
}

// Whether a label's value is known for good: in a structure's layout, or
// in an org section once its labels are fixed.
bool label_is_constant(const symbol* s) {
    const uint32_t fixed = SECTION_UNALLOCATED | (org_labels_fixed ? SECTION_ABSOLUTE : 0u);
    return s->sec != nullptr && (s->sec->flags & fixed) != 0;
}

analysis analyze_symbol(symbol* s, section* sec, target_addr pc) {
    analysis a;
    if (s->type == EXPR) {
        if (s->flags & EVALUATING) {
            report(general_msg::symbol_recursively_defined, s->name.c_str());
            a.constant = 0;
            return a;
        }
        if (eval_depth > MAX_EVAL_DEPTH) report(general_msg::symbol_recursively_defined, s->name.c_str());
        s->flags |= EVALUATING;
        a = analyze(s->tree.get(), sec, pc);
        s->flags &= ~EVALUATING;
        return a;
    }
    place_current_pc(s, sec, pc);
    section* where;
    if (s->type == LAB) {
        a.value = s->pc;
        a.constant = label_is_constant(s);
        where = s->sec;
    } else {
        a.value = 0;
        a.constant = 0;
        where = current_section;
    }
    a.scan_ok = where != nullptr && (where->flags & SECTION_ABSOLUTE) != 0;
    a.scan_sym = a.scan_ok ? s : nullptr;
    a.base = ABSOLUTE_BASE;
    a.base_sym = s;
    return a;
}

// The answer of find_expr_base after the cpu hook has declined.
int base_from_analysis(const analysis& a, symbol** base, bool scan) {
    *base = nullptr;
    // The scan's symbol takes precedence over the general rule. A successful scan that met no
    // symbol says nothing, and the general rule answers.
    if (scan && a.scan_ok && a.scan_sym != nullptr) {
        *base = a.scan_sym;
        // For an IMP symbol the kind is NO_BASE although *base is set. subtract ignores the kind
        // and looks only at the symbol, so it still sees the import.
        return a.scan_sym->type != IMP ? ABSOLUTE_BASE : NO_BASE;
    }
    *base = a.base != NO_BASE ? a.base_sym : nullptr;
    return a.base;
}

// find_expr_base of an operand whose analysis is known.
int operand_base(expr* node, const analysis& a, symbol** base, section* sec, target_addr pc) {
    // The cpu hook is asked first, and a nonzero answer from it is final.
    int cpu = cpu_find_base(base, node, sec, pc);
    if (cpu != 0) return cpu;
    return base_from_analysis(a, base, true);
}

target_addr subtract(const expr* node, const analysis& l, const analysis& r, int* constant, section* sec,
                     target_addr pc) {
    symbol* bl = nullptr;
    symbol* br = nullptr;
    // The cpu hook may rewrite an operand in place; the tree is the caller's.
    operand_base(const_cast<expr*>(node->left.get()), l, &bl, sec, pc);
    operand_base(const_cast<expr*>(node->right.get()), r, &br, sec, pc);
    uint32_t difference = u32(l.value) - u32(r.value);
    // Only a difference that is not yet constant, between two known symbols with a label on the
    // right, gets special treatment; everything else is the plain wrapped difference.
    if (!*constant && bl != nullptr && br != nullptr && br->type == LAB) {
        // Two labels of one section keep their distance wherever the section is placed, so 0x110 -
        // 0x100 is the constant 0x10.
        if (bl->type == LAB && bl->sec == br->sec) {
            *constant = 1;
            return s32(difference);
        }
        if (sec != nullptr && br->sec == sec && (bl->type == LAB || bl->type == IMP)) {
            if ((sec->flags & SECTION_ABSOLUTE) && bl->sec != nullptr && (bl->sec->flags & SECTION_ABSOLUTE)) {
                *constant = 1;
                return s32(difference);
            }
            // The right label lies in the section being evaluated, so the value becomes relative
            // to pc. With the left label at 0x110 in a section of origin 0x100, the right one at
            // 0x20 and pc 0x28, it is 0xf0 - 0x100 + 0x28 = 0x18: offset 0x10 in the left section
            // plus the 8 bytes from the right label to pc. It stays non-constant; general_rule
            // reports PC_RELATIVE_BASE for this shape.
            target_addr org = bl->sec != nullptr ? bl->sec->org : 0;
            return s32(difference - u32(org) + u32(pc));
        }
    }
    return s32(difference);
}

// The general base rule of a two-operand node from its operands' answers.
void general_rule(int kind, const analysis& l, const analysis& r, section* sec, analysis* a) {
    a->base = NO_BASE;
    a->base_sym = nullptr;
    if (kind == OP_ADD) {
        // A constant on either side moves the address but keeps its base, as in label + 4. The sum
        // of two non-constant operands has no base.
        if (l.constant && r.base == ABSOLUTE_BASE) {
            a->base = ABSOLUTE_BASE;
            a->base_sym = r.base_sym;
        } else if (r.constant && l.base == ABSOLUTE_BASE) {
            a->base = ABSOLUTE_BASE;
            a->base_sym = l.base_sym;
        }
    } else if (kind == OP_SUB && l.base == ABSOLUTE_BASE) {
        if (r.constant) {
            a->base = ABSOLUTE_BASE;
            a->base_sym = l.base_sym;
        } else if (r.base == ABSOLUTE_BASE && r.base_sym->type == LAB && sec != nullptr && r.base_sym->sec == sec &&
                   (l.base_sym->type == LAB || l.base_sym->type == IMP)) {
            a->base = PC_RELATIVE_BASE;
            a->base_sym = l.base_sym;
        }
    }
}

analysis analyze(const expr* node, section* sec, target_addr pc) {
    if (node == nullptr) internal_error(__LINE__, "expr");
    depth_guard guard;
    analysis a;
    switch (node->kind) {
        case NODE_NUMBER: a.value = node->number; return a;
        // Evaluation works in 32 bits: a 128-bit leaf keeps its low 32 bits, and a float leaf is
        // truncated before its parent's operator is applied.
        case NODE_HUGE: a.value = hugeint_to_int32(node->huge); return a;
        case NODE_FLOAT: a.value = float_to_int32(node->fp); return a;
        case NODE_SYMBOL: return analyze_symbol(node->sym, sec, pc);
        default: break;
    }
    analysis l;
    analysis r;
    if (node->left) l = analyze(node->left.get(), sec, pc);
    if (node->right) r = analyze(node->right.get(), sec, pc);
    // The cpu's byte-selection nodes may keep a right operand that takes no
    // part in the value.
    a.constant = l.constant & (node->kind > NODE_SYMBOL ? 1 : r.constant);

    // The scan ignores operators: at most one symbol, of an absolute section.
    if (!l.scan_ok) {
        a.scan_ok = false;
    } else if (l.scan_sym == nullptr) {
        a.scan_ok = r.scan_ok;
        a.scan_sym = r.scan_sym;
    } else {
        // A second symbol makes the scan fail even if it is the same one again, so start + start
        // has no scan symbol while start + 4 keeps start.
        a.scan_ok = r.scan_ok && r.scan_sym == nullptr;
        a.scan_sym = l.scan_sym;
    }
    general_rule(node->kind, l, r, sec, &a);

    if (node->kind > NODE_SYMBOL) {
        if (cpu_unary_eval(node->kind, l.value, &a.value, a.constant) == 0) internal_error(__LINE__, "expr");
    } else if (node->kind == OP_SUB) {
        // May raise a.constant from 0 to 1 for a label difference, so it has to run after
        // a.constant has been set from the operands.
        a.value = subtract(node, l, r, &a.constant, sec, pc);
    } else if (!compute32(node->kind, l.value, r.value, &a.value)) {
        internal_error(__LINE__, "expr");
    }
    return a;
}

}  // namespace

// True means the node is a constant leaf on return, including when it already was one. On false
// the node is unchanged.
bool fold_expr_node(expr* node) {
    if (node == nullptr) return false;
    if (node->kind == NODE_SYMBOL) {
        const symbol* s = node->sym;
        // An equate is replaced only if its own tree is already a single constant. The node then
        // holds a copy of the value and no longer refers to the symbol.
        if (s != nullptr && s->type == EXPR && s->tree && is_constant_leaf(s->tree.get())) {
            copy_leaf_value(node, s->tree.get());
            return true;
        }
        return false;
    }
    if (!node->left && !node->right) return is_constant_leaf(node);
    // Operands are not folded here; they must be leaves already, which simplify_expr ensures by
    // working from the bottom up.
    if (node->left && !is_constant_leaf(node->left.get())) return false;
    if (node->right && !is_constant_leaf(node->right.get())) return false;
    const expr* left = node->left.get();
    const expr* right = node->right.get();
    if (left == nullptr) return false;
    if (is_unary(node->kind)) {
        // The extra right operand of a cpu operator must not influence the choice of arithmetic
        // below.
        if (node->kind > NODE_SYMBOL) right = nullptr;
    } else if (right == nullptr) {
        return false;
    }
    // The wider operand decides: a number with a huge value folds in 128 bits, and anything with a
    // float folds in double. This relies on the order NODE_NUMBER, NODE_HUGE, NODE_FLOAT of the
    // kinds.
    int kind = left->kind;
    if (right != nullptr && right->kind > kind) kind = right->kind;

    folded result;
    bool done;
    switch (kind) {
        case NODE_NUMBER: done = fold32(node->kind, left, right, &result); break;
        case NODE_HUGE: done = node->kind <= NODE_SYMBOL && fold128(node->kind, left, right, &result); break;
        default: done = node->kind <= NODE_SYMBOL && fold_float(node->kind, left, right, &result); break;
    }
    if (!done) return false;
    // left and right point into these operands, so they are released only after the result is
    // computed. The node itself is reused, which keeps the parent's pointer to it valid.
    node->left.reset();
    node->right.reset();
    node->kind = result.kind;
    switch (result.kind) {
        case NODE_NUMBER: node->number = result.number; break;
        case NODE_HUGE: node->huge = result.huge; break;
        default: node->fp = result.fp; break;
    }
    return true;
}

// Recursion is bounded by the parser's limit on tree height.
void simplify_expr(expr* tree) {
    if (tree == nullptr) return;
    if (tree->left) simplify_expr(tree->left.get());
    if (tree->right) simplify_expr(tree->right.get());
    fold_expr_node(tree);
}


int evaluate_expr(const expr* tree, target_addr* value, section* sec, target_addr pc) {
    // Most trees the final pass evaluates are one label (a jump or call
    // target, an address loaded): analyze_symbol's value and constness of a
    // label, without a walk. The current position is placed by the walk.
    if (tree != nullptr && tree->kind == NODE_SYMBOL) {
        const symbol* s = tree->sym;
        if (s->type == LAB && s != current_pc_symbol) {
            *value = s->pc;
            return label_is_constant(s);
        }
    }
    analysis a = analyze(tree, sec, pc);
    *value = a.value;
    return a.constant;
}

int find_expr_base(expr* tree, symbol** base, section* sec, target_addr pc) {
    // Without a place for the base the absolute-base scan is skipped.
    bool has_place = base != nullptr;
    symbol* dummy = nullptr;
    if (!has_place) base = &dummy;
    // Asked before the null test below, so the hook can receive a null tree, but never a null base
    // pointer.
    int cpu = cpu_find_base(base, tree, sec, pc);
    if (cpu != 0) return cpu;
    if (tree == nullptr) {
        *base = nullptr;
        return NO_BASE;
    }
    return base_from_analysis(analyze(tree, sec, pc), base, has_place);
}

}  // namespace quom
