#pragma once
// Reading decimal numbers out of NC text, always with '.' as the decimal
// point whatever the user's locale. Exact (correctly rounded, as strtod in the
// "C" locale) and allocation-free: the common NC number ("-12.5", "200",
// "0.0001") takes a short integer path; anything longer falls back to
// std::from_chars on the same characters.
#include <cstddef>
#include <string_view>

namespace corvelle {

// Reads the longest prefix of [p, end) that is a decimal number: an optional
// sign, digits with an optional '.' and fraction, and an optional exponent
// (E or e, optional sign, digits). Leading white space is NOT skipped.
// `noExponentAt`, when not null, is a position at which an 'E' or 'e' ends the
// number instead of starting an exponent. Returns the number of characters
// used (0 when the text does not start with a number; `value` is then 0).
std::size_t ReadDecimalPrefix(const char* p, const char* end, double& value,
                              const char* noExponentAt = nullptr);

// True when the whole text is one decimal number as above (optionally
// surrounded by blanks); the number goes to `value`, which is left alone
// otherwise.
bool ReadDecimalText(std::string_view text, double& value);

}  // namespace corvelle
