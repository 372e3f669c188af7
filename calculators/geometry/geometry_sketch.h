#pragma once
// The Trig pages' pictures: the fixed outlines and the to-scale sketches of
// the computed triangle, as closed polylines in a paint box's pixels.
#include <array>
#include <optional>

#include "calculators/geometry/geometry_pages.h"

namespace corvelle {

struct SketchPoint {
  int x = 0;
  int y = 0;
  bool operator==(const SketchPoint&) const = default;
};

// Four points: the triangle's corners, the first repeated at the end.
using SketchPolyline = std::array<SketchPoint, 4>;

// The outlines the pages always show (pen width 2).
inline constexpr SketchPolyline kRightOutline = {{{44, 33}, {44, 193}, {204, 193}, {44, 33}}};
inline constexpr SketchPolyline kObliqueOutline = {{{93, 24}, {53, 195}, {309, 195}, {93, 24}}};

// The right triangle of the vertical and horizontal leg fields, scaled into a
// box of width x height; nothing when a leg is no number or the picture
// does not fit in pixel coordinates.
std::optional<SketchPolyline> DrawRightSketch(const RightTriangleFields& fields, int width,
                                              int height, char decimalSeparator);

// The oblique triangle from the lower left angle, the left side and the base.
std::optional<SketchPolyline> DrawObliqueSketch(const ObliqueTriangleFields& fields, int width,
                                                int height, char decimalSeparator);

}  // namespace corvelle
