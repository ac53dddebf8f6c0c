/*
 * Does 128-bit arithmetic on the two-word hugeint by joining the words into a compiler __int128,
 * computing there and splitting the result again. Nearly all of it runs on the unsigned type,
 * where overflow wraps modulo 2^128; only comparison and the arithmetic right shift need the
 * signed view. Signed division works on magnitudes through hugeint_udivmod and puts the sign back
 * afterwards.
 */
#include "expr/hugeint.h"

#include "core/error.h"

namespace quom {

namespace {

using u128 = unsigned __int128;
using s128 = __int128;

inline u128 to_u(hugeint v) { return (static_cast<u128>(static_cast<uint64_t>(v.hi)) << 64) | v.lo; }

inline hugeint from_u(u128 v) {
    return hugeint{static_cast<int64_t>(static_cast<uint64_t>(v >> 64)), static_cast<uint64_t>(v)};
}

// Signed view; the conversion of an unsigned value above 2^127 - 1 is
// modular (defined since C++20).
inline s128 to_s(hugeint v) { return static_cast<s128>(to_u(v)); }

inline bool negative(hugeint v) { return v.hi < 0; }

}  // namespace

hugeint hugeint_zero() { return hugeint{0, 0}; }

// The high word is filled with copies of the sign: -5 becomes hi = -1 and lo = 2^64 - 5.
hugeint hugeint_from_int64(int64_t value) { return hugeint{value < 0 ? -1 : 0, static_cast<uint64_t>(value)}; }

target_addr hugeint_to_int32(hugeint value) { return static_cast<target_addr>(static_cast<uint32_t>(value.lo)); }

double hugeint_to_double(hugeint value) {
    bool neg = negative(value);
    // Negating -2^127 gives the same bits again. Reading hi as unsigned below turns them into 2^63
    // * 2^64 = 2^127, the right magnitude; the other factor is 2^64.
    hugeint magnitude = neg ? hugeint_neg(value) : value;
    double d = static_cast<double>(static_cast<uint64_t>(magnitude.hi)) * 18446744073709551616.0 +
               static_cast<double>(magnitude.lo);
    return neg ? -d : d;
}

hugeint hugeint_add(hugeint a, hugeint b) { return from_u(to_u(a) + to_u(b)); }
hugeint hugeint_sub(hugeint a, hugeint b) { return from_u(to_u(a) - to_u(b)); }
hugeint hugeint_mul(hugeint a, hugeint b) { return from_u(to_u(a) * to_u(b)); }
hugeint hugeint_neg(hugeint a) { return from_u(-to_u(a)); }
hugeint hugeint_cpl(hugeint a) { return from_u(~to_u(a)); }
hugeint hugeint_and(hugeint a, hugeint b) { return from_u(to_u(a) & to_u(b)); }
hugeint hugeint_or(hugeint a, hugeint b) { return from_u(to_u(a) | to_u(b)); }
hugeint hugeint_xor(hugeint a, hugeint b) { return from_u(to_u(a) ^ to_u(b)); }
hugeint hugeint_lnot(hugeint a) { return from_u(to_u(a) == 0 ? 1 : 0); }

// Negative counts are treated as shifts by 128 or more: the value is shifted
// out completely (sign copies for the arithmetic shift).
hugeint hugeint_shl(hugeint a, int32_t count) {
    if (count < 0 || count >= 128) return hugeint_zero();
    return from_u(to_u(a) << count);
}

hugeint hugeint_shr(hugeint a, int32_t count) {
    if (count < 0 || count >= 128) return hugeint_zero();
    return from_u(to_u(a) >> count);
}

hugeint hugeint_sar(hugeint a, int32_t count) {
    if (count < 0 || count >= 128) return negative(a) ? hugeint{-1, ~uint64_t{0}} : hugeint_zero();
    return from_u(static_cast<u128>(to_s(a) >> count));
}

int hugeint_cmp(hugeint a, hugeint b) {
    s128 x = to_s(a);
    s128 y = to_s(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

hugeint hugeint_udivmod(hugeint u, hugeint v, hugeint* rem) {
    u128 divisor = to_u(v);
    if (divisor == 0) internal_error(__LINE__, "hugeint");
    u128 dividend = to_u(u);
    if (rem != nullptr) *rem = from_u(dividend % divisor);
    return from_u(dividend / divisor);
}

// The quotient is cut towards zero: -7 / 2 divides 7 by 2 and negates 3 to -3. -2^127 / -1 wraps
// to -2^127.
hugeint hugeint_sdiv(hugeint a, hugeint b) {
    bool neg_a = negative(a);
    bool neg_b = negative(b);
    hugeint q = hugeint_udivmod(neg_a ? hugeint_neg(a) : a, neg_b ? hugeint_neg(b) : b, nullptr);
    return neg_a != neg_b ? hugeint_neg(q) : q;
}

// The remainder takes the sign of the dividend, whatever that of the divisor: -7 by 2 gives -1 and
// 7 by -2 gives 1. This matches hugeint_sdiv, so q * b + r is a again.
hugeint hugeint_smod(hugeint a, hugeint b) {
    bool neg_a = negative(a);
    hugeint r;
    hugeint_udivmod(neg_a ? hugeint_neg(a) : a, negative(b) ? hugeint_neg(b) : b, &r);
    return neg_a ? hugeint_neg(r) : r;
}

}  // namespace quom
