// The NUL stand-in's byte rules: the file's own stand-in characters are found
// as runs, and only the others become NUL when the text is written.
#include "shell/ncdoc/null_stand_in.h"

#include <gtest/gtest.h>

namespace corvelle {
namespace {

TEST(NullStandIn, RunsOfTheFilesOwnStandIns) {
  std::vector<ByteRun> runs;
  FindStandInRuns("~a~~b", 0, '~', runs);
  // A piece read later continues the run the last one ended with.
  FindStandInRuns("~~c~", 5, '~', runs);
  EXPECT_EQ(runs, (std::vector<ByteRun>{{0, 1}, {2, 4}, {5, 7}, {8, 9}}));
  runs.clear();
  FindStandInRuns("ab~", 0, '~', runs);
  FindStandInRuns("~c", 3, '~', runs);
  EXPECT_EQ(runs, (std::vector<ByteRun>{{2, 4}}));
}

TEST(NullStandIn, OnlyStandInsOutsideTheKeptRunsBecomeNul) {
  std::string bytes = "~a~~b~";
  EXPECT_EQ(StandInsToNuls(bytes, '~', {{2, 4}}), 2u);
  EXPECT_EQ(bytes, std::string("\0a~~b\0", 6));
  bytes = "\xAC(\xAC)";
  EXPECT_EQ(StandInsToNuls(bytes, '\xAC', {{0, 1}, {2, 3}}), 0u);
  EXPECT_EQ(bytes, "\xAC(\xAC)");
  bytes = "~~";
  EXPECT_EQ(StandInsToNuls(bytes, '~', {}), 2u);
  EXPECT_EQ(bytes, std::string(2, '\0'));
}

}  // namespace
}  // namespace corvelle
