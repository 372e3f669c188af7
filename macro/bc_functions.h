#pragma once

#include <span>

// Signatures of the functions a parse tree calls.
using TOneParamFunc = long double (*)(long double x);
using TTwoParamFunc = long double (*)(long double x, long double y);
using TNParamFunc = long double (*)(std::span<const long double> args);

// Raise an EbcArithmeticFault for a value that left the finite range.
long double CheckedResult(long double value);

// The operators of the expression language.
namespace bc_operators {
long double Or(long double x, long double y);
long double And(long double x, long double y);
long double Equal(long double x, long double y);
long double Less(long double x, long double y);
long double Greater(long double x, long double y);
long double LessEqual(long double x, long double y);
long double GreaterEqual(long double x, long double y);
long double NotEqual(long double x, long double y);
long double Add(long double x, long double y);
long double Subtract(long double x, long double y);
long double Multiply(long double x, long double y);
long double Divide(long double x, long double y);
long double IntDivide(long double x, long double y);
long double Power(long double x, long double y);

long double Not(long double x);
long double Plus(long double x);
long double Negate(long double x);
}  // namespace bc_operators

// The functions registered by TbcParser::CreateDefaultFuncs.
namespace bc_functions {
long double Sqr(long double x);
long double Sin(long double x);
long double Cos(long double x);
long double ATan(long double x);
long double SinH(long double x);
long double CosH(long double x);
long double CoTan(long double x);
long double Tan(long double x);
long double Exp(long double x);
long double Ln(long double x);
long double Log(long double x);
long double Sqrt(long double x);
long double Abs(long double x);
long double Sign(long double x);
long double Trunc(long double x);
long double Ceil(long double x);
long double Floor(long double x);
long double Rnd(long double x);
long double Random(long double x);

long double IntPow(long double x, long double y);
long double Pow(long double x, long double y);
long double LogN(long double x, long double y);
long double Min(long double x, long double y);
long double Max(long double x, long double y);
long double Mod(long double x, long double y);

long double If(std::span<const long double> args);

// RND and RANDOM draw a new number at every evaluation: a tree that calls
// them must never be folded into a constant.
bool DrawsRandomNumbers(TOneParamFunc f);
}  // namespace bc_functions
