#pragma once
// Two runs of a program compared step by step, as a control would run them:
// the run its source is read to, and the run its converted output is read
// back to (see run_trace.h). The steps are lined up so that a writer that
// splits a move (an arc broken into arcs, a line into lines) or joins moves
// still compares; where they differ, the first step of the difference and
// the step where the two come together again are named.
//
// A difference inside which the output names a block for the user, or
// carries one to the control as it stands, is its writer's, said already.
// A code the source's reading does not follow (a code no output models)
// makes the move after it a difference unless the output hands the control
// the same kind of block at that place: the reading cannot vouch for it.
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "analysis/run_trace.h"

namespace corvelle::analysis {

// How near two numbers of the runs must be: half of the output's last
// decimal, and what the reading of a written number adds.
struct RunTolerance {
  double Position = 0.0;
  double Centre = 0.0;
  double Feed = 0.0;
  double Speed = 0.0;
};
RunTolerance ToleranceForDecimals(int decimals);

// What differs first between two steps.
enum class RunAspect : std::uint8_t {
  Kind,          // another kind of move (a rapid for a feed)
  Missing,       // the source's move is not in the output
  Extra,         // the output makes a move the source does not
  End,           // it ends elsewhere
  Centre,        // an arc turns about another centre
  Plane,         // in another plane
  HolePlace,     // a hole drilled elsewhere
  RLevel,        // a hole's R level
  Bottom,        // a hole's bottom
  Return,        // the level a hole leaves the tool at
  FeedMode,      // feed per minute, per revolution, inverse time
  Feed,          // the feed
  Spindle,       // the spindle's direction (or stopped)
  Speed,         // its speed
  SurfaceSpeed,  // surface speed or revolutions
  Clamp,         // its top speed under a surface speed
  Coolant,
  Tool,
  Unfollowed,  // the move after a code the source's reading does not follow
};

struct RunDifference {
  RunAspect What = RunAspect::End;
  // The steps compared (a missing one holds the state of the side at that
  // point, its Kind a mark).
  RunStep Source, Output;
  // The source line of the first block that runs differently, and the
  // output line the difference stands before (0: before the output's last
  // line, its end).
  int SourceLine = 0;
  int OutputLine = 0;
  // The first output line after the output's move before: an output whose
  // move is the last of a few statements (APT CL's CIRCLE, RAPID, then
  // GOTO) takes the note before all of them.
  int OutputFrom = 0;
  // Where the two come together again; 0 when they never do.
  int RejoinSourceLine = 0;
  int RejoinOutputLine = 0;
  int RejoinOutputFrom = 0;
  // Unfollowed: the source line of the code not followed.
  int UnfollowedLine = 0;
};

// What the control cuts with, each compared on its own: bits of the
// channels a mark (a named or carried block) may explain a difference of.
inline constexpr std::uint8_t kToolChannel = 1;
inline constexpr std::uint8_t kFeedChannel = 2;
inline constexpr std::uint8_t kSpindleChannel = 4;
inline constexpr std::uint8_t kCoolantChannel = 8;
inline constexpr std::uint8_t kEveryChannel = 0xF;
// The channels the block of a mark on `line` speaks of (its words: F and
// the feed modes, S and the spindle's codes, coolant, T and M6). `output`:
// the mark stands in the output.
using MarkChannels = std::function<std::uint8_t(StepKind kind, int line, bool output)>;

// Does the block one side carries to the control as it stands (an APT CL
// INSERT on `carriedLine`) hold the other side's block on `blockLine`, word
// for word? `inOutput`: the output carries it.
using CarriedBlockTest = std::function<bool(int carriedLine, bool inOutput, int blockLine)>;

// Compares the two runs (each read back from its first step; both are read
// through once). A move of one side whose block the other carries as it
// stands is the control's: it is passed over. `progress` is told the share
// of the source's steps done (0..1) now and then; false from it stops the
// comparison.
// Compares the run the source was read to (kept, read back from its first
// step) with the output's, handed in step by step as the output is read
// back: the comparison goes on as far as it can look ahead, so the output's
// run is never kept whole. A move of one side whose block the other carries
// as it stands is the control's: it is passed over. `channels` tells what
// each mark speaks of (without it, of everything); a difference of a
// channel is its writer's, said already, where a mark that speaks of the
// channel stands since the channel last agreed. `progress` is told the
// share of the source's steps compared (0..1) now and then; false from it
// stops the comparison.
class RunComparer final : public StepSink {
 public:
  RunComparer(RunTrace& source, const RunTolerance& tolerance, CarriedBlockTest carries = {},
              MarkChannels channels = {}, std::function<bool(double)> progress = {});
  ~RunComparer() override;
  RunComparer(const RunComparer&) = delete;
  RunComparer& operator=(const RunComparer&) = delete;

  // The output's next step.
  void Take(const RunStep& step) override;
  // The output has no more steps: the rest is compared; the differences,
  // ordered by their place in the output.
  std::vector<RunDifference> Finish();
  // The progress said stop: Finish gives what was found up to there.
  bool Stopped() const;

 private:
  class Comparison;
  std::unique_ptr<Comparison> comparison_;
};

// The same over an output's run kept whole (tests, small programs).
std::vector<RunDifference> CompareRuns(RunTrace& source, RunTrace& output,
                                       const RunTolerance& tolerance,
                                       const CarriedBlockTest& carries = {},
                                       const MarkChannels& channels = {});

}  // namespace corvelle::analysis
