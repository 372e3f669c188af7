/*
 * Turns what was typed in one box of the conversion page into the texts of the other boxes.
 * InchesTyped and MillimetresTyped both go through Converted. Converted reads the typed text with
 * the user's separator, shows the value in the other unit, and then sets the fraction boxes
 * through SetFraction and FindInchFraction. FractionTyped goes the other way, from numerator and
 * denominator to both decimal boxes.
 */
#include "calculators/machining/unit_conversion.h"

#include <cmath>

#include "calculators/machining/user_number.h"

namespace corvelle {

namespace {

constexpr double kFractionTolerance = 0.000002;
constexpr int kLargestDenominator = 64;

// "%5.8g" for millimetres, "%9.6g" for inches.
std::string ShowMillimetres(double mm, char sep) { return ShowGeneral(mm, 5, 8, sep); }
// Pads to nine characters: 0.375 is shown as "    0.375".
std::string ShowInches(double in, char sep) { return ShowGeneral(in, 9, 6, sep); }

// Sets both fraction boxes in every case, so a value with no matching fraction empties whatever
// they held before.
void SetFraction(double inches, ConversionUpdate& update) {
  int numerator = 0;
  int denominator = 0;
  if (FindInchFraction(inches, numerator, denominator)) {
    update.numerator = std::to_string(numerator);
    update.denominator = std::to_string(denominator);
  } else {
    update.numerator = std::string();
    update.denominator = std::string();
  }
}

}  // namespace

// Tries odd numerators in rising order, and for each one the denominators 2, 4, ..., 64 that
// exceed it, so the first match is already in lowest terms. For 0.375, every 1/d fails; then 3/2
// is skipped, 3/4 gives .75, and 3/8 matches.
bool FindInchFraction(double x, int& numerator, int& denominator) {
  numerator = 0;
  denominator = 0;
  // The negated test also sends NaN to false.
  if (!(x > 0.0 && x <= 1.0)) return false;
  for (int n = 1; n < kLargestDenominator; n += 2) {
    for (int d = 2; d <= kLargestDenominator; d *= 2) {
      if (d <= n) continue;
      if (std::fabs(static_cast<double>(n) / d - x) < kFractionTolerance) {
        numerator = n;
        denominator = d;
        return true;
      }
    }
  }
  return false;
}

namespace {

// A value typed in one box: the other box shows it converted, the fraction
// boxes the inch value as a fraction. Text that is no number only empties
// the other box.
ConversionUpdate Converted(std::string_view typed, char sep, bool typedInches) {
  ConversionUpdate update;
  // other is the box the user did not type in.
  std::optional<std::string>& other = typedInches ? update.millimetres : update.inches;
  double value = 0.0;
  if (!ReadUserNumber(typed, sep, value)) {
    other = std::string();
    return update;
  }
  // The fraction is always found from the inch value, whichever box was typed in.
  const double inches = typedInches ? value : value * kInchesPerMillimetre;
  if (typedInches) {
    other = ShowMillimetres(value * kMillimetresPerInch, sep);
    update.armMillimetresDrag = true;
  } else {
    other = ShowInches(inches, sep);
    update.armInchesDrag = true;
  }
  SetFraction(inches, update);
  return update;
}

}  // namespace

ConversionUpdate InchesTyped(std::string_view inches, char sep) {
  return Converted(inches, sep, true);
}

ConversionUpdate MillimetresTyped(std::string_view millimetres, char sep) {
  return Converted(millimetres, sep, false);
}

ConversionUpdate FractionTyped(std::string_view numerator, std::string_view denominator, char sep) {
  ConversionUpdate update;
  // An empty numerator returns an update with nothing set, so every box keeps its text.
  if (numerator.empty()) return update;
  const double top = UserNumberOr(numerator, sep, 0.0);
  const double bottom = UserNumberOr(denominator, sep, 0.0);
  // A denominator that is 0, or text that is no number (read as 0), empties both decimal boxes. A
  // numerator of 3 over 8 gives 0.375 inches and 9.525 mm.
  if (bottom > 0.0) {
    const double inches = top / bottom;
    update.inches = ShowInches(inches, sep);
    update.millimetres = ShowMillimetres(inches * kMillimetresPerInch, sep);
  } else {
    update.inches = std::string();
    update.millimetres = std::string();
  }
  return update;
}

bool IsFractionKey(char key) { return (key >= '0' && key <= '9') || key == kBackspaceKey; }

}  // namespace corvelle
