#pragma once
// Which path segment lies under a mouse click: the path's points projected
// with the frame's matrices and the drawn segments tested against a square
// of kPickSquarePixels around the click. Only what the frame draws as path
// can be picked: not the axis symbol or a cycle marker, not a hidden rapid,
// a pen-up gap, a segment before the first drawn point or past the replay
// position. No GL and no Qt.
//
// For speed the path is cut into runs of kPickChunkPoints points, each with
// its bounding box, once per build: a click projects the boxes and tests the
// segments of the few runs whose box reaches the square.
#include <vector>

#include "backplot/path_points.h"
#include "backplot/view_math.h"

namespace corvelle::backplot {

inline constexpr double kPickSquarePixels = 5;
inline constexpr int kPickChunkPoints = 256;

struct PickRequest {
  ViewState View;
  int X = 0, Y = 0;   // the click in panel pixels, y downward
  int DrawStart = 0;  // the first point drawn
  int LastEnd = -1;   // segments ending after this point are not drawn
  bool HideRapids = false;
};

struct PickResult {
  int SegmentEnd = -1;  // end point of the first segment hit in path order
  int Hits = 0;         // segments hit (counted in full only when asked)
};

class PathPicker {
 public:
  // The run boxes of a path; call after every build.
  void Index(const PathPoints& path);
  bool IndexedFor(const PathPoints& path) const {
    return indexedSize_ == path.size() && indexedData_ == path.data();
  }
  // The first drawn segment under the square; `countAll` goes on counting
  // the hits (for the diagnostics of the "-dbgp" switch).
  PickResult Pick(const PathPoints& path, const PickRequest& request, bool countAll = false) const;

 private:
  struct Box {
    float Min[3], Max[3];
  };
  std::vector<Box> boxes_;
  std::size_t indexedSize_ = 0;
  const CoordVal* indexedData_ = nullptr;
};

// The last point of the arc that point `point` belongs to: the following
// points of the same source line.
int ArcEndPoint(const PathPoints& path, int point);

}  // namespace corvelle::backplot
