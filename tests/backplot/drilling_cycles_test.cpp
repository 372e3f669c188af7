// Drilling cycles as a control drills them, one table of shop programs: rows
// of holes in G91 (R counted from the level the cycle began at, Z from the
// R plane; K and L repeats; G98 and G99; a later hole after X or Y alone; a
// cycle begun in G90 and carried on in G91 and the other way round; peck
// cycles), and a mill's left-hand tap (G74) and fine bore (G76) beside a
// tap (G84). Each row's holes, written out by hand as the control drills
// them, are what the reading, the backplot, the preview, the estimate and
// every output (read back) drill, and, where rs274 runs the program, what
// rs274 drills too.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/analysis_pass.h"
#include "analysis/conversion_cases.h"
#include "analysis/time_estimate.h"
#include "backplot/path_model.h"
#include "ncmodel/gcode_reader.h"
#include "ncmodel/modal_walker.h"
#include "ncmodel/nc_context.h"
#include "preview/preview_entry.h"
#include "preview/preview_path.h"
#include "tests/support/rs274_canon.h"

namespace corvelle::backplot {
namespace {

// Four decimals are written and printed.
constexpr double kSameLevel = 1e-4;

// One hole: where it is, the level the drill starts to feed at (the R
// plane), the bottom, and the level the tool is left at.
struct Hole {
  double X, Y, R, Bottom, LeftAt;
};

struct Row {
  const char* Name;
  const char* Program;
  std::vector<Hole> Holes;
  // rs274 runs the program with K (a repeat count) read as L; a fine bore
  // it does not run (its G76 is a thread).
  bool Rs274 = true;
};

const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      {"the classic row: G91 G81 with K3 from Z10",
       "G21 G17 G90 G98\nG0 X0 Y0 Z10.\nG91 G81 X10. Z-15. R-8. K3 F100.\nG90 G80\nM30\n",
       {{10, 0, 2, -13, 10}, {20, 0, 2, -13, 10}, {30, 0, 2, -13, 10}}},
      {"G91 G99 with L3: each hole leaves the tool at R",
       "G21 G17 G90 G98\nG0 X0 Y0 Z10.\nG91 G99 G81 X10. Z-15. R-8. L3 F100.\nG90 G80\nM30\n",
       {{10, 0, 2, -13, 2}, {20, 0, 2, -13, 2}, {30, 0, 2, -13, 2}}},
      // The R plane and the bottom stay where the first hole put them: the
      // level the cycle began at is kept, wherever G99 left the tool.
      {"later holes of a G91 cycle after X or Y alone, G99 then G98",
       "G21 G17 G90 G98\nG0 X0 Y0 Z10.\nG91 G99 G81 X10. Z-15. R-8. F100.\nX10.\nY5.\nG98 X10.\n"
       "G90 G80\nM30\n",
       {{10, 0, 2, -13, 2}, {20, 0, 2, -13, 2}, {20, 5, 2, -13, 2}, {30, 5, 2, -13, 10}}},
      // Each block reads the R and Z in force in its own mode.
      {"a cycle begun in G90 and carried on in G91",
       "G21 G17 G90 G98\nG0 X0 Y0 Z10.\nG90 G99 G81 X10. Y0 Z-5. R2. F100.\nG91 X10.\nX10. R-3.\n"
       "G90 X50.\nG80\nM30\n",
       {{10, 0, 2, -5, 2}, {20, 0, 12, 7, 12}, {30, 0, 7, 2, 7}, {50, 0, -3, -5, -3}}},
      {"a cycle begun in G91 and carried on in G90",
       "G21 G17 G90 G98\nG0 X0 Y0 Z10.\nG91 G98 G81 X10. Z-15. R-8. F100.\nG90 X30. "
       "Y10.\nG80\nM30\n",
       {{10, 0, 2, -13, 10}, {30, 10, -8, -15, 10}}},
      {"peck cycles in G91: G83 with Q and K2, then G73",
       "G21 G17 G90 G98\nG0 X0 Y0 Z10.\nG91 G99 G83 X10. Z-12. R-7. Q4. K2 F100.\n"
       "G73 X10. Z-6. R-7. Q2.\nG90 G80\nM30\n",
       {{10, 0, 3, -9, 3}, {20, 0, 3, -9, 3}, {30, 0, 3, -3, 3}}},
      // A new cycle after G80 begins where the last one left the tool (its
      // R plane after G99).
      {"a G91 cycle begun where a G99 cycle left the tool",
       "G21 G17 G90 G98\nG0 X0 Y0 Z10.\nG90 G99 G81 X5. Y0 Z-5. R2. F100.\nG80\n"
       "G91 G81 X10. Z-4. R-1. L2\nG90 G80\nM30\n",
       {{5, 0, 2, -5, 2}, {15, 0, 1, -3, 1}, {25, 0, 1, -3, 1}}},
      // A G90 block after the last hole reads the R in force anew, as a
      // level; the tool stays where that hole left it.
      {"a G91 cycle begun where a G91 G99 cycle ended after a G90 block",
       "G21 G17 G90 G98\nG0 X0 Y0 Z10.\nG91 G99 G81 X10. Z-15. R-8. F100.\nG90\nG80\n"
       "G91 G81 X10. Z-4. R-1.\nG90 G80\nM30\n",
       {{10, 0, 2, -13, 2}, {20, 0, 1, -3, 1}}},
      {"a left-hand tap (G74) row beside a tap (G84)",
       "G21 G17 G90 G98\nG0 X0 Y0 Z10.\nM4 S500\nG98 G74 X10. Y0 Z-8. R3. F100.\nX20.\nG80\nM3\n"
       "G84 X30. Z-8. R3.\nX40.\nG80\nM30\n",
       {{10, 0, 3, -8, 10}, {20, 0, 3, -8, 10}, {30, 0, 3, -8, 10}, {40, 0, 3, -8, 10}}},
      {"a fine bore (G76) row in G91 with K2, and one in G90",
       "G21 G17 G90 G98\nG0 X0 Y0 Z10.\nG91 G98 G76 X10. Y10. Z-6. R-8. Q0.1 K2 F80.\n"
       "G90 G80\nG99 G76 X50. Y0 Z-4. R1. Q0.1\nX60.\nG80\nM30\n",
       {{10, 10, 2, -4, 10}, {20, 20, 2, -4, 10}, {50, 0, 1, -4, 1}, {60, 0, 1, -4, 1}},
       false},
  };
  return rows;
}

std::string Describe(const std::vector<Hole>& holes) {
  std::string s;
  for (const Hole& h : holes) {
    char line[160];
    std::snprintf(line, sizeof line, "(%g, %g) R %g bottom %g left at %g\n", h.X, h.Y, h.R,
                  h.Bottom, h.LeftAt);
    s += line;
  }
  return s;
}

void ExpectHoles(const std::vector<Hole>& want, const std::vector<Hole>& got, const char* what) {
  SCOPED_TRACE(what);
  ASSERT_EQ(got.size(), want.size()) << Describe(got);
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE("hole " + std::to_string(i));
    EXPECT_NEAR(got[i].X, want[i].X, kSameLevel);
    EXPECT_NEAR(got[i].Y, want[i].Y, kSameLevel);
    EXPECT_NEAR(got[i].R, want[i].R, kSameLevel);
    EXPECT_NEAR(got[i].Bottom, want[i].Bottom, kSameLevel);
    EXPECT_NEAR(got[i].LeftAt, want[i].LeftAt, kSameLevel);
  }
}

// A point a drawing or a control goes to, and how it gets there.
struct Stop {
  double At[3];
  bool Feed;  // at feed (a rapid, or a point no line is drawn to, is not)
};

// The holes along a path: where the tool feeds down without moving over,
// the level it started to feed at is the R plane, the lowest it fed to the
// bottom, and the level the move after its last feed down takes it to is
// where the hole left it. (Pecks, and a tap's feed back out, are one hole;
// a rise to the next hole's R plane before the tool moves over is not.)
std::vector<Hole> HolesAlong(const std::vector<Stop>& stops) {
  std::vector<Hole> holes;
  bool open = false, fedDown = false;
  for (std::size_t i = 1; i < stops.size(); ++i) {
    const double* from = stops[i - 1].At;
    const double* to = stops[i].At;
    const bool over =
        std::fabs(to[0] - from[0]) > kSameLevel || std::fabs(to[1] - from[1]) > kSameLevel;
    const bool down = stops[i].Feed && to[2] < from[2] - kSameLevel;
    if (over) {
      open = fedDown = false;
    } else if (down && !open) {
      holes.push_back({to[0], to[1], from[2], to[2], to[2]});
      open = fedDown = true;
    } else if (down) {
      holes.back().Bottom = std::fmin(holes.back().Bottom, to[2]);
      fedDown = true;
    } else if (open && fedDown) {
      holes.back().LeftAt = to[2];
      fedDown = false;
    }
  }
  return holes;
}

std::vector<Hole> BackplotHoles(const BackplotPath& path) {
  std::vector<Stop> stops;
  for (std::size_t i = 0; i < path.Data().Path.size(); ++i) {
    const PointValues p = path.Data().Path.Values(i);
    if (p.Flags == PathFlagBits::EndMarker) continue;
    const bool drawn = !(p.Flags & (PathFlagBits::Rapid | PathFlagBits::PenUp));
    stops.push_back({{p.X, p.Y, p.Z}, drawn});
  }
  return HolesAlong(stops);
}

std::vector<Hole> PreviewHoles(const preview::PreviewState& state) {
  std::vector<Stop> stops;
  for (const preview::PreviewPoint& p : state.points) {
    if (p.flags & preview::PointFlags::EndOfPath) continue;
    const bool drawn = !(p.flags & (preview::PointFlags::Rapid | preview::PointFlags::NoLine));
    stops.push_back({{p.x, p.y, p.z}, drawn});
  }
  return HolesAlong(stops);
}

std::vector<Hole> Rs274Holes(const corvelle::testing::Rs274Run& run) {
  std::vector<Stop> stops;
  for (const corvelle::testing::CanonMove& m : run.Moves) {
    if (m.Type == corvelle::testing::CanonMove::Kind::Dwell) continue;
    stops.push_back(
        {{m.End[0], m.End[1], m.End[2]}, m.Type == corvelle::testing::CanonMove::Kind::Feed});
  }
  return HolesAlong(stops);
}

// The holes of a reading, as the walk resolves its records: each at its
// place, its R plane (the level it starts from where it has none), bottom
// and the level it leaves the tool at.
std::vector<Hole> WalkedHoles(const std::vector<CorvelleExportRecMemory>& records,
                              ReaderOptions options) {
  ModalWalker walker(WalkerOptionsFor(options));
  std::vector<Hole> holes;
  for (const CorvelleExportRecMemory& r : records) {
    const ResolvedMove& m = walker.Step(r);
    if (!m.Moves || m.Kind != MotionKind::Cycle) continue;
    const ResolvedCycle& c = m.Cycle;
    holes.push_back(
        {m.End[0], m.End[1], IsUnset(c.RPlane) ? m.Start[2] : c.RPlane, c.Bottom, c.Retract});
  }
  return holes;
}

std::vector<CorvelleExportRecMemory> Read(const std::string& text, int fileType,
                                          ReaderOptions options) {
  NcContext context;
  context.SetFileType(fileType);
  std::vector<CorvelleExportRecMemory> records;
  if (fileType == FileTypeAptCl) {
    ReadAptClProgram(text, context, AptReaderOptions{}, records);
    return records;
  }
  GCodeReadRequest request;
  request.Text = text;
  request.Options = options;
  BuildMotionRecords(context, request, records);
  return records;
}

constexpr ReaderOptions kMill = ReaderOptionBits::MillDrillingCycles;

BackplotPath Backplot(const std::string& program, std::int32_t cyclemap = kFirstUseCyclemap) {
  const NcContext context;
  const ToolpathDocument document{program, &context};
  ToolpathRequest request;
  request.Document = &document;
  BackplotSettings settings;
  settings.Cyclemap = cyclemap;
  BackplotPath path;
  path.BuildToolpath(request, settings);
  return path;
}

preview::PreviewState Preview(const std::string& program) {
  preview::PreviewState state;
  preview::BuildPreviewPath(state, program, FileTypeGCode, true);
  return state;
}

// The estimate's holes: where each is timed down to.
std::vector<std::array<double, 3>> EstimatedHoles(const std::string& program) {
  std::vector<std::array<double, 3>> holes;
  analysis::EstimateInput in;
  in.Reading = [program](MotionRecordSink& sink) {
    GCodeReadRequest request;
    request.Text = program;
    request.Options = analysis::AnalysisReaderOptions(false, false);
    BuildMotionRecords(NcContext(), request, sink);
  };
  in.OnMove = [&](const analysis::TimedMove& m) {
    if (m.Kind == analysis::TimedMoveKind::Hole) holes.push_back({m.To[0], m.To[1], m.To[2]});
  };
  analysis::EstimateTime(in);
  return holes;
}

std::string Converted(int fileType, int kind, const std::string& text) {
  analysis::ConversionRequest request;
  request.FileType = fileType;
  request.OutputKind = kind;
  request.Text = text;
  request.Context.SetFileType(fileType);
  request.SourceName = "holes.nc";
  return analysis::RunConversion(request).Text;
}

// A G-code text in rs274's words: a cycle's K count is its L.
std::string InRs274Words(const std::string& text) {
  return std::regex_replace(text, std::regex(R"( K(\d))"), " L$1");
}

// The G-code texts a control runs for the row: the source and every G-code
// output (APT CL read back into G-code among them), each with its name.
std::vector<std::pair<std::string, std::string>> GCodeTexts(const Row& row) {
  using namespace analysis;
  const std::string source = row.Program;
  const std::string apt = Converted(FileTypeGCode, OutputAptCl, source);
  return {{"source", source},
          {"G-code, relative centres", Converted(FileTypeGCode, OutputGCodeRelative, source)},
          {"G-code, absolute centres", Converted(FileTypeGCode, OutputGCodeAbsolute, source)},
          {"G-code, R arcs", Converted(FileTypeGCode, OutputGCodeRadius, source)},
          {"APT CL read back into G-code", Converted(FileTypeAptCl, OutputGCodeRelative, apt)}};
}

// The places in X and Y the straight moves (L lines) of a conversational
// program go to, one after the other: X and Y positions, IX and IY steps.
std::vector<std::array<double, 2>> ConversationalPlaces(const std::string& text) {
  std::vector<std::array<double, 2>> places;
  std::array<double, 2> at = {0.0, 0.0};
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("L ")) continue;
    std::istringstream words(line.substr(2));
    for (std::string w; words >> w;) {
      const bool step = w.size() > 1 && w[0] == 'I';
      const std::string word = step ? w.substr(1) : w;
      if (word.size() < 2 || (word[0] != 'X' && word[0] != 'Y')) continue;
      const int a = word[0] == 'X' ? 0 : 1;
      const double v = std::strtod(word.c_str() + 1, nullptr);
      at[a] = step ? at[a] + v : v;
    }
    places.push_back(at);
  }
  return places;
}

TEST(DrillingCycles, TheReadingTheDrawingsAndTheEstimateDrillTheHolesTheControlDoes) {
  for (const Row& row : Rows()) {
    SCOPED_TRACE(std::string("row: ") + row.Name);
    const std::string program = row.Program;
    ExpectHoles(row.Holes, WalkedHoles(Read(program, FileTypeGCode, kMill), kMill), "reading");
    ExpectHoles(row.Holes, BackplotHoles(Backplot(program)), "backplot");
    ExpectHoles(row.Holes, PreviewHoles(Preview(program)), "preview");
    const auto timed = EstimatedHoles(program);
    ASSERT_EQ(timed.size(), row.Holes.size());
    for (std::size_t i = 0; i < timed.size(); ++i) {
      SCOPED_TRACE("estimate, hole " + std::to_string(i));
      EXPECT_NEAR(timed[i][0], row.Holes[i].X, kSameLevel);
      EXPECT_NEAR(timed[i][1], row.Holes[i].Y, kSameLevel);
      EXPECT_NEAR(timed[i][2], row.Holes[i].Bottom, kSameLevel);
    }
  }
}

TEST(DrillingCycles, EveryOutputReadsBackWithTheSameHoles) {
  using namespace analysis;
  for (const Row& row : Rows()) {
    SCOPED_TRACE(std::string("row: ") + row.Name);
    for (const auto& [name, text] : GCodeTexts(row)) {
      SCOPED_TRACE(name + "\n" + text);
      ExpectHoles(row.Holes, WalkedHoles(Read(text, FileTypeGCode, kMill), kMill), "read back");
    }
    // APT CL's own cycle statements (a cycle it has no statement for goes
    // as the source's blocks, read back into G-code above).
    const std::string apt = Converted(FileTypeGCode, OutputAptCl, row.Program);
    SCOPED_TRACE(apt);
    if (apt.find("INSERT") == std::string::npos)
      ExpectHoles(row.Holes, WalkedHoles(Read(apt, FileTypeAptCl, 0), kMill), "APT CL");
    // Conversational output names the cycle for the user to complete (its
    // Q parameters are left to the user): it goes to every hole in turn.
    const std::string conversational = Converted(FileTypeGCode, OutputConversational, row.Program);
    SCOPED_TRACE(conversational);
    EXPECT_NE(conversational.find("Cycle parameters must be completed manually"),
              std::string::npos);
    std::size_t next = 0;
    for (const std::array<double, 2>& at : ConversationalPlaces(conversational))
      if (next < row.Holes.size() && std::fabs(at[0] - row.Holes[next].X) <= kSameLevel &&
          std::fabs(at[1] - row.Holes[next].Y) <= kSameLevel)
        ++next;
    EXPECT_EQ(next, row.Holes.size()) << "conversational output goes to the holes up to " << next;
  }
}

TEST(DrillingCycles, Rs274DrillsTheHolesOfEveryRowAndOutput) {
  if (!corvelle::testing::Rs274Installed()) GTEST_SKIP() << "rs274 is not installed";
  for (const Row& row : Rows()) {
    if (!row.Rs274) continue;
    SCOPED_TRACE(std::string("row: ") + row.Name);
    for (const auto& [name, text] : GCodeTexts(row)) {
      SCOPED_TRACE(name + "\n" + text);
      const corvelle::testing::Rs274Run run = corvelle::testing::RunRs274(InRs274Words(text));
      ASSERT_TRUE(run.Ran);
      ASSERT_TRUE(run.Error.empty()) << run.Error << "\n" << run.Canon;
      ExpectHoles(row.Holes, Rs274Holes(run), "rs274");
    }
  }
}

// Holes of APT CL and conversational programs written as G-code in G91
// (APT CL's MODE/ INCR, the increments of conversational L IX moves): the
// R and Z words the G-code output gives are distances from the level each
// cycle began at and from the R plane, as a control reads them.
struct SourceRow {
  const char* Name;
  int FileType;
  const char* Program;
  std::vector<Hole> Holes;
};

const std::vector<SourceRow>& SourceRows() {
  static const std::vector<SourceRow> rows = {
      {"APT CL holes in MODE/ INCR",
       FileTypeAptCl,
       "PARTNO HOLES\nUNITS/MM\nRAPID\nGOTO/ 0, 0, 10\nMODE/ INCR\n"
       "CYCLE/ DRILL, DEPTH, 23, CLEAR, 2, FEEDR, 100\nGOTO/ 10, 0, 10\nGOTO/ 20, 0, 10\n"
       "CYCLE/ OFF\nMODE/ ABSOL\nEND\nFINI\n",
       {{10, 0, 2, -13, 10}, {20, 0, 2, -13, 10}}},
      // The second hole in MODE/ INCR: its R and Z are written again, as
      // distances.
      {"APT CL holes, the second in MODE/ INCR",
       FileTypeAptCl,
       "PARTNO HOLES\nUNITS/MM\nRAPID\nGOTO/ 0, 0, 10\n"
       "CYCLE/ DRILL, DEPTH, 23, CLEAR, 2, FEEDR, 100\nGOTO/ 10, 0, 10\nMODE/ INCR\n"
       "GOTO/ 20, 0, 10\nCYCLE/ OFF\nMODE/ ABSOL\nEND\nFINI\n",
       {{10, 0, 2, -13, 10}, {20, 0, 2, -13, 10}}},
      // Drilled from the second set-up clearance (surface -8 + 50), R at the
      // surface + 2, down to the surface - 15.
      {"conversational holes called after L IX moves",
       FileTypeConversational,
       "BEGIN PGM 1 MM\nTOOL CALL 1 Z S1000\nL X+0 Y+0 Z+10 R0 FMAX\n"
       "CYCL DEF 200 DRILLING\nQ200=2 ;SET-UP CLEARANCE\nQ201=-15 ;DEPTH\n"
       "Q206=100 ;FEED RATE FOR PLNGNG\nQ202=5 ;PLUNGING DEPTH\nQ210=0\n"
       "Q203=-8 ;SURFACE COORDINATE\nQ204=50 ;2ND SET-UP CLEARANCE\nL IX+10 FMAX M99\n"
       "L IX+10 FMAX M99\nL Z+50 FMAX\nM30\nEND PGM 1 MM\n",
       {{10, 0, -6, -23, 42}, {20, 0, -6, -23, 42}}},
  };
  return rows;
}

TEST(DrillingCycles, GCodeWrittenInG91FromOtherLanguagesDrillsTheSameHoles) {
  const bool rs274 = corvelle::testing::Rs274Installed();
  for (const SourceRow& row : SourceRows()) {
    SCOPED_TRACE(std::string("row: ") + row.Name);
    const std::string gcode = Converted(row.FileType, analysis::OutputGCodeRelative, row.Program);
    SCOPED_TRACE(gcode);
    ASSERT_NE(gcode.find("G91"), std::string::npos);
    ExpectHoles(row.Holes, WalkedHoles(Read(gcode, FileTypeGCode, kMill), kMill), "read back");
    if (!rs274) continue;
    const corvelle::testing::Rs274Run run = corvelle::testing::RunRs274(gcode);
    ASSERT_TRUE(run.Error.empty()) << run.Error << "\n" << run.Canon;
    ExpectHoles(row.Holes, Rs274Holes(run), "rs274");
  }
}

// A cycle whose box is clear is read as the cycle it is all the same: its
// blocks are drawn as the moves from hole to hole at the level the tool
// stands at, never as a plunge to the first bottom and a cut at depth.
TEST(DrillingCycles, ACycleWhoseBoxIsClearIsDrawnWithoutItsHoles) {
  const std::string program =
      "G0 X0 Y0 Z10.\nM4 S500\nG98 G74 X10. Y0 Z-8. R3. F100.\nX20.\n"
      "G99 G76 X30. Z-6. R2. Q0.1\nX40.\nG80\nM30\n";
  constexpr std::uint32_t kTapAndBore = BlockFlagBits::G7x(74) | BlockFlagBits::G7x(76);
  const BackplotPath path = Backplot(program, kFirstUseCyclemap & ~kTapAndBore);
  EXPECT_TRUE(BackplotHoles(path).empty());
  for (std::size_t i = 0; i < path.Data().Path.size(); ++i) {
    const PointValues p = path.Data().Path.Values(i);
    if (p.Flags != PathFlagBits::EndMarker) {
      EXPECT_DOUBLE_EQ(p.Z, 10.0) << "point " << i;
    }
  }
  EXPECT_EQ(BackplotHoles(Backplot(program)).size(), 4u);
}

}  // namespace
}  // namespace corvelle::backplot
