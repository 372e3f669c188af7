#pragma once
// The geometry calculator's entry check: which entries Compute can solve,
// the oblique triangle's case, the complementary right-triangle angle and
// the Polygons page's given and derived distances.
#include "calculators/geometry/geometry_pages.h"

namespace corvelle {

// Keystroke filters: digits, backspace and the user's separator; the signed
// filter also passes '-'.
bool IsGeometryEntryKey(char key, char decimalSeparator, bool signedField);

// A key released in one of the two acute-angle fields (0 top, 1 lower
// right): a value strictly between 0 and 90 puts its complement into the
// other field; anything else empties both.
void ComplementRightAngle(RightTriangleFields& fields, int typedAngle, char decimalSeparator);

bool RightComputeEnabled(const RightTriangleFields& fields, char decimalSeparator);

// Stores the oblique entries: an angle strictly between 0 and 180 and a side
// above 0 store themselves; anything else (no number, or a number out of
// range) stores 0, not given. Then classifies the case.
ObliqueEntries StoreObliqueEntries(const ObliqueTriangleFields& fields, char decimalSeparator);
bool ObliqueComputeEnabled(const ObliqueEntries& entries);

bool PointsComputeEnabled(const PointsFields& fields, char decimalSeparator);
bool SegmentComputeEnabled(const SegmentFields& fields, char decimalSeparator);
bool ThreePointsComputeEnabled(const ThreePointsFields& fields, char decimalSeparator);
bool TwoPointsRadiusComputeEnabled(const TwoPointsRadiusFields& fields, char decimalSeparator);

// The distances the user typed stay entries; when one is given the others
// become derived (read-only, result colour). Returns whether Compute may run.
bool CheckPolygonEntries(PolygonFields& fields, char decimalSeparator);

// The spinner moved: the number of sides (kept within 6..36), its text, the
// two angles and the picture.
void SetPolygonSides(PolygonFields& fields, int sides, char decimalSeparator);

}  // namespace corvelle
