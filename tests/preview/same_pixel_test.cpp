// The drawing merges a point into the strip's last vertex when both fall in
// one pixel: told by comparing with the bounds of the pixel before, the
// answer must be the one of rounding both points down, at every edge.
#include "preview/same_pixel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "preview/preview_view.h"

namespace corvelle::preview {
namespace {

constexpr double kBeyondExact = 9007199254740992.0;  // 2^53: no fraction left

struct At {
  double column, row;
};

// The pixels as one number, rounded down as the drawing rounds.
std::int64_t PixelNumber(const At& at) {
  return WholeBelow(at.row) * (static_cast<std::int64_t>(1) << 32) + WholeBelow(at.column);
}

TEST(SamePixel, AgreesWithRoundingDownAtEveryEdge) {
  const double below1 = std::nextafter(1.0, 0.0);
  const std::vector<At> points = {
      {0.25, 0.75},  // the first point, compared with pixel 0, 0
      {below1, 0.0},
      {1.0, 0.0},  // the next column starts exactly here
      {1.0, below1},
      {1.5, 1.0},  // and the next row
      {std::nextafter(2.0, 0.0), std::nextafter(2.0, 0.0)},
      {1.0, 1.0},
      {-0.0, 1.5},  // a negative zero is in column 0
      {0.0, 1.0},
      {-0.5, 1.5},  // left of the picture: column -1
      {-1.0, 1.5},
      {std::nextafter(-1.0, -2.0), 1.5},
      {-1.5, -0.25},
      {-1.25, std::nextafter(-1.0, 0.0)},
      {kBeyondExact + 2.0, 3.0},  // a pixel whose bounds a double cannot hold
      {kBeyondExact + 2.0, 3.5},
      {kBeyondExact + 4.0, 3.5},
      {7.5, 3.5},
      {7.5, 3.5},
      {std::nan(""), 3.5},  // a point at infinity is compared rounded
      {7.5, 3.5},
  };
  SamePixel same;
  std::int64_t before = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const std::int64_t pixel = std::isnan(points[i].column) ? before + 1 : PixelNumber(points[i]);
    EXPECT_EQ(same.Next(points[i].column, points[i].row), pixel == before)
        << "point " << i << " at " << points[i].column << ", " << points[i].row;
    before = pixel;
  }
}

}  // namespace
}  // namespace corvelle::preview
