// The points each run draws at a zoom level, found by several threads.
//
// A point within half a pixel of the line from the last point kept, moving
// on along it, in the colour of the segments before it, is passed over: the
// strip drawn stays within a pixel of the path in every rotation. What the
// walk keeps after keeping a point depends on that point alone, so a run may
// be cut into pieces walked side by side, each from its own first point: a
// piece is then walked on from where the piece before it ended until it
// keeps a point the piece kept too, and from there on the piece's own points
// are the ones the whole run would have kept. The points kept are the same,
// to the bit, however many threads walk.
#include <algorithm>
#include <cmath>
#include <utility>

#include "backplot/frame_plan.h"
#include "backplot/lod_walk.h"

namespace corvelle::backplot {

namespace {

// Fewer inner points than this ahead are read one by one.
constexpr int kPassFrom = 4;
// A long decimation tells how far it has come after this many points.
constexpr std::size_t kToldEveryPoints = 1 << 18;
// Points From..To of run Run, walked by one thread into Out from OutFirst
// on. A piece that goes on with a run begins at the point the piece before
// it ended at.
struct Piece {
  std::size_t Run = 0;
  int From = 0, To = 0;
  bool StartsRun = false, EndsRun = false;
  LodPoints* Out = nullptr;
  std::size_t OutFirst = 0, OutEnd = 0;
};

// Inside an arc, the inner points that the walk surely passes over after
// point j, read last, up to point `last` (of j's colour): read one, the last
// of them, instead of each, which makes the arcs of a large program zoomed
// out cost what the picture shows. The picking's boxes take what holds them
// all: the walk keeps them within its tolerance of the line it aims along,
// between the two points read.
// False when it passed over none.
bool PassOver(PathReader& reader, LodWalk& walker, const CoordVal& before, int& j, int last,
              PickBoxes& box) {
  const ArcChords* arc = reader.ArcRead();
  if (arc == nullptr || !reader.InnerBefore() || last - j < kPassFrom) return false;
  const std::size_t ahead = std::min(reader.InnerAhead(), static_cast<std::size_t>(last - j));
  if (ahead < kPassFrom) return false;
  const std::size_t n = walker.Passable(before, reader.Point(), *arc, ahead);
  if (n < kPassFrom) return false;
  const CoordVal from = reader.Point();
  reader.PassInner(n);
  const CoordVal& to = reader.Point();
  const double room = 2 * walker.Tolerance();
  CoordVal lo = from, hi = from;
  lo.X = std::min(from.X, to.X) - room;
  lo.Y = std::min(from.Y, to.Y) - room;
  lo.Z = std::min(from.Z, to.Z) - room;
  hi.X = std::max(from.X, to.X) + room;
  hi.Y = std::max(from.Y, to.Y) + room;
  hi.Z = std::max(from.Z, to.Z) + room;
  box.WidenRange(static_cast<std::size_t>(j) + 1, static_cast<std::size_t>(j) + n, lo, hi);
  j += static_cast<int>(n);
  walker.Pass(j, to);
  return true;
}

}  // namespace

void FramePlan::Decimate(const PathPoints& path, double pixel,
                         const std::function<void(double)>& done, bool dropRepeats) {
  lodDropsRepeats_ = false;
  lodIndices_.clear();
  lodRuns_.clear();
  lodVertices_.clear();
  lodColours_.clear();
  std::size_t most = 0;
  for (const Run& run : runs_) most += static_cast<std::size_t>(run.Count);
  // The runs cut into a piece a thread, each of about as many points.
  const std::size_t workers = Workers(most);
  const std::size_t share = (most + workers - 1) / workers;
  std::vector<LodPoints> outs(workers);
  // Each thread widens the boxes of the points it reads, made in the thread.
  std::vector<PickBoxes> boxes(workers);
  std::vector<std::vector<Piece>> groups(workers);
  std::size_t worker = 0, taken = 0;
  for (std::size_t r = 0; r < runs_.size(); ++r) {
    const Run& run = runs_[r];
    const int last = run.First + run.Count - 1;
    for (int from = run.First; from < last;) {
      if (taken >= share && worker + 1 < workers) {
        ++worker;
        taken = 0;
      }
      // The last thread takes the rest whole.
      int to = last;
      if (worker + 1 < workers)
        to = static_cast<int>(std::min<std::size_t>(
            static_cast<std::size_t>(last), static_cast<std::size_t>(from) + share - taken));
      Piece piece;
      piece.Run = r;
      piece.From = from;
      piece.To = to;
      piece.StartsRun = from == run.First;
      piece.EndsRun = to == last;
      piece.Out = &outs[worker];
      groups[worker].push_back(piece);
      taken += static_cast<std::size_t>(to - from);
      from = to;
    }
  }
  // Each thread walks its pieces, each from its own first point.
  // Where each thread's walk left its last piece.
  std::vector<LodWalk> ends(workers, LodWalk(pixel));
  auto walk = [this, &path, pixel, most, workers, &done](std::vector<Piece>& pieces,
                                                         LodPoints& result, PickBoxes& boxes,
                                                         LodWalk& end, bool tell) {
    // The thread's points and boxes grow where no other thread writes (the
    // arrays' ends side by side would share a cache line) and are handed
    // over when done.
    LodPoints out;
    PickBoxes box;
    std::size_t points = 0;
    for (const Piece& piece : pieces) points += static_cast<std::size_t>(piece.To - piece.From + 1);
    out.Reserve(points);
    if (!pieces.empty())
      box = PickBoxes(path.size(), static_cast<std::size_t>(pieces.front().From),
                      static_cast<std::size_t>(pieces.back().To));
    ColourCursor colour(colourRuns_);
    PathReader reader(path);
    std::size_t read = 0, toldAt = 0;
    for (Piece& piece : pieces) {
      piece.OutFirst = out.Indices.size();
      LodWalk walker(pixel);
      reader.Seek(static_cast<std::size_t>(piece.From));
      walker.Start(out, piece.From, reader.Point(), colour.At(piece.From));
      box.Widen(static_cast<std::size_t>(piece.From), reader.Point());
      CoordVal before;
      // Where no point could be passed over, the next few are read before
      // the next try: the points that stay close to a line come in runs.
      int nextTry = 0;
      for (int j = piece.From + 1; j <= piece.To; ++j) {
        if (reader.ArcRead() != nullptr) before = reader.Point();
        reader.Next();
        walker.Step(out, j, reader.Point(), colour.At(j));
        box.Widen(static_cast<std::size_t>(j), reader.Point());
        if (j >= nextTry &&
            !PassOver(reader, walker, before, j, std::min(piece.To, colour.Until(j) - 1), box))
          nextTry = j + 2 * kPassFrom;
      }
      if (piece.EndsRun) walker.Finish(out);
      piece.OutEnd = out.Indices.size();
      if (&piece == &pieces.back()) end = walker;
      read += static_cast<std::size_t>(piece.To - piece.From + 1);
      if (tell && done && read - toldAt >= kToldEveryPoints / workers) {
        toldAt = read;
        done(static_cast<double>(read * workers) /
             static_cast<double>(std::max<std::size_t>(1, most)));
      }
    }
    result = std::move(out);
    boxes = std::move(box);
  };
  OnWorkers(workers, [&](std::size_t w) { walk(groups[w], outs[w], boxes[w], ends[w], w == 0); });
  drawnBoxes_ = PickBoxes(path.size());
  for (const PickBoxes& part : boxes) drawnBoxes_.Join(part);
  // The spans of all runs in one array, and where each run's spans begin.
  std::vector<LodSpan> all;
  all.reserve(runs_.size() + workers);
  std::vector<std::pair<bool, std::size_t>> firsts;  // rapid, first span
  firsts.reserve(runs_.size());
  auto span = [&all](const LodPoints& points, std::size_t from, std::size_t to) {
    all.push_back({points.Indices.data() + from, points.Vertices.data() + 3 * from,
                   points.Colours.data() + from, to - from});
  };
  auto spanRuns = [&all, &firsts] {
    std::vector<LodSpanRun> runs(firsts.size());
    for (std::size_t r = 0; r < firsts.size(); ++r) {
      const std::size_t end = r + 1 < firsts.size() ? firsts[r + 1].second : all.size();
      runs[r] = {firsts[r].first, {all.data() + firsts[r].second, end - firsts[r].second}};
    }
    return runs;
  };
  if (workers == 1) {
    // One thread walked every run whole: its arrays are the zoom level's,
    // unless segments drawn again are left out.
    for (const Piece& piece : groups[0]) {
      firsts.emplace_back(runs_[piece.Run].Rapid, all.size());
      span(outs[0], piece.OutFirst, piece.OutEnd);
    }
    const std::vector<LodSpanRun> spans = spanRuns();
    const std::vector<std::uint8_t> dropped =
        dropRepeats ? RepeatedSegments(spans) : std::vector<std::uint8_t>();
    if (!dropped.empty()) {
      WriteLod(spans, dropped);
      return;
    }
    for (const Piece& piece : groups[0])
      lodRuns_.push_back({static_cast<int>(piece.OutFirst),
                          static_cast<int>(piece.OutEnd - piece.OutFirst), runs_[piece.Run].Rapid});
    outs[0].Indices.swap(lodIndices_);
    outs[0].Vertices.swap(lodVertices_);
    outs[0].Colours.swap(lodColours_);
    return;
  }
  // The pieces joined in path order; a piece that goes on with a run is
  // walked on from the walk before it until the two agree: the points the
  // walk on keeps, then the piece's own from there on.
  // Only the first piece of a thread goes on with a run.
  std::vector<LodPoints> walkedOn;
  walkedOn.reserve(workers);
  ColourCursor colour(colourRuns_);
  PathReader reader(path);
  LodWalk walker(pixel);
  for (std::size_t w = 0; w < workers; ++w) {
    bool agreed = true;
    for (const Piece& piece : groups[w]) {
      if (piece.StartsRun) firsts.emplace_back(runs_[piece.Run].Rapid, all.size());
      std::size_t from = piece.OutFirst;
      agreed = piece.StartsRun;
      if (!agreed) {
        LodPoints& own = walkedOn.emplace_back();
        const std::vector<std::uint32_t>& kept = piece.Out->Indices;
        // The piece's first point is the last one of the piece before it.
        reader.Seek(static_cast<std::size_t>(piece.From) + 1);
        for (int j = piece.From + 1; j <= piece.To; ++j) {
          if (j != piece.From + 1) reader.Next();
          if (!walker.Step(own, j, reader.Point(), colour.At(j))) continue;
          const auto k = static_cast<std::uint32_t>(walker.LastKept());
          while (from < piece.OutEnd && kept[from] < k) ++from;
          if (from < piece.OutEnd && kept[from] == k) {
            ++from;
            agreed = true;
            break;
          }
        }
        if (!agreed && piece.EndsRun) walker.Finish(own);
        span(own, 0, own.Indices.size());
      }
      if (agreed) span(*piece.Out, from, piece.OutEnd);
    }
    // The next thread's first piece goes on from here.
    if (agreed && !groups[w].empty()) walker = ends[w];
  }
  const std::vector<LodSpanRun> spans = spanRuns();
  WriteLod(spans, dropRepeats ? RepeatedSegments(spans) : std::vector<std::uint8_t>());
}

}  // namespace corvelle::backplot
