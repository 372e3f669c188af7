// The number taken from pasted or dropped text.
#include "platform/pasted_number.h"

#include <gtest/gtest.h>

namespace {

using corvelle::platform::PastedNumber;

TEST(PastedNumber, TakesTheNumberOutOfWhatACopyBringsAlong) {
  const struct {
    const char* pasted;
    char separator;
    const char* taken;
  } cases[] = {
      {"4.0\n", '.', "4.0"},        // a line copied with its break
      {"4.0\r\n", '.', "4.0"},      // the same from a CR LF file
      {"  4 mm ", '.', "4"},        // a dimension with its unit
      {"12,7", '.', "12.7"},        // a decimal comma
      {"12.7", ',', "12,7"},        // a decimal point where the user writes a comma
      {"-3.5\t", '.', "-3.5"},      // a signed value from a table
      {"25.4mm/min", '.', "25.4"},  // a feed
      {"1200 RPM", '.', "1200"},    // a speed, unit in capitals
      {"0.5\"", '.', "0.5"},        // inches
      {".5", '.', ".5"},           {"5.", '.', "5."},
  };
  for (const auto& c : cases) {
    QString why;
    const std::optional<QString> taken =
        PastedNumber(QString::fromUtf8(c.pasted), QChar(c.separator), &why);
    ASSERT_TRUE(taken.has_value()) << c.pasted << ": " << why.toStdString();
    EXPECT_EQ(taken->toStdString(), c.taken) << c.pasted;
  }
}

TEST(PastedNumber, RefusesWhatIsNotOneNumberAndSaysWhy) {
  const struct {
    const char* pasted;
    const char* reason;  // a piece of the reason given
  } cases[] = {
      {"", "no number"},
      {"\r\n", "no number"},
      {"abc", "no number"},
      {"4 5", "not one plain number"},
      {"1,234.5", "not one plain number"},  // grouped digits: which is the decimal?
      {"4 bolts", "no unit"},
      {"X4.0", "no number"},
  };
  for (const auto& c : cases) {
    QString why;
    EXPECT_FALSE(PastedNumber(QString::fromUtf8(c.pasted), QChar('.'), &why).has_value())
        << c.pasted;
    EXPECT_TRUE(why.contains(QString::fromUtf8(c.reason))) << c.pasted << ": " << why.toStdString();
  }
}

}  // namespace
