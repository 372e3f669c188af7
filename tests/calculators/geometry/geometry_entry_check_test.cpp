/*
 * Checks the entry tests that decide, page by page, whether GeometryCalculator lets Compute run.
 * Also covers the angle-complement handler, the key filter and the scaled triangle sketches. The
 * free check functions take a field struct and the decimal separator. The calculator tests follow
 * the order a user would: type into fields, call KeyReleased to rerun the current page's check,
 * then call Compute. They then watch what SetPage, Clear and each page's lock do with that state.
 * Oblique entries are also kept as numbers, where an out-of-range text becomes 0.
 */
#include "calculators/geometry/geometry_entry_check.h"

#include <gtest/gtest.h>

#include <string>

#include "calculators/geometry/geometry_calculator.h"
#include "calculators/geometry/geometry_sketch.h"

namespace corvelle {
namespace {

TEST(ComplementAngleTest, KeepsTheAcuteAnglesComplementary) {
  struct {
    const char* typed;
    const char* typedAfter;
    const char* other;
  } const cases[] = {
      {"30", "30", "60.000"}, {"0", "", ""}, {"90", "", ""},
      {"95", "", ""},         {"", "", ""},  {"89.5", "89.5", "0.500"},
  };
  for (int field = 0; field < 2; ++field) {
    for (const auto& c : cases) {
      RightTriangleFields f;
      (field == 0 ? f.angle0 : f.angle1) = c.typed;
      (field == 0 ? f.angle1 : f.angle0) = "45";
      ComplementRightAngle(f, field, '.');
      EXPECT_EQ(field == 0 ? f.angle0 : f.angle1, c.typedAfter) << c.typed;
      EXPECT_EQ(field == 0 ? f.angle1 : f.angle0, c.other) << c.typed;
    }
  }
}

// Fields go angle0, angle1, side0, side1, side2, dia, and side1 is the hypotenuse. Two sides are
// enough only if the hypotenuse is strictly longer than the leg, and one side needs angle0.
TEST(EntryCheckTest, RightPage) {
  struct {
    RightTriangleFields f;
    bool enabled;
  } const cases[] = {
      {{"", "", "3", "5", "4", ""}, true},
      {{"", "", "3", "", "4", ""}, true},
      {{"", "", "4", "4", "", ""}, false},  // not strictly longer than the leg
      {{"", "", "3", "", "", ""}, false},   // one side, no angle
      {{"30", "", "3", "", "", ""}, true},
      {{"", "30", "3", "", "", ""}, false},  // only the top angle counts here
      {{"30", "", "", "", "", ""}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RightComputeEnabled(c.f, '.'), c.enabled)
        << c.f.side0 << "/" << c.f.side1 << "/" << c.f.side2 << " " << c.f.angle0;
  }
}

// With two sides and an angle opposite one, the adjacent side times the sine must fall below the
// opposite side. Here 8·sin 30° = 4 is not below 4, so the entry is refused. A recognised case can
// still stay disabled, as with four values typed or a side of 0.
TEST(EntryCheckTest, ObliqueCasesAndCompute) {
  struct {
    const char* in[6];  // angle 0, 1, 2, side 0, 1, 2
    int triangleCase;
    bool enabled;
  } const cases[] = {
      {{"", "", "", "3", "4", "5"}, ObliqueThreeSides, true},
      {{"", "", "", "2", "3", "5"}, ObliqueNone, false},  // flat
      {{"", "30", "", "8", "", "5"}, ObliqueTwoSidesOpposite, true},
      {{"", "30", "", "8", "", "4"}, ObliqueNone, false},  // 8 sin 30 is not below 4
      {{"100", "90", "", "10", "", ""}, ObliqueNone, false},
      {{"30", "", "", "3", "4", "5"}, ObliqueTwoSidesIncluded, false},  // four values
      {{"60", "60", "", "10", "", ""}, ObliqueTwoAnglesSide, true},
      {{"", "90", "", "3", "4", ""}, ObliqueTwoSidesIncluded, true},
      {{"60", "60", "60", "", "", ""}, ObliqueNone, false},
      // Out of range: not given.
      {{"", "200", "", "8", "", "5"}, ObliqueNone, false},
      {{"", "30", "", "0", "", "5"}, ObliqueTwoSidesOpposite, false},
      {{"", "0", "", "8", "", "5"}, ObliqueNone, false},
  };
  for (const auto& c : cases) {
    ObliqueTriangleFields f;
    for (int k = 0; k < 3; ++k) {
      f.angle[k] = c.in[k];
      f.side[k] = c.in[3 + k];
    }
    // StoreObliqueEntries turns the texts into numbers and classifies the triangle.
    // ObliqueComputeEnabled is passed only that stored result.
    const ObliqueEntries e = StoreObliqueEntries(f, '.');
    SCOPED_TRACE(std::string(c.in[0]) + "," + c.in[1] + "," + c.in[2] + " / " + c.in[3] + "," +
                 c.in[4] + "," + c.in[5]);
    EXPECT_EQ(e.triangleCase, c.triangleCase);
    EXPECT_EQ(ObliqueComputeEnabled(e), c.enabled);
  }
}

// Retyping an accepted entry out of range must replace its stored number with 0 at the next
// KeyReleased, rather than keep the earlier 30 or 5, and must turn Compute off again.
TEST(EntryCheckTest, ObliqueEntryRetypedOutOfRangeCountsAsNotGiven) {
  GeometryCalculator calc;
  calc.SetPage(GeometryPage::Oblique);
  ObliqueTriangleFields& f = calc.Oblique();
  f.angle[1] = "30";
  f.side[0] = "8";
  f.side[2] = "5";
  calc.KeyReleased();
  ASSERT_TRUE(calc.ComputeEnabled());
  f.angle[1] = "200";
  calc.KeyReleased();
  EXPECT_EQ(calc.StoredOblique().angle[1], 0.0);
  EXPECT_FALSE(calc.ComputeEnabled());
  f.angle[1] = "30";
  f.side[2] = "0";
  calc.KeyReleased();
  EXPECT_EQ(calc.StoredOblique().side[2], 0.0);
  EXPECT_FALSE(calc.ComputeEnabled());
}

TEST(EntryCheckTest, PointsSegmentsAndArcPages) {
  PointsFields points;
  points.p1 = {"0", "0", "0"};
  points.p2 = {"3", "-4", "0"};
  EXPECT_TRUE(PointsComputeEnabled(points, '.'));
  points.p2[2] = "";
  EXPECT_FALSE(PointsComputeEnabled(points, '.'));

  // Segment limits: H 25 is over the diameter 20, 180° is refused while 179° passes, and a chord
  // of 20 equals the diameter. An arc of 62.84 exceeds the circumference 2π·10 ≈ 62.832, while
  // 62.83 does not. A radius alone, or a chord with an angle, is not enough.
  struct {
    SegmentFields f;
    bool enabled;
  } const segments[] = {
      {{"10", "2", "", "", ""}, true},      {{"10", "25", "", "", ""}, false},
      {{"", "2", "8", "", ""}, true},       {{"10", "", "", "180", ""}, false},
      {{"10", "", "", "179", ""}, true},    {{"10", "", "20", "", ""}, false},
      {{"10", "", "", "", "62.84"}, false}, {{"10", "", "", "", "62.83"}, true},
      {{"10", "", "", "", ""}, false},      {{"", "", "8", "90", ""}, false},
  };
  for (const auto& c : segments)
    EXPECT_EQ(SegmentComputeEnabled(c.f, '.'), c.enabled)
        << c.f.radius << "/" << c.f.height << "/" << c.f.chord << "/" << c.f.angle << "/"
        << c.f.arcLength;

  ThreePointsFields three;
  three.coordinate = {"0", "0", "10", "0", "0", "10"};
  EXPECT_TRUE(ThreePointsComputeEnabled(three, '.'));
  three.coordinate = {"0", "0", "1", "1", "2", "2"};
  EXPECT_FALSE(ThreePointsComputeEnabled(three, '.'));
  three.coordinate = {"0", "0", "10", "0", "0", ""};
  EXPECT_FALSE(ThreePointsComputeEnabled(three, '.'));

  TwoPointsRadiusFields two;
  two.coordinate = {"0", "0", "10", "0"};
  two.radius = "5";
  EXPECT_TRUE(TwoPointsRadiusComputeEnabled(two, '.'));
  // The radius must reach half the distance between the points: 5 is accepted for points 10 apart,
  // 4.999 is not.
  two.radius = "4.999";
  EXPECT_FALSE(TwoPointsRadiusComputeEnabled(two, '.'));
  two.radius = "";
  EXPECT_FALSE(TwoPointsRadiusComputeEnabled(two, '.'));
}

// The derived flags mark the distances that were not typed. They follow only the user's typing:
// after Compute fills all three, KeyReleased still treats index 0 as the only given one.
TEST(EntryCheckTest, PolygonGivenAndDerivedDistances) {
  GeometryCalculator calc;
  calc.SetPage(GeometryPage::Polygons);
  PolygonFields& f = calc.Polygon();
  EXPECT_FALSE(calc.ComputeEnabled());
  f.distance[0] = "10";
  calc.KeyReleased();
  EXPECT_TRUE(calc.ComputeEnabled());
  EXPECT_EQ(f.derived, (std::array<bool, 3>{false, true, true}));
  calc.Compute();
  calc.KeyReleased();  // derived values do not count as given
  EXPECT_EQ(f.derived, (std::array<bool, 3>{false, true, true}));
  f.distance[0] = "";
  calc.KeyReleased();
  EXPECT_EQ(f.derived, (std::array<bool, 3>{false, false, false}));
  EXPECT_FALSE(calc.ComputeEnabled());

  // For seven sides, 360/7 = 51.429 and 180 − 51.429 = 128.571. Side counts out of range are
  // clamped to kMaxSides or kMinSides, and the picture at the lower clamp is expected to be the
  // hexagon.
  calc.SpinPolygon(7);
  EXPECT_EQ(f.picture, PolygonPicture::Other);
  EXPECT_EQ(f.angleA1, "51.429");
  EXPECT_EQ(f.angleA2, "128.571");
  calc.SpinPolygon(40);
  EXPECT_EQ(f.sides, PolygonFields::kMaxSides);
  calc.SpinPolygon(2);
  EXPECT_EQ(f.sides, PolygonFields::kMinSides);
  EXPECT_EQ(f.picture, PolygonPicture::Hexagon);
}

// Right is the first page. Each SetPage reruns the new page's check, so values typed into a page's
// fields while it was hidden count as soon as it is shown.
TEST(GeometryCalculatorTest, PageChangeRunsTheNewPagesCheck) {
  GeometryCalculator calc;
  EXPECT_EQ(calc.Page(), GeometryPage::Right);
  calc.Right().side0 = "3";
  calc.Right().side2 = "4";
  calc.KeyReleased();
  ASSERT_TRUE(calc.ComputeEnabled());
  calc.Compute();
  calc.SetPage(GeometryPage::ThreePoints);
  EXPECT_FALSE(calc.ComputeEnabled());
  calc.Compute();  // a stray Compute writes nothing
  EXPECT_EQ(calc.ThreePoints().radius, "");
  calc.SetPage(GeometryPage::Polygons);
  EXPECT_FALSE(calc.ComputeEnabled());
  calc.SetPage(GeometryPage::TwoPointsRadius);
  EXPECT_FALSE(calc.ComputeEnabled());
  // A page whose entries are solvable is enabled as soon as it is shown.
  calc.Segment().radius = "10";
  calc.Segment().height = "2";
  calc.SetPage(GeometryPage::Segments);
  EXPECT_TRUE(calc.ComputeEnabled());
}

// Compute locks the Right page and Clear frees it again, emptying entries and results. Legs 3 and
// 4 give hypotenuse 5 and inscribed diameter 3 + 4 − 5 = 2.
TEST(GeometryCalculatorTest, ComputeLocksAndClearFrees) {
  GeometryCalculator calc;
  calc.Right().side0 = "3";
  calc.Right().side2 = "4";
  calc.KeyReleased();
  calc.Compute();
  EXPECT_TRUE(calc.Locked(GeometryPage::Right));
  EXPECT_EQ(calc.Right().side1, "5.00000");
  EXPECT_EQ(calc.Right().dia, "DIA = 2.00000");
  calc.Clear();
  EXPECT_FALSE(calc.Locked(GeometryPage::Right));
  EXPECT_FALSE(calc.ComputeEnabled());
  EXPECT_EQ(calc.Right().side1, "");
  EXPECT_EQ(calc.Right().dia, "");

  calc.SetPage(GeometryPage::Oblique);
  calc.Oblique().angle[1] = "30";
  calc.Oblique().side[0] = "8";
  calc.Oblique().side[2] = "5";
  calc.KeyReleased();
  // Sides 8 and 5 with 30° fit two triangles, so multipleSolutions is set. Clear then resets it
  // and zeroes the stored numbers.
  calc.Compute();
  EXPECT_TRUE(calc.Oblique().multipleSolutions);
  EXPECT_TRUE(calc.Locked(GeometryPage::Oblique));
  calc.Clear();
  EXPECT_FALSE(calc.Oblique().multipleSolutions);
  EXPECT_EQ(calc.StoredOblique().side[0], 0.0);
  EXPECT_EQ(calc.Oblique().side[0], "");

  // Pages without locking.
  calc.SetPage(GeometryPage::Points);
  calc.Points().p1 = {"0", "0", "0"};
  calc.Points().p2 = {"1", "0", "0"};
  calc.KeyReleased();
  calc.Compute();
  EXPECT_FALSE(calc.Locked(GeometryPage::Points));
  EXPECT_EQ(calc.Points().distance, "1.00000");

  // On the polygon page, Clear keeps the side count and its angles but empties the distances and
  // their flags.
  calc.SetPage(GeometryPage::Polygons);
  calc.SpinPolygon(8);
  calc.Polygon().distance[1] = "10";
  calc.KeyReleased();
  calc.Compute();
  calc.Clear();
  EXPECT_EQ(calc.Polygon().sides, 8);
  EXPECT_EQ(calc.Polygon().angleA1, "45.000");
  EXPECT_EQ(calc.Polygon().distance[0], "");
  EXPECT_EQ(calc.Polygon().derived, (std::array<bool, 3>{}));
  EXPECT_FALSE(calc.Polygon().dragEnabled);
}

// The last argument allows a minus sign. The decimal key is accepted only if it matches the
// separator passed in, code 8 is backspace, and letters such as e are refused.
TEST(GeometryKeysTest, UnsignedAndSignedFilters) {
  EXPECT_TRUE(IsGeometryEntryKey('5', '.', false));
  EXPECT_TRUE(IsGeometryEntryKey('.', '.', false));
  EXPECT_TRUE(IsGeometryEntryKey(8, '.', false));
  EXPECT_FALSE(IsGeometryEntryKey('-', '.', false));
  EXPECT_TRUE(IsGeometryEntryKey('-', '.', true));
  EXPECT_FALSE(IsGeometryEntryKey('.', ',', true));
  EXPECT_TRUE(IsGeometryEntryKey(',', ',', true));
  EXPECT_FALSE(IsGeometryEntryKey('e', '.', true));
}

// In a 169 × 161 box, legs 3 and 4 become 114 and 153 pixels from the corner at (3, 158), keeping
// close to their 3:4 ratio. A missing or zero side gives no polyline.
TEST(SketchTest, RightTriangleToScale) {
  RightTriangleFields f{"", "", "3", "", "4", ""};
  auto p = DrawRightSketch(f, 169, 161, '.');
  ASSERT_TRUE(p);
  EXPECT_EQ(*p, (SketchPolyline{{{3, 158}, {3, 44}, {156, 158}, {3, 158}}}));
  // The taller leg scales by the box's width.
  RightTriangleFields tall{"", "", "4", "", "3", ""};
  p = DrawRightSketch(tall, 169, 161, '.');
  ASSERT_TRUE(p);
  EXPECT_EQ(*p, (SketchPolyline{{{3, 158}, {3, -3}, {122, 158}, {3, 158}}}));
  tall.side2 = "";
  EXPECT_FALSE(DrawRightSketch(tall, 169, 161, '.'));
  RightTriangleFields zero{"", "", "0", "", "0", ""};
  EXPECT_FALSE(DrawRightSketch(zero, 169, 161, '.'));
}

TEST(SketchTest, ObliqueTriangleToScale) {
  ObliqueTriangleFields f;
  f.angle[2] = "90";
  f.side[2] = "3";
  f.side[0] = "4";
  auto p = DrawObliqueSketch(f, 169, 161, '.');
  ASSERT_TRUE(p);
  EXPECT_EQ(*p, (SketchPolyline{{{3, 158}, {3, 38}, {162, 158}, {3, 158}}}));
  f.angle[2] = "120";  // obtuse: the apex leans left of the base's start
  p = DrawObliqueSketch(f, 169, 161, '.');
  ASSERT_TRUE(p);
  // The whole shape is moved so that the leaning apex, not the base's start, sits on the left
  // margin at x = 3.
  EXPECT_LT((*p)[1].x, (*p)[0].x);
  EXPECT_EQ((*p)[1].x, 3);
  f.side[0] = "";
  EXPECT_FALSE(DrawObliqueSketch(f, 169, 161, '.'));
}

}  // namespace
}  // namespace corvelle
