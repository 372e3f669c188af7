#include "backplot/frame_plan.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <thread>
#include <utility>

#include "backplot/coord_val.h"
#include "platform/usable_cores.h"

namespace corvelle::backplot {

namespace {

// Most threads one pass over the path takes: the picture of a large program
// waits for it, and the reading of the points shares out well up to eight
// cores.
constexpr std::size_t kMostWorkers = 8;
// A thread is worth starting for this many points.
constexpr std::size_t kPointsPerWorker = std::size_t{1} << 20;

}  // namespace

std::size_t FramePlan::Workers(std::size_t points, std::size_t each) const {
  const std::size_t most =
      std::min(threads_ != 0 ? threads_ : platform::UsableCores(), kMostWorkers);
  if (pointsEach_ != 0) each = pointsEach_;
  if (each == 0) each = kPointsPerWorker;
  return std::clamp<std::size_t>(most, 1, std::max<std::size_t>(1, points / each));
}

void FramePlan::OnWorkers(std::size_t workers, const std::function<void(std::size_t)>& work) {
  if (workers == 0) return;
  // What a piece throws (no memory for its points above all) is caught on
  // its own thread and thrown again here once every piece has ended: an
  // exception leaving a thread would end the program with every unsaved
  // document in it, where the window can say what went wrong and go on.
  std::vector<std::exception_ptr> failures(workers);
  const auto guarded = [&work, &failures](std::size_t w) {
    try {
      work(w);
    } catch (...) {
      failures[w] = std::current_exception();
    }
  };
  {
    std::vector<std::jthread> threads;
    threads.reserve(workers - 1);
    for (std::size_t w = 1; w < workers; ++w) threads.emplace_back(guarded, w);
    guarded(0);
  }
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
}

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
  runs.Finish();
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
