// A build that reaches the work budget, or that the user stops, ends with a
// message naming the bound (or the stop) and the line reached, and keeps the
// path built so far, end marker and step index included.
#include <gtest/gtest.h>

#include <string>

#include "backplot/path_model.h"
#include "tests/data/ncmodel/bounded_fixture.h"

namespace corvelle::backplot {
namespace {

// A full circle in 3-degree chords, and its end point.
constexpr std::size_t kPointsOfAFullCircle = 121;

struct BoundedCase {
  const char* file;
  int fileType;
  std::size_t workBytes;     // the budget
  const char* messageStart;  // what the status text starts with
  const char* lineReached;   // and the line it names
};

class BoundedBuild : public ::testing::TestWithParam<BoundedCase> {};

TEST_P(BoundedBuild, EndsWithAMessageAndKeepsThePathSoFar) {
  const BoundedCase& c = GetParam();
  const std::string text = testing::BoundedFixture(c.file);
  NcContext context;
  context.SetFileType(c.fileType);
  const ToolpathDocument doc{text, &context};
  ToolpathRequest request;
  request.Document = &doc;
  request.WorkBytes = c.workBytes;
  BackplotPath model;
  model.BuildToolpath(request, BackplotSettings{});

  EXPECT_EQ(model.Data().BuildStatusText.rfind(c.messageStart, 0), 0u)
      << model.Data().BuildStatusText;
  EXPECT_NE(model.Data().BuildStatusText.find(c.lineReached), std::string::npos)
      << model.Data().BuildStatusText;
  // What was built is shown: drawn points, then the one end marker.
  ASSERT_GT(model.Data().Path.size(), 100u);
  // Every point costs at least what the view keeps of it. The block that
  // reached the bound keeps its points (a full circle at most), then the end
  // marker.
  EXPECT_LE(model.Data().Path.size(), c.workBytes / kViewBytesPerPoint + kPointsOfAFullCircle + 1);
  EXPECT_EQ(model.Data().Path.back().Flags, PathFlagBits::EndMarker);
  EXPECT_EQ(model.Data().StepIndex.back(), static_cast<int>(model.Data().Path.size()) - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Reproducers, BoundedBuild,
    ::testing::Values(
        // Nine lines: 9999 x 9999 full circles of 120 points each.
        BoundedCase{"circles.nc", FileTypeGCode, 5000 * kViewBytesPerPoint, "Work limit of",
                    "at line 8:"},
        // A section repeat inside a label called 65000 times: the reader's
        // own bound on repeated lines ends it first.
        BoundedCase{"conv_repeat.txt", FileTypeConversational, kWorkBudgetBytes,
                    "Limit of expanded subprogram calls and repeats reached", "at line "}));

TEST(BoundedBuild, StopEndsTheBuildWhereItIs) {
  const std::string text = testing::BoundedFixture("circles.nc");
  const NcContext context;
  const ToolpathDocument doc{text, &context};
  ToolpathRequest request;
  request.Document = &doc;
  int asked = 0;
  request.StopRequested = [&] { return ++asked == 1; };
  BackplotPath model;
  model.BuildToolpath(request, BackplotSettings{});
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(model.Data().BuildStatusText.rfind("Stopped at line ", 0), 0u)
      << model.Data().BuildStatusText;
  ASSERT_GT(model.Data().Path.size(), 1u);
  EXPECT_EQ(model.Data().Path.back().Flags, PathFlagBits::EndMarker);
}

// A program inside the budget draws whole and says nothing.
TEST(BoundedBuild, ProgramInsideTheBudgetIsWhole) {
  const std::string text = "G0 X0 Y0\r\nG2 X10 Y0 I5 J0 F100\r\nM30\r\n";
  const NcContext context;
  const ToolpathDocument doc{text, &context};
  ToolpathRequest request;
  request.Document = &doc;
  BackplotPath whole;
  whole.BuildToolpath(request, BackplotSettings{});
  // Enough: what the path keeps and what the view keeps of its points.
  request.WorkBytes = whole.PathBytes() + whole.Data().Path.size() * kViewBytesPerPoint;
  BackplotPath model;
  model.BuildToolpath(request, BackplotSettings{});
  EXPECT_EQ(model.Data().BuildStatusText, "");
  EXPECT_EQ(model.Data().Path.size(), whole.Data().Path.size());
}

}  // namespace
}  // namespace corvelle::backplot
