#pragma once
// Small routines for numbers held as text.
#include <string>
#include <string_view>

namespace corvelle {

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
