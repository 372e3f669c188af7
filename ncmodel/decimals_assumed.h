#pragma once
// How many decimals a number written without a decimal point is taken to
// have ("X20" with 3 assumed reads 0.020). One rule for every reading of a
// program as motion: the analysis, the backplot and the converter start at 0,
// so whole numbers are whole, and say which rule they read a program with
// when it has such numbers.
#include <charconv>
#include <cmath>
#include <string>

namespace corvelle {

inline constexpr int kDefaultDecimalsAssumed = 0;

// The sentence that names the rule in force, with an example:
// "Numbers without a decimal point were read with 3 decimals assumed: X20 is
// 0.020."
inline std::string DecimalsAssumedRuleText(int decimals) {
  constexpr double kExample = 20.0;
  const int shown = decimals < 0 ? 0 : decimals;
  char value[64];
  const auto end = std::to_chars(value, value + sizeof value, kExample / std::pow(10.0, shown),
                                 std::chars_format::fixed, shown)
                       .ptr;
  return "Numbers without a decimal point were read with " + std::to_string(shown) +
         " decimals assumed: X20 is " + std::string(value, end) + ".";
}

}  // namespace corvelle
