// A preview pass that reaches the work budget draws what it has built and
// says where it ended; a program inside the budget draws whole.
#include <gtest/gtest.h>

#include <string>

#include "preview/preview_entry.h"
#include "preview/preview_path.h"
#include "tests/data/ncmodel/bounded_fixture.h"

namespace corvelle::preview {
namespace {

TEST(PreviewBounds, CirclesStopAtTheBudgetWithTheirPictureSoFar) {
  PreviewState state;
  // The records stream through: the budget holds the points of some 120
  // circles.
  constexpr std::size_t kBudget = 1 << 20;
  state.workBytes = kBudget;
  BuildPicturePath(state, testing::BoundedFixture("circles.nc"), FileTypeGCode);
  EXPECT_EQ(state.workMessage.rfind("Work limit of", 0), 0u) << state.workMessage;
  EXPECT_NE(state.workMessage.find("at line 8:"), std::string::npos) << state.workMessage;
  ASSERT_GT(state.points.size(), 100u);
  // Every point costs at least its drawing's share; the block that reached
  // the bound keeps its points (a full circle of 121 at most), then the end
  // marker. The budget goes mostly to the drawing: a circle's points are
  // made again from the circle, not kept.
  EXPECT_LE(state.points.size(), kBudget / kDrawBytesPerPoint + 121 + 1);
  EXPECT_GT(state.points.size(), kBudget / (2 * kDrawBytesPerPoint));
  EXPECT_TRUE(state.points.back().flags & PointFlags::EndOfPath);
  // The circles were measured: the picture is fitted to them, in the mill view.
  EXPECT_TRUE(state.extentsSet);
  EXPECT_FALSE(state.lathe);
}

TEST(PreviewBounds, ProgramInsideTheBudgetIsWhole) {
  const std::string text = "G0 X0 Y0\r\nG2 X10 Y0 I5 J0 F100\r\nM30\r\n";
  PreviewState whole;
  BuildPicturePath(whole, text, FileTypeGCode);
  EXPECT_EQ(whole.workMessage, "");
  PreviewState enough;
  // What the points keep and what their drawing costs (the records are not
  // kept, so they cost nothing).
  enough.workBytes = whole.points.Bytes() + whole.points.size() * kDrawBytesPerPoint;
  BuildPicturePath(enough, text, FileTypeGCode);
  EXPECT_EQ(enough.workMessage, "");
  EXPECT_EQ(enough.points.size(), whole.points.size());
  // Short of the drawing of the arc's points: cut at the arc (which keeps
  // the points it made).
  PreviewState tight;
  tight.workBytes = (whole.points.size() - 2) * kDrawBytesPerPoint;
  BuildPicturePath(tight, text, FileTypeGCode);
  EXPECT_NE(tight.workMessage.find("at line 2"), std::string::npos) << tight.workMessage;
}

}  // namespace
}  // namespace corvelle::preview
