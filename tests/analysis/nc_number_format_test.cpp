// The numbers every writer writes: the digits std::to_chars gives ("%.*f" in
// the C locale, ties to even on the exact binary value, "-0.000" for a
// negative value that rounds to zero), and the values a control reads back
// from them, whichever way each number is worked out.
#include "analysis/nc_number_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "tests/support/fixed_text_values.h"

namespace corvelle::analysis {
namespace {

constexpr int kWidth = 12;  // of the padded form

std::string Exact(double value, int decimals) {
  const int used = decimals < 0 ? kDefaultFractionDigits : std::min(decimals, 17);
  char buffer[400];
  const auto r =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, used);
  return std::string(buffer, r.ptr);
}

// Each form of `value` against the exact conversion; false (with the
// failure reported) where one differs.
bool WrittenAsExact(double value, int decimals) {
  const std::string exact = Exact(value, decimals);
  std::string fixed, signedFixed, padded;
  AppendFixed(fixed, value, decimals);
  AppendSignedFixed(signedFixed, value, decimals);
  AppendPaddedFixed(padded, value, decimals, kWidth);
  const std::string signedExact = (exact[0] == '-' ? "" : "+") + exact;
  std::string paddedExact = exact;
  if (paddedExact.size() < kWidth) paddedExact.append(kWidth - paddedExact.size(), ' ');
  // Read back as a control reads the text, and never -0.
  const double readBack = std::strtod(exact.c_str(), nullptr) + 0.0;
  const double asWritten = AsWritten(value, decimals);
  const bool sameValue = std::isnan(readBack)
                             ? std::isnan(asWritten)
                             : std::memcmp(&readBack, &asWritten, sizeof readBack) == 0;
  EXPECT_EQ(fixed, exact) << "value " << value << " decimals " << decimals;
  EXPECT_EQ(signedFixed, signedExact) << "value " << value << " decimals " << decimals;
  EXPECT_EQ(padded, paddedExact) << "value " << value << " decimals " << decimals;
  EXPECT_TRUE(sameValue) << "value " << value << " decimals " << decimals << " read back "
                         << readBack << " as written " << asWritten;
  return fixed == exact && signedFixed == signedExact && padded == paddedExact && sameValue;
}

TEST(NcNumberFormat, RoundedZerosTiesAndEnds) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double value;
    int decimals;
    const char* text;
  } cases[] = {
      {-0.0, 3, "-0.000"},
      {-0.0004, 3, "-0.000"},
      {0.0004, 3, "0.000"},
      {0.125, 2, "0.12"},
      {0.375, 2, "0.38"},
      {2.5, 0, "2"},
      {3.5, 0, "4"},
      {-2.5, 0, "-2"},
      {1.0005, 3, "1.000"},
      {9.9996, 3, "10.000"},
      {-99.9995, 3, "-99.999"},
      {12.5, -1, "12.500000"},
      {1099511627776.0, 2, "1099511627776.00"},
      {1e20, 1, "100000000000000000000.0"},
      {0.1, 17, "0.10000000000000001"},
      {inf, 3, "inf"},
  };
  for (const auto& c : cases) {
    std::string out;
    AppendFixed(out, c.value, c.decimals);
    EXPECT_EQ(out, c.text) << c.value;
    WrittenAsExact(c.value, c.decimals);
  }
  EXPECT_FALSE(std::signbit(AsWritten(-0.0004, 3)));
  EXPECT_TRUE(std::isnan(AsWritten(std::nan(""), 3)));
}

// Many values of the kinds writers meet, near rounding ties and at the ends
// of the quick way's reach, at every count of decimals.
TEST(NcNumberFormat, SameAsTheExactConversionOverManyValues) {
  corvelle::testing::FixedTextValues values(2024);
  int differing = 0;
  for (int i = 0; i < 120000 && differing < 5; ++i) {
    const int decimals = static_cast<int>(values.Next() % 21) - 2;
    const int quick = std::clamp(decimals < 0 ? kDefaultFractionDigits : decimals, 0, 9);
    const double value = values.Value(i % corvelle::testing::FixedTextValues::kKinds, quick);
    if (!WrittenAsExact(value, decimals)) ++differing;
  }
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace corvelle::analysis
