/*
 * Makes the zoom level's kept points a chunk at a time, with one LodWalk carried across calls so
 * that chunk ends never change which points are kept. Each Next call goes on from run_ and next_:
 * it starts the walk at a run's first point or resumes the open strip, steps the points, and
 * finishes the walk at the run's last point.
 */
#include "backplot/frame_plan_chunks.h"

#include <algorithm>
#include <utility>

namespace corvelle::backplot {

LodChunker::LodChunker(const FramePlan& plan, double pixel)
    : plan_(&plan), walk_(pixel), colour_(plan.colourRuns_) {}

bool LodChunker::Next(const PathPoints& path, std::size_t points, LodChunk& chunk) {
  if (Done()) return false;
  const std::vector<FramePlan::Run>& runs = plan_->runs_;
  // A zero budget becomes one, so each call reads at least one point.
  points = std::max<std::size_t>(points, 1);
  LodChunk made;
  made.From = next_ >= 0 ? walk_.LastKept() : runs[run_].First;
  LodPoints out;
  PathReader reader(path);
  std::size_t read = 0;
  while (run_ < runs.size() && read < points) {
    const FramePlan::Run& run = runs[run_];
    const int last = run.First + run.Count - 1;
    const std::size_t first = out.Indices.size();
    if (next_ < 0) {
      reader.Seek(static_cast<std::size_t>(run.First));
      walk_.Start(out, run.First, reader.Point(), colour_.At(run.First));
      next_ = run.First + 1;
      ++read;
    } else {
      walk_.Resume(out);
    }
    int to = last;
    const auto left = static_cast<std::size_t>(last - next_ + 1);
    // Only a non-rapid run is cut: with points 100, read 90 and left 50, to is next_ + 9, so 10
    // more are read.
    if (!run.Rapid && points - read < left) to = next_ + static_cast<int>(points - read) - 1;
    for (int j = next_; j <= to; ++j) {
      if (j == next_)
        reader.Seek(static_cast<std::size_t>(j));
      else
        reader.Next();
      walk_.Step(out, j, reader.Point(), colour_.At(j));
    }
    read += static_cast<std::size_t>(to - next_ + 1);
    made.Reached = to;
    next_ = to + 1;
    if (to == last) {
      walk_.Finish(out);
      ++run_;
      next_ = -1;
    }
    // A strip of fewer than two kept points draws nothing, so its output is cut away.
    const std::size_t count = out.Indices.size() - first;
    if (count >= 2)
      made.Runs.push_back({static_cast<int>(first), static_cast<int>(count), run.Rapid});
    else
      out.Truncate(first);
  }
  if (next_ >= 0) {
    made.Open = true;
    made.OpenRapid = runs[run_].Rapid;
    made.OpenKept = walk_.LastKept();
  }
  made.Indices = std::move(out.Indices);
  made.Vertices = std::move(out.Vertices);
  made.Colours = std::move(out.Colours);
  chunk = std::move(made);
  return true;
}

}  // namespace corvelle::backplot
