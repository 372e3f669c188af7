#include "backplot/frame_plan.h"

#include "backplot/coord_val.h"

namespace corvelle::backplot {

namespace {

bool InBox(const CoordVal& p, const FrameColourOptions& o) {
  const double v[3] = {p.X, p.Y, p.Z};
  for (int a = 0; a < 3; ++a)
    if (v[a] < o.BoxMin[a] || v[a] > o.BoxMax[a]) return false;
  return true;
}

std::uint8_t SymbolBits(const CoordVal& a, const CoordVal& b) {
  std::uint8_t bits = 0;
  if (b.Flags & PathFlagBits::CyclePoint) bits |= SegmentSymbol::CyclePoint;
  if (b.Marks & PathMarkBits::ReferenceReturn) bits |= SegmentSymbol::ReturnPoint;
  if (a.Marks & PathMarkBits::ToolAxis) bits |= SegmentSymbol::ToolAxis;
  if (a.Marks & PathMarkBits::Wire) bits |= SegmentSymbol::Wire;
  if (b.Emphasis == kEmphasised) bits |= SegmentSymbol::Emphasis;
  return bits;
}

}  // namespace

int NextChangeColourIndex(int index, std::int32_t colorBG, std::int32_t colorRapid) {
  const int n = static_cast<int>(kChangePalette.size());
  int i = index;
  for (int tries = 0; tries <= n; ++tries) {
    i = (i + 1) % n;
    const std::int32_t c = kChangePalette[static_cast<std::size_t>(i)];
    if (c != colorBG && c != colorRapid) return i;
  }
  return i;
}

void FramePlan::Fill(const PathPoints& path, int drawStart) {
  const int n = static_cast<int>(path.size());
  drawStart_ = drawStart < 0 ? 0 : drawStart;
  vertices_.assign(static_cast<std::size_t>(n) * 3, 0.0f);
  colours_.assign(static_cast<std::size_t>(n), Rgba{});
  runs_.clear();
  for (int i = 0; i < n; ++i) {
    const CoordVal& p = path[static_cast<std::size_t>(i)];
    float* v = &vertices_[static_cast<std::size_t>(i) * 3];
    v[0] = static_cast<float>(p.X);
    v[1] = static_cast<float>(p.Y);
    v[2] = static_cast<float>(p.Z);
  }
  Run run;
  auto close = [&] {
    if (run.Count >= 2) runs_.push_back(run);
    run = Run{};
  };
  for (int i = drawStart_; i + 1 < n; ++i) {
    const CoordVal& b = path[static_cast<std::size_t>(i) + 1];
    if (b.Flags & PathFlagBits::PenUp) {
      close();
      continue;
    }
    const bool rapid = (b.Flags & PathFlagBits::Rapid) != 0;
    if (run.Count >= 2 && run.Rapid == rapid && run.First + run.Count - 1 == i) {
      ++run.Count;
      continue;
    }
    close();
    run = Run{i, 2, rapid};
  }
  close();
  stop_ = n;
}

void FramePlan::Colour(const PathPoints& path, const FrameColourOptions& o) {
  const int n = static_cast<int>(path.size());
  if (static_cast<int>(colours_.size()) != n) Fill(path, drawStart_);
  symbols_.clear();
  stop_ = n;
  const int mode = (o.Mode < 0 || o.Mode > ColorNone || o.OverplotOn) ? ColorNone : o.Mode;
  const Rgba feed = RgbaFromColorRef(o.ColorFeed);
  const Rgba rapidColour = RgbaFromColorRef(o.ColorRapid);
  const Rgba highlight = RgbaFromColorRef(o.ColorHighlight);
  Rgba current = feed;
  int palette = 0;
  bool overplotColouring = false;
  std::uint32_t changeBit = 0;
  if (mode == ColorByTool) changeBit = PathFlagBits::ToolChange;
  if (mode == ColorByFeed) changeBit = PathFlagBits::FeedChange;
  if (mode == ColorBySpeed) changeBit = PathFlagBits::SpeedChange;
  std::uint32_t highlightBits = 0;
  if (mode == ColorG91) highlightBits = PathFlagBits::Incremental;
  if (mode == ColorArcs) highlightBits = PathFlagBits::Arc;
  // The compensation bits the status light reads.
  if (mode == ColorRadiusComp)
    highlightBits = PathFlagBits::CompensationLeft | PathFlagBits::CompensationRight;

  for (int i = drawStart_; i + 1 < n; ++i) {
    const CoordVal& a = path[static_cast<std::size_t>(i)];
    const CoordVal& b = path[static_cast<std::size_t>(i) + 1];
    Rgba colour = (b.Flags & PathFlagBits::Rapid) ? rapidColour : current;
    if (mode == ColorNone) {
      if (b.Marks & PathMarkBits::OverplotStart) {
        if (!o.OverplotVisible) {
          stop_ = i + 1;
          break;
        }
        if (o.OverplotOn) overplotColouring = true;
      }
    } else if (changeBit != 0) {
      if (b.Flags & changeBit) {
        palette = NextChangeColourIndex(palette, o.ColorBG, o.ColorRapid);
        current = RgbaFromColorRef(kChangePalette[static_cast<std::size_t>(palette)]);
        colour = current;
      }
    } else if (mode == ColorDefinedBox) {
      if (InBox(a, o) || InBox(b, o)) colour = highlight;
    } else if (b.Flags & highlightBits) {
      colour = highlight;
    }
    if (overplotColouring) colour = o.OverplotColour;
    colours_[static_cast<std::size_t>(i) + 1] = colour;
    if (b.Flags & PathFlagBits::PenUp) continue;
    if (const std::uint8_t bits = SymbolBits(a, b))
      symbols_.push_back({i + 1, bits, colour, overplotColouring ? o.OverplotColour : current});
  }
}

}  // namespace corvelle::backplot
