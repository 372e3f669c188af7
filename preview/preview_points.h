#pragma once
// The preview's points as they are kept: a point as its position, its block
// and its flags; what the points of a block share (line, step, tool, feed,
// speed) once per block; the inner points of an arc not at all, but the
// arc's numbers, from which each point is made again, to the bit, when the
// path is read. A program of arcs thus costs a few bytes a point, and a path
// of tens of millions of points is drawn without ever being written out.
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "ncmodel/point_reader_iterator.h"
#include "preview/point_blocks.h"

namespace corvelle::preview {

// One point of the path: the end of a move.
struct PreviewPoint {
  double x = 0.0, y = 0.0, z = 0.0;  // G92 shift included
  double tool = DBL_MAX;             // DBL_MAX until the program names one
  double feed = DBL_MAX;
  double speed = DBL_MAX;
  std::int32_t line = 0;    // source line of the block
  std::int32_t step = 0;    // counts the distinct source lines that made points, from 1
  std::uint32_t flags = 0;  // PointFlags
};

// Where a point lies and its flags: all the drawing reads of a point.
struct PathPosition {
  double x = 0.0, y = 0.0, z = 0.0;
  std::uint32_t flags = 0;
};

// The inner points of one arc: point k (1..Count) lies at the angle
// StartDegrees + DirectionStep * k about the centre, the third axis risen by
// Rise * (Step * k / Sweep); the shift is added last.
struct PreviewArc {
  std::uint64_t First = 0;           // path index of the first inner point
  std::uint64_t Before = 0;          // inner points of the arcs before it in the path
  std::uint32_t Count = 0;           // inner points; the end point is kept as a point
  std::uint8_t Axis[3] = {0, 1, 2};  // the plane's first and second axis, and the third
  double Centre[2] = {0.0, 0.0};     // on the first and second axis
  double Radius = 0.0;
  double StartDegrees = 0.0;
  double DirectionStep = 0.0;  // degrees per point, signed
  double Step = 0.0;           // degrees per point
  double Sweep = 0.0;          // degrees
  double Start = 0.0;          // the third axis where the arc starts
  double Rise = 0.0;           // of the third axis over the whole sweep
  double Shift[3] = {0.0, 0.0, 0.0};
};

// Where inner point k of the arc lies. The builder and every reader go
// through here, so that they all see the same numbers.
void PreviewArcPoint(const PreviewArc& arc, std::uint32_t k, double out[3]);
// The same in two steps: the angle of point k in radians, and the point
// from the cosine and sine of that angle.
double PreviewArcRadians(const PreviewArc& arc, std::uint32_t k);
void PlacePreviewArcPoint(const PreviewArc& arc, std::uint32_t k, double cosine, double sine,
                          double out[3]);
void PlacePreviewArcPoint(const PreviewArc& arc, std::uint32_t k, double cosine, double sine,
                          double& x, double& y, double& z);
// Cosines and sines by the bits of their angle, one per slot: a slot holds
// the last angle that fell in it.
class TurnCache {
 public:
  TurnCache() {
    // An angle of 0 has cosine 1 and sine 0: the slots start right.
    for (Turn& t : turns_) t = Turn{0, 1.0, 0.0};
  }

  // The cosine and sine of `angle`, to the bit as std::cos and std::sin
  // give them.
  void CosSin(double angle, double& cosine, double& sine) {
    std::uint64_t bits;
    std::memcpy(&bits, &angle, sizeof bits);
    Turn& t = turns_[((bits * 0x9E3779B97F4A7C15ull) >> 32) % kTurns];
    if (t.bits != bits) t = Turn{bits, std::cos(angle), std::sin(angle)};
    cosine = t.cosine;
    sine = t.sine;
  }

 private:
  struct Turn {
    std::uint64_t bits;
    double cosine, sine;
  };
  static constexpr std::size_t kTurns = 1024;
  Turn turns_[kTurns];
};

// The smallest and the largest value of each axis over the inner points:
// the angle's extremes lie next to its quarter turns, the rise's at the ends.
// `turns`, when given, keeps the cosines it worked out.
void PreviewArcBounds(const PreviewArc& arc, double lo[3], double hi[3],
                      TurnCache* turns = nullptr);

class PreviewPath {
  // A point as it is kept, and what its block's points share.
  struct Kept {
    double x, y, z;
    std::uint32_t block;
    std::uint32_t flags;
  };
  struct Block {
    double tool, feed, speed;
    std::int32_t line, step;
  };

 public:
  // Reads the points in order from any point on.
  class Reader {
   public:
    explicit Reader(const PreviewPath& path, std::size_t at = 0) : Reader(path, at, false) {}
    // A reader that makes of each point only its position and flags (the
    // rest of Point() is left as it stands): the drawing reads tens of
    // millions of points and needs nothing else of them.
    static Reader Positions(const PreviewPath& path) { return Reader(path, 0, true); }
    std::size_t Index() const { return index_; }
    bool AtEnd() const { return index_ >= path_->size(); }
    // The point read; valid until the reader moves.
    const PreviewPoint& Point() const { return point_; }
    void Next();
    // Copies up to `most` points from the one read on into `out` and moves
    // past them: the number copied, 0 at the end. The inner points of an arc
    // are made in one loop.
    std::size_t Read(PathPosition* out, std::size_t most);

   private:
    Reader(const PreviewPath& path, std::size_t at, bool positionsOnly);
    void Make();

    const PreviewPath* path_;
    bool positionsOnly_ = false;
    // The cosines and sines of the angles read before, for the drawing's
    // reader: the arcs of a program that goes round the same circles again
    // and again (a pocket cut at several depths, a subprogram called for
    // every hole) repeat their angles to the bit.
    std::shared_ptr<TurnCache> turns_;
    std::size_t index_ = 0;
    std::size_t kept_ = 0;     // the kept point read, or the one the arc ends at
    std::size_t arc_ = 0;      // the arc the reader is in, or the next one
    std::uint32_t chord_ = 0;  // 1.. the inner point of arc_ being read; 0 outside arcs
    PreviewPoint point_;
  };

  using const_iterator = PointReaderIterator<Reader>;

  std::size_t size() const { return kept_.size() + inner_; }
  bool empty() const { return size() == 0; }
  // Point i (made again when it lies inside an arc).
  PreviewPoint operator[](std::size_t i) const { return Reader(*this, i).Point(); }
  PreviewPoint front() const { return (*this)[0]; }
  // The last point: every path ends with a kept one.
  PreviewPoint back() const { return Values(kept_.back()); }
  const_iterator begin() const { return {*this, 0}; }
  const_iterator end() const { return {*this, size()}; }

  // Appends a point; its block data join the last block when they are the
  // same to the bit.
  void push_back(const PreviewPoint& p);
  // Appends the inner points of an arc (its First and Before are set here);
  // the arc's end point is to be appended next, with the data and flags that
  // its inner points share.
  void AddArc(PreviewArc arc);

  // The bytes the points, their blocks and the arcs take.
  std::size_t Bytes() const;

 private:
  PreviewPoint Values(const Kept& k) const;
  // The first arc whose first inner point comes after point i.
  std::size_t ArcAfter(std::size_t i) const;

  PointBlocks<Kept> kept_;
  PointBlocks<Block> blocks_;
  PointBlocks<PreviewArc> arcs_;
  std::size_t inner_ = 0;  // inner points of all arcs
};

}  // namespace corvelle::preview
