/*
 * Checks ComputeHoleCircle, which reads the text of the hole-circle boxes and writes one "X… Y…"
 * line for each point spaced around a circle, together with the step angle as text. The Boxes
 * helper fills the boxes from strings. The tests cover both directions, a typed included angle in
 * place of the even split, which box gets the focus when its text is no number, the untouched
 * start boxes, comma input and very large values.
 */
#include "calculators/machining/hole_circle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvelle {
namespace {

using Lines = std::vector<std::string>;

// useIncludedAngle and includedAngle are left at their defaults, which the later tests show as off
// and unchecked.
HoleCircleBoxes Boxes(const char* cx, const char* cy, const char* r, const char* start,
                      const char* n, const char* decimals, bool clockwise) {
  HoleCircleBoxes b;
  b.centreX = cx;
  b.centreY = cy;
  b.radius = r;
  b.startAngle = start;
  b.points = n;
  b.decimals = decimals;
  b.clockwise = clockwise;
  return b;
}

// First row: 3 points give a step of 360 / 3 = 120. At 45 degrees the first point is X 10 + 2 cos
// 45 = 11.414, Y 5 + 2 sin 45 = 6.414. Counterclockwise, the next point is at 165 degrees: X 10 +
// 2 cos 165 = 8.068, Y 5.518. With "0" decimals the coordinates round to whole numbers.
TEST(HoleCircleTest, PointsOnTheCircle) {
  struct {
    HoleCircleBoxes boxes;
    Lines lines;
    const char* step;
  } const cases[] = {
      {Boxes("10", "5", "2", "45", "3", "3", false),
       {"X11.414 Y6.414", "X8.068 Y5.518", "X10.518 Y3.068"},
       "120"},
      // The small negative values off the axes are written as zero.
      {Boxes("0", "0", "1", "0", "4", "4", true),
       {"X1.0000 Y0.0000", "X0.0000 Y-1.0000", "X-1.0000 Y0.0000", "X0.0000 Y1.0000"},
       "90"},
      {Boxes("0", "0", "1", "0", "4", "4", false),
       {"X1.0000 Y0.0000", "X0.0000 Y1.0000", "X-1.0000 Y0.0000", "X0.0000 Y-1.0000"},
       "90"},
      {Boxes("-1.5", "2", "3", "-90", "1", "1", true), {"X-1.5 Y-1.0"}, "360"},
      {Boxes("0", "0", "1", "0", "7", "0", false),
       {"X1 Y0", "X1 Y1", "X0 Y1", "X-1 Y0", "X-1 Y0", "X0 Y-1", "X1 Y-1"},
       "51.4285714285714"},
  };
  // Every valid row leaves no box in focus, marks the result computed and fills in the step text.
  for (const auto& c : cases) {
    const HoleCircleResult r = ComputeHoleCircle(c.boxes, '.');
    EXPECT_EQ(r.focus, HoleCircleBox::None);
    EXPECT_TRUE(r.computed);
    EXPECT_EQ(r.lines, c.lines);
    ASSERT_TRUE(r.includedAngleText);
    EXPECT_EQ(*r.includedAngleText, c.step);
  }
}

// The typed 30 replaces 360 / 3, so the points lie at 0, 30 and 60 degrees. No step text is
// written back, and clockwise only flips the sign of Y.
TEST(HoleCircleTest, IncludedAngleGivesTheStep) {
  HoleCircleBoxes b = Boxes("0", "0", "1", "0", "3", "4", false);
  b.useIncludedAngle = true;
  b.includedAngle = "30";
  HoleCircleResult r = ComputeHoleCircle(b, '.');
  EXPECT_EQ(r.lines, (Lines{"X1.0000 Y0.0000", "X0.8660 Y0.5000", "X0.5000 Y0.8660"}));
  EXPECT_FALSE(r.includedAngleText);
  b.clockwise = true;
  r = ComputeHoleCircle(b, '.');
  EXPECT_EQ(r.lines, (Lines{"X1.0000 Y0.0000", "X0.8660 Y-0.5000", "X0.5000 Y-0.8660"}));
}

// The spoiled-box rows fix the order of the checks. Start angle is checked before radius, because
// spoiling both puts the focus on StartAngle. A lone "-" or "." does not count as a number.
TEST(HoleCircleTest, FirstBoxThatIsNoNumberTakesTheFocus) {
  struct {
    void (*spoil)(HoleCircleBoxes&);
    HoleCircleBox focus;
  } const cases[] = {
      {[](HoleCircleBoxes& b) { b.radius = ""; }, HoleCircleBox::Radius},
      {[](HoleCircleBoxes& b) { b.centreX = "-"; }, HoleCircleBox::CentreX},
      {[](HoleCircleBoxes& b) { b.centreY = "."; }, HoleCircleBox::CentreY},
      {[](HoleCircleBoxes& b) {
         b.startAngle = "";
         b.radius = "";
       },
       HoleCircleBox::StartAngle},
      {[](HoleCircleBoxes& b) { b.points = ""; }, HoleCircleBox::Points},
      {[](HoleCircleBoxes& b) { b.decimals = ""; }, HoleCircleBox::Decimals},
      {[](HoleCircleBoxes& b) {
         b.useIncludedAngle = true;
         b.includedAngle = "";
       },
       HoleCircleBox::IncludedAngle},
      // A disabled included-angle box is not checked.
      {[](HoleCircleBoxes& b) { b.includedAngle = ""; }, HoleCircleBox::None},
  };
  // Each row starts from valid boxes and spoils one or two of them; whenever a box fails, nothing
  // is computed and no lines come back.
  for (const auto& c : cases) {
    HoleCircleBoxes b = Boxes("0", "0", "1", "0", "4", "4", true);
    c.spoil(b);
    const HoleCircleResult r = ComputeHoleCircle(b, '.');
    EXPECT_EQ(r.focus, c.focus);
    EXPECT_EQ(r.computed, c.focus == HoleCircleBox::None);
    if (c.focus != HoleCircleBox::None) {
      EXPECT_TRUE(r.lines.empty());
    }
  }
}

// The default boxes give neither a focus nor a result.
TEST(HoleCircleTest, StartValuesComputeNothing) {
  const HoleCircleResult r = ComputeHoleCircle(HoleCircleBoxes{}, '.');
  EXPECT_EQ(r.focus, HoleCircleBox::None);
  EXPECT_FALSE(r.computed);
  EXPECT_FALSE(r.includedAngleText);
}

// "0,5" reads as 0.5 under ',', yet the output lines use '.'; 2 points give a step of 180.
TEST(HoleCircleTest, CommaInputStillWritesPointLines) {
  HoleCircleBoxes b = Boxes("0,5", "0", "1", "0", "2", "4", false);
  const HoleCircleResult r = ComputeHoleCircle(b, ',');
  EXPECT_EQ(r.lines, (Lines{"X1.5000 Y0.0000", "X-0.5000 Y0.0000"}));
  EXPECT_EQ(*r.includedAngleText, "180");
  b.centreX = "0.5";  // '.' is no number where the separator is ','
  EXPECT_EQ(ComputeHoleCircle(b, ',').focus, HoleCircleBox::CentreX);
}

// With a 1e100 centre and 9 decimals, X is written in full: "X", 101 integer digits, the point and
// 9 places, then the Y part. No exponent form is used.
TEST(HoleCircleTest, HugeValuesAreWrittenInFull) {
  const HoleCircleResult r = ComputeHoleCircle(Boxes("1e100", "0", "1", "0", "1", "9", true), '.');
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_EQ(r.lines[0].size(), 1 + 101 + 1 + 9 + std::string(" Y0.000000000").size());
}

}  // namespace
}  // namespace corvelle
