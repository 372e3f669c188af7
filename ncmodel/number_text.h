#pragma once
// Small routines for numbers held as text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace corvelle {

// "%.*f" of the C locale in the common case, without a string and without
// the cost of the exact conversion (which writers and calculators pay for
// every number they write otherwise): `decimals` 0 to 9 and a value whose
// scaled figure lies below 2^40 and clearly away from a rounding tie. Writes
// at most kQuickFixedLength characters from `to` and returns their end, or
// nullptr (nothing written) when the number needs the exact conversion.
// `plus` puts a '+' in front of a number written without '-'.
inline constexpr std::size_t kQuickFixedLength = 32;
// How a negative number that rounds to zero is written: without a sign (the
// calculators' "0.000"), or as printf and std::to_chars write it ("-0.000",
// and so -0.0 itself).
enum class RoundedZeroSign { None, AsPrintf };
char* WriteFixedQuick(char* to, double value, int decimals, bool plus,
                      RoundedZeroSign zeroSign = RoundedZeroSign::None);

// The rounded figure of the same quick conversion: |value| x 10^decimals
// rounded as printf rounds it, below 2^40. False where the quick conversion
// gives way to the exact one.
bool ScaledFixedQuick(double value, int decimals, std::uint64_t& scaled);

// Characters after the last '.' (all of them, not only digits); 0 without a
// '.'. Lets a command that rewrites a value keep the precision it was given.
int DecimalPlacesOf(std::string_view text);

// Replaces the first '.' of a number text that the program formatted with the
// user's decimal separator; later '.' characters are left alone. Files always
// keep '.'; this is for texts shown to the user.
void LocalizeDecimalPoint(char* text, char decimalSeparator);
void LocalizeDecimalPoint(std::string& text, char decimalSeparator);

// Reads "first.second" as two integers (cycle numbers such as "7.1"). False,
// with nothing written, for texts shorter than 3 characters, without a '.',
// or whose first part is no integer; false with `first` already written when
// only the second part is no integer.
bool SplitDottedNumber(std::string_view text, int& first, int& second);

// Is `s` one plain number ("-12.5", "+3", "10."): an optional sign, then
// digits with at most one '.', at least one digit? Commands that rewrite
// numbers leave anything else ("1 2", "1.2.3", "1-2", "#1") as written, so
// nothing of it is lost.
bool IsPlainNumberText(std::string_view s);

}  // namespace corvelle
