/*
 * Checks 128-bit integer arithmetic held in two 64-bit halves, a signed hi and an unsigned lo,
 * with a value read as hi * 2^64 + lo. Operands and expected results are built from halves or from
 * a 64-bit integer, and most results are compared half by half, so a lost carry or wrong sign
 * shows up. The same bits serve as signed or unsigned depending on the function called. Division
 * is also checked by multiplying back, which relies on the multiplication and addition tested
 * earlier.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "expr/hugeint.h"
#include "message_fixture.h"

using namespace quom;

namespace {

constexpr uint64_t ALL = ~uint64_t{0};

hugeint H(int64_t hi, uint64_t lo) { return hugeint{hi, lo}; }
// Sign-extends, so a negative v fills hi with ones: I(-1) is H(-1, ALL), not H(0, ALL).
hugeint I(int64_t v) { return hugeint_from_int64(v); }
const hugeint MIN128 = H(INT64_MIN, 0);
const hugeint MAX128 = H(INT64_MAX, ALL);

::testing::AssertionResult Same(hugeint a, hugeint b) {
    if (a.hi == b.hi && a.lo == b.lo) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hex << "got hi " << a.hi << " lo " << a.lo << ", want hi " << b.hi
                                         << " lo " << b.lo;
}

// Orders the values as unsigned 128-bit numbers. The casts matter when hi is negative: I(-1)
// counts as 2^128 - 1, the largest value, instead of lying below zero.
bool unsigned_less(hugeint a, hugeint b) {
    uint64_t ah = static_cast<uint64_t>(a.hi);
    uint64_t bh = static_cast<uint64_t>(b.hi);
    return ah < bh || (ah == bh && a.lo < b.lo);
}

}  // namespace

TEST(Hugeint, Construction) {
    EXPECT_TRUE(Same(hugeint_zero(), H(0, 0)));
    EXPECT_TRUE(Same(I(-1), H(-1, ALL)));
    EXPECT_TRUE(Same(I(INT64_MIN), H(-1, 0x8000000000000000ull)));
    EXPECT_TRUE(Same(I(42), H(0, 42)));
}

TEST(Hugeint, AddSubMulWrap) {
    // The low half overflows to 0 and carries 1 into hi.
    EXPECT_TRUE(Same(hugeint_add(H(0, ALL), I(1)), H(1, 0)));
    EXPECT_TRUE(Same(hugeint_add(I(5), I(-3)), I(2)));
    EXPECT_TRUE(Same(hugeint_sub(I(5), I(-3)), I(8)));
    EXPECT_TRUE(Same(hugeint_sub(H(1, 0), I(1)), H(0, ALL)));  // borrow across the halves
    EXPECT_TRUE(Same(hugeint_add(MAX128, I(1)), MIN128));
    EXPECT_TRUE(Same(hugeint_sub(MIN128, I(1)), MAX128));
    // (2^64 - 1)^2 = 2^128 - 2^65 + 1, which leaves 2^64 - 2 in hi and 1 in lo.
    EXPECT_TRUE(Same(hugeint_mul(H(0, ALL), H(0, ALL)), H(static_cast<int64_t>(ALL - 1), 1)));
    EXPECT_TRUE(Same(hugeint_mul(I(-3), I(7)), I(-21)));
    // The cross terms reach hi: (2^64 + 3) * (2^64 + 5) = 8 * 2^64 + 15 mod 2^128.
    EXPECT_TRUE(Same(hugeint_mul(H(1, 3), H(1, 5)), H(8, 15)));
    // The true product 2^127 is one more than MAX128, so it wraps back to MIN128.
    EXPECT_TRUE(Same(hugeint_mul(MIN128, I(-1)), MIN128));
}

TEST(Hugeint, NegationComplementAndBitwise) {
    EXPECT_TRUE(Same(hugeint_neg(I(1)), I(-1)));
    // Complementing gives hi -2 and lo all ones; the added 1 then clears lo and carries, making hi
    // -1.
    EXPECT_TRUE(Same(hugeint_neg(H(1, 0)), H(-1, 0)));
    EXPECT_TRUE(Same(hugeint_neg(MIN128), MIN128));
    EXPECT_TRUE(Same(hugeint_cpl(I(0)), I(-1)));
    EXPECT_TRUE(Same(hugeint_cpl(H(0x0f, 0xf0)), H(~int64_t{0x0f}, ~uint64_t{0xf0})));
    EXPECT_TRUE(Same(hugeint_and(H(0xff, 0x0f), H(0x0f, 0xff)), H(0x0f, 0x0f)));
    EXPECT_TRUE(Same(hugeint_or(H(0xf0, 0x01), H(0x0f, 0x10)), H(0xff, 0x11)));
    EXPECT_TRUE(Same(hugeint_xor(H(0xff, 3), H(0x0f, 1)), H(0xf0, 2)));
    EXPECT_TRUE(Same(hugeint_lnot(I(0)), I(1)));
    EXPECT_TRUE(Same(hugeint_lnot(hugeint_shl(I(1), 100)), I(0)));
    EXPECT_TRUE(Same(hugeint_lnot(H(1, 0)), I(0)));  // only hi is set
}

TEST(Hugeint, Shifts) {
    // Counts sit on both sides of 64, where bits move wholly into the other half, and reach 128
    // and beyond, where shl and shr must give 0 and sar must leave only copies of the sign bit: 0
    // or -1.
    struct {
        hugeint (*op)(hugeint, int32_t);
        const char* name;
        hugeint value;
        int32_t count;
        hugeint expected;
    } cases[] = {
        {hugeint_shl, "shl", I(5), 0, I(5)},
        {hugeint_shl, "shl", I(1), 127, MIN128},
        {hugeint_shl, "shl", H(0, 0x8000000000000001ull), 1, H(1, 2)},
        {hugeint_shl, "shl", I(3), 64, H(3, 0)},
        {hugeint_shl, "shl", I(3), 65, H(6, 0)},
        {hugeint_shl, "shl", I(-1), 128, I(0)},
        {hugeint_shl, "shl", I(-1), 200, I(0)},
        {hugeint_shr, "shr", MIN128, 127, I(1)},
        {hugeint_shr, "shr", H(3, 0), 1, H(1, 0x8000000000000000ull)},
        {hugeint_shr, "shr", H(-1, 0), 64, H(0, ALL)},
        {hugeint_shr, "shr", I(-1), 128, I(0)},
        {hugeint_sar, "sar", MIN128, 127, I(-1)},
        {hugeint_sar, "sar", H(-2, 0), 64, I(-2)},
        {hugeint_sar, "sar", H(-2, 0), 65, I(-1)},
        {hugeint_sar, "sar", I(-5), 300, I(-1)},
        {hugeint_sar, "sar", I(5), 300, I(0)},
        {hugeint_sar, "sar", I(-8), 1, I(-4)},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Same(c.op(c.value, c.count), c.expected)) << c.name << " by " << c.count;
    }
}

TEST(Hugeint, SignedComparison) {
    EXPECT_EQ(hugeint_cmp(MIN128, MAX128), -1);
    EXPECT_EQ(hugeint_cmp(MAX128, MIN128), 1);
    EXPECT_EQ(hugeint_cmp(I(-1), I(0)), -1);
    EXPECT_EQ(hugeint_cmp(H(0, ALL), H(1, 0)), -1);  // lo compared unsigned
    EXPECT_EQ(hugeint_cmp(H(7, 9), H(7, 9)), 0);
}

// Quotients round toward zero, so -7 / 2 is -3 and the remainder is -1, since -3 * 2 - 1 = -7.
TEST(Hugeint, SignedDivisionTruncatesAndRemainderFollowsTheDividend) {
    struct {
        int64_t a, b, q, r;
    } cases[] = {
        {7, 2, 3, 1}, {-7, 2, -3, -1}, {7, -2, -3, 1}, {-7, -2, 3, -1}, {6, 3, 2, 0}, {1, 5, 0, 1},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Same(hugeint_sdiv(I(c.a), I(c.b)), I(c.q))) << c.a << "/" << c.b;
        EXPECT_TRUE(Same(hugeint_smod(I(c.a), I(c.b)), I(c.r))) << c.a << "%" << c.b;
    }
    // The one overflowing quotient wraps.
    EXPECT_TRUE(Same(hugeint_sdiv(MIN128, I(-1)), MIN128));
    EXPECT_TRUE(Same(hugeint_smod(MIN128, I(-1)), I(0)));
}

TEST(Hugeint, UnsignedDivisionIsExact) {
    // Divisors below 2^32, between, and above 2^96; dividends of every size.
    const hugeint divisors[] = {I(1), I(3), I(0xfffffffb), H(0, 0x100000001ull), H(0, ALL), H(1, 1),
                                H(0x12345678, 0x9abcdef012345678ull), H(0x7fffffff00000000ll, 5), I(-1)};
    const hugeint dividends[] = {I(0), I(1), I(1000), H(0, ALL), H(5, 7), MAX128, MIN128, I(-1),
                                 H(0x0123456789abcdefll, 0xfedcba9876543210ull)};
    for (hugeint v : divisors) {
        for (hugeint u : dividends) {
            hugeint r;
            hugeint q = hugeint_udivmod(u, v, &r);
            // Multiplying back must restore the dividend; both the product and the sum are taken
            // modulo 2^128.
            EXPECT_TRUE(Same(hugeint_add(hugeint_mul(q, v), r), u)) << std::hex << u.hi << ":" << u.lo << " / " << v.hi << ":" << v.lo;
            // A signed comparison would fail for the divisor I(-1), because no remainder from 0 up
            // is below -1.
            EXPECT_TRUE(unsigned_less(r, v));
            // The remainder pointer may be null, and the quotient must not change because of it.
            EXPECT_TRUE(Same(hugeint_udivmod(u, v, nullptr), q));
        }
    }
    hugeint r;
    EXPECT_TRUE(Same(hugeint_udivmod(I(-1), I(2), &r), H(INT64_MAX, ALL)));  // unsigned view
    EXPECT_TRUE(Same(r, I(1)));
    EXPECT_TRUE(Same(hugeint_udivmod(I(3), I(10), &r), I(0)));
    EXPECT_TRUE(Same(r, I(3)));
}

// A zero divisor has no result to return: the run must stop with an internal error.
TEST(Hugeint, DivisionByZeroIsFatal) { EXPECT_RUN_STOPPED(hugeint_udivmod(I(1), I(0), nullptr), "internal error .* of hugeint"); }

TEST(Hugeint, Conversions) {
    // Only the low 32 bits survive, so 2^32 + 5 becomes 5; out-of-range values are cut, not
    // clamped.
    EXPECT_EQ(hugeint_to_int32(hugeint_add(hugeint_shl(I(1), 32), I(5))), 5);
    EXPECT_EQ(hugeint_to_int32(I(-1)), -1);
    EXPECT_EQ(hugeint_to_int32(I(0x80000000ll)), INT32_MIN);
    // Adding the separately converted halves of -1 would give 0, because 2^64 - 1 rounds up to
    // 2^64 as a double and cancels hi.
    EXPECT_EQ(hugeint_to_double(I(-1)), -1.0);
    EXPECT_EQ(hugeint_to_double(H(1, 0)), 18446744073709551616.0);
    // MIN128 is its own negation, so its magnitude 2^127 exists only in the unsigned view; a
    // double holds this power of two exactly.
    EXPECT_EQ(hugeint_to_double(MIN128), -std::ldexp(1.0, 127));
    EXPECT_EQ(hugeint_to_double(I(-12345)), -12345.0);
    // hi and lo are rounded separately: 2^64 + 1 rounds to 2^64.
    EXPECT_EQ(hugeint_to_double(H(1, 1)), 18446744073709551616.0);
}
