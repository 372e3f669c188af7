// The paths of the sample programs, point by point, against the copies kept
// in tests/data/backplot/golden: a change to how records become points shows
// here as the first line that differs.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "backplot/path_model.h"
#include "tests/backplot/backplot_test_support.h"
#include "tests/data/golden_text.h"

namespace corvelle::backplot {
namespace {

using corvelle::testing::ExpectGoldenText;
using corvelle::testing::GoldenNumber;
using corvelle::testing::ReadProgram;

// Renders a built model as text: status, step count, three extent lines, the tool list, then one
// line per point, so a golden diff stops at the first field that moved.
std::string Dump(const BackplotPath& m) {
  std::string out = "status: " + m.Data().BuildStatusText + "\n";
  out += "steps: " + std::to_string(m.Data().StepCount) + "\n";
  // Axis indexes 0 to 2, each line giving the minimum then the maximum.
  for (int a = 0; a < 3; ++a)
    out += "extent: " + GoldenNumber(m.Data().PathMin[a]) + " " +
           GoldenNumber(m.Data().PathMax[a]) + "\n";
  // Tool entries are written in list order, each with its text, first point, end step and line.
  for (const ToolListEntry& t : m.Data().ToolList)
    out += "tool: " + t.Text + " " + std::to_string(t.FirstPoint) + " " +
           std::to_string(t.EndStep) + " " + std::to_string(t.Line) + "\n";
  for (const PointValues& p : AllValues(m.Data().Path)) {
    char head[80];
    // Flags are zero-padded to eight hex digits so their columns line up; marks and emphasis print
    // in unpadded hex, and snprintf cuts the head at 80 bytes rather than overrunning it.
    std::snprintf(head, sizeof head, "%d %d %08x %x %x", p.Line, p.Step, p.Flags, p.Marks,
                  p.Emphasis);
    // Bars split each point into its six axes and its tool, feed and speed.
    out += std::string(head) + " | " + GoldenNumber(p.X) + " " + GoldenNumber(p.Y) + " " +
           GoldenNumber(p.Z) + " " + GoldenNumber(p.U) + " " + GoldenNumber(p.V) + " " +
           GoldenNumber(p.W) + " | " + GoldenNumber(p.Tool) + " " + GoldenNumber(p.Feed) + " " +
           GoldenNumber(p.Speed) + "\n";
  }
  return out;
}

struct Sample {
  const char* Program;  // under tests/data
  int FileType;
  bool Lathe;
  const char* Golden;  // under tests/data/backplot/golden
};

// Program paths are joined to CORVELLE_TEST_DATA with a slash, so the first three climb out to the
// examples directory; only the lathe shaft sample builds in lathe mode.
constexpr Sample kSamples[] = {
    {"../../examples/mill_pocket_and_drill.nc", FileTypeGCode, false, "mill_pocket_and_drill.path"},
    {"../../examples/lathe_shaft.nc", FileTypeGCode, true, "lathe_shaft.path"},
    {"../../examples/plate_profile.apt", FileTypeAptCl, false, "plate_profile.path"},
    {"ncmodel/apt/bracket.cl", FileTypeAptCl, false, "bracket.path"},
    {"ncmodel/conv/drill_program.txt", FileTypeConversational, false, "conv_drill.path"},
    {"ncmodel/conv/labels_program.txt", FileTypeConversational, false, "conv_labels.path"},
    {"ncmodel/small_program.nc", FileTypeGCode, false, "small_program.path"},
    {"analysis/golden/offsets_cycles.nc", FileTypeGCode, false, "offsets_cycles.path"},
    {"analysis/golden/incremental.nc", FileTypeGCode, false, "incremental.path"},
    {"ncmodel/walker/modal_mix.nc", FileTypeGCode, false, "modal_mix.path"},
};

TEST(PathGolden, SampleProgramsKeepTheirPoints) {
  for (const Sample& s : kSamples) {
    SCOPED_TRACE(s.Program);
    NcContext context;
    context.SetFileType(s.FileType);
    const std::string text = ReadProgram(std::string(CORVELLE_TEST_DATA) + "/" + s.Program);
    // An unread program fails here instead of being compared as an empty path.
    ASSERT_FALSE(text.empty());
    // The document keeps a pointer to context and the request a pointer to doc, so both must live
    // until the build ends.
    ToolpathDocument doc{text, &context};
    ToolpathRequest request;
    request.Document = &doc;
    request.LatheMode = s.Lathe;
    BackplotSettings settings;
    // A fixture offset that the mix program's G55 picks up.
    settings.OffStrg[3] = "G55,100,50,-5";
    BackplotPath model;
    model.BuildToolpath(request, settings);
    ExpectGoldenText(std::string("backplot/golden/") + s.Golden, Dump(model));
  }
}

}  // namespace
}  // namespace corvelle::backplot
