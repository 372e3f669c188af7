#include "analysis/nc_number_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "ncmodel/number_text.h"

namespace corvelle::analysis {
namespace {

// Room for the longest fixed text of a double: 309 integer digits, a sign,
// the point and up to 9 decimals the dialogs allow (more are clamped below).
constexpr int kMaxDecimals = 17;
constexpr std::size_t kBufferSize = 400;

std::size_t FixedInto(char* buffer, double value, int decimals) {
  if (decimals < 0) decimals = kDefaultFractionDigits;
  if (decimals > kMaxDecimals) decimals = kMaxDecimals;
  // Most numbers a writer writes take the quick way, with the same digits.
  if (const char* end = WriteFixedQuick(buffer, value, decimals, false, RoundedZeroSign::AsPrintf))
    return static_cast<std::size_t>(end - buffer);
  const auto result =
      std::to_chars(buffer, buffer + kBufferSize, value, std::chars_format::fixed, decimals);
  return static_cast<std::size_t>(result.ptr - buffer);
}

}  // namespace

void AppendFixed(std::string& out, double value, int decimals) {
  char buffer[kBufferSize];
  out.append(buffer, FixedInto(buffer, value, decimals));
}

void AppendSignedFixed(std::string& out, double value, int decimals) {
  char buffer[kBufferSize];
  const std::size_t n = FixedInto(buffer, value, decimals);
  if (buffer[0] != '-') out.push_back('+');
  out.append(buffer, n);
}

void AppendPaddedFixed(std::string& out, double value, int decimals, int width) {
  char buffer[kBufferSize];
  const std::size_t n = FixedInto(buffer, value, decimals);
  out.append(buffer, n);
  if (static_cast<int>(n) < width) out.append(static_cast<std::size_t>(width) - n, ' ');
}

std::string FormatFixed(double value, int decimals) {
  std::string out;
  AppendFixed(out, value, decimals);
  return out;
}

double AsWritten(double value, int decimals) {
  static constexpr double kScale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  // The written figure over its power of ten: both are exact doubles, so
  // the quotient is the double nearest the written number, which is what
  // reading the text back gives.
  std::uint64_t scaled = 0;
  const int quickDecimals = decimals < 0 ? kDefaultFractionDigits : decimals;
  if (ScaledFixedQuick(value, quickDecimals, scaled)) {
    const double written = static_cast<double>(scaled) / kScale[quickDecimals];
    return (std::signbit(value) ? -written : written) + 0.0;
  }
  char buffer[kBufferSize + 1];
  const std::size_t n = FixedInto(buffer, value, decimals);
  buffer[n] = '\0';
  // + 0.0 turns a -0 into 0.
  return std::strtod(buffer, nullptr) + 0.0;
}

double WrittenDifference(double to, double from, int decimals) {
  return AsWritten(to - from, decimals);
}

}  // namespace corvelle::analysis
