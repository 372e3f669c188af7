// The drawing merges a point into the strip's last vertex when both fall in
// one pixel: told by comparing with the bounds of the pixel before, the
// answer must be the one of rounding both points down, at every edge.
#include "preview/same_pixel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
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
  return PixelKey(WholeBelow(at.column), WholeBelow(at.row));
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

// Rounding down for every value a transformed point may take, the ones far
// outside any picture too: no value leaves the 64-bit range undefined, and
// the two ends of the range stay apart (a point beyond one edge and a point
// beyond the other are not one pixel).
TEST(SamePixel, RoundsDownEveryValueWithinSixtyFourBits) {
  constexpr std::int64_t kLowest = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kHighest = std::numeric_limits<std::int64_t>::max();
  constexpr double kTwoTo62 = 4611686018427387904.0;
  const struct {
    double value;
    std::int64_t whole;
  } cases[] = {
      {-0.5, -1},
      {-0.0, 0},
      {2.75, 2},
      {-kTwoTo62, -4611686018427387904},
      {kTwoTo62, 4611686018427387904},
      {1e300, kHighest},
      {std::numeric_limits<double>::infinity(), kHighest},
      {-1e300, kLowest},
      {-std::numeric_limits<double>::infinity(), kLowest},
      {std::nan(""), kLowest},
  };
  for (const auto& c : cases) EXPECT_EQ(WholeBelow(c.value), c.whole) << c.value;

  SamePixel same;
  same.Next(1e300, 0.5);
  EXPECT_FALSE(same.Next(-1e300, 0.5)) << "the far right and the far left are not one pixel";
}

}  // namespace
}  // namespace corvelle::preview
