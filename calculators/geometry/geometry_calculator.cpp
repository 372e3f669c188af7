#include "calculators/geometry/geometry_calculator.h"

#include "calculators/geometry/geometry_entry_check.h"
#include "calculators/geometry/geometry_solvers.h"

namespace corvelle {

GeometryCalculator::GeometryCalculator(char decimalSeparator) : separator_(decimalSeparator) {}

void GeometryCalculator::SetPage(GeometryPage page) {
  page_ = page;
  KeyReleased();
}

void GeometryCalculator::KeyReleased() {
  const char sep = separator_;
  computeEnabled_ = false;
  switch (page_) {
    case GeometryPage::Right:
      computeEnabled_ = RightComputeEnabled(right_, sep);
      break;
    case GeometryPage::Oblique:
      oblique_ = StoreObliqueEntries(obliqueFields_, sep);
      computeEnabled_ = ObliqueComputeEnabled(oblique_);
      break;
    case GeometryPage::Points:
      computeEnabled_ = PointsComputeEnabled(points_, sep);
      break;
    case GeometryPage::Segments:
      computeEnabled_ = SegmentComputeEnabled(segment_, sep);
      break;
    case GeometryPage::ThreePoints:
      computeEnabled_ = ThreePointsComputeEnabled(threePoints_, sep);
      break;
    case GeometryPage::TwoPointsRadius:
      computeEnabled_ = TwoPointsRadiusComputeEnabled(twoPointsRadius_, sep);
      break;
    case GeometryPage::Polygons:
      computeEnabled_ = CheckPolygonEntries(polygon_, sep);
      break;
  }
}

void GeometryCalculator::AngleKeyReleased(int angleField) {
  ComplementRightAngle(right_, angleField, separator_);
}

void GeometryCalculator::SpinPolygon(int sides) {
  SetPolygonSides(polygon_, sides, separator_);
  computeEnabled_ = CheckPolygonEntries(polygon_, separator_);
  if (computeEnabled_) ComputePolygon(polygon_, separator_);
}

void GeometryCalculator::LockEntries(bool lock) {
  if (page_ == GeometryPage::Right || page_ == GeometryPage::Oblique ||
      page_ == GeometryPage::Segments)
    locked_[static_cast<int>(page_)] = lock;
}

void GeometryCalculator::Compute() {
  if (!computeEnabled_) return;
  LockEntries(true);
  const char sep = separator_;
  switch (page_) {
    case GeometryPage::Right:
      ComputeRightTriangle(right_, sep);
      break;
    case GeometryPage::Oblique:
      ComputeObliqueTriangle(obliqueFields_, oblique_, sep);
      break;
    case GeometryPage::Points:
      ComputePoints(points_, sep);
      break;
    case GeometryPage::Segments:
      ComputeSegment(segment_, sep);
      break;
    case GeometryPage::ThreePoints:
      ComputeThreePoints(threePoints_, sep);
      break;
    case GeometryPage::TwoPointsRadius:
      ComputeTwoPointsRadius(twoPointsRadius_, sep);
      break;
    case GeometryPage::Polygons:
      ComputePolygon(polygon_, sep);
      break;
  }
}

void GeometryCalculator::Clear() {
  switch (page_) {
    case GeometryPage::Right:
      right_ = RightTriangleFields{};
      break;
    case GeometryPage::Oblique:
      obliqueFields_ = ObliqueTriangleFields{};
      oblique_ = ObliqueEntries{};
      break;
    case GeometryPage::Points:
      points_ = PointsFields{};
      break;
    case GeometryPage::Segments:
      segment_ = SegmentFields{};
      break;
    case GeometryPage::ThreePoints:
      threePoints_ = ThreePointsFields{};
      break;
    case GeometryPage::TwoPointsRadius:
      twoPointsRadius_ = TwoPointsRadiusFields{};
      break;
    case GeometryPage::Polygons:
      // The number of sides and its two angles stay.
      polygon_.distance = {};
      polygon_.derived = {};
      polygon_.area.clear();
      polygon_.dragEnabled = false;
      break;
  }
  LockEntries(false);
  computeEnabled_ = false;
}

}  // namespace corvelle
