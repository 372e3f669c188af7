/*
 * Finds the drawn path segment under a click. Each run's bounding box is projected to panel
 * pixels, and only the segments of runs whose projected box reaches the pick square are tested.
 * PickBoxes gathers the run bounds in double precision, possibly in pieces that are joined later.
 * PathPicker keeps them as float boxes, together with the size and kept-point address of the path
 * they were built for, and Pick refuses a path that no longer matches. Pick walks runs and
 * segments in path order with one PathReader, so the first hit it meets is the first in path
 * order.
 */
#include "backplot/path_picking.h"

#include <algorithm>
#include <cmath>

namespace corvelle::backplot {

namespace {

// Panel pixels (GL window coordinates, y upward) of a model point: one row
// of the frame's matrices each.
struct ScreenRow {
  // A, B and C are the pixel change per model unit along X, Y and Z, and D is the pixel of the
  // model origin.
  double A, B, C, D;
  double At(double x, double y, double z) const { return A * x + B * y + C * z + D; }
  // A linear function over a box strays furthest from its centre value at a corner, by the sum of
  // |coefficient| times half-size: A 2, B -1, C 0 with half {3, 4, 5} reaches 6 + 4 = 10 pixels.
  double Reach(const double half[3]) const {
    return std::abs(A) * half[0] + std::abs(B) * half[1] + std::abs(C) * half[2];
  }
};

struct Square {
  double X0, X1, Y0, Y1;
};

// Example: segment (0,0)-(10,10) against square x 6..8, y 0..2: the bounding boxes overlap, but
// side = 10·(cy − cx) is negative at every corner, so below is 4 and the segment misses.
bool SegmentMeetsSquare(double px, double py, double qx, double qy, const Square& s) {
  if (std::max(px, qx) < s.X0 || std::min(px, qx) > s.X1 || std::max(py, qy) < s.Y0 ||
      std::min(py, qy) > s.Y1)
    return false;
  // The boxes overlap: the segment misses only when all four corners lie on
  // one side of its line.
  const double dx = qx - px, dy = qy - py;
  int below = 0, above = 0;
  for (const double cx : {s.X0, s.X1})
    for (const double cy : {s.Y0, s.Y1}) {
      // The sign of this cross product tells which side of the line through p and q the corner
      // lies on. A corner exactly on the line counts on neither side, so a segment that only
      // grazes a corner still hits.
      const double side = dx * (cy - py) - dy * (cx - px);
      if (side < 0) ++below;
      if (side > 0) ++above;
    }
  return below != 4 && above != 4;
}

}  // namespace

// One run per 256 segments of points − 1 segments: 257 points make one run, 258 make two, and
// fewer than two points make none.
PickBoxes::PickBoxes(std::size_t points)
    : runs_(points < 2 ? 0 : (points - 2) / kPickChunkPoints + 1) {}

PickBoxes::PickBoxes(std::size_t points, std::size_t first, std::size_t last) {
  const std::size_t runs = points < 2 ? 0 : (points - 2) / kPickChunkPoints + 1;
  // Point i widens run i / kPickChunkPoints, and the run before it when it
  // starts that run.
  base_ = first == 0 ? 0 : (first - 1) / kPickChunkPoints;
  // Clamped so that a `last` beyond the path's final run adds no run.
  const std::size_t end = std::min(runs, last / kPickChunkPoints + 1);
  if (end > base_) runs_.resize(end - base_);
}

void PickBoxes::Join(const PickBoxes& other) {
  for (std::size_t k = 0; k < other.runs_.size(); ++k) {
    // A run of `other` before base_ wraps to a huge index and is skipped like one past the end.
    const std::size_t at = other.base_ + k - base_;
    if (at >= runs_.size()) continue;
    for (int a = 0; a < 3; ++a) {
      runs_[at].Lo[a] = std::min(runs_[at].Lo[a], other.runs_[k].Lo[a]);
      runs_[at].Hi[a] = std::max(runs_[at].Hi[a], other.runs_[k].Hi[a]);
    }
  }
}

std::vector<PickBoxes::Box> PickBoxes::Boxes() const {
  std::vector<Box> boxes(runs_.size());
  for (std::size_t k = 0; k < runs_.size(); ++k)
    for (int a = 0; a < 3; ++a) {
      // Lo above Hi means no point widened this run on this axis; the box stays empty and Pick
      // skips it.
      if (runs_[k].Lo[a] > runs_[k].Hi[a]) {
        boxes[k].Min[a] = HUGE_VALF;
        boxes[k].Max[a] = -HUGE_VALF;
        continue;
      }
      // Rounding a double to float can land inside its bounds; one float step outward keeps every
      // point within the box.
      boxes[k].Min[a] = std::nextafter(static_cast<float>(runs_[k].Lo[a]), -HUGE_VALF);
      boxes[k].Max[a] = std::nextafter(static_cast<float>(runs_[k].Hi[a]), HUGE_VALF);
    }
  return boxes;
}

// Widens the runs with every point in turn on one thread, then takes the result.
void PathPicker::Index(const PathPoints& path) {
  PickBoxes boxes(path.size());
  std::size_t i = 0;
  for (const CoordVal& p : path) boxes.Widen(i++, p);
  Adopt(path, boxes);
}

void PathPicker::Adopt(const PathPoints& path, const PickBoxes& boxes) {
  boxes_ = boxes.Boxes();
  // Size and kept-point address let IndexedFor tell when the path was rebuilt and these boxes no
  // longer belong to it.
  indexedSize_ = path.size();
  indexedData_ = path.data();
}

PickResult PathPicker::Pick(const PathPoints& path, const PickRequest& r, bool countAll) const {
  PickResult result;
  const int n = static_cast<int>(path.size());
  const int lastEnd = std::min(r.LastEnd, n - 1);
  // A segment needs two points, and a rebuilt path needs fresh boxes before anything can be
  // picked.
  if (n < 2 || !r.View.HasArea() || lastEnd < 1 || !IndexedFor(path)) return result;
  const Matrix4 m = Multiply(ProjectionMatrix(r.View), ModelViewMatrix(r.View));
  const double halfW = r.View.ClientW / 2, halfH = r.View.ClientH / 2;
  // Elements 0, 4, 8 and 12 of the column-major matrix form the clip-x row; scaling by halfW and
  // adding halfW to D moves −1..1 to 0..ClientW.
  const ScreenRow sx{m[0] * halfW, m[4] * halfW, m[8] * halfW, (m[12] + 1) * halfW};
  const ScreenRow sy{m[1] * halfH, m[5] * halfH, m[9] * halfH, (m[13] + 1) * halfH};
  // The click's downward y is flipped to GL's upward y: with ClientH 600, Y 100 becomes 500.
  const double cx = r.X, cy = r.View.ClientH - r.Y, half = kPickSquarePixels / 2;
  const Square square{cx - half, cx + half, cy - half, cy + half};
  // The first drawn segment ends at the point after DrawStart, and never before point 1.
  const int firstEnd = std::max(1, r.DrawStart + 1);
  PathReader reader(path);

  for (std::size_t k = 0; k < boxes_.size(); ++k) {
    // Run k holds the segments ending at chunkFirst + 1 .. chunkFirst + 256, clipped here to the
    // drawn ends.
    const int chunkFirst = static_cast<int>(k) * kPickChunkPoints;
    const int fromEnd = std::max(firstEnd, chunkFirst + 1);
    const int toEnd = std::min(lastEnd, chunkFirst + kPickChunkPoints);
    if (fromEnd > toEnd) {
      // Runs come in order, so once a run starts past lastEnd no later run holds a drawn segment.
      // An empty range that lies before firstEnd only skips this run.
      if (chunkFirst + 1 > lastEnd) break;
      continue;
    }
    const PickBoxes::Box& b = boxes_[k];
    if (b.Min[0] > b.Max[0]) continue;  // no segment drawn
    const double centre[3] = {(double{b.Min[0]} + b.Max[0]) / 2, (double{b.Min[1]} + b.Max[1]) / 2,
                              (double{b.Min[2]} + b.Max[2]) / 2};
    const double extent[3] = {(double{b.Max[0]} - b.Min[0]) / 2, (double{b.Max[1]} - b.Min[1]) / 2,
                              (double{b.Max[2]} - b.Min[2]) / 2};
    const double bx = sx.At(centre[0], centre[1], centre[2]), rx = sx.Reach(extent);
    const double by = sy.At(centre[0], centre[1], centre[2]), ry = sy.Reach(extent);
    if (bx + rx < square.X0 || bx - rx > square.X1 || by + ry < square.Y0 || by - ry > square.Y1)
      continue;
    // The reader stands on the start point of the first segment. Each Next reads one end point,
    // and that end point's flags decide whether the segment is drawn.
    reader.Seek(static_cast<std::size_t>(fromEnd) - 1);
    const CoordVal& a = reader.Point();
    double ax = sx.At(a.X, a.Y, a.Z), ay = sy.At(a.X, a.Y, a.Z);
    for (int j = fromEnd; j <= toEnd; ++j) {
      reader.Next();
      const CoordVal& q = reader.Point();
      const double qx = sx.At(q.X, q.Y, q.Z), qy = sy.At(q.X, q.Y, q.Z);
      const bool drawn =
          !(q.Flags & PathFlagBits::PenUp) && !(r.HideRapids && (q.Flags & PathFlagBits::Rapid));
      if (drawn && SegmentMeetsSquare(ax, ay, qx, qy, square)) {
        // Only the first hit in path order is kept; with countAll the walk goes on counting.
        if (result.SegmentEnd < 0) result.SegmentEnd = j;
        ++result.Hits;
        if (!countAll) return result;
      }
      ax = qx;
      ay = qy;
    }
  }
  return result;
}

// Walks forward while the next point's block has the same source line as the current one; a
// negative point is returned unchanged.
int ArcEndPoint(const PathPoints& path, int point) {
  const int n = static_cast<int>(path.size());
  int j = point;
  while (j >= 0 && j < n - 2 &&
         path.BlockAt(static_cast<std::size_t>(j) + 1).Line ==
             path.BlockAt(static_cast<std::size_t>(j)).Line)
    ++j;
  return j;
}

}  // namespace corvelle::backplot
