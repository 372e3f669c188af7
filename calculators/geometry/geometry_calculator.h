#pragma once
// The geometry calculator's state between key releases: every page's texts,
// the stored oblique entries, whether Compute is enabled and which pages'
// entries are locked after a computation. The window mirrors it: it copies a
// field's text in when the user edits it, calls the handler below, and shows
// the texts, flags and sketches that come back.
#include "calculators/geometry/geometry_pages.h"

namespace corvelle {

class GeometryCalculator {
 public:
  explicit GeometryCalculator(char decimalSeparator = '.');

  // The page shown (sub-page on Trig and Arcs). Changing pages runs the new
  // page's entry check, so Compute never runs on entries nobody checked.
  void SetPage(GeometryPage page);
  GeometryPage Page() const { return page_; }

  // A key was released anywhere in the window: the entry check of the page
  // shown. Runs before AngleKeyReleased for the same key.
  void KeyReleased();
  // A key was released in a right-triangle angle field (0 top, 1 lower
  // right): keeps the two acute angles complementary.
  void AngleKeyReleased(int angleField);
  // The Polygons spinner moved to `sides`; recomputes at once when it can.
  void SpinPolygon(int sides);

  // Solves the page shown. A result that is no finite number (entries so
  // large that the arithmetic overflows) is never shown: the page then keeps
  // every text as it was, stays editable, and OutOfRange says so.
  void Compute();
  void Clear();

  bool ComputeEnabled() const { return computeEnabled_; }
  // The last computation (Compute, or the spinner's) gave a value out of range.
  bool OutOfRange() const { return outOfRange_; }
  // Right, Oblique and Segments entries turn read-only (and draggable) after
  // a computation until Clear.
  bool Locked(GeometryPage page) const { return locked_[static_cast<int>(page)]; }
  const ObliqueEntries& StoredOblique() const { return oblique_; }

  RightTriangleFields& Right() { return right_; }
  ObliqueTriangleFields& Oblique() { return obliqueFields_; }
  PointsFields& Points() { return points_; }
  SegmentFields& Segment() { return segment_; }
  ThreePointsFields& ThreePoints() { return threePoints_; }
  TwoPointsRadiusFields& TwoPointsRadius() { return twoPointsRadius_; }
  PolygonFields& Polygon() { return polygon_; }

 private:
  void LockEntries(bool lock);

  char separator_;
  GeometryPage page_ = GeometryPage::Right;
  bool computeEnabled_ = false;
  bool outOfRange_ = false;
  bool locked_[7] = {};
  ObliqueEntries oblique_;
  RightTriangleFields right_;
  ObliqueTriangleFields obliqueFields_;
  PointsFields points_;
  SegmentFields segment_;
  ThreePointsFields threePoints_;
  TwoPointsRadiusFields twoPointsRadius_;
  PolygonFields polygon_;
};

}  // namespace corvelle
