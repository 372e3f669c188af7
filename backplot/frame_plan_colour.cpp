// The runs of the path's segments, their colours and the symbols they carry,
// found by several threads.
//
// The path is cut into pieces of about as many points, one a thread. What
// came before a piece changes its colours through a few values only: the
// colour changes passed (the palette entry and the current colour), whether
// the overplot program has begun, and whether a hidden one has ended the
// colouring. A piece is read before those are known: each colour it finds
// is kept as a token that says what the colour is once they are (a colour
// of its own, the colour current where the piece begins, or the palette
// entry so many changes into the piece), and the pieces are joined in path
// order with the values carried from one to the next. A run of segments
// going on past the end of a piece is joined with its rest. The runs,
// colours, symbols and stop are the same, to the bit, however many threads
// read.
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "backplot/frame_plan.h"

namespace corvelle::backplot {

namespace {

bool InBox(const CoordVal& p, const FrameColourOptions& o) {
  const double v[3] = {p.X, p.Y, p.Z};
  for (int a = 0; a < 3; ++a)
    if (v[a] < o.BoxMin[a] || v[a] > o.BoxMax[a]) return false;
  return true;
}

// The marks of the blocks of the points read in order: consecutive points
// mostly share a block, which is then not looked up again.
class MarkingCache {
 public:
  explicit MarkingCache(const PathPoints& path) : path_(path) {}
  const PathPoints::Marking& Of(const CoordVal& p) {
    if (!valid_ || p.Block != block_) {
      data_ = path_.MarkingOf(p.Block, cursor_);
      block_ = p.Block;
      valid_ = true;
    }
    return data_;
  }

 private:
  const PathPoints& path_;
  std::size_t cursor_ = 0;
  bool valid_ = false;
  std::uint32_t block_ = 0;
  PathPoints::Marking data_;
};

std::uint8_t SymbolBits(const PathPoints::Marking& blockA, const PathPoints::Marking& blockB,
                        const CoordVal& b) {
  std::uint8_t bits = 0;
  if (b.Flags & PathFlagBits::CyclePoint) bits |= SegmentSymbol::CyclePoint;
  if (blockB.Marks & PathMarkBits::ReferenceReturn) bits |= SegmentSymbol::ReturnPoint;
  if (blockA.Marks & PathMarkBits::ToolAxis) bits |= SegmentSymbol::ToolAxis;
  if (blockA.Marks & PathMarkBits::Wire) bits |= SegmentSymbol::Wire;
  if (blockB.Emphasis == kEmphasised) bits |= SegmentSymbol::Emphasis;
  return bits;
}

// The palette entry after a number of colour changes: from the first change
// on, the entries go round the cycle of those not passed over.
class PaletteSteps {
 public:
  PaletteSteps(std::int32_t colorBG, std::int32_t colorRapid) {
    for (int i = 0; i < kEntries; ++i)
      next_[static_cast<std::size_t>(i)] = NextChangeColourIndex(i, colorBG, colorRapid);
    position_.fill(-1);
    int at = next_[0];
    while (position_[static_cast<std::size_t>(at)] < 0) {
      position_[static_cast<std::size_t>(at)] = static_cast<int>(cycle_.size());
      cycle_.push_back(at);
      at = next_[static_cast<std::size_t>(at)];
    }
    // Every entry not passed over follows the one before it; anything else
    // is stepped through.
    if (at != cycle_.front()) cycle_.clear();
  }
  int After(int index, int changes) const {
    if (changes <= 0) return index;
    const int first = next_[static_cast<std::size_t>(index)];
    const int at = position_[static_cast<std::size_t>(first)];
    if (cycle_.empty() || at < 0) {
      int i = first;
      for (int k = 1; k < changes; ++k) i = next_[static_cast<std::size_t>(i)];
      return i;
    }
    const auto cycle = static_cast<long long>(cycle_.size());
    return cycle_[static_cast<std::size_t>((at + static_cast<long long>(changes) - 1) % cycle)];
  }

 private:
  static constexpr int kEntries = static_cast<int>(kChangePalette.size());
  std::array<int, kChangePalette.size()> next_{};
  std::array<int, kChangePalette.size()> position_{};
  std::vector<int> cycle_;
};

// What a colour option asks of every segment.
struct ColourRules {
  explicit ColourRules(const FrameColourOptions& o)
      : Mode((o.Mode < 0 || o.Mode > ColorNone || o.OverplotOn) ? ColorNone : o.Mode),
        Feed(RgbaFromColorRef(o.ColorFeed)),
        Rapid(RgbaFromColorRef(o.ColorRapid)),
        Highlight(RgbaFromColorRef(o.ColorHighlight)) {
    if (Mode == ColorByTool) ChangeBit = PathFlagBits::ToolChange;
    if (Mode == ColorByFeed) ChangeBit = PathFlagBits::FeedChange;
    if (Mode == ColorBySpeed) ChangeBit = PathFlagBits::SpeedChange;
    if (Mode == ColorG91) HighlightBits = PathFlagBits::Incremental;
    if (Mode == ColorArcs) HighlightBits = PathFlagBits::Arc;
    // The compensation bits the status light reads.
    if (Mode == ColorRadiusComp)
      HighlightBits = PathFlagBits::CompensationLeft | PathFlagBits::CompensationRight;
  }
  int Mode;
  Rgba Feed, Rapid, Highlight;
  std::uint32_t ChangeBit = 0;
  std::uint32_t HighlightBits = 0;
};

}  // namespace

// Segments ending at From + 1 .. To, read by one thread.
struct FramePlan::ColourPiece {
  // A segment's colour as the piece finds it.
  static constexpr int kOwnColour = -1;
  struct ColourToken {
    // kOwnColour: Colour; 0: the colour current where the piece begins; k:
    // the palette entry after the piece's k-th change.
    int Changes = kOwnColour;
    Rgba Colour;
    bool operator==(const ColourToken&) const = default;
  };

  int From = 0, To = 0;
  std::vector<Run> Runs;
  std::vector<std::pair<int, ColourToken>> Colours;  // first point and colour, as SetColour
  struct Mark {
    int End = 0;
    std::uint8_t Bits = 0;
    ColourToken Segment, Current;
  };
  std::vector<Mark> Symbols;
  int Changes = 0;              // colour changes read
  bool OverplotBegins = false;  // the overplot program's colour takes over
  int Stop = -1;                // a hidden overplot program begins here
};

void FramePlan::FillAndColour(const PathPoints& path, int drawStart,
                              const FrameColourOptions& options) {
  Start(path, drawStart);
  Colour(path, options, true);
}

void FramePlan::ReadColours(const PathPoints& path, const FrameColourOptions& o, ColourPiece& piece,
                            bool withRuns) {
  using ColourToken = ColourPiece::ColourToken;
  constexpr int kOwnColour = ColourPiece::kOwnColour;
  const ColourRules rules(o);
  std::optional<RunCollector> runs;
  if (withRuns) runs.emplace(piece.Runs);
  // Only the box looks at where the points are.
  PathReader reader(
      path, static_cast<std::size_t>(piece.From),
      rules.Mode == ColorDefinedBox ? PathReader::Read::Positions : PathReader::Read::FlagsOnly);
  CoordVal a = reader.Point();
  MarkingCache blocks(path);
  PathPoints::Marking blockA = blocks.Of(a);
  ColourToken current{0, Rgba{}};
  bool overplot = false;
  bool colouring = true;
  // Reads the segment ending at point i + 1 (b); false when the pass ends
  // there. `again` tells whether points after it of the same block and
  // flags would change nothing but the length of the run.
  bool again = false;
  const auto read = [&](int i, const CoordVal& b) {
    again = false;
    // The runs, when they are made in the same pass, go on to the end.
    if (runs) runs->Add(i, b.Flags);
    if (!colouring) {
      again = true;
      return true;
    }
    const PathPoints::Marking& blockB = blocks.Of(b);
    bool changed = false;
    ColourToken colour =
        (b.Flags & PathFlagBits::Rapid) ? ColourToken{kOwnColour, rules.Rapid} : current;
    if (rules.Mode == ColorNone) {
      if (blockB.Marks & PathMarkBits::OverplotStart) {
        if (!o.OverplotVisible) {
          piece.Stop = i + 1;
          colouring = false;
          again = true;
          return runs.has_value();
        }
        if (o.OverplotOn) overplot = piece.OverplotBegins = true;
      }
    } else if (rules.ChangeBit != 0) {
      // A block's change shows once, where its points begin: the chords of
      // an arc and the moves of a cycle carry their block's bits alike.
      if ((b.Flags & rules.ChangeBit) && b.Block != a.Block) {
        current = {++piece.Changes, Rgba{}};
        colour = current;
        changed = true;
      }
    } else if (rules.Mode == ColorDefinedBox) {
      if (InBox(a, o) || InBox(b, o)) colour = {kOwnColour, rules.Highlight};
    } else if (b.Flags & rules.HighlightBits) {
      colour = {kOwnColour, rules.Highlight};
    }
    if (overplot) colour = {kOwnColour, o.OverplotColour};
    if (piece.Colours.empty() || !(piece.Colours.back().second == colour))
      piece.Colours.emplace_back(i + 1, colour);
    const PathPoints::Marking before = std::exchange(blockA, blockB);
    // A change of colour is one of its block's first point (which colours
    // a rapid too, where the rest of the block is drawn as rapid), a symbol
    // one of its point's own.
    again = !(changed && (b.Flags & PathFlagBits::Rapid));
    if (b.Flags & PathFlagBits::PenUp) return true;
    if (const std::uint8_t bits = SymbolBits(before, blockB, b))
      piece.Symbols.push_back(
          {i + 1, bits, colour, overplot ? ColourToken{kOwnColour, o.OverplotColour} : current});
    again = again && SymbolBits(blockB, blockB, b) == 0;
    return true;
  };
  const bool flagsOnly = rules.Mode != ColorDefinedBox;
  for (int i = piece.From; i < piece.To; a = reader.Point()) {
    reader.Next();
    if (!read(i, reader.Point())) break;
    ++i;
    if (!again || !flagsOnly) continue;
    // The rest of an arc, passed over at once: its points only make the
    // run longer.
    const std::uint32_t flags = reader.Point().Flags;
    const auto same = static_cast<int>(
        std::min<std::size_t>(reader.SameAhead(), static_cast<std::size_t>(piece.To - i)));
    if (runs)
      for (int k = 0; k < same; ++k) runs->Add(i + k, flags);
    reader.SkipSame(static_cast<std::size_t>(same));
    i += same;
  }
  if (runs) runs->Finish();
}

void FramePlan::Colour(const PathPoints& path, const FrameColourOptions& o, bool withRuns) {
  const int n = static_cast<int>(path.size());
  if (!withRuns && size_ != n) Fill(path, drawStart_);
  symbols_.clear();
  colourRuns_.clear();
  // The points up to the first one drawn have no colour of their own.
  SetColour(0, Rgba{});
  stop_ = n;
  const ColourRules rules(o);
  const int segments = std::max(0, n - 1 - drawStart_);
  const std::size_t workers = Workers(static_cast<std::size_t>(segments));
  std::vector<ColourPiece> pieces(segments == 0 ? 0 : workers);
  for (std::size_t w = 0; w < pieces.size(); ++w) {
    pieces[w].From =
        drawStart_ + static_cast<int>(static_cast<long long>(segments) * static_cast<long long>(w) /
                                      static_cast<long long>(workers));
    pieces[w].To = drawStart_ + static_cast<int>(static_cast<long long>(segments) *
                                                 static_cast<long long>(w + 1) /
                                                 static_cast<long long>(workers));
  }
  OnWorkers(pieces.size(), [&](std::size_t w) {
    // Read into a piece of the thread's own: the ends of arrays of pieces
    // side by side would share a cache line between the threads.
    ColourPiece piece;
    piece.From = pieces[w].From;
    piece.To = pieces[w].To;
    if (piece.From < piece.To) ReadColours(path, o, piece, withRuns);
    pieces[w] = std::move(piece);
  });

  // The pieces joined in path order, with what each hands on to the next.
  const PaletteSteps palette(o.ColorBG, o.ColorRapid);
  int entryPalette = 0;
  Rgba entryCurrent = rules.Feed;
  bool overplot = false;
  bool colouring = true;
  const auto colourOf = [&](int changes) {
    return RgbaFromColorRef(
        kChangePalette[static_cast<std::size_t>(palette.After(entryPalette, changes))]);
  };
  const auto resolve = [&](const ColourPiece::ColourToken& t) {
    if (overplot) return o.OverplotColour;
    if (t.Changes == ColourPiece::kOwnColour) return t.Colour;
    return t.Changes == 0 ? entryCurrent : colourOf(t.Changes);
  };
  for (ColourPiece& piece : pieces) {
    for (const Run& run : piece.Runs) {
      // A run goes on where the one before it ends at the piece's start.
      if (!runs_.empty() && runs_.back().Rapid == run.Rapid &&
          runs_.back().First + runs_.back().Count - 1 == run.First)
        runs_.back().Count += run.Count - 1;
      else
        runs_.push_back(run);
    }
    if (!colouring) continue;
    for (const auto& [first, token] : piece.Colours) SetColour(first, resolve(token));
    for (const ColourPiece::Mark& s : piece.Symbols)
      symbols_.push_back({s.End, s.Bits, resolve(s.Segment), resolve(s.Current)});
    if (piece.Stop >= 0) {
      stop_ = piece.Stop;
      colouring = false;
    }
    if (piece.Changes > 0) {
      entryCurrent = colourOf(piece.Changes);
      entryPalette = palette.After(entryPalette, piece.Changes);
    }
    overplot = overplot || piece.OverplotBegins;
  }
}

}  // namespace corvelle::backplot
