#pragma once
// What Compute does on each page of the geometry calculator. Each solver
// reads the page's texts (with the user's decimal separator), writes the
// fields and labels it solves and leaves every other text as it was.
// Lengths are written "%2.5f", angles "%2.3f", with the user's separator.
#include <string>

#include "calculators/geometry/geometry_pages.h"

namespace corvelle {

std::string GeometryLengthText(double value, char decimalSeparator);
std::string GeometryAngleText(double value, char decimalSeparator);

// The direction of (x, y) in degrees, in [0, 360); -999 for the zero vector.
inline constexpr double kNoDirection = -999.0;
double VectorAngle(double x, double y);

// The radius of the circle inscribed in the triangle whose sides the three
// texts hold (Heron's formula over the half perimeter); 0 when a text is no
// number.
double TriangleInradius(const std::string& a, const std::string& b, const std::string& c,
                        char decimalSeparator);

// Right triangle from two sides, or one side and an acute angle. False, with
// nothing written, for one side without an angle.
bool ComputeRightTriangle(RightTriangleFields& fields, char decimalSeparator);

// Oblique triangle from the entries the entry check stored and classified.
void ComputeObliqueTriangle(ObliqueTriangleFields& fields, const ObliqueEntries& entries,
                            char decimalSeparator);

void ComputePoints(PointsFields& fields, char decimalSeparator);
void ComputeSegment(SegmentFields& fields, char decimalSeparator);
// The circle through three points; the results are emptied when the points
// fix no circle.
void ComputeThreePoints(ThreePointsFields& fields, char decimalSeparator);
// The centres of the arcs of the radius through both points; emptied when
// there are none.
void ComputeTwoPointsRadius(TwoPointsRadiusFields& fields, char decimalSeparator);
// The polygon from the first given distance (D, d, s); nothing is written
// when none is given.
void ComputePolygon(PolygonFields& fields, char decimalSeparator);

}  // namespace corvelle
