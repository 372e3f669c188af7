#pragma once
// Numbers in NC text. Every writer formats through these: the program runs
// with the user's locale set, and printf-style formatting would then write a
// decimal comma into a program or drawing that a control or CAD reader takes
// only with a point. These never look at the locale and always write '.'.
//
// Rounding is that of printf in the C locale (the shortest correctly rounded
// digits of the binary value), so figures match other tools byte for byte.
#include <string>

namespace corvelle::analysis {

// Digits after the point used when a caller passes a negative count (printf
// treats a negative precision as none given, that is six).
inline constexpr int kDefaultFractionDigits = 6;

// `value` with `decimals` digits after the point ("%.*f").
void AppendFixed(std::string& out, double value, int decimals);
// The same with a sign always written ("%+.*f").
void AppendSignedFixed(std::string& out, double value, int decimals);
// The same, left-aligned and padded with blanks to `width` ("%-W.Df").
void AppendPaddedFixed(std::string& out, double value, int decimals, int width);
// AppendFixed into a new string.
std::string FormatFixed(double value, int decimals);

// The value a control reads from the word written for `value` with
// `decimals` digits: the rounded value, and never -0 (written "0.0000").
double AsWritten(double value, int decimals);
// The move from `from` to `to`, both values as written, as a control adds it
// up from incremental words: exact to the last written digit, never -0. Moves
// written so add up to the written end points, however many there are.
double WrittenDifference(double to, double from, int decimals);

}  // namespace corvelle::analysis
