// Converted G-code against its source, move by move: every G-code program of
// the test data and a generated set (G91 arcs after G92, G52, G53 and drilling
// cycles, arcs that add up their rounding, subprograms, arcs shorter than the
// written decimals) is converted in each centre form, then both are read by
// our own reader and by LinuxCNC's rs274 where it is installed. Each move of
// the output must end where the source's does, within the written decimals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "conversion_test_support.h"
#include "golden_files.h"
#include "ncmodel/modal_walker.h"
#include "rs274_offsets.h"
#include "tests/support/rs274_canon.h"

namespace corvelle::analysis {
namespace {

namespace fs = std::filesystem;
using corvelle::testing::CanonMove;
using rs274::kHalfTurn;
using rs274::kSweepTolerance;
using rs274::Motion;
using rs274::Moving;
using rs274::OffsetsSetApart;
using rs274::SweepOf;
using rs274::WithoutStandingMoves;

constexpr int kDecimals = 4;
// A written end is rounded once (absolute) or twice (a move between two
// rounded points); rs274 prints four decimals of its own.
constexpr double kWrittenTolerance = 1e-4 + 1e-9;
constexpr double kRs274Tolerance = kWrittenTolerance + 1e-4;
constexpr int kKinds[] = {OutputGCodeRelative, OutputGCodeAbsolute, OutputGCodeRadius};

struct Program {
  std::string Name;
  std::string Text;
  int Decimals = kDecimals;
  // rs274 runs a main program that ends in M99 again and again: such a one
  // is read by our reader only (its end stops it).
  bool Rs274Ends = true;
};

// The G-code programs of the test data. The bounded-work fixtures are left
// out: they call their subprograms a hundred million times on purpose.
std::vector<Program> TestDataPrograms() {
  const fs::path root = fs::path(CORVELLE_TEST_DATA) / ".." / "..";
  std::vector<Program> programs;
  for (const char* folder : {"examples", "tests/data"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const fs::path& path = entry.path();
      const std::string name = path.filename().string();
      if (path.extension() != ".nc" || name.starts_with("convert.") ||
          name.find(".relative.") != std::string::npos ||
          name.find(".absolute.") != std::string::npos ||
          name.find(".radius.") != std::string::npos || path.parent_path().filename() == "bounded")
        continue;
      programs.push_back(
          {fs::relative(path, root).string(), corvelle::testing::golden::ReadBytes(path.string())});
    }
  }
  return programs;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

// 1,000 small arcs whose ends each round: the rounding must not add up.
std::string AccumulatingArcs() {
  std::vector<std::string> lines = {"G21 G17 G90 F500.", "G0 X0 Y0 Z1.", "G91"};
  for (int i = 0; i < 1000; ++i)
    lines.push_back(i % 2 ? "G3 X.33333 Y.33333 I0 J.33333" : "G2 X.33333 Y.33333 I.33333 J0");
  lines.push_back("G90 G0 Z10.");
  lines.push_back("M30");
  return Join(lines);
}

std::vector<Program> GeneratedPrograms() {
  return {
      {"G91 arcs after G92, a cycle and G53, in every plane",
       Join({"G21 G17 G90 F300.", "G0 X0 Y0 Z5.", "G92 X100. Y0", "G91 G2 X10. Y0 I5. J0",
             "G3 X-10. Y0 I-5. J0",
             // Back where the G92 was given: the origin is the machine's
             // again (the readers know no G92.1).
             "G90 G92 X0 Y0", "G0 X5. Y5.", "G99 G81 X10. Y10. Z-2. R1. F100.", "X20.", "G98 X30.",
             "G80", "G91 G2 X10. Y0 I5. J0", "G90 G2 X50. Y10. I5. J0", "G0 Z10.",
             "G98 G83 X50. Y20. Z-6. R2. Q2.", "G80", "G91 G3 X10. Y0 I5. J0", "G90 G53 G0 X0 Y0",
             "G91 G2 X10. Y0 I5. J0", "G18 G2 X10. Z0 I5. K0", "G19 G3 Y10. Z0 J5. K0",
             "G17 G90 G2 X30. Y10. I5. J0", "G0 Z20.", "M30"})},
      // G52 shifts the origin: the tool stays where it is, its coordinates
      // change, and absolute centres are written in the shifted ones.
      {"G91 arcs after G52", Join({"G21 G17 G90 F300.", "G0 X0 Y0 Z5.", "G52 X100. Y0",
                                   "G91 G2 X10. Y0 I5. J0", "G3 X-10. Y0 I-5. J0", "G90 G52 X0 Y0",
                                   "G91 G2 X10. Y0 I5. J0", "G90 G0 Z10.", "M30"})},
      // A quarter and three quarters of a turn each way in every plane: the
      // sign of a radius and the sense of a turn.
      {"quarter arcs in every plane",
       Join({"G21 G90 F200.", "G0 X0 Y0 Z0", "G17 G2 X5. Y5. I5. J0", "G3 X10. Y0 I0 J-5.",
             "G3 X5. Y5. I-5. J0", "G2 X10. Y0 I0 J-5.", "G18 G2 X15. Z5. I5. K0",
             "G3 X20. Z0 I0 K-5.", "G3 X15. Z5. I-5. K0", "G2 X20. Z0 I0 K-5.",
             "G19 G2 Y5. Z5. J5. K0", "G3 Y10. Z0 J0 K-5.", "G3 Y5. Z5. J-5. K0",
             "G2 Y10. Z0 J0 K-5.", "G17 G0 Z10.", "M30"})},
      {"arcs whose ends round", AccumulatingArcs()},
      {"arcs in a subprogram",
       Join({"%", "O1000", "G21 G17 G90 F200.", "G0 X20. Y20. Z1.", "M98 P100 L3", "G0 X-40. Y5.",
             "M98 P100", "G0 Z10.", "M30", "O100", "G91 G2 X10. Y0 I5. J0", "G3 X5. Y5. I0 J5.",
             "G90", "M99", "%"})},
      // At three decimals the first arcs' ends coincide: written as arcs they
      // would read back as full circles. The next one all but closes: its
      // written ends are one unit apart, too close for a radius to name its
      // centre. The last is a whole circle.
      // Work offsets set apart (see OffsetsSetApart): an axis a block does not give
      // keeps its machine position across a change.
      {"work offsets and axes not given",
       Join({"G21 G17 G90 G54", "G0 X0 Y0 Z5.", "G1 Z-1. F100.", "G55 G0 X10. Y10.", "G1 Z-2.",
             "X20.", "G56 G0 X5. Y5.", "G3 X15. Y5. I5. J0", "G59 G1 X0 Y0 Z3.", "G54 G0 X0 Y10.",
             "G0 Z20.", "M30"})},
      {"G53 retracts", Join({"G21 G17 G90 G55", "G0 X10. Y10. Z5.", "G1 Z-1. F100.", "G53 G0 Z0.",
                             "G0 X50. Y20.", "G1 Z-2.", "G2 X60. Y20. I5. J0", "G53 G0 Z0.",
                             "G53 G0 X0 Y0", "G0 X5. Y5. Z3.", "M30"})},
      // G90 and G91 bodies, nested, repeated, in the plane of the call (a
      // body valid in both planes is called in G17 and in G18).
      {"nested subprograms in offsets and planes", Join({"%",
                                                         "O1000",
                                                         "G21 G17 G90 G56 F200.",
                                                         "G0 X0 Y0 Z2.",
                                                         "M98 P100 L2",
                                                         "G0 X30. Y0",
                                                         "M98 P200",
                                                         "G0 X0 Y40.",
                                                         "M98 P300",
                                                         "G18",
                                                         "M98 P300",
                                                         "G17 G0 Z10.",
                                                         "M30",
                                                         "O100",
                                                         "G91 G2 X10. Y0 I5. J0",
                                                         "G1 Y5.",
                                                         "G90",
                                                         "M99",
                                                         "O200",
                                                         "G90 G1 X35. Y5.",
                                                         "M98 P100",
                                                         "G90 G3 X45. Y5. I5. J0",
                                                         "M99",
                                                         "O300",
                                                         "G91 G2 X10. I5.",
                                                         "G90",
                                                         "M99",
                                                         "%"})},
      // Under G91 a control reads the modal R from the level the tool stands
      // at and Z from R: with the tool at R0 both readings agree.
      {"cycle repeats under G91 in an offset",
       Join({"G21 G17 G90 G57", "G0 X0 Y0 Z0", "G99 G81 X10. Y10. Z-5. R0 F100.", "G91 X10. L3",
             "G90 G80", "G0 Z10.", "G98 G81 X0 Y30. Z-3. R1. L2", "G80", "G0 Z20.", "M30"})},
      // Holes drilled from a level the second offset leaves unknown.
      {"a cycle after a change of work offset",
       Join({"G21 G17 G90 G54", "G0 X0 Y0 Z10.", "G55 G0 X5. Y5.",
             "G98 G83 X10. Y10. Z-6. R2. Q2. F100.", "G99 X20.", "X30. Y20.", "G80 G0 Z20.",
             "M30"})},
      {"a main program that ends in M99 with a subprogram",
       Join({"O1000", "G21 G17 G90 F200.", "G0 X0 Y0 Z0", "G2 X10. Y0 I5. J0", "M98 P100 L2",
             "G0 X0 Y0", "M99", "O100", "G91 G3 X10. Y0 I5. J0", "G90", "M99"}),
       kDecimals, false},
      {"a turned part in diameter notation",
       Join({"G18 G7 G21 G90 G54", "G0 X40. Z2.", "G1 X40. Z-20. F.2", "G2 X50. Z-25. K-5. I0",
             "G1 X60.", "G3 X70. Z-30. I0 K-5.", "G0 X80. Z2.", "M30"})},
      {"arcs shorter than the written decimals",
       Join({"G21 G17 G90 F100.", "G0 X10. Y0 Z0", "G3 X10. Y.0003 I-5. J0",
             "G2 X10. Y0 I-5. J-.0003", "G3 X9.9999 Y.0004 I-5. J0", "G0 X10.0003 Y0",
             "G2 X10.0006 Y.0002 I-5.0003 J0", "G1 X20.", "G2 X20. Y0 I-5. J0", "M30"}),
       3},
  };
}

ConversionSettings Settings(int decimals) {
  ConversionSettings s;
  s.ArcOverride = ArcOverrideRelative;
  s.DecimalsOut = decimals;
  return s;
}

std::string Converted(const Program& p, int kind) {
  return RunConversion(testing::Request(FileTypeGCode, kind, p.Text, Settings(p.Decimals))).Text;
}

bool Has(const Program& p, std::string_view word) { return p.Text.find(word) != std::string::npos; }

// A control that reads absolute centres does an arc block with parameters,
// which the converter copies as it stands, another way: absolute output is
// checked on programs without one.
bool Checked(const Program& p, int kind) { return kind != OutputGCodeAbsolute || !Has(p, "#"); }

double Tolerance(const Program& p, double atFour) {
  return atFour * std::pow(10.0, kDecimals - p.Decimals);
}

struct Move {
  bool Arc = false;
  double End[3] = {0, 0, 0};
  double Sweep = 0.0;     // arcs: degrees turned
  bool NoCentre = false;  // an R arc too short for its chord: no sweep to compare
};

// The reading of a G-code program a control set for the centre form of
// `kind` gives it, its calls run: a turning program read as the lathe view
// reads it.
ReaderOptions RunOptions(std::string_view text, int kind) {
  ConversionSettings s;
  s.ArcOverride = kind == OutputGCodeAbsolute ? ArcOverrideAbsolute : ArcOverrideRelative;
  return ConversionReaderOptionsFor(text, NcContext{}, s) & ~ReaderOptionBits::ConversionMode;
}

// Our reading of a program, subprograms expanded: where each move ends,
// with the G92 shift in force.
std::vector<Move> OurMoves(const std::string& text, ReaderOptions options) {
  ModalWalker walker(WalkerOptionsFor(options));
  std::vector<Move> moves;
  for (const CorvelleExportRecMemory& r :
       testing::RecordsOf(ProgramReading{text, NcContext{}, options})) {
    const ResolvedMove& m = walker.Step(r);
    if (!m.Moves || m.Kind == MotionKind::None) continue;
    Move move;
    move.Arc = m.Kind == MotionKind::ArcClockwise || m.Kind == MotionKind::ArcCounterClockwise;
    move.Sweep = m.SweepDegrees;
    move.NoCentre = (r.Errors & ErrorBits::RadiusTooSmall) != 0;
    for (int a = 0; a < 3; ++a) move.End[a] = m.End[a] + m.Shift[a];
    moves.push_back(move);
  }
  return moves;
}

std::vector<Move> Moving(const std::vector<Move>& moves, double tolerance) {
  return WithoutStandingMoves(
      moves, tolerance, [](const Move& m) { return m.End; },
      [](const Move& m, const Move&) { return !m.Arc || m.Sweep < kHalfTurn; });
}

// An arc may come out as a straight move only where it collapses to a point
// as written.
void ExpectSameMoves(const std::vector<Move>& sourceMoves, const std::vector<Move>& outputMoves,
                     double tolerance) {
  const std::vector<Move> source = Moving(sourceMoves, tolerance);
  const std::vector<Move> output = Moving(outputMoves, tolerance);
  ASSERT_EQ(source.size(), output.size());
  for (std::size_t i = 0; i < source.size(); ++i) {
    SCOPED_TRACE("move " + std::to_string(i));
    for (int a = 0; a < 3; ++a) ASSERT_NEAR(source[i].End[a], output[i].End[a], tolerance);
    // A full circle is no short arc, though both end where they start.
    if (source[i].Arc && output[i].Arc && !source[i].NoCentre) {
      ASSERT_NEAR(source[i].Sweep, output[i].Sweep, kSweepTolerance);
    }
    if (source[i].Arc != output[i].Arc) {
      ASSERT_TRUE(source[i].Arc);
      ASSERT_GT(i, 0u);
      for (int a = 0; a < 3; ++a) ASSERT_NEAR(source[i].End[a], source[i - 1].End[a], tolerance);
    }
  }
}

TEST(ConversionDifferential, OurReaderEndsEveryConvertedMoveWhereTheSourceEndsIt) {
  std::vector<Program> programs = TestDataPrograms();
  ASSERT_GE(programs.size(), 8u) << "the test data's G-code programs were not found";
  for (Program& p : GeneratedPrograms()) programs.push_back(std::move(p));
  for (const Program& p : programs) {
    const std::vector<Move> source = OurMoves(p.Text, RunOptions(p.Text, OutputGCodeRelative));
    // Our reader takes an absolute I of a diameter program for a diameter,
    // a control (rs274) for a true position: the form is checked there.
    const bool diameter = (RunOptions(p.Text, OutputGCodeRelative) & ReaderOptionBits::DiameterX);
    for (const int kind : kKinds) {
      if (!Checked(p, kind) || (diameter && kind == OutputGCodeAbsolute)) continue;
      SCOPED_TRACE(p.Name + ", kind " + std::to_string(kind));
      const std::string out = Converted(p, kind);
      SCOPED_TRACE(out.size() < 4000 ? out : out.substr(0, 4000));
      // The output read as a control set for its centre form reads it.
      ExpectSameMoves(source, OurMoves(out, RunOptions(out, kind)),
                      Tolerance(p, kWrittenTolerance));
    }
  }
}

// The output of `kind` (APT CL, conversational) read by our reader of that
// format and written as G-code: what a control is given of it.
std::string ReadIntoGCode(const Program& p, int kind) {
  const int fileType = kind == OutputAptCl ? FileTypeAptCl : FileTypeConversational;
  const std::string out = Converted(p, kind);
  return RunConversion(testing::Request(fileType, OutputGCodeRelative, out, Settings(p.Decimals)))
      .Text;
}

// Conversational output leaves a datum shift, a drilling cycle's values and
// a reference return to be completed by hand: programs with one do not run
// as written.
bool ConversationalRuns(const Program& p) {
  for (const char* word : {"G5", "G92", "G28", "G30", "G8", "G7"})
    if (Has(p, word)) return false;
  return true;
}

// The text rs274 runs: absolute centres are switched on the way a control
// with that setting reads them, after the tape start.
std::string ForRs274(const std::string& program, int kind) {
  return kind == OutputGCodeAbsolute ? rs274::WithAbsoluteCentres(program) : program;
}

TEST(ConversionDifferential, Rs274EndsEveryConvertedMoveWhereTheSourceEndsIt) {
  if (!corvelle::testing::Rs274Installed()) GTEST_SKIP() << "rs274 is not installed";
  std::vector<Program> programs;
  // Programs whose every line is copied need no second reading: only those
  // with arcs, and the generated set.
  for (Program& p : TestDataPrograms())
    if (Converted(p, OutputGCodeRelative).find(".0000 ") != std::string::npos)
      programs.push_back(std::move(p));
  const std::size_t generated = programs.size();
  for (Program& p : GeneratedPrograms())
    if (p.Rs274Ends) programs.push_back(std::move(p));

  struct Run {
    const Program* Source;
    int Kind;  // -1: the source itself; APT CL and conversational: read into G-code
    std::string Text;
    corvelle::testing::Rs274Run Result;
  };
  const corvelle::testing::Rs274WorkOffsets offsets = OffsetsSetApart();
  std::vector<Run> runs;
  for (std::size_t n = 0; n < programs.size(); ++n) {
    const Program& p = programs[n];
    runs.push_back({&p, -1, p.Text, {}});
    for (const int kind : kKinds)
      if (Checked(p, kind)) runs.push_back({&p, kind, ForRs274(Converted(p, kind), kind), {}});
    // APT CL and conversational output as a control runs it: read by our
    // reader of the format into G-code.
    if (n < generated) continue;
    runs.push_back({&p, OutputAptCl, ReadIntoGCode(p, OutputAptCl), {}});
    if (ConversationalRuns(p))
      runs.push_back({&p, OutputConversational, ReadIntoGCode(p, OutputConversational), {}});
  }
  // Every rs274 run is a process of its own: a few run side by side.
  constexpr std::size_t kSideBySide = 4;
  for (std::size_t first = 0; first < runs.size(); first += kSideBySide) {
    std::vector<std::future<corvelle::testing::Rs274Run>> batch;
    for (std::size_t i = first; i < std::min(first + kSideBySide, runs.size()); ++i)
      batch.push_back(std::async(std::launch::async, corvelle::testing::RunRs274WithOffsets,
                                 std::string_view(runs[i].Text), std::cref(offsets)));
    for (std::size_t i = 0; i < batch.size(); ++i) runs[first + i].Result = batch[i].get();
  }
  std::vector<CanonMove> sourceMotion;
  std::string sourceError;
  for (const Run& run : runs) {
    const corvelle::testing::Rs274Run& result = run.Result;
    ASSERT_TRUE(result.Ran);
    if (run.Kind < 0) {
      sourceMotion = Motion(result);
      sourceError = result.Error;
      continue;
    }
    SCOPED_TRACE(run.Source->Name + ", kind " + std::to_string(run.Kind));
    const double tolerance = Tolerance(*run.Source, kRs274Tolerance);
    SCOPED_TRACE(result.Canon.size() < 4000 ? result.Canon : result.Canon.substr(0, 4000));
    // Where rs274 stops on the source (a code it does not know), it stops on
    // the copied line of the output as well.
    EXPECT_EQ(result.Error.empty(), sourceError.empty()) << result.Error << " / " << sourceError;
    const std::vector<CanonMove> output = Moving(Motion(result), tolerance);
    const std::vector<CanonMove> source = Moving(sourceMotion, tolerance);
    ASSERT_EQ(output.size(), source.size());
    // A GOTO names every axis: one the program never names (a turned part's
    // Y) stands where APT CL puts it, not where the control's offset does.
    bool compared[3] = {true, true, true};
    if (run.Kind == OutputAptCl)
      for (int a = 0; a < 3; ++a) compared[a] = Has(*run.Source, std::string(1, "XYZ"[a]));
    for (std::size_t i = 0; i < source.size(); ++i) {
      SCOPED_TRACE("move " + std::to_string(i));
      for (int a = 0; a < 3; ++a)
        if (compared[a]) {
          ASSERT_NEAR(output[i].End[a], source[i].End[a], tolerance);
        }
      const bool arcs = source[i].Type == CanonMove::Kind::Arc;
      if (!arcs || output[i].Type != CanonMove::Kind::Arc || i == 0) continue;
      EXPECT_EQ(output[i].Turn < 0, source[i].Turn < 0);
      ASSERT_NEAR(SweepOf(output[i], output[i - 1].End), SweepOf(source[i], source[i - 1].End),
                  kSweepTolerance);
      for (int a = 0; a < 3; ++a)
        if (compared[a]) {
          ASSERT_NEAR(output[i].Centre[a], source[i].Centre[a], tolerance);
        }
    }
  }
}

}  // namespace
}  // namespace corvelle::analysis
