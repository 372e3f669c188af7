// The sample programs through the real readers into the path.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "backplot/path_model.h"
#include "backplot_test_support.h"

namespace corvelle::backplot {
namespace {

using testing::CountFlags;
namespace PF = PathFlagBits;

// The text as a document holds it: every line ended by CR LF.
std::string ReadFile(const std::string& path) {
  // Opened in binary so the stream changes no line ends. The loop then drops every CR and puts one
  // before each LF, so "a\r\nb\n" becomes "a\r\nb\r\n" and a lone CR vanishes.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  std::string text;
  for (char c : s.str()) {
    if (c == '\r') continue;
    if (c == '\n') text += '\r';
    text += c;
  }
  return text;
}

// Sample programs are found two directories above the test data directory, under examples.
std::string Example(const char* name) {
  return ReadFile(std::string(CORVELLE_TEST_DATA) + "/../../examples/" + name);
}
std::string Data(const char* name) {
  return ReadFile(std::string(CORVELLE_TEST_DATA) + "/" + name);
}

// 1-based line of the first line that holds `needle`.
int LineOf(const std::string& text, const std::string& needle) {
  std::istringstream in(text);
  std::string line;
  // getline keeps the CR, so a needle without one still matches; the count starts at 1 and a
  // missing needle gives 0.
  for (int n = 1; std::getline(in, line); ++n)
    if (line.find(needle) != std::string::npos) return n;
  return 0;
}

// What every built path must satisfy for the view and the replay.
void ExpectSoundPath(const BackplotPath& m) {
  ASSERT_FALSE(m.Data().Path.empty());
  // The last point carries the end-marker flag and no other bit, and no other point carries that
  // flag.
  EXPECT_EQ(m.Data().Path.back().Flags, PF::EndMarker);
  EXPECT_EQ(CountFlags(m.Data().Path, PF::EndMarker), 1);
  int step = 0;
  for (const PointValues& p : AllValues(m.Data().Path)) {
    EXPECT_TRUE(std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z));
    EXPECT_LT(std::fabs(p.X) + std::fabs(p.Y) + std::fabs(p.Z), 1e6);
    // Steps never go down along the path.
    EXPECT_GE(p.Step, step);
    step = p.Step;
  }
  // StepIndex holds StepCount + 2 entries that never decrease, and the last one is the index of
  // the end marker.
  ASSERT_EQ(m.Data().StepIndex.size(), static_cast<std::size_t>(m.Data().StepCount) + 2);
  EXPECT_EQ(m.Data().StepIndex.back(), static_cast<int>(m.Data().Path.size()) - 1);
  for (std::size_t s = 1; s < m.Data().StepIndex.size(); ++s)
    EXPECT_GE(m.Data().StepIndex[s], m.Data().StepIndex[s - 1]);
  EXPECT_TRUE(m.Data().PathHasSize);
}

struct Doc {
  NcContext context;
  BackplotSettings settings;
  ToolpathRequest request;
  BackplotPath model;
  // The test sets the request's fields (lathe mode, overplot) before this call; Build only sets
  // the file type on the context and points the request at this text before building.
  BackplotPath& Build(const std::string& text, int fileType) {
    context.SetFileType(fileType);
    ToolpathDocument doc{text, &context};
    request.Document = &doc;
    model.BuildToolpath(request, settings);
    return model;
  }
};

TEST(ToolpathSamples, MillPocketWithPeckDrilledHoles) {
  const std::string text = Example("mill_pocket_and_drill.nc");
  Doc d;
  BackplotPath& m = d.Build(text, FileTypeGCode);
  ExpectSoundPath(m);
  // Four G83 holes of four moves each, to Z-12.
  constexpr std::uint32_t kG83 = static_cast<std::uint32_t>(CycleG83) << PF::CycleNumberShift;
  int holes = 0;
  for (const PointValues& p : AllValues(m.Data().Path)) {
    if (!(p.Flags & PF::CycleMove)) continue;
    EXPECT_EQ(p.Flags & PF::CycleNumberMask, kG83);
    // Holes are counted by points at exactly the final depth: 16 cycle moves over 4 such points
    // gives four moves a hole.
    if (p.Z == -12.0) ++holes;
  }
  EXPECT_EQ(holes, 4);
  EXPECT_EQ(CountFlags(m.Data().Path, PF::CycleMove), 16);
  EXPECT_EQ(m.Data().PathMin[2], -12.0);
  EXPECT_EQ(m.Data().PathMax[0], 85.0);
  EXPECT_GT(CountFlags(m.Data().Path, PF::Arc), 100);
  ASSERT_EQ(m.Data().ToolList.size(), 3u);
  // Tool entries 1 and 2 must give the lines of the two tool changes, looked up in the text
  // itself.
  EXPECT_EQ(m.Data().ToolList[1].Line, LineOf(text, "T1 M06"));
  EXPECT_EQ(m.Data().ToolList[2].Line, LineOf(text, "T2 M06"));
  EXPECT_EQ(m.Data().ToolList[1].Text.rfind("T1 ", 0), 0u);
  // The end marker follows the last block with a point (the reference
  // return before M30).
  EXPECT_EQ(m.Data().Path.BlockOf(m.Data().Path.back()).Line, LineOf(text, "G28 Z0.") + 1);
}

TEST(ToolpathSamples, LatheShaftInTheLatheView) {
  const std::string text = Example("lathe_shaft.nc");
  Doc d;
  // Lathe mode is set before Build because Build reads the request as it stands.
  d.request.LatheMode = true;
  BackplotPath& m = d.Build(text, FileTypeGCode);
  ExpectSoundPath(m);
  EXPECT_GT(CountFlags(m.Data().Path, PF::Arc), 0);
  // Turning stays in the X-Z plane; diameters are halved.
  for (const PointValues& p : AllValues(m.Data().Path)) EXPECT_EQ(p.Y, 0.0);
  // The largest X is the halved diameter, not the diameter as written.
  EXPECT_EQ(m.Data().PathMax[0], 50.0);
  EXPECT_EQ(m.Data().ToolList.size(), 3u);
}

TEST(ToolpathSamples, AptProfileWithItsRoundCorner) {
  Doc d;
  BackplotPath& m = d.Build(Example("plate_profile.apt"), FileTypeAptCl);
  ExpectSoundPath(m);
  EXPECT_GT(CountFlags(m.Data().Path, PF::Arc), 20);
  EXPECT_EQ(m.Data().PathMin[2], -5.0);
  EXPECT_EQ(m.Data().PathMax[0], 105.0);
}

TEST(ToolpathSamples, ConversationalDrillingCycle) {
  Doc d;
  // The conversational program comes from the test data, not the examples.
  BackplotPath& m = d.Build(Data("ncmodel/conv/drill_program.txt"), FileTypeConversational);
  ExpectSoundPath(m);
  EXPECT_GT(CountFlags(m.Data().Path, PF::CyclePoint), 0);
  EXPECT_EQ(m.Data().PathMin[2], -20.0);
  ASSERT_EQ(m.Data().ToolList.size(), 2u);
}

TEST(ToolpathSamples, OverplotAppendsTheSecondProgram) {
  const std::string first = Example("mill_pocket_and_drill.nc");
  // The second program's last move is a feed to X-40, which no point of the first program reaches.
  const std::string second = "G0 X0 Y0 Z5.\r\nG1 X-40. F100\r\n";
  Doc d;
  NcContext other;
  ToolpathDocument overplot{second, &other};
  d.request.OverplotOn = true;
  d.request.OverplotDocument = &overplot;
  BackplotPath& m = d.Build(first, FileTypeGCode);
  ExpectSoundPath(m);
  // X-40 as the minimum shows the second program was walked; it sits just before the end marker.
  EXPECT_EQ(m.Data().PathMin[0], -40.0);
  EXPECT_EQ(m.Data().Path[m.Data().Path.size() - 2].X, -40.0);

  // Overplot switched on without a second program: M30 still ends the walk.
  Doc alone;
  alone.request.OverplotOn = true;
  // The rapid to X-70 comes after M30, so it must not reach the path: the minimum X stays 0.
  BackplotPath& single = alone.Build(first + "G0 X-70. Y0\r\n", FileTypeGCode);
  EXPECT_EQ(single.Data().PathMin[0], 0.0);
}

}  // namespace
}  // namespace corvelle::backplot
