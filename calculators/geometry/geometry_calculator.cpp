/*
 * Carries out the geometry window's handlers on the calculator's state. SetPage and KeyReleased
 * run the entry check of the page shown and set whether Compute is enabled; Compute and
 * SpinPolygon run that page's solver through SolveShowingNumbersOnly. That wrapper keeps a copy of
 * the page, and if a text the solver changed reads as nan or inf, it puts the copy back and the
 * handler raises OutOfRange. A successful Compute locks the Right, Oblique or Segments entries,
 * and Clear empties the page shown, unlocks it and turns Compute off. On the Oblique page the
 * entry check also stores the numbers (oblique_) that Compute later hands to its solver.
 */
#include "calculators/geometry/geometry_calculator.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "calculators/geometry/geometry_entry_check.h"
#include "calculators/geometry/geometry_solvers.h"

namespace corvelle {

namespace {

// Every text a page shows, entries and results.
std::vector<const std::string*> Texts(const RightTriangleFields& f) {
  // The pointers come in a fixed order for each fields type, so two lists built from the same type
  // can be compared index by index.
  return {&f.angle0, &f.angle1, &f.side0, &f.side1, &f.side2, &f.dia};
}
std::vector<const std::string*> Texts(const ObliqueTriangleFields& f) {
  return {&f.angle[0], &f.angle[1], &f.angle[2], &f.side[0], &f.side[1], &f.side[2], &f.dia};
}
std::vector<const std::string*> Texts(const PointsFields& f) {
  return {&f.p1[0], &f.p1[1], &f.p1[2], &f.p2[0],   &f.p2[1],   &f.p2[2],  &f.distance,
          &f.dx,    &f.dy,    &f.dz,    &f.angleXY, &f.angleZX, &f.angleYZ};
}
std::vector<const std::string*> Texts(const SegmentFields& f) {
  return {&f.radius, &f.height, &f.chord, &f.angle, &f.arcLength};
}
std::vector<const std::string*> Texts(const ThreePointsFields& f) {
  std::vector<const std::string*> texts = {&f.centreX, &f.centreY, &f.radius};
  // The three results come first and the six coordinates after them, nine texts in all.
  for (const std::string& c : f.coordinate) texts.push_back(&c);
  return texts;
}
std::vector<const std::string*> Texts(const TwoPointsRadiusFields& f) {
  std::vector<const std::string*> texts = {&f.radius, &f.solution1X, &f.solution1Y, &f.solution2X,
                                           &f.solution2Y};
  for (const std::string& c : f.coordinate) texts.push_back(&c);
  return texts;
}
std::vector<const std::string*> Texts(const PolygonFields& f) {
  return {&f.distance[0], &f.distance[1], &f.distance[2], &f.area, &f.angleA1, &f.angleA2};
}

// How printf writes a value that is no finite number: "nan", "-nan", "inf".
bool ShowsNonFinite(const std::string& text) {
  // A lower-cased copy lets "NaN", "INF" and "-nan" all match; any text containing those letters
  // counts, not only the whole word.
  std::string lower = text;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.find("nan") != std::string::npos || lower.find("inf") != std::string::npos;
}

// Runs `solve` on the page's texts; when a text it wrote shows no finite
// number, the page gets its texts back and the result is false.
template <typename Fields, typename Solve>
bool SolveShowingNumbersOnly(Fields& fields, Solve&& solve) {
  // The whole page is copied, flags included, so a failed solve is undone in one assignment.
  const Fields before = fields;
  solve(fields);
  const std::vector<const std::string*> now = Texts(fields);
  const std::vector<const std::string*> was = Texts(before);
  for (size_t i = 0; i < now.size(); ++i) {
    // Only texts the solver changed are tested, so an entry the user typed is never judged here.
    if (*now[i] != *was[i] && ShowsNonFinite(*now[i])) {
      // Restores every text and flag the solver wrote, not only the one that failed.
      fields = before;
      return false;
    }
  }
  return true;
}

}  // namespace

GeometryCalculator::GeometryCalculator(char decimalSeparator) : separator_(decimalSeparator) {}

void GeometryCalculator::SetPage(GeometryPage page) {
  page_ = page;
  KeyReleased();
}

void GeometryCalculator::KeyReleased() {
  const char sep = separator_;
  // Turned off first, so Compute stays disabled unless the page's check below turns it on.
  computeEnabled_ = false;
  switch (page_) {
    case GeometryPage::Right:
      computeEnabled_ = RightComputeEnabled(right_, sep);
      break;
    case GeometryPage::Oblique:
      // Only this page keeps what its check read: Compute hands oblique_ to the solver, so it
      // always holds the entries as of the latest key release.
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
      // Besides the enabled state, this call rewrites which distances are marked derived.
      computeEnabled_ = CheckPolygonEntries(polygon_, sep);
      break;
  }
}

void GeometryCalculator::AngleKeyReleased(int angleField) {
  // The entry check is not run again here, so the enabled state still reflects the angle texts as
  // they were before the complement was written.
  ComplementRightAngle(right_, angleField, separator_);
}

void GeometryCalculator::SpinPolygon(int sides) {
  SetPolygonSides(polygon_, sides, separator_);
  computeEnabled_ = CheckPolygonEntries(polygon_, separator_);
  // Cleared first, so a spinner move that cannot compute also drops an earlier out-of-range flag.
  outOfRange_ = false;
  if (computeEnabled_)
    outOfRange_ = !SolveShowingNumbersOnly(
        polygon_, [sep = separator_](PolygonFields& f) { ComputePolygon(f, sep); });
}

void GeometryCalculator::LockEntries(bool lock) {
  // Only these three pages lock. The slot is the enum's position, so locked_ needs one entry for
  // each of the seven GeometryPage values.
  if (page_ == GeometryPage::Right || page_ == GeometryPage::Oblique ||
      page_ == GeometryPage::Segments)
    locked_[static_cast<int>(page_)] = lock;
}

void GeometryCalculator::Compute() {
  // Cleared even when Compute is disabled and returns at once.
  outOfRange_ = false;
  if (!computeEnabled_) return;
  const char sep = separator_;
  bool shown = true;
  switch (page_) {
    case GeometryPage::Right:
      shown = SolveShowingNumbersOnly(
          right_, [sep](RightTriangleFields& f) { ComputeRightTriangle(f, sep); });
      break;
    case GeometryPage::Oblique:
      // Captures this to hand the solver oblique_, the entries stored by the last KeyReleased on
      // this page.
      shown = SolveShowingNumbersOnly(obliqueFields_, [this, sep](ObliqueTriangleFields& f) {
        ComputeObliqueTriangle(f, oblique_, sep);
      });
      break;
    case GeometryPage::Points:
      shown = SolveShowingNumbersOnly(points_, [sep](PointsFields& f) { ComputePoints(f, sep); });
      break;
    case GeometryPage::Segments:
      shown =
          SolveShowingNumbersOnly(segment_, [sep](SegmentFields& f) { ComputeSegment(f, sep); });
      break;
    case GeometryPage::ThreePoints:
      shown = SolveShowingNumbersOnly(threePoints_,
                                      [sep](ThreePointsFields& f) { ComputeThreePoints(f, sep); });
      break;
    case GeometryPage::TwoPointsRadius:
      shown = SolveShowingNumbersOnly(
          twoPointsRadius_, [sep](TwoPointsRadiusFields& f) { ComputeTwoPointsRadius(f, sep); });
      break;
    case GeometryPage::Polygons:
      shown =
          SolveShowingNumbersOnly(polygon_, [sep](PolygonFields& f) { ComputePolygon(f, sep); });
      break;
  }
  outOfRange_ = !shown;
  // Entries lock once their results are shown.
  if (shown) LockEntries(true);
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
  // Unlocks the page shown; on a page other than Right, Oblique or Segments this does nothing.
  LockEntries(false);
  computeEnabled_ = false;
  outOfRange_ = false;
}

}  // namespace corvelle
