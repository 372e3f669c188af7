#pragma once
// The Conversion page: millimetres, decimal inches and inch fractions. Each
// function takes what the user typed and says which boxes change and to what;
// a box not named keeps its text.
#include <optional>
#include <string>
#include <string_view>

namespace corvelle {

// Millimetres per inch, and inches per millimetre to the nine places the
// page has always used.
inline constexpr double kMillimetresPerInch = 25.4;
inline constexpr double kInchesPerMillimetre = 0.039370079;

struct ConversionUpdate {
  std::optional<std::string> millimetres;
  std::optional<std::string> inches;
  std::optional<std::string> numerator;
  std::optional<std::string> denominator;
  // The computed box may be dragged once into a document.
  bool armMillimetresDrag = false;
  bool armInchesDrag = false;
};

// Odd numerators over powers of two up to 64 (in lowest terms) within
// 0.000002 of x, for 0 < x <= 1. False, with both set to 0, when none fits.
bool FindInchFraction(double x, int& numerator, int& denominator);

// A key released in the inch box, the millimetre box, or either fraction box.
ConversionUpdate InchesTyped(std::string_view inches, char decimalSeparator);
ConversionUpdate MillimetresTyped(std::string_view millimetres, char decimalSeparator);
ConversionUpdate FractionTyped(std::string_view numerator, std::string_view denominator,
                               char decimalSeparator);

// Keys of the fraction boxes: digits and backspace.
bool IsFractionKey(char key);

}  // namespace corvelle
