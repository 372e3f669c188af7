/*
 * Tests the right and oblique triangle solvers, the distance and plane angles between two points,
 * VectorAngle and the Heron inradius. Right triangles and points are solved by free functions on
 * field structs. Oblique triangles go through GeometryCalculator, so KeyReleased can store and
 * classify the entries before Compute. Computed lengths carry five decimals and angles three,
 * written with the separator passed in, and the inscribed circle is shown as a DIA text.
 */
#include <gtest/gtest.h>

#include <string>

#include "calculators/geometry/geometry_calculator.h"
#include "calculators/geometry/geometry_solvers.h"

namespace corvelle {
namespace {

// One right-triangle entry and the texts expected after Compute. The expected values show side1 as
// the hypotenuse, with angle0 lying between side0 and it.
struct RightCase {
  const char* angle0;
  const char* angle1;
  const char* side0;
  const char* side1;
  const char* side2;
  // Expected texts after Compute.
  const char* outAngle0;
  const char* outAngle1;
  const char* outSide0;
  const char* outSide1;
  const char* outSide2;
};

TEST(RightTriangleTest, SolvesFromTwoSidesOrASideAndAnAngle) {
  // Two sides override everything else typed, so a wrong hypotenuse of 5.5 or angles of 10 and 20
  // are rewritten from 3 and 4. With angle0 30 and side0 10, the hypotenuse is 10/cos 30° =
  // 11.54701 and side2 is 10·tan 30° = 5.77350.
  const RightCase cases[] = {
      {"", "", "3", "", "4", "53.130", "36.870", "3.00000", "5.00000", "4.00000"},
      {"", "", "3", "5.5", "4", "53.130", "36.870", "3.00000", "5.00000", "4.00000"},
      {"", "", "", "5", "4", "53.130", "36.870", "3.00000", "5.00000", "4.00000"},
      {"", "", "3", "5", "", "53.130", "36.870", "3.00000", "5.00000", "4.00000"},
      {"10", "20", "3", "", "4", "53.130", "36.870", "3.00000", "5.00000", "4.00000"},
      // The other angle holds the complement, as the angle handler left it.
      {"30", "60.000", "10", "", "", "30.000", "60.000", "10.00000", "11.54701", "5.77350"},
      {"30", "60.000", "", "10", "", "30.000", "60.000", "8.66025", "10.00000", "5.00000"},
      {"30", "60.000", "", "", "5", "30.000", "60.000", "8.66025", "10.00000", "5.00000"},
      // With the lower right angle alone, the horizontal leg is adjacent.
      {"", "30", "", "", "10", "0.000", "30.000", "5.77350", "11.54701", "10.00000"},
  };
  for (const RightCase& c : cases) {
    RightTriangleFields f{c.angle0, c.angle1, c.side0, c.side1, c.side2, ""};
    SCOPED_TRACE(std::string(c.side0) + "/" + c.side1 + "/" + c.side2 + " " + c.angle0);
    ASSERT_TRUE(ComputeRightTriangle(f, '.'));
    EXPECT_EQ(f.angle0, c.outAngle0);
    EXPECT_EQ(f.angle1, c.outAngle1);
    EXPECT_EQ(f.side0, c.outSide0);
    EXPECT_EQ(f.side1, c.outSide1);
    EXPECT_EQ(f.side2, c.outSide2);
  }
}

TEST(RightTriangleTest, InscribedCircleAndNothingWithoutAnAngle) {
  // DIA is twice the inradius: (3 + 4 − 5)/2 = 1, shown as 2.00000. A single side with no angle
  // fails and leaves every text, dia included, as it was.
  RightTriangleFields f{"", "", "3", "", "4", ""};
  ComputeRightTriangle(f, '.');
  EXPECT_EQ(f.dia, "DIA = 2.00000");
  RightTriangleFields lone{"", "", "3", "", "", "old"};
  EXPECT_FALSE(ComputeRightTriangle(lone, '.'));
  EXPECT_EQ(lone.side0, "3");
  EXPECT_EQ(lone.side1, "");
  EXPECT_EQ(lone.dia, "old");
  RightTriangleFields comma{"", "", "3", "", "4", ""};
  ComputeRightTriangle(comma, ',');
  EXPECT_EQ(comma.side1, "5,00000");
  EXPECT_EQ(comma.angle0, "53,130");
  EXPECT_EQ(comma.dia, "DIA = 2,00000");
}

TEST(RightTriangleTest, EightDigitDegreeFactorShowsInLongSides) {
  // tan 45° is expected to come out slightly above 1 here, so side2 1000 gives 1000.00004 instead
  // of 1000.00000. This case pins that rounding.
  RightTriangleFields f{"45", "45.000", "", "", "1000", ""};
  ComputeRightTriangle(f, '.');
  EXPECT_EQ(f.side0, "1000.00004");
}

// triangleCase is the classification that KeyReleased is expected to store for this entry.
struct ObliqueCase {
  const char* in[6];  // angle 0, 1, 2, side 0, 1, 2
  const char* out[6];
  const char* dia;
  bool multiple;
  int triangleCase;
};

TEST(ObliqueTriangleTest, SolvesEachCase) {
  // For 8, 5 and 30°, the sine rule gives sin = 8·sin 30°/5 = 0.8, so the angle is 53.130, the
  // third angle 96.870 and the third side 9.92820. There the typed sides stay as typed, while the
  // other cases rewrite them with five decimals. An equilateral side of 10 has inradius 10/(2√3),
  // giving DIA 5.77350.
  const ObliqueCase cases[] = {
      {{"", "", "", "3", "4", "5"},
       {"36.870", "90.000", "53.130", "3.00000", "4.00000", "5.00000"},
       "DIA = 2.00000",
       false,
       ObliqueThreeSides},
      // Two sides and the angle between them: each of the three placements.
      {{"", "90", "", "3", "4", ""},
       {"36.870", "90.000", "53.130", "3.00000", "4.00000", "5.00000"},
       "DIA = 2.00000",
       false,
       ObliqueTwoSidesIncluded},
      {{"", "", "90", "4", "", "3"},
       {"53.130", "36.870", "90.000", "4.00000", "5.00000", "3.00000"},
       "DIA = 2.00000",
       false,
       ObliqueTwoSidesIncluded},
      {{"60", "", "", "", "10", "10"},
       {"60.000", "60.000", "60.000", "10.00000", "10.00000", "10.00000"},
       "DIA = 5.77350",
       false,
       ObliqueTwoSidesIncluded},
      // Two sides and an angle opposite one: two triangles fit here.
      {{"", "30", "", "8", "", "5"},
       {"53.130", "30.000", "96.870", "8", "9.92820", "5"},
       "DIA = 3.46410",
       true,
       ObliqueTwoSidesOpposite},
      {{"30", "", "", "5", "8", ""},
       {"30.000", "96.870", "53.130", "5", "8", "9.92820"},
       "DIA = 3.46410",
       true,
       ObliqueTwoSidesOpposite},
      {{"", "", "30", "", "5", "8"},
       {"96.870", "53.130", "30.000", "9.92820", "5", "8"},
       "DIA = 3.46410",
       true,
       ObliqueTwoSidesOpposite},
      // One triangle fits: the side opposite the angle is the longer. With
      // the second choice of adjacent side the given angle is not rewritten.
      {{"", "", "30", "4", "8", ""},
       {"14.478", "135.522", "30", "4", "8", "11.21007"},
       "DIA = 1.93193",
       false,
       ObliqueTwoSidesOpposite},
      {{"60", "60", "", "10", "", ""},
       {"60.000", "60.000", "60.000", "10.00000", "10.00000", "10.00000"},
       "DIA = 5.77350",
       false,
       ObliqueTwoAnglesSide},
      {{"", "30", "90", "", "10", ""},
       {"60.000", "30.000", "90.000", "8.66025", "10.00000", "5.00000"},
       "DIA = 3.66025",
       false,
       ObliqueTwoAnglesSide},
  };
  for (const ObliqueCase& c : cases) {
    GeometryCalculator calc;
    calc.SetPage(GeometryPage::Oblique);
    ObliqueTriangleFields& f = calc.Oblique();
    for (int k = 0; k < 3; ++k) {
      f.angle[k] = c.in[k];
      f.side[k] = c.in[3 + k];
    }
    SCOPED_TRACE(std::string(c.in[0]) + "," + c.in[1] + "," + c.in[2] + " / " + c.in[3] + "," +
                 c.in[4] + "," + c.in[5]);
    // KeyReleased stores and classifies the entries; Compute then fills the page and locks it.
    calc.KeyReleased();
    EXPECT_EQ(calc.StoredOblique().triangleCase, c.triangleCase);
    ASSERT_TRUE(calc.ComputeEnabled());
    calc.Compute();
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(f.angle[k], c.out[k]) << "angle " << k;
      EXPECT_EQ(f.side[k], c.out[3 + k]) << "side " << k;
    }
    EXPECT_EQ(f.dia, c.dia);
    EXPECT_EQ(f.multipleSolutions, c.multiple);
    EXPECT_TRUE(calc.Locked(GeometryPage::Oblique));
  }
}

// The plane angles are VectorAngle of (dx,dy), (dy,dz) and (dz,dx): deltas 3, 4, 0 give 53.130,
// 0.000 and 90.000. A zero pair has no direction, so its text is empty. An unreadable coordinate
// counts as 0.
TEST(PointsTest, DistanceDeltasAndPlaneAngles) {
  struct {
    const char* p1[3];
    const char* p2[3];
    const char* out[7];  // distance, dx, dy, dz, c (XY), a (YZ), b (ZX)
  } const cases[] = {
      {{"0", "0", "0"},
       {"3", "4", "0"},
       {"5.00000", "3.00000", "4.00000", "0.00000", "53.130", "0.000", "90.000"}},
      {{"1", "1", "1"}, {"1", "1", "1"}, {"0.00000", "0.00000", "0.00000", "0.00000", "", "", ""}},
      {{"1", "2", "3"},
       {"0", "0", "1"},
       {"3.00000", "-1.00000", "-2.00000", "-2.00000", "243.435", "225.000", "206.565"}},
      {{"", "-", "0"},  // unreadable coordinates count as 0 in Compute
       {"0", "0", "-2"},
       {"2.00000", "0.00000", "0.00000", "-2.00000", "", "270.000", "180.000"}},
  };
  for (const auto& c : cases) {
    PointsFields f;
    for (int k = 0; k < 3; ++k) {
      f.p1[k] = c.p1[k];
      f.p2[k] = c.p2[k];
    }
    ComputePoints(f, '.');
    EXPECT_EQ(f.distance, c.out[0]);
    EXPECT_EQ(f.dx, c.out[1]);
    EXPECT_EQ(f.dy, c.out[2]);
    EXPECT_EQ(f.dz, c.out[3]);
    EXPECT_EQ(f.angleXY, c.out[4]);
    EXPECT_EQ(f.angleYZ, c.out[5]);
    EXPECT_EQ(f.angleZX, c.out[6]);
  }
}

// Degrees counterclockwise from +X, from 0 up to 360, so (1,−1) gives 315. The zero vector gives
// kNoDirection.
TEST(PointsTest, VectorAngle) {
  struct {
    double x, y, angle;
  } const cases[] = {
      {1, 0, 0},    {0, 1, 90}, {-1, 0, 180}, {0, -2, 270},         {-1, -1, 225},
      {1, -1, 315}, {1, 1, 45}, {-1, 1, 135}, {0, 0, kNoDirection},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(VectorAngle(c.x, c.y), c.angle, 1e-6) << c.x << "," << c.y;
}

// r is the area over the half perimeter s. For 3, 4, 5: s = 6, and Heron's area sqrt(6·3·2·1) = 6
// gives 1. A missing side gives 0, and with ',' as the separator, 3,0 reads as 3.
TEST(TriangleInradiusTest, HeronOverTheHalfPerimeter) {
  EXPECT_NEAR(TriangleInradius("3", "4", "5", '.'), 1.0, 1e-12);
  EXPECT_NEAR(TriangleInradius("2", "2", "2", '.'), 0.5773502691896258, 1e-12);
  EXPECT_EQ(TriangleInradius("3", "", "5", '.'), 0.0);
  EXPECT_NEAR(TriangleInradius("3,0", "4", "5", ','), 1.0, 1e-12);
}

}  // namespace
}  // namespace corvelle
