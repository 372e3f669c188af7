#pragma once
// The geometry calculator's pages as texts: what each entry field and result
// label holds. The window copies its fields in before a check or a
// computation and shows the texts that come back; a field a solver does not
// write keeps its text exactly as typed.
#include <array>
#include <string>

namespace corvelle {

// The pages a computation can run on: the sub-pages of Trig and Arcs, Points
// and Polygons.
enum class GeometryPage {
  Right,
  Oblique,
  Points,
  Segments,
  ThreePoints,
  TwoPointsRadius,
  Polygons,
};

// Degrees to radians and back, to eight digits on purpose: results match the
// figures users have always seen (a 45 degree angle against a side of 1000
// gives 1000.00004).
inline constexpr double kGeoDegToRad = 0.017453293;
inline constexpr double kGeoRadToDeg = 57.29577951;

// Right triangle: the right angle at the lower left, the top vertex above
// it, the lower right vertex on its right.
struct RightTriangleFields {
  std::string angle0;  // at the top vertex
  std::string angle1;  // at the lower right vertex
  std::string side0;   // vertical leg
  std::string side1;   // hypotenuse
  std::string side2;   // horizontal leg
  std::string dia;     // "DIA = ..." of the inscribed circle
};

// Oblique triangle: side 0 (bottom) lies opposite angle 0 (top), side 1
// (right) opposite angle 2 (lower left), side 2 (left) opposite angle 1
// (lower right).
struct ObliqueTriangleFields {
  std::array<std::string, 3> angle;
  std::array<std::string, 3> side;
  std::string dia;
  bool multipleSolutions = false;  // "Multiple solutions" shown
};

// The entries the entry check stores for Compute, and the case they form.
enum ObliqueCase : int {
  ObliqueNone = 0,
  ObliqueThreeSides = 1,
  ObliqueTwoSidesIncluded = 2,  // two sides and the angle between them
  ObliqueTwoSidesOpposite = 3,  // two sides and an angle opposite one
  ObliqueTwoAnglesSide = 4,     // two angles and a side
};

struct ObliqueEntries {
  std::array<double, 3> side{};
  std::array<double, 3> angle{};
  int triangleCase = ObliqueNone;
};

struct PointsFields {
  std::array<std::string, 3> p1;  // X, Y, Z
  std::array<std::string, 3> p2;
  std::string distance, dx, dy, dz;
  std::string angleXY;  // c: in the XY plane from X towards Y
  std::string angleZX;  // b: from Z towards X
  std::string angleYZ;  // a: from Y towards Z
};

struct SegmentFields {
  std::string radius, height, chord, angle, arcLength;
};

struct ThreePointsFields {
  std::array<std::string, 6> coordinate;  // x1, y1, x2, y2, x3, y3
  std::string centreX, centreY, radius;
};

struct TwoPointsRadiusFields {
  std::array<std::string, 4> coordinate;  // x1, y1, x2, y2
  std::string radius;
  std::string solution1X, solution1Y, solution2X, solution2Y;
};

// The picture the Polygons page shows for the number of sides.
enum class PolygonPicture { Hexagon, Octagon, Other };

struct PolygonFields {
  static constexpr int kMinSides = 6;
  static constexpr int kMaxSides = 36;
  int sides = kMinSides;
  std::string sidesText = "6";
  std::array<std::string, 3> distance;  // D across corners, d across flats, s side
  // A distance holding a derived value: result colour, read-only.
  std::array<bool, 3> derived{};
  std::string area;
  std::string angleA1 = "60.000";
  std::string angleA2 = "120.000";
  PolygonPicture picture = PolygonPicture::Hexagon;
  // After a computation the three distances may be dragged to a document.
  bool dragEnabled = false;
};

}  // namespace corvelle
