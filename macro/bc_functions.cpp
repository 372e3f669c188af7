/*
 * Implements the arithmetic of the macro expression language on long double: the operators and
 * built-in functions that parse-tree nodes call through function pointers. Domain and range
 * problems throw EbcArithmeticFault through Fault instead of trapping in hardware, and
 * CheckedResult rejects any non-finite value that slips through. Comparisons and logic return 1 or
 * 0, SIN, COS and TAN take degrees, and the integer operators work on truncated 64-bit operands.
 */
#include "macro/bc_functions.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "macro/bc_parser_error.h"
#include "macro/bc_random.h"

// Degrees convert with pi/180 rounded to nine digits: macro files written for
// this system expect COS(90) to be about -4.32e-8 and TAN(45) 1.0000000432.
static constexpr long double kDegToRad = 0.017453293L;

namespace {

[[noreturn]] void Fault(const char* what) { throw EbcArithmeticFault(what); }

// The 64-bit integer part of x; beyond that range the integer operators
// would have no meaningful result.
int64_t TruncToInt64(long double x) {
  const long double t = truncl(x);
  // The negated test also rejects NaN, which compares false with both bounds; the upper bound is
  // 2^63 exactly, so the cast that follows cannot overflow.
  if (!(t >= -9223372036854775808.0L && t < 9223372036854775808.0L)) Fault("Integer overflow");
  return static_cast<int64_t>(t);
}

// The 64-bit operands of "%" and MOD; the faults that would end the process
// in a hardware division are raised as errors instead.
std::pair<int64_t, int64_t> IntegerOperands(long double x, long double y) {
  const int64_t a = TruncToInt64(x);
  const int64_t b = TruncToInt64(y);
  if (b == 0) Fault("Integer division by zero");
  // INT64_MIN / -1 has no 64-bit result and would trap like a division by zero.
  if (a == std::numeric_limits<int64_t>::min() && b == -1) Fault("Integer overflow");
  return {a, b};
}

// Whole-number power by repeated squaring; a negative power gives the
// reciprocal.
long double IntPower(long double base, int64_t exponent) {
  // Both callers keep the exponent within 32-bit range, so negating it cannot overflow.
  uint64_t n = exponent < 0 ? static_cast<uint64_t>(-exponent) : static_cast<uint64_t>(exponent);
  long double result = 1.0L;
  while (n > 0) {
    if (n & 1u) result *= base;
    n >>= 1;
    if (n > 0) base *= base;
  }
  if (exponent < 0) {
    // For example, 0 to the power -2 reaches here with result 0.
    if (result == 0.0L) Fault("Division by zero");
    result = 1.0L / result;
  }
  return result;
}

long double NaturalLog(long double x) {
  if (!(x > 0.0L)) Fault("Logarithm of zero or a negative number");
  return logl(x);
}

}  // namespace

long double CheckedResult(long double value) {
  if (std::isnan(value)) Fault("Invalid floating point operation");
  if (std::isinf(value)) Fault("Floating point overflow");
  return value;
}

namespace bc_operators {

long double Or(long double x, long double y) { return (x != 0.0L || y != 0.0L) ? 1.0L : 0.0L; }
long double And(long double x, long double y) { return (x != 0.0L && y != 0.0L) ? 1.0L : 0.0L; }

// Deliberately lopsided: Y may lie 1e-7 below X but only 1e-8 above it.
long double Equal(long double x, long double y) {
  return (x - 0.0000001L < y && y < x + 0.00000001L) ? 1.0L : 0.0L;
}

long double Less(long double x, long double y) { return x < y ? 1.0L : 0.0L; }
long double Greater(long double x, long double y) { return x > y ? 1.0L : 0.0L; }
long double LessEqual(long double x, long double y) { return x <= y ? 1.0L : 0.0L; }
long double GreaterEqual(long double x, long double y) { return x >= y ? 1.0L : 0.0L; }
long double NotEqual(long double x, long double y) { return x != y ? 1.0L : 0.0L; }
long double Add(long double x, long double y) { return x + y; }
long double Subtract(long double x, long double y) { return x - y; }
long double Multiply(long double x, long double y) { return x * y; }

long double Divide(long double x, long double y) {
  if (y == 0.0L) Fault("Division by zero");
  return x / y;
}

// "%" is the integer quotient, truncated toward zero (the remainder is MOD).
long double IntDivide(long double x, long double y) {
  const auto [a, b] = IntegerOperands(x, y);
  // Integer division in C++ truncates toward zero, so -7 % 2 gives -3.
  return static_cast<long double>(a / b);
}

long double Power(long double x, long double y) {
  // Tested before the zero base, so 0^0 gives 1.
  if (y == 0.0L) return 1.0L;
  if (x == 0.0L && y > 0.0L) return 0.0L;
  // Whole exponents such as (-2)^3 = -8 go through repeated squaring, which allows a negative
  // base; larger or fractional exponents fall through to exp(y ln x).
  if (truncl(y) == y && fabsl(y) <= 2147483647.0L) return IntPower(x, static_cast<int64_t>(y));
  if (x == 0.0L) Fault("Division by zero");
  if (x < 0.0L) Fault("Fractional power of a negative number");
  return expl(y * NaturalLog(x));
}

long double Not(long double x) { return x == 0.0L ? 1.0L : 0.0L; }
long double Plus(long double x) { return x; }
long double Negate(long double x) { return -x; }

}  // namespace bc_operators

namespace bc_functions {

long double Sqr(long double x) { return x * x; }
long double Sin(long double x) { return sinl(x * kDegToRad); }
long double Cos(long double x) { return cosl(x * kDegToRad); }
long double Tan(long double x) { return tanl(x * kDegToRad); }
long double ATan(long double x) { return atanl(x); }

long double CoTan(long double x) {
  const long double t = tanl(x);
  // A zero tangent, as at 0, has no reciprocal.
  if (t == 0.0L) Fault("Division by zero");
  return 1.0L / t;
}

long double SinH(long double x) { return (expl(x) - expl(-x)) * 0.5L; }
long double CosH(long double x) { return (expl(x) + expl(-x)) * 0.5L; }
long double Exp(long double x) { return expl(x); }
long double Ln(long double x) { return NaturalLog(x); }

long double Log(long double x) {
  // Called only for its fault on zero or negative input; its result is discarded.
  NaturalLog(x);  // same domain check
  return log10l(x);
}

long double Sqrt(long double x) {
  if (x < 0.0L) Fault("Square root of a negative number");
  return sqrtl(x);
}

long double Abs(long double x) { return fabsl(x); }
long double Sign(long double x) { return x < 0.0L ? -1.0L : (x > 0.0L ? 1.0L : 0.0L); }
long double Trunc(long double x) { return truncl(x); }

// Rounds up only when a positive fractional part remains: 2.5 gives 3, -2.5 gives -2, and 4 stays
// 4.
long double Ceil(long double x) { return (x - truncl(x) > 0.0L) ? truncl(x + 1.0L) : truncl(x); }

// Rounds down only for a negative fractional part: -2.5 gives trunc(-3.5) = -3, while 2.5 gives 2.
long double Floor(long double x) { return (x - truncl(x) >= 0.0L) ? truncl(x) : truncl(x - 1.0L); }

long double Rnd(long double x) {
  const long double r = NextRandomNumber();
  // The draw is scaled by the integer part of x and then truncated, so RND(10.7) scales by 10.
  return truncl(r * truncl(x));
}

long double Random(long double x) { return x * NextRandomNumber(); }

long double IntPow(long double x, long double y) {
  const long double n = truncl(y);
  // Unlike POW, a fractional exponent is truncated rather than passed on: INTPOW(2, 3.9) gives 8.
  if (!(n >= -2147483648.0L && n <= 2147483647.0L)) Fault("Integer overflow");
  return IntPower(x, static_cast<int64_t>(n));
}

long double Pow(long double x, long double y) { return bc_operators::Power(x, y); }

long double LogN(long double x, long double y) {
  const long double base = NaturalLog(x);
  const long double value = NaturalLog(y);
  // A base of 1 has logarithm 0; LOGN(2, 8) gives ln 8 / ln 2 = 3.
  if (base == 0.0L) Fault("Division by zero");
  return value / base;
}

long double Min(long double x, long double y) { return x < y ? x : y; }
long double Max(long double x, long double y) { return x > y ? x : y; }

// The remainder has the sign of X.
long double Mod(long double x, long double y) {
  const auto [a, b] = IntegerOperands(x, y);
  // -7 MOD 2 gives -1, and 7 MOD -2 gives 1.
  return static_cast<long double>(a % b);
}

// Relies on exactly three values, the count IF is registered with; the node has already evaluated
// all three.
long double If(std::span<const long double> args) { return args[0] != 0.0L ? args[1] : args[2]; }

// Compares function addresses, so only these two pointers count.
bool DrawsRandomNumbers(TOneParamFunc f) { return f == &Rnd || f == &Random; }

}  // namespace bc_functions
