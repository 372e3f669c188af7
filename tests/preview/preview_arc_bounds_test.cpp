// The picture is fitted to the extents of the path: every point of every
// arc lies inside them, and the outermost ones on their edge, so an arc is
// drawn whole and the picture is not larger than the path.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include "preview/preview_path.h"

namespace corvelle::preview {
namespace {

// Degrees per inner point, as the preview's arcs are made.
constexpr double kPointDegrees = 2.125;

struct Box {
  double lo[3] = {DBL_MAX, DBL_MAX, DBL_MAX};
  double hi[3] = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
  void Widen(double x, double y, double z) {
    const double v[3] = {x, y, z};
    for (int a = 0; a < 3; ++a) {
      if (v[a] < lo[a]) lo[a] = v[a];
      if (v[a] > hi[a]) hi[a] = v[a];
    }
  }
};

// The box of every point the path reads, one by one.
Box EveryPoint(const PreviewPath& path) {
  Box box;
  for (PreviewPath::Reader r(path); !r.AtEnd(); r.Next())
    box.Widen(r.Point().x, r.Point().y, r.Point().z);
  return box;
}

::testing::AssertionResult SameBox(const double lo[3], const double hi[3], const Box& every) {
  for (int a = 0; a < 3; ++a)
    if (lo[a] != every.lo[a] || hi[a] != every.hi[a])
      return ::testing::AssertionFailure()
             << "axis " << a << ": " << lo[a] << " .. " << hi[a] << ", the points " << every.lo[a]
             << " .. " << every.hi[a];
  return ::testing::AssertionSuccess();
}

TEST(PreviewArcBounds, PictureOfArcsIsFittedToTheirOutermostPoints) {
  // Circles and half circles started all round, both ways, a helix, and
  // arcs in the other planes: the picture's extents are the points' own.
  const std::string text =
      "G0 X10 Y0 Z0\r\n"
      "G2 X10 Y0 I-10 J0 F100\r\n"
      "G3 X-10 Y0 I-10 J0\r\n"
      "G2 X7.0711 Y7.0711 R10\r\n"
      "G3 X7.0711 Y7.0711 Z-3 I-7.0711 J-7.0711\r\n"
      "G3 X3 Y4 I-7.0711 J-7.0711\r\n"
      "G2 X-4 Y-3 I-3 J-4\r\n"
      "G18 G2 X-4 Z5 I0 K4\r\n"
      "G19 G3 Y-3 Z-5 J0 K-5\r\n"
      "G17 G2 X-4.1 Y-2.9 R0.15\r\n"
      "M30\r\n";
  PreviewState state;
  BuildPreviewPath(state, text, FileTypeGCode, /*countAll=*/true);
  ASSERT_GT(state.points.size(), 700u);
  ASSERT_TRUE(state.extentsSet);
  EXPECT_TRUE(SameBox(state.extents.min, state.extents.max, EveryPoint(state.points)));
}

TEST(PreviewArcBounds, ArcStartedAnywhereHasEveryPointInItsBounds) {
  // An arc of each start angle (a quarter turn landing on a point, just
  // before one, just after one), each sweep, each way, with and without the
  // cosines kept from earlier arcs.
  TurnCache turns;
  int arcs = 0;
  for (double start = -180.0; start < 180.0; start += 0.53125) {
    for (const double sweep : {360.0, 180.0, 95.625, 8.5, 2.5}) {
      for (const double direction : {1.0, -1.0}) {
        const double step = sweep < 3.0 ? sweep / 5 : kPointDegrees;
        PreviewArc arc;
        arc.Count = static_cast<std::uint32_t>(sweep / step) - 1;
        arc.Centre[0] = 3.5;
        arc.Centre[1] = -1.25;
        arc.Radius = 12.0;
        arc.StartDegrees = start;
        arc.DirectionStep = direction * step;
        arc.Step = step;
        arc.Sweep = sweep;
        arc.Start = -1.0;
        arc.Rise = arcs % 3 == 0 ? -2.0 : 0.0;
        // Each inner point where the arc puts it.
        Box every;
        for (std::uint32_t k = 1; k <= arc.Count; ++k) {
          double at[3];
          PreviewArcPoint(arc, k, at);
          every.Widen(at[0], at[1], at[2]);
        }
        double lo[3], hi[3];
        PreviewArcBounds(arc, lo, hi, arcs % 2 ? &turns : nullptr);
        ASSERT_TRUE(SameBox(lo, hi, every))
            << "start " << start << ", sweep " << sweep << ", direction " << direction;
        ++arcs;
      }
    }
  }
  EXPECT_GT(arcs, 6000);
}

}  // namespace
}  // namespace corvelle::preview
