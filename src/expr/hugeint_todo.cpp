// Placeholders for functions still to be written; each is removed
// when its real definition lands.
#include "expr/hugeint.h"
#include "core/supp.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace quom {

// Each body consists of one call and has no return statement, so not_yet_implemented must not come
// back. The string repeats the function's name by hand; the compiler does not compare the two, so
// renaming a function means changing both.
hugeint hugeint_zero() { not_yet_implemented("hugeint_zero"); }
hugeint hugeint_from_int64(int64_t value) { not_yet_implemented("hugeint_from_int64"); }
target_addr hugeint_to_int32(hugeint value) { not_yet_implemented("hugeint_to_int32"); }
double hugeint_to_double(hugeint value) { not_yet_implemented("hugeint_to_double"); }
hugeint hugeint_add(hugeint a, hugeint b) { not_yet_implemented("hugeint_add"); }
hugeint hugeint_sub(hugeint a, hugeint b) { not_yet_implemented("hugeint_sub"); }
hugeint hugeint_mul(hugeint a, hugeint b) { not_yet_implemented("hugeint_mul"); }
hugeint hugeint_neg(hugeint a) { not_yet_implemented("hugeint_neg"); }
hugeint hugeint_cpl(hugeint a) { not_yet_implemented("hugeint_cpl"); }
hugeint hugeint_and(hugeint a, hugeint b) { not_yet_implemented("hugeint_and"); }
hugeint hugeint_or(hugeint a, hugeint b) { not_yet_implemented("hugeint_or"); }
hugeint hugeint_xor(hugeint a, hugeint b) { not_yet_implemented("hugeint_xor"); }
hugeint hugeint_lnot(hugeint a) { not_yet_implemented("hugeint_lnot"); }
hugeint hugeint_shl(hugeint a, int32_t count) { not_yet_implemented("hugeint_shl"); }
hugeint hugeint_shr(hugeint a, int32_t count) { not_yet_implemented("hugeint_shr"); }
hugeint hugeint_sar(hugeint a, int32_t count) { not_yet_implemented("hugeint_sar"); }
int hugeint_cmp(hugeint a, hugeint b) { not_yet_implemented("hugeint_cmp"); }
hugeint hugeint_udivmod(hugeint u, hugeint v, hugeint* rem) { not_yet_implemented("hugeint_udivmod"); }
hugeint hugeint_sdiv(hugeint a, hugeint b) { not_yet_implemented("hugeint_sdiv"); }
hugeint hugeint_smod(hugeint a, hugeint b) { not_yet_implemented("hugeint_smod"); }

}  // namespace quom
