#pragma once
// Tells, point after point, whether a point falls in the picture pixel of
// the point before: the drawing asks it for every point of the path, and
// most points of a large program share their pixel with the one before.
#include <cstdint>
#include <limits>

#include "preview/preview_view.h"

namespace corvelle::preview {

class SamePixel {
 public:
  // Whether (column, row), in pixels before rounding down, falls in the
  // pixel of the point given before; it becomes the point before. The
  // answer is the one of comparing the two rounded-down pixels as one number
  // (the first point is compared with pixel 0, 0): a point inside the
  // bounds of the pixel before is told by four comparisons, without
  // rounding, and a value those bounds cannot hold exactly (nan, or beyond
  // 2^53) fails them and is rounded.
  bool Next(double column, double row) {
    if (column >= column_ && column < columnEnd_ && row >= row_ && row < rowEnd_) return true;
    const std::int64_t wholeColumn = WholeBelow(column);
    const std::int64_t wholeRow = WholeBelow(row);
    const std::int64_t pixel = PixelKey(wholeColumn, wholeRow);
    const bool same = pixel == pixel_;
    pixel_ = pixel;
    column_ = static_cast<double>(wholeColumn);
    columnEnd_ = column_ + 1.0;
    row_ = static_cast<double>(wholeRow);
    rowEnd_ = row_ + 1.0;
    return same;
  }

 private:
  std::int64_t pixel_ = 0;
  // The bounds of that pixel; none before the first point.
  double column_ = std::numeric_limits<double>::quiet_NaN();
  double columnEnd_ = column_;
  double row_ = column_;
  double rowEnd_ = column_;
};

}  // namespace corvelle::preview
