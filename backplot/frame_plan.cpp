#include "backplot/frame_plan.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "backplot/coord_val.h"

namespace corvelle::backplot {

namespace {

bool InBox(const CoordVal& p, const FrameColourOptions& o) {
  const double v[3] = {p.X, p.Y, p.Z};
  for (int a = 0; a < 3; ++a)
    if (v[a] < o.BoxMin[a] || v[a] > o.BoxMax[a]) return false;
  return true;
}

// The blocks of the points read in order: consecutive points mostly share
// theirs, which is then not looked up again.
class BlockCache {
 public:
  explicit BlockCache(const PathPoints& path) : path_(path) {}
  const PathBlock& Of(const CoordVal& p) {
    if (!valid_ || p.Block != block_) {
      data_ = path_.BlockOf(p);
      block_ = p.Block;
      valid_ = true;
    }
    return data_;
  }

 private:
  const PathPoints& path_;
  bool valid_ = false;
  std::uint32_t block_ = 0;
  PathBlock data_;
};

std::uint8_t SymbolBits(const PathBlock& blockA, const PathBlock& blockB, const CoordVal& b) {
  std::uint8_t bits = 0;
  if (b.Flags & PathFlagBits::CyclePoint) bits |= SegmentSymbol::CyclePoint;
  if (blockB.Marks & PathMarkBits::ReferenceReturn) bits |= SegmentSymbol::ReturnPoint;
  if (blockA.Marks & PathMarkBits::ToolAxis) bits |= SegmentSymbol::ToolAxis;
  if (blockA.Marks & PathMarkBits::Wire) bits |= SegmentSymbol::Wire;
  if (blockB.Emphasis == kEmphasised) bits |= SegmentSymbol::Emphasis;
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

Rgba FramePlan::ColourCursor::At(int i) {
  const std::vector<ColourRun>& runs = *runs_;
  if (runs.empty()) return Rgba{};
  if (run_ >= runs.size() || runs[run_].First > i) {
    // Back to an earlier point: looked up.
    const auto after = std::upper_bound(runs.begin(), runs.end(), i,
                                        [](int at, const ColourRun& r) { return at < r.First; });
    run_ = after == runs.begin() ? 0 : static_cast<std::size_t>(after - runs.begin()) - 1;
  }
  while (run_ + 1 < runs.size() && runs[run_ + 1].First <= i) ++run_;
  return runs[run_].First <= i ? runs[run_].Colour : Rgba{};
}

Rgba FramePlan::ColourAt(int i) const { return ColourCursor(colourRuns_).At(i); }

std::vector<Rgba> FramePlan::Colours() const {
  std::vector<Rgba> all(static_cast<std::size_t>(size_));
  ColourCursor cursor(colourRuns_);
  for (int i = 0; i < size_; ++i) all[static_cast<std::size_t>(i)] = cursor.At(i);
  return all;
}

void FramePlan::SetColour(int i, Rgba colour) {
  if (colourRuns_.empty() || !(colourRuns_.back().Colour == colour))
    colourRuns_.push_back({i, colour});
}

void FramePlan::Start(const PathPoints& path, int drawStart) {
  size_ = static_cast<int>(path.size());
  drawStart_ = drawStart < 0 ? 0 : drawStart;
  colourRuns_.clear();
  runs_.clear();
  stop_ = size_;
}

void FramePlan::Fill(const PathPoints& path, int drawStart) {
  Start(path, drawStart);
  // The runs need the flags alone.
  RunCollector runs(runs_);
  PathReader reader(path, static_cast<std::size_t>(drawStart_) + 1, PathReader::Read::FlagsOnly);
  for (int i = drawStart_; i + 1 < size_; ++i, reader.Next()) runs.Add(i, reader.Point().Flags);
}

void FramePlan::FillAndColour(const PathPoints& path, int drawStart,
                              const FrameColourOptions& options) {
  Start(path, drawStart);
  RunCollector runs(runs_);
  Colour(path, options, &runs);
}

void FramePlan::Colour(const PathPoints& path, const FrameColourOptions& o, RunCollector* runs) {
  const int n = static_cast<int>(path.size());
  if (runs == nullptr && size_ != n) Fill(path, drawStart_);
  symbols_.clear();
  colourRuns_.clear();
  // The points up to the first one drawn have no colour of their own.
  SetColour(0, Rgba{});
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

  // Only the box looks at where the points are.
  PathReader reader(
      path, static_cast<std::size_t>(drawStart_),
      mode == ColorDefinedBox ? PathReader::Read::Positions : PathReader::Read::FlagsOnly);
  CoordVal a = reader.Point();
  BlockCache blocks(path);
  PathBlock blockA;
  if (drawStart_ + 1 < n) blockA = blocks.Of(a);
  bool colouring = true;
  for (int i = drawStart_; i + 1 < n; ++i, a = reader.Point()) {
    reader.Next();
    const CoordVal& b = reader.Point();
    // The runs, when they are made in the same pass, go on to the end.
    if (runs != nullptr) runs->Add(i, b.Flags);
    if (!colouring) continue;
    const PathBlock& blockB = blocks.Of(b);
    Rgba colour = (b.Flags & PathFlagBits::Rapid) ? rapidColour : current;
    if (mode == ColorNone) {
      if (blockB.Marks & PathMarkBits::OverplotStart) {
        if (!o.OverplotVisible) {
          stop_ = i + 1;
          colouring = false;
          if (runs == nullptr) break;
          continue;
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
    SetColour(i + 1, colour);
    const PathBlock before = std::exchange(blockA, blockB);
    if (b.Flags & PathFlagBits::PenUp) continue;
    if (const std::uint8_t bits = SymbolBits(before, blockB, b))
      symbols_.push_back({i + 1, bits, colour, overplotColouring ? o.OverplotColour : current});
  }
}

void FramePlan::FillArrays(const PathPoints& path, const std::vector<std::uint32_t>& indices,
                           std::vector<float>& vertices, std::vector<Rgba>& colours) const {
  vertices.resize(indices.size() * 3);
  colours.resize(indices.size());
  PathReader reader(path);
  ColourCursor colour(colourRuns_);
  for (std::size_t i = 0; i < indices.size(); ++i) {
    reader.Seek(indices[i]);
    const CoordVal& p = reader.Point();
    vertices[i * 3] = static_cast<float>(p.X);
    vertices[i * 3 + 1] = static_cast<float>(p.Y);
    vertices[i * 3 + 2] = static_cast<float>(p.Z);
    colours[i] = colour.At(static_cast<int>(indices[i]));
  }
}

int FramePlan::SegmentCount(const std::vector<Run>& runs) {
  int n = 0;
  for (const Run& r : runs) n += r.Count - 1;
  return n;
}

void FramePlan::Coarsen(const PathPoints& path, int limit) {
  coarseIndices_.clear();
  coarseRuns_.clear();
  ReleaseCoarseArrays();
  // A colour changes after point j where a run of one colour begins at
  // j + 1; each pass below asks for rising j.
  std::size_t next = 0;
  auto changes = [this, &next](int j) {
    while (next < colourRuns_.size() && colourRuns_[next].First < j + 1) ++next;
    return next < colourRuns_.size() && colourRuns_[next].First == j + 1;
  };
  // Every run keeps at least the line between its ends, and every change of
  // colour its last point, so that a kept line never spans two colours.
  long long segments = 0, fixed = 0;
  for (const Run& run : runs_) {
    segments += run.Count - 1;
    ++fixed;
    for (int j = run.First + 1; j < run.First + run.Count - 1; ++j)
      if (changes(j)) ++fixed;
  }
  if (segments <= limit || fixed >= limit) return;
  // A run of c segments keeps at most c / k strided points besides its ends
  // and changes, which keeps the total within the limit.
  const long long stride = (segments + (limit - fixed) - 1) / (limit - fixed);
  next = 0;
  std::vector<std::uint32_t> lines[2];
  for (const Run& run : runs_) {
    std::vector<std::uint32_t>& out = lines[run.Rapid ? 1 : 0];
    const int last = run.First + run.Count - 1;
    int from = run.First;
    for (int j = run.First + 1; j <= last; ++j)
      if (j == last || (j - run.First) % stride == 0 || changes(j)) {
        out.push_back(static_cast<std::uint32_t>(from));
        out.push_back(static_cast<std::uint32_t>(j));
        from = j;
      }
  }
  for (int list = 0; list < 2; ++list) {
    if (lines[list].empty()) continue;
    coarseRuns_.push_back(
        {static_cast<int>(coarseIndices_.size()), static_cast<int>(lines[list].size()), list == 1});
    coarseIndices_.insert(coarseIndices_.end(), lines[list].begin(), lines[list].end());
  }
  FillArrays(path, coarseIndices_, coarseVertices_, coarseColours_);
}

}  // namespace corvelle::backplot
