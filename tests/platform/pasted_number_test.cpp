// The number taken from pasted or dropped text.
#include "platform/pasted_number.h"

#include <gtest/gtest.h>

namespace {

using corvelle::platform::PastedNumber;

// The units of the fields below.
const QStringList kMillimetres{"mm"};
const QStringList kInches{"in", "inch", "\""};
const QStringList kFeedsPerMinute{"mm/min"};
const QStringList kSpeeds{"rpm"};

TEST(PastedNumber, TakesTheNumberOutOfWhatACopyBringsAlong) {
  const struct {
    const char* pasted;
    char separator;
    QStringList units;  // the field's own
    const char* taken;
  } cases[] = {
      {"4.0\n", '.', {}, "4.0"},            // a line copied with its break
      {"4.0\r\n", '.', {}, "4.0"},          // the same from a CR LF file
      {"  4 mm ", '.', kMillimetres, "4"},  // a dimension with the field's unit
      {"4 MM", '.', kMillimetres, "4"},     // in capitals
      {"12,7", '.', {}, "12.7"},            // a decimal comma
      {"12.7", ',', {}, "12,7"},            // a decimal point where the user writes a comma
      {"1,25", '.', {}, "1.25"},            // two digits behind the comma: a decimal
      {"1,2500", '.', {}, "1.2500"},        // four: a decimal too
      {"-3.5\t", '.', {}, "-3.5"},          // a signed value from a table
      {"25.4mm/min", '.', kFeedsPerMinute, "25.4"},  // a feed
      {"1200 RPM", '.', kSpeeds, "1200"},            // a speed, unit in capitals
      {"0.5\"", '.', kInches, "0.5"},                // inches in an inch field
      {".5", '.', {}, ".5"},
      {"5.", '.', {}, "5."},
  };
  for (const auto& c : cases) {
    QString why;
    const std::optional<QString> taken =
        PastedNumber(QString::fromUtf8(c.pasted), QChar(c.separator), &why, c.units);
    ASSERT_TRUE(taken.has_value()) << c.pasted << ": " << why.toStdString();
    EXPECT_EQ(taken->toStdString(), c.taken) << c.pasted;
  }
}

TEST(PastedNumber, RefusesWhatIsNotOneNumberAndSaysWhy) {
  const struct {
    const char* pasted;
    QStringList units;   // the field's own
    const char* reason;  // a piece of the reason given
  } cases[] = {
      {"", {}, "no number"},
      {"\r\n", {}, "no number"},
      {"abc", {}, "no number"},
      {"4 5", {}, "not one plain number"},
      {"1,234.5", {}, "not one plain number"},  // grouped digits: which is the decimal?
      {"4 bolts", {}, "no unit"},
      {"X4.0", {}, "no number"},
      // A unit the field does not count in: the number would mean another length.
      {"0.5 in", kMillimetres, "counts in \"mm\", not in \"in\""},
      {"12.7 mm", kInches, "not in \"mm\""},
      {"4 mm", {}, "the number alone"},
      {"90 deg", kMillimetres, "not in \"deg\""},
      // A comma with three digits behind it: a digit group or a decimal.
      {"1,250", {}, "may be 1250 or 1.250"},
      {"-1,250 mm", kMillimetres, "may be"},
  };
  for (const auto& c : cases) {
    QString why;
    EXPECT_FALSE(PastedNumber(QString::fromUtf8(c.pasted), QChar('.'), &why, c.units).has_value())
        << c.pasted;
    EXPECT_TRUE(why.contains(QString::fromUtf8(c.reason))) << c.pasted << ": " << why.toStdString();
  }
}

}  // namespace
