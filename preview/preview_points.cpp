#include "preview/preview_points.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

namespace corvelle::preview {

namespace {

constexpr double kPi = 3.14159265358979323846;

}  // namespace

double PreviewArcRadians(const PreviewArc& arc, std::uint32_t k) {
  return (arc.StartDegrees + arc.DirectionStep * k) * kPi / 180.0;
}

void PlacePreviewArcPoint(const PreviewArc& arc, std::uint32_t k, double cosine, double sine,
                          double out[3]) {
  PlacePreviewArcPoint(arc, k, cosine, sine, out[0], out[1], out[2]);
}

void PlacePreviewArcPoint(const PreviewArc& arc, std::uint32_t k, double cosine, double sine,
                          double& x, double& y, double& z) {
  const double first = arc.Centre[0] + arc.Radius * cosine;
  const double second = arc.Centre[1] + arc.Radius * sine;
  // A flat arc (a rise of +0 or -0) rises by the rise itself, to the bit,
  // wherever the share of the sweep is a finite number not below 0: so it is
  // when no step is longer than the sweep and the sweep is nowhere near the
  // largest double. No division then.
  constexpr double kFarBelowLargest = 1e290;
  const bool flat =
      arc.Rise == 0.0 && arc.Step > 0.0 && arc.Step <= arc.Sweep && arc.Sweep < kFarBelowLargest;
  const double third = arc.Start + (flat ? arc.Rise : arc.Rise * (arc.Step * k / arc.Sweep));
  // The axes are the plane's, in any order: each coordinate takes the value
  // of its place among them. (Written to a place the plane's order picks, a
  // point read back whole waited for the processor to put it together.)
  const double value[3] = {first, second, third};
  const auto place = [&](std::uint8_t axis) {
    return arc.Axis[0] == axis ? 0 : arc.Axis[1] == axis ? 1 : 2;
  };
  x = value[place(0)] + arc.Shift[0];
  y = value[place(1)] + arc.Shift[1];
  z = value[place(2)] + arc.Shift[2];
}

void PreviewArcPoint(const PreviewArc& arc, std::uint32_t k, double out[3]) {
  const double angle = PreviewArcRadians(arc, k);
  PlacePreviewArcPoint(arc, k, std::cos(angle), std::sin(angle), out);
}

void PreviewArcBounds(const PreviewArc& arc, double lo[3], double hi[3], TurnCache* turns) {
  for (int a = 0; a < 3; ++a) {
    lo[a] = DBL_MAX;
    hi[a] = -DBL_MAX;
  }
  if (arc.Count == 0) return;
  const auto widen = [&](double k) {
    if (!(k >= 1.0 && k <= arc.Count)) return;
    double at[3];
    const auto point = static_cast<std::uint32_t>(k);
    if (turns != nullptr) {
      double cosine, sine;
      turns->CosSin(PreviewArcRadians(arc, point), cosine, sine);
      PlacePreviewArcPoint(arc, point, cosine, sine, at);
    } else {
      PreviewArcPoint(arc, point, at);
    }
    for (int a = 0; a < 3; ++a) {
      if (at[a] < lo[a]) lo[a] = at[a];
      if (at[a] > hi[a]) hi[a] = at[a];
    }
  };
  // Between two quarter turns every coordinate moves one way, and the rise
  // moves one way all along: the ends and the two points around each quarter
  // turn the arc passes hold every extreme. One more on each side makes up
  // for the rounding of where the turn falls.
  widen(1.0);
  widen(arc.Count);
  const double a1 = arc.StartDegrees + arc.DirectionStep;
  const double an = arc.StartDegrees + arc.DirectionStep * arc.Count;
  const double low = std::fmin(a1, an), high = std::fmax(a1, an);
  if (arc.DirectionStep == 0.0 || !std::isfinite(low) || !std::isfinite(high)) return;
  // An arc turns at most once round: five quarter turns at the most.
  constexpr int kMostQuarters = 5;
  const double first = std::ceil(low / 90.0) * 90.0;
  for (int q = 0; q < kMostQuarters && first + 90.0 * q <= high; ++q) {
    const double k = std::floor((first + 90.0 * q - arc.StartDegrees) / arc.DirectionStep);
    for (int near = -1; near <= 2; ++near) widen(k + near);
  }
}

PreviewPath::Reader::Reader(const PreviewPath& path, std::size_t at, bool positionsOnly)
    : path_(&path), positionsOnly_(positionsOnly) {
  if (positionsOnly_) turns_ = std::make_shared<TurnCache>();
  index_ = at;
  if (AtEnd()) return;
  const std::size_t after = path_->ArcAfter(at);
  arc_ = after;
  kept_ = at;
  if (after != 0) {
    const PreviewArc& a = path_->arcs_[after - 1];
    if (at < a.First + a.Count) {
      arc_ = after - 1;
      chord_ = static_cast<std::uint32_t>(at - a.First + 1);
      kept_ = a.First - a.Before;
    } else {
      kept_ = at - a.Before - a.Count;
    }
  }
  Make();
}

void PreviewPath::Reader::Make() {
  const Kept& k = path_->kept_[kept_];
  if (positionsOnly_) {
    point_.x = k.x;
    point_.y = k.y;
    point_.z = k.z;
    point_.flags = k.flags;
  } else {
    point_ = path_->Values(k);
  }
  if (chord_ == 0) return;
  double at[3];
  const PreviewArc& arc = path_->arcs_[arc_];
  if (turns_) {
    double cosine, sine;
    turns_->CosSin(PreviewArcRadians(arc, chord_), cosine, sine);
    PlacePreviewArcPoint(arc, chord_, cosine, sine, at);
  } else {
    PreviewArcPoint(arc, chord_, at);
  }
  point_.x = at[0];
  point_.y = at[1];
  point_.z = at[2];
}

void PreviewPath::Reader::Next() {
  ++index_;
  if (AtEnd()) return;
  if (chord_ != 0) {
    if (chord_ < path_->arcs_[arc_].Count) {
      ++chord_;
    } else {
      // The arc's end point, kept after its inner points.
      chord_ = 0;
      ++arc_;
    }
  } else if (arc_ < path_->arcs_.size() && path_->arcs_[arc_].First == index_) {
    const PreviewArc& a = path_->arcs_[arc_];
    chord_ = 1;
    kept_ = a.First - a.Before;
  } else {
    ++kept_;
  }
  Make();
}

std::size_t PreviewPath::Reader::Read(PathPosition* out, std::size_t most) {
  std::size_t n = 0;
  while (n < most && !AtEnd()) {
    out[n++] = {point_.x, point_.y, point_.z, point_.flags};
    if (chord_ != 0 && turns_) {
      // The rest of the arc's inner points that fit, then past the last.
      const PreviewArc& arc = path_->arcs_[arc_];
      const std::uint32_t room =
          static_cast<std::uint32_t>(std::min<std::size_t>(most - n, UINT32_MAX));
      const std::uint32_t last = arc.Count - chord_ > room ? chord_ + room : arc.Count;
      for (std::uint32_t k = chord_ + 1; k <= last; ++k) {
        double cosine, sine;
        turns_->CosSin(PreviewArcRadians(arc, k), cosine, sine);
        PathPosition& p = out[n++];
        PlacePreviewArcPoint(arc, k, cosine, sine, p.x, p.y, p.z);
        p.flags = point_.flags;
      }
      index_ += last - chord_;
      chord_ = last;
    } else if (chord_ == 0 && turns_) {
      // The kept points up to the next arc that fit, copied as they lie.
      const std::size_t arcStart =
          arc_ < path_->arcs_.size() ? path_->arcs_[arc_].First : path_->size();
      const std::size_t more = std::min(arcStart - index_ - 1, most - n);
      for (std::size_t j = 1; j <= more; ++j) {
        const Kept& k = path_->kept_[kept_ + j];
        out[n++] = {k.x, k.y, k.z, k.flags};
      }
      index_ += more;
      kept_ += more;
    }
    Next();
  }
  return n;
}

std::size_t PreviewPath::ArcAfter(std::size_t i) const {
  std::size_t low = 0, high = arcs_.size();
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    if (arcs_[mid].First <= i)
      low = mid + 1;
    else
      high = mid;
  }
  return low;
}

PreviewPoint PreviewPath::Values(const Kept& k) const {
  const Block& b = blocks_[k.block];
  PreviewPoint p;
  p.x = k.x;
  p.y = k.y;
  p.z = k.z;
  p.tool = b.tool;
  p.feed = b.feed;
  p.speed = b.speed;
  p.line = b.line;
  p.step = b.step;
  p.flags = k.flags;
  return p;
}

void PreviewPath::push_back(const PreviewPoint& p) {
  const Block block{p.tool, p.feed, p.speed, p.line, p.step};
  if (blocks_.empty() || std::memcmp(&blocks_.back(), &block, sizeof block) != 0) {
    if (blocks_.size() >= UINT32_MAX) throw std::bad_alloc();
    blocks_.push_back(block);
  }
  kept_.push_back({p.x, p.y, p.z, static_cast<std::uint32_t>(blocks_.size() - 1), p.flags});
}

void PreviewPath::AddArc(PreviewArc arc) {
  if (arc.Count == 0) return;
  arc.First = size();
  arc.Before = inner_;
  arcs_.push_back(arc);
  inner_ += arc.Count;
}

std::size_t PreviewPath::Bytes() const {
  return kept_.size() * sizeof(Kept) + blocks_.size() * sizeof(Block) +
         arcs_.size() * sizeof(PreviewArc);
}

}  // namespace corvelle::preview
