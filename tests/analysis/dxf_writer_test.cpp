// The DXF writer: the text itself, and what a real DXF reader (ezdxf) makes
// of it.
#include "analysis/dxf_writer.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "conversion_test_support.h"

extern char** environ;

namespace corvelle::analysis {
namespace {

using testing::Lines;
using Output = std::vector<std::string>;

constexpr const char* kPython = "/usr/bin/python3";
constexpr int kNoEzdxf = 3;

Output ToDxf(const std::string& program, int fileType = FileTypeGCode) {
  ConversionSettings s;
  s.DecimalsAssumed = 0;
  return testing::Convert(fileType, OutputDxf, program, s);
}

std::string DxfText(const std::string& program, int fileType = FileTypeGCode) {
  ConversionSettings s;
  s.DecimalsAssumed = 0;
  return RunConversion(testing::Request(fileType, OutputDxf, program, s)).Text;
}

// Group code / value pairs after the head (SECTION, ENTITIES, the source
// comment) and before ENDSEC.
Output Entities(const Output& lines) {
  const std::size_t kTail = 4;
  std::size_t head = 6;
  // Whole-number programs get the note on numbers without a decimal point.
  if (lines.size() > head + 1 && lines[head] == " 999" &&
      lines[head + 1] == DecimalsAssumedRuleText(0))
    head += 2;
  EXPECT_GE(lines.size(), head + kTail);
  if (lines.size() < head + kTail) return {};
  return {lines.begin() + static_cast<std::ptrdiff_t>(head), lines.end() - kTail};
}

struct ReaderRun {
  int Exit = -1;
  Output Lines;
};

// Runs the ezdxf reader script on `dxf`; no shell is involved.
ReaderRun ReadWithEzdxf(const std::string& dxf, const char* mode = nullptr) {
  char path[] = "/tmp/corvelle_dxf_XXXXXX";
  const int fd = mkstemp(path);
  EXPECT_GE(fd, 0);
  ReaderRun run;
  if (fd < 0) return run;
  EXPECT_EQ(write(fd, dxf.data(), dxf.size()), static_cast<ssize_t>(dxf.size()));
  close(fd);
  int pipeFds[2];
  EXPECT_EQ(pipe(pipeFds), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  const std::string script = std::string(CORVELLE_TEST_DATA) + "/analysis/read_dxf.py";
  char* argv[] = {const_cast<char*>(kPython), const_cast<char*>(script.c_str()), path,
                  const_cast<char*>(mode), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, kPython, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  std::string out;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) out.append(buffer, n);
  close(pipeFds[0]);
  if (spawned == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    run.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  unlink(path);
  std::istringstream lines(out);
  for (std::string l; std::getline(lines, l);) run.Lines.push_back(l);
  return run;
}

TEST(DxfWriter, NoRecordsGiveAnEmptyEntitiesSection) {
  const auto lines = testing::WriteRecords(WriteDxf, {}, "", 10);
  const Output expected = {" 0",   "SECTION",
                           " 2",   "ENTITIES",
                           " 999", "Converted from: " + std::string(testing::kSourcePath),
                           " 0",   "ENDSEC",
                           " 0",   "EOF"};
  EXPECT_EQ(lines, expected);
}

TEST(DxfWriter, FeedMoveIsALineOnTheToolsLayer) {
  const Output expected = {" 0",  "LINE",       " 8",  "5       ",   " 10", "0.0000    ",
                           " 20", "0.0000    ", " 30", "0.0000    ", " 11", "10.0000   ",
                           " 21", "0.0000    ", " 31", "0.0000    "};
  EXPECT_EQ(Entities(ToDxf(Lines({"T5 M6", "G0 X0 Y0 Z0", "G1 X10"}))), expected);
  // Without a tool the entities go on layer 1.
  const auto noTool = Entities(ToDxf(Lines({"G0 X0 Y0 Z0", "G1 X10"})));
  ASSERT_GE(noTool.size(), 4u);
  EXPECT_EQ(noTool[3], "1       ");
}

TEST(DxfWriter, ArcsInEachDirection) {
  struct Row {
    const char* Motion;
    const char* Group50;
    const char* Group51;
  } const rows[] = {{"G2", "0.000000000", "180.000000000"}, {"G3", "180.000000000", "0.000000000"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Motion);
    const auto e =
        Entities(ToDxf(Lines({"G0 X0 Y0 Z0", std::string(row.Motion) + " X10 Y0 I5 J0"})));
    // Lengths of an arc with six decimals, its angles with nine.
    const Output expected = {" 0",  "ARC",        " 8",  "1       ",   " 10", "5.000000  ",
                             " 20", "0.000000  ", " 30", "0.000000  ", " 40", "5.000000  ",
                             " 50", row.Group50,  " 51", row.Group51};
    EXPECT_EQ(e, expected);
  }
}

TEST(DxfWriter, G18ArcHasItsPlaneCommentCentreAndExtrusion) {
  const auto e = Entities(ToDxf(Lines({"G18 G0 X0 Y3 Z0", "G2 X10 Z0 I5 K0"})));
  const Output expected = {"999",  "G18 PLANE",  " 0",   "ARC",           " 8",   "1       ",
                           " 10",  "5.000000  ", " 20",  "0.000000  ",    " 30",  "-3.000000 ",
                           " 40",  "5.000000  ", " 50",  "180.000000000", " 51",  "0.000000000",
                           " 210", "0.0000    ", " 220", "-1.0000   ",    " 230", "0.0000    "};
  EXPECT_EQ(e, expected);
}

TEST(DxfWriter, CycleHolesAreMarkedUntilTheCycleEnds) {
  const auto e = Entities(ToDxf(Lines({"G0 X0 Y0 Z1", "G81 X1 Y1 Z-1 R1", "G80", "G0 X5 Y5"})));
  const Output expected = {" 0",  "LINE",       " 8",  "1       ",   " 10", "1.0000    ",
                           " 20", "1.0000    ", " 30", "1.0000    ", " 11", "1.0000    ",
                           " 21", "1.0000    ", " 31", "1.0000    ", " 0",  "POINT",
                           " 8",  "CYCLE",      " 10", "1.0000    ", " 20", "1.0000    ",
                           " 30", "1.0000    "};
  EXPECT_EQ(e, expected);
}

TEST(DxfWriter, LineAfterLeadingArcsIsDrawnAndZeroRadiusArcsAreSkipped) {
  const auto e = Entities(ToDxf(Lines({"G0 X0 Y0 Z0", "G2 X10 Y0 I5 J0", "G1 X20"})));
  ASSERT_EQ(e.size(), 16u + 16u);
  EXPECT_EQ(e[1], "ARC");
  EXPECT_EQ(e[17], "LINE");
  EXPECT_EQ(e[21], "10.0000   ");  // from the arc's end
  // A record with its end on its centre has no angle to draw.
  auto start = testing::BlankRecord(1);
  start.GCodes = GCodeBits::G0;
  start.Letters = LetterBits::Of('X');
  auto arc = testing::BlankRecord(2);
  arc.GCodes = GCodeBits::G2;
  arc.Letters = LetterBits::Of('X');
  arc.X = 5;
  arc.I = 5;
  arc.J = 0;
  arc.K = 0;
  const auto lines = testing::WriteRecords(WriteDxf, {start, arc}, "G0 X0\r\nG2 X5 I5", 10);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "ARC"), 0);
}

TEST(DxfWriter, EzdxfReadsEveryOutputAsR12WithoutAuditErrors) {
  const std::string g18 = Lines({"G18 G0 X0 Y0 Z0", "G2 X10 Z0 I5 K0"});
  const ReaderRun arc = ReadWithEzdxf(DxfText(g18));
  if (arc.Exit == kNoEzdxf) GTEST_SKIP() << "python3-ezdxf is not installed";
  ASSERT_EQ(arc.Exit, 0);
  ASSERT_EQ(arc.Lines.size(), 2u) << ::testing::PrintToString(arc.Lines);
  EXPECT_EQ(arc.Lines[0], "VERSION AC1009 AUDIT_ERRORS 0");
  // Centre, radius, angles, extrusion, then the world point at mid-sweep:
  // the clockwise arc seen from +Y passes below the X axis.
  EXPECT_EQ(arc.Lines[1],
            "ARC 1 5.0000 0.0000 0.0000 5.0000 180.0000 0.0000 0.0000 -1.0000 0.0000 "
            "5.0000 0.0000 -5.0000");

  const std::string mixed =
      Lines({"T3 M6", "G0 X0 Y0 Z2", "G1 Z-1 F100", "G1 X20", "G3 X30 Y10 I20 J10",
             "G19 G2 Y20 Z-1 J15 K-1", "G17 G0 Z2", "G81 X5 Y5 Z-3 R1", "X15", "G80", "M30"});
  const ReaderRun run = ReadWithEzdxf(DxfText(mixed));
  ASSERT_EQ(run.Exit, 0);
  const Output expected = {
      "VERSION AC1009 AUDIT_ERRORS 0", "LINE 3 0.0000 0.0000 2.0000 0.0000 0.0000 -1.0000",
      "LINE 3 0.0000 0.0000 -1.0000 20.0000 0.0000 -1.0000",
      "ARC 3 20.0000 10.0000 -1.0000 10.0000 270.0000 0.0000 0.0000 0.0000 "
      "1.0000 27.0711 2.9289 -1.0000",
      "ARC 3 15.0000 -1.0000 30.0000 5.0000 0.0000 180.0000 1.0000 0.0000 "
      "0.0000 30.0000 15.0000 4.0000",
      "LINE 3 5.0000 5.0000 2.0000 5.0000 5.0000 2.0000", "POINT CYCLE 5.0000 5.0000 2.0000",
      // Every hole, rapid mode as it is, a line of zero length.
      "LINE 3 15.0000 5.0000 2.0000 15.0000 5.0000 2.0000", "POINT CYCLE 15.0000 5.0000 2.0000"};
  EXPECT_EQ(run.Lines, expected);
}

// I and J after an R arc give a circle about their centre, not an R arc of
// radius 0: a CAD program reads both arcs with radius 5.
TEST(DxfWriter, CentreWordsAfterAnRArcDrawTheirCircle) {
  const ReaderRun run =
      ReadWithEzdxf(DxfText(Lines({"G0 X0 Y0 Z0", "G2 X10 Y0 R5 F100", "X10 Y0 I5 J0"})));
  if (run.Exit == kNoEzdxf) GTEST_SKIP() << "python3-ezdxf is not installed";
  ASSERT_EQ(run.Exit, 0);
  const Output expected = {
      "VERSION AC1009 AUDIT_ERRORS 0",
      "ARC 1 5.0000 0.0000 0.0000 5.0000 0.0000 180.0000 0.0000 0.0000 1.0000 5.0000 5.0000 0.0000",
      "ARC 1 15.0000 0.0000 0.0000 5.0000 180.0000 180.0000 0.0000 0.0000 1.0000 10.0000 0.0000 "
      "0.0000"};
  EXPECT_EQ(run.Lines, expected);
}

TEST(DxfWriter, EndsOfALargeArcLandOnTheProgrammedPoints) {
  // Radius 40,000 mm about a centre with four decimals of its own; the end
  // is 36.87 degrees round (a 3-4-5 triangle), so the arc is exact.
  const std::string start = "X1234.5678 Y-876.5432";
  const std::string end = "X25234.5678 Y-8876.5432";
  constexpr double kStart[2] = {1234.5678, -876.5432};
  constexpr double kEnd[2] = {25234.5678, -8876.5432};
  constexpr double kWithin = 1e-4;
  struct Row {
    const char* Name;
    std::string Program;
  } const rows[] = {
      {"clockwise", Lines({"G0 " + start + " Z0", "G2 " + end + " I0 J-40000. F100"})},
      {"counter-clockwise back",
       Lines({"G0 " + end + " Z0", "G3 " + start + " I-24000. J-32000."})},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const ReaderRun run = ReadWithEzdxf(DxfText(row.Program), "ends");
    if (run.Exit == kNoEzdxf) GTEST_SKIP() << "python3-ezdxf is not installed";
    ASSERT_EQ(run.Exit, 0);
    ASSERT_EQ(run.Lines.size(), 3u) << ::testing::PrintToString(run.Lines);
    std::istringstream ends(run.Lines[2]);
    std::string word;
    double p[6] = {};
    ends >> word >> p[0] >> p[1] >> p[2] >> p[3] >> p[4] >> p[5];
    ASSERT_EQ(word, "ENDS");
    // A DXF arc runs counter-clockwise from its start angle: both moves
    // cover the same arc, from the 3-4-5 point round to the top.
    EXPECT_NEAR(p[0], kEnd[0], kWithin);
    EXPECT_NEAR(p[1], kEnd[1], kWithin);
    EXPECT_NEAR(p[3], kStart[0], kWithin);
    EXPECT_NEAR(p[4], kStart[1], kWithin);
  }
}

}  // namespace
}  // namespace corvelle::analysis
