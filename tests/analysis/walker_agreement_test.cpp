// The time estimate times what the modal walker says moves: for every pair of
// G codes with an X, I or F word, with and without a motion mode, the block
// under test adds to the totals exactly when the walker says it moves the
// tool along a way it knows.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "analysis/time_estimate.h"
#include "analysis_test_support.h"
#include "ncmodel/modal_walker.h"
#include "tests/data/ncmodel/walker/g_group_pairs.h"

namespace corvelle::analysis {
namespace {

// The estimate takes a program's first move as the point the tool starts
// from, never as a move: a case read as a program's first block gets that
// point from a block that names no motion mode, so no mode is in force for
// the block under test either way.
constexpr const char* kStartWithoutMode = "X1. Y1.";

std::string EstimatedProgram(const corvelle::testing::PairCase& c) {
  const std::string program = c.Program();
  return c.MotionMode ? program : std::string(kStartWithoutMode) + "\r\n" + program;
}

// Everything the estimate adds up, but tool changes.
double Sum(const EstimateTotals& t) {
  return t.RapidDistance + t.RapidTime + t.LinearDistance + t.LinearTime + t.ArcDistance +
         t.ArcTime + t.CycleTime;
}

double EstimatedSum(const std::vector<CorvelleExportRecMemory>& records) {
  EstimateInput in;
  in.Records = records;
  return Sum(EstimateTime(in).Totals);
}

// Does the arc start or end on its centre? It then has no direction to
// measure a sweep from: the walker resolves it as a full turn, the estimate
// leaves it out.
bool EndOnCentre(const ResolvedMove& m) {
  const int first = m.Plane == 18 ? 2 : m.Plane == 19 ? 1 : 0;
  const int second = m.Plane == 18 ? 0 : m.Plane == 19 ? 2 : 1;
  const auto on = [&](const double* p) {
    return p[first] == m.Centre[first] && p[second] == m.Centre[second];
  };
  return on(m.Start) || on(m.End);
}

struct Answers {
  bool Estimated = false;
  bool WalkerMoves = false;
};

Answers AnswersFor(const std::string& text) {
  const std::vector<CorvelleExportRecMemory> records = testing::Records(text);
  Answers a;
  if (records.empty()) return a;
  const std::vector<CorvelleExportRecMemory> before(records.begin(), records.end() - 1);
  a.Estimated = EstimatedSum(records) != EstimatedSum(before);

  ModalWalker walker(EstimateWalkerOptions(false));
  ResolvedMove last;
  for (const auto& r : records) last = walker.Step(r);
  // The walker's answer, in the estimate's terms: a move along a way it
  // knows (a motion mode is in force) that has an extent to time: a straight
  // move or a rapid to a hole that changes the position, a hole with a depth,
  // an arc whose centre the walker resolved, off its ends; or a dwell.
  const bool arc =
      last.Kind == MotionKind::ArcClockwise || last.Kind == MotionKind::ArcCounterClockwise;
  const bool changes =
      last.End[0] != last.Start[0] || last.End[1] != last.Start[1] || last.End[2] != last.Start[2];
  const bool hole = last.Kind == MotionKind::Cycle && last.Cycle.Bottom != last.End[2];
  const bool extent = arc ? last.ArcValid && !EndOnCentre(last) : changes || hole;
  const bool dwell = last.Kind == MotionKind::Dwell && !IsUnset(last.Record->P);
  a.WalkerMoves = (last.Moves && last.MotionMode >= 0 && extent) || dwell;
  return a;
}

TEST(WalkerAgreement, TheEstimateTimesExactlyWhatTheWalkerSaysMoves) {
  std::map<std::string, bool> differing;
  int differences = 0, timed = 0;
  for (const corvelle::testing::PairCase& c : corvelle::testing::AllPairCases()) {
    const Answers a = AnswersFor(EstimatedProgram(c));
    if (a.Estimated) ++timed;
    if (a.Estimated == a.WalkerMoves) continue;
    ++differences;
    if (differing.size() < 2000) differing[c.Name()] = a.Estimated;
  }
  for (const auto& [name, estimated] : differing)
    ADD_FAILURE() << name << (estimated ? ": timed, the walker says no move" : ": not timed");
  EXPECT_EQ(differences, 0);
  // About a sixth of the blocks move along a known way with an extent: an
  // estimate that timed nothing, with a walker that said nothing moves,
  // would agree everywhere.
  constexpr int kAtLeastTimed = 900;
  EXPECT_GT(timed, kAtLeastTimed);
}

}  // namespace
}  // namespace corvelle::analysis
