// 128-bit two's-complement integers used inside expressions.
#pragma once

#include <cstdint>

#include "core/supp.h"

namespace quom {

struct hugeint {
    int64_t hi = 0;   // bits 64..127
    uint64_t lo = 0;  // bits 0..63
};

hugeint hugeint_zero();
hugeint hugeint_from_int64(int64_t value);
target_addr hugeint_to_int32(hugeint value);
double hugeint_to_double(hugeint value);
hugeint hugeint_add(hugeint a, hugeint b);
hugeint hugeint_sub(hugeint a, hugeint b);
hugeint hugeint_mul(hugeint a, hugeint b);
hugeint hugeint_neg(hugeint a);
hugeint hugeint_cpl(hugeint a);
hugeint hugeint_and(hugeint a, hugeint b);
hugeint hugeint_or(hugeint a, hugeint b);
hugeint hugeint_xor(hugeint a, hugeint b);
hugeint hugeint_lnot(hugeint a);
hugeint hugeint_shl(hugeint a, int32_t count);
hugeint hugeint_shr(hugeint a, int32_t count);
hugeint hugeint_sar(hugeint a, int32_t count);
int hugeint_cmp(hugeint a, hugeint b);
// Unsigned quotient; the remainder is stored when rem is not null. A zero
// divisor is a fatal internal error.
hugeint hugeint_udivmod(hugeint u, hugeint v, hugeint* rem);
hugeint hugeint_sdiv(hugeint a, hugeint b);
hugeint hugeint_smod(hugeint a, hugeint b);

}  // namespace quom
