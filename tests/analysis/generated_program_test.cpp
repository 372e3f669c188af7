// The estimate against the generator's own figure: the feed moves of a
// generated program must take the time the generator worked out for them.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/time_estimate.h"
#include "analysis/tool_changes.h"
#include "analysis_test_support.h"
#include "gen_program_lib.h"

namespace corvelle::analysis {
namespace {

constexpr std::size_t kLines = 20000;
constexpr double kRelativeTolerance = 0.005;

TEST(GeneratedProgram, FeedTimeMatchesTheGenerator) {
  bench::GeneratedProgramStats stats;
  const std::string text = bench::GenerateProgram(kLines, &stats);
  std::vector<CorvelleExportRecMemory> records;
  GCodeReadRequest request;
  request.Text = text;
  BuildMotionRecords(NcContext(), request, records);

  const ToolChangeList tools = ScanToolChanges(text, NcContext());
  EXPECT_EQ(static_cast<std::size_t>(tools.Count), stats.ToolChanges);

  EstimateInput in;
  in.Records = records;
  in.ToolChanges = tools.Count;
  const EstimateResult r = EstimateTime(in);
  EXPECT_EQ(r.Errors, 0u);
  const double feedMinutes = r.Totals.LinearTime + r.Totals.ArcTime;
  EXPECT_NEAR(feedMinutes, stats.FeedMinutes, stats.FeedMinutes * kRelativeTolerance);
  EXPECT_NEAR(r.Totals.LinearDistance + r.Totals.ArcDistance, stats.FeedLength,
              stats.FeedLength * kRelativeTolerance);
  // The total adds only the rapids (none here) and the tool changes.
  EXPECT_EQ(r.Totals.RapidTime, 0.0);
  EXPECT_EQ(r.Totals.CycleTime, 0.0);
  const double toolChangeMinutes = 10.0 / 60.0 * tools.Count;
  EXPECT_NEAR(r.Totals.ToolChangeTime, toolChangeMinutes, 1e-9);
  EXPECT_EQ(r.Labels.lblTotalTimeOut,
            FormatTotalTime(feedMinutes + r.Totals.ToolChangeTime, EstimateTexts()));
}

}  // namespace
}  // namespace corvelle::analysis
