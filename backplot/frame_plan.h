#pragma once
// What one backplot frame draws, worked out once per build and per change of
// the colour options instead of once per frame: the runs of segments drawn
// with one call each, the colours of the segments (kept as runs of one
// colour), the points that carry symbols, and a vertex and a colour per
// point drawn at the zoom. The runs and the colours read only the points'
// flags and blocks; the points' positions, which an arc's inner points make
// again when read, are read once per picture, by the zoom level's points.
// The window hands the arrays to GL; nothing here needs GL.
//
// Frame rules kept from the point-by-point drawing: every frame starts from
// the feed colour and the first palette entry, so colours by tool, feed or
// speed repeat identically; later segments draw over earlier ones.
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <vector>

#include "backplot/path_picking.h"
#include "backplot/path_points.h"

namespace corvelle::backplot {

// Items of the Color Change combo.
enum ColorChangeMode : int {
  ColorByTool = 0,
  ColorByFeed = 1,
  ColorBySpeed = 2,
  ColorG91 = 3,
  ColorRadiusComp = 4,
  ColorArcs = 5,
  ColorDefinedBox = 6,
  ColorNone = 7,
};

// A colour as GL reads it from a colour array: red, green, blue, alpha bytes.
struct Rgba {
  std::uint8_t R = 0, G = 0, B = 0, A = 255;
  bool operator==(const Rgba&) const = default;
};
// A stored colour value 0x00BBGGRR.
inline Rgba RgbaFromColorRef(std::int32_t c) {
  return {static_cast<std::uint8_t>(c & 0xFF), static_cast<std::uint8_t>((c >> 8) & 0xFF),
          static_cast<std::uint8_t>((c >> 16) & 0xFF), 255};
}

// The colour-change palette, as stored colour values.
inline constexpr std::array<std::int32_t, 16> kChangePalette = {
    0x000000, 0xFFFF00, 0x000080, 0x008000, 0x800000, 0x00FF00, 0x800080, 0x808000,
    0x808080, 0xC0C0C0, 0x008080, 0x0000FF, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFFFF};

// The next palette index after `index` for a colour change, passing over the
// entries equal to the background or the rapid colour.
int NextChangeColourIndex(int index, std::int32_t colorBG, std::int32_t colorRapid);

struct FrameColourOptions {
  int Mode = ColorNone;  // combo item; -1 (no selection) counts as None
  bool OverplotOn = false;
  bool OverplotVisible = false;
  std::int32_t ColorBG = 0xFFFFFF;
  std::int32_t ColorFeed = 0xFF0000;
  std::int32_t ColorRapid = 0x0000FF;
  std::int32_t ColorHighlight = 0x008000;
  Rgba OverplotColour;
  double BoxMin[3] = {0, 0, 0};
  double BoxMax[3] = {0, 0, 0};
  bool operator==(const FrameColourOptions&) const = default;
};

// Symbol bits of a drawn segment, by its end point.
namespace SegmentSymbol {
inline constexpr std::uint8_t CyclePoint = 0x1;   // point and cycle marker at the end
inline constexpr std::uint8_t ReturnPoint = 0x2;  // reference-point-return symbol at the end
inline constexpr std::uint8_t ToolAxis = 0x4;     // tool-axis line from the start
inline constexpr std::uint8_t Wire = 0x8;         // wire and upper guide path from the start
inline constexpr std::uint8_t Emphasis = 0x10;    // emphasised line over the segment
}  // namespace SegmentSymbol

class FramePlan {
 public:
  // A run of segments drawn by one call: points First .. First + Count - 1
  // as a line strip (Count >= 2), all rapid or all not.
  struct Run {
    int First = 0;
    int Count = 0;
    bool Rapid = false;
  };
  struct Symbol {
    int End = 0;  // index of the segment's end point
    std::uint8_t Bits = 0;
    Rgba SegmentColour;  // the segment's own colour
    Rgba CurrentColour;  // the frame's current colour after the segment
  };

  // The runs of the path, for segments ending at `drawStart` + 1 on. Call
  // after every build.
  void Fill(const PathPoints& path, int drawStart);
  // Colours of the segments and the symbols for the options; cheap enough
  // to run on every change of mode or colours.
  void Colour(const PathPoints& path, const FrameColourOptions& options) {
    Colour(path, options, false);
  }
  // Fill and Colour in one pass over the path.
  void FillAndColour(const PathPoints& path, int drawStart, const FrameColourOptions& options);

  // The points each run draws when a view pixel spans `pixel` model units:
  // inside a run a point closer than half a pixel to the last one kept is
  // passed over unless the colour changes there, so a large program zoomed
  // out costs what it shows. Runs keep their first and last points. Call
  // after Colour(). `LodRuns()` index into `LodIndices()`, the points kept,
  // and into the arrays drawn: their vertices (x, y, z as floats) and the
  // colours of the segments ending at them, 16 bytes a point kept.
  // `done` hears now and then which share of the runs is read (0..1).
  // With `dropRepeats` a segment that a later one draws again in the same
  // colour is left out (frame_plan_repeats.cpp): the arrays then serve the
  // picture of the whole path alone, not one cut short by a replay limit or
  // a hidden overplot, and LodDropsRepeats() says so.
  void Decimate(const PathPoints& path, double pixel, const std::function<void(double)>& done = {},
                bool dropRepeats = false);
  bool LodDropsRepeats() const { return lodDropsRepeats_; }
  // The boxes of the points the runs draw, made as Decimate reads them for
  // picking: the path is read once for the picture and the picking.
  const PickBoxes& DrawnBoxes() const { return drawnBoxes_; }
  // How many threads the passes over the path (FillAndColour, Colour and
  // Decimate) may take and how many points a thread must have to be
  // started, 0 for the defaults (frame_plan.cpp); what they find does not
  // depend on them.
  void SetThreads(std::size_t threads, std::size_t pointsEach = 0) {
    threads_ = threads;
    pointsEach_ = pointsEach;
  }
  // How many segments the search for segments drawn again looks at, from
  // the last one back, before it gives up on a path that repeats too little
  // of itself; 0 for the default (frame_plan_repeats.cpp).
  void SetRepeatTrial(std::size_t segments) { repeatTrial_ = segments; }
  const std::vector<std::uint32_t>& LodIndices() const { return lodIndices_; }
  const std::vector<Run>& LodRuns() const { return lodRuns_; }
  const std::vector<float>& LodVertices() const { return lodVertices_; }
  const std::vector<Rgba>& LodColours() const { return lodColours_; }
  // Frees the drawn arrays once GL holds its own copy.
  void ReleaseLodArrays() { ReleaseArrays(lodVertices_, lodColours_); }

  // A coarse copy of the path for the frames drawn while the view moves, of
  // at most `limit` segments whatever the zoom, drawn with two calls: each
  // run keeps the line between its ends, every k-th point and the last point
  // of every colour, so rapids and colours stay where they are. The copy is
  // two runs of separate lines (a start and an end point each, in path
  // order), the feed lines and then the rapid ones; it is empty when the
  // runs hold no more than `limit` segments or the runs and changes alone
  // need more. Call after Colour(); the arrays are laid out as the zoom
  // level's above.
  void Coarsen(const PathPoints& path, int limit);
  bool HasCoarse() const { return !coarseRuns_.empty(); }
  const std::vector<std::uint32_t>& CoarseIndices() const { return coarseIndices_; }
  const std::vector<Run>& CoarseRuns() const { return coarseRuns_; }
  const std::vector<float>& CoarseVertices() const { return coarseVertices_; }
  const std::vector<Rgba>& CoarseColours() const { return coarseColours_; }
  void ReleaseCoarseArrays() { ReleaseArrays(coarseVertices_, coarseColours_); }
  // Segments the runs of line strips draw.
  static int SegmentCount(const std::vector<Run>& runs);
  // Segments the coarse copy draws.
  int CoarseSegments() const { return static_cast<int>(coarseIndices_.size() / 2); }

  // The colour of the segment ending at point i (after Colour()).
  Rgba ColourAt(int i) const;
  // The colours of all the segments, by their end points (for a small path).
  std::vector<Rgba> Colours() const;
  const std::vector<Run>& Runs() const { return runs_; }
  const std::vector<Symbol>& Symbols() const { return symbols_; }
  // Segments ending at this index or later are not drawn (the overplot
  // program while it is hidden); the point count otherwise.
  int StopIndex() const { return stop_; }
  int DrawStart() const { return drawStart_; }

 private:
  // The replay's chunks walk the runs with the plan's colours.
  friend class LodChunker;
  static void ReleaseArrays(std::vector<float>& vertices, std::vector<Rgba>& colours) {
    std::vector<float>().swap(vertices);
    std::vector<Rgba>().swap(colours);
  }
  // Runs of segments gathered point by point (Fill); Finish adds the last.
  // Nothing is added on the way out: a destructor that allocates ends the
  // program when memory runs out while an exception is on its way.
  class RunCollector {
   public:
    explicit RunCollector(std::vector<Run>& runs) : runs_(runs) {}
    RunCollector(const RunCollector&) = delete;
    RunCollector& operator=(const RunCollector&) = delete;
    // The segment ending at point i + 1, of those flags.
    void Add(int i, std::uint32_t flags) {
      if (flags & PathFlagBits::PenUp) {
        Close();
        return;
      }
      const bool rapid = (flags & PathFlagBits::Rapid) != 0;
      if (run_.Count >= 2 && run_.Rapid == rapid && run_.First + run_.Count - 1 == i) {
        ++run_.Count;
        return;
      }
      Close();
      run_ = Run{i, 2, rapid};
    }
    void Finish() { Close(); }

   private:
    void Close() {
      if (run_.Count >= 2) runs_.push_back(run_);
      run_ = Run{};
    }
    std::vector<Run>& runs_;
    Run run_;
  };
  // Points of the zoom level laid out apart (by the threads that found
  // them): a run of segments is the points of its spans in turn.
  struct LodSpan {
    const std::uint32_t* Indices = nullptr;
    const float* Vertices = nullptr;
    const Rgba* Colours = nullptr;
    std::size_t Count = 0;
  };
  struct LodSpanRun {
    bool Rapid = false;
    std::span<const LodSpan> Spans;
  };
  // The points of the runs (counted through all of them) that end a
  // segment a later one draws again in the same colour
  // (frame_plan_repeats.cpp); empty when there are none, or too few to pay
  // for the search.
  std::vector<std::uint8_t> RepeatedSegments(const std::vector<LodSpanRun>& runs) const;
  // The runs written into the zoom level's arrays, without the segments
  // `dropped` marks.
  void WriteLod(const std::vector<LodSpanRun>& runs, const std::vector<std::uint8_t>& dropped);
  void Start(const PathPoints& path, int drawStart);
  // The colours and symbols, and with `withRuns` the runs as well, found by
  // several threads (frame_plan_colour.cpp).
  void Colour(const PathPoints& path, const FrameColourOptions& options, bool withRuns);
  // Segments of the path read by one thread, with what came before them
  // yet unknown (frame_plan_colour.cpp).
  struct ColourPiece;
  static void ReadColours(const PathPoints& path, const FrameColourOptions& options,
                          ColourPiece& piece, bool withRuns);
  // The threads a pass over this many points takes, a thread for every
  // `each` points at least (unless SetThreads says otherwise).
  std::size_t Workers(std::size_t points, std::size_t each = 0) const;
  // Runs work(0) .. work(workers - 1), each but the first on a thread of its
  // own, and returns when all are done; what a piece threw is then thrown
  // on the caller's thread (the first piece's, when several threw).
  static void OnWorkers(std::size_t workers, const std::function<void(std::size_t)>& work);
  void FillArrays(const PathPoints& path, const std::vector<std::uint32_t>& indices,
                  std::vector<float>& vertices, std::vector<Rgba>& colours) const;
  // Points First.. of one colour up to the next run's first point.
  struct ColourRun {
    int First = 0;
    Rgba Colour;
  };
  // The colours of points read in rising order: mostly no search at all.
  class ColourCursor {
   public:
    explicit ColourCursor(const std::vector<ColourRun>& runs) : runs_(&runs) {}
    Rgba At(int i);
    // After At(i): the first point after i of another colour.
    int Until(int i) const {
      const std::vector<ColourRun>& runs = *runs_;
      if (run_ < runs.size() && runs[run_].First > i) return runs[run_].First;
      return run_ + 1 < runs.size() ? runs[run_ + 1].First : std::numeric_limits<int>::max();
    }

   private:
    const std::vector<ColourRun>* runs_;
    std::size_t run_ = 0;
  };
  // Sets the colour of the segment ending at i; points are set in rising order.
  void SetColour(int i, Rgba colour);

  int size_ = 0;  // points of the path the plan was made for
  std::vector<ColourRun> colourRuns_;
  std::vector<Run> runs_;
  std::vector<Symbol> symbols_;
  std::vector<std::uint32_t> lodIndices_;
  std::vector<Run> lodRuns_;
  std::vector<float> lodVertices_;
  std::vector<Rgba> lodColours_;
  bool lodDropsRepeats_ = false;
  PickBoxes drawnBoxes_;
  std::size_t threads_ = 0;
  std::size_t pointsEach_ = 0;
  std::size_t repeatTrial_ = 0;
  std::vector<std::uint32_t> coarseIndices_;
  std::vector<Run> coarseRuns_;
  std::vector<float> coarseVertices_;
  std::vector<Rgba> coarseColours_;
  int stop_ = 0;
  int drawStart_ = 0;
};

}  // namespace corvelle::backplot
