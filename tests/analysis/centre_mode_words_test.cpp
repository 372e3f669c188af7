// The source's centre-mode words found in a block and replaced by the
// writer's own, whatever way the source spells them; nothing else changes.
#include "analysis/centre_mode_words.h"

#include <gtest/gtest.h>

namespace corvelle::analysis {
namespace {

TEST(CentreModeWords, EverySpellingOfTheCodeIsReplacedAndNothingElse) {
  struct Row {
    const char* Line;
    const char* Expected;  // nullptr: the block holds no centre-mode word
    CentreModeWord Last;
  };
  const Row rows[] = {
      {"G17 G90 G90.1 G54", "G17 G90 G91.1 G54", CentreModeWord::Absolute},
      {"g090.1 G2 X10. I5. J0", "G91.1 G2 X10. I5. J0", CentreModeWord::Absolute},
      {"N10 G91.1", "N10 G91.1", CentreModeWord::Relative},
      {"G90.1 G91.1", "G91.1 G91.1", CentreModeWord::Relative},
      // A comment, a coordinate and a code of another group are no such word.
      {"G1 X90.1 (G90.1)", nullptr, CentreModeWord::None},
      {"G90 G1 X10.1 Y1.1", nullptr, CentreModeWord::None},
  };
  NcContext context;
  CentreModeWords words(context);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Line);
    CentreModeWord last = CentreModeWord::None;
    const std::optional<std::string> out = words.Replaced(row.Line, kRelativeCentresWord, last);
    if (row.Expected == nullptr) {
      EXPECT_FALSE(out.has_value()) << *out;
    } else {
      ASSERT_TRUE(out.has_value());
      EXPECT_EQ(*out, row.Expected);
    }
    EXPECT_EQ(last, row.Last);
  }
}

}  // namespace
}  // namespace corvelle::analysis
