// Small programs taken through a chain of conversions and back, each output
// read by our own readers and, where it is installed, by LinuxCNC's rs274:
// the program a control is given at the end must do what the source (or the
// G-code the source means) does, move for move, in machine coordinates with
// every work offset set apart. Each row holds one fault a control would run.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "conversion_test_support.h"
#include "ncmodel/modal_walker.h"
#include "rs274_offsets.h"

namespace corvelle::analysis {
namespace {

using corvelle::testing::CanonMove;
using rs274::Motion;
using rs274::OffsetsSetApart;
using testing::Lines;

constexpr int kApt = OutputAptCl;
constexpr int kRelative = OutputGCodeRelative;
constexpr int kAbsolute = OutputGCodeAbsolute;
constexpr int kRadius = OutputGCodeRadius;
constexpr int kConversational = OutputConversational;

// Four decimals are written; rs274 prints four of its own.
constexpr double kTolerance = 2e-4 + 1e-9;

int FileTypeOfKind(int kind) {
  switch (kind) {
    case OutputAptCl:
      return FileTypeAptCl;
    case OutputConversational:
      return FileTypeConversational;
    default:
      return FileTypeGCode;
  }
}

struct Trip {
  const char* Name;
  int FileType;
  std::string Program;
  std::vector<int> Chain;  // the output kinds, in turn
  // The G-code the source means: the end of the chain must run as it does.
  // "=" for the source itself; empty: nothing is run.
  std::string Meaning;
  std::vector<std::string> Present;  // lines of the last output
  std::vector<std::string> Absent;   // texts in no output of the chain
  // rs274 reads the meaning as we do (false: a G91 cycle, whose R and Z a
  // control takes from the level the tool stands at).
  bool Rs274 = true;
  // Our reader reads the meaning as rs274 does (false: a G91 move after a
  // change of units, which our reader adds to the numbers of the other
  // units, as a drawing of one scale shows them).
  bool OwnReading = true;
};

std::vector<std::string> Outputs(const Trip& trip) {
  ConversionSettings s;
  s.ArcOverride = ArcOverrideRelative;
  std::vector<std::string> outputs;
  std::string text = trip.Program;
  int fileType = trip.FileType;
  for (const int kind : trip.Chain) {
    const ConversionResult result = RunConversion(testing::Request(fileType, kind, text, s));
    EXPECT_TRUE(result.Error.empty()) << result.Error;
    text = result.Text;
    fileType = FileTypeOfKind(kind);
    outputs.push_back(text);
  }
  return outputs;
}

// The output as a control set for its centre form runs it: absolute
// centres switched on after the tape start.
std::string AsRun(const std::string& program, int kind) {
  return kind == kAbsolute ? rs274::WithAbsoluteCentres(program) : program;
}

void ExpectSameRs274Motion(const std::string& meaning, const std::string& output, int kind) {
  if (!corvelle::testing::Rs274Installed()) return;
  const auto offsets = OffsetsSetApart();
  const corvelle::testing::Rs274Run want = corvelle::testing::RunRs274WithOffsets(meaning, offsets);
  const corvelle::testing::Rs274Run got =
      corvelle::testing::RunRs274WithOffsets(AsRun(output, kind), offsets);
  ASSERT_TRUE(want.Ran && got.Ran);
  ASSERT_TRUE(want.Error.empty()) << "the meaning itself: " << want.Error;
  EXPECT_TRUE(got.Error.empty()) << got.Error;
  const std::vector<CanonMove> a = Motion(want), b = Motion(got);
  SCOPED_TRACE(got.Canon);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE("rs274 move " + std::to_string(i));
    EXPECT_EQ(a[i].Type, b[i].Type);
    for (int x = 0; x < 3; ++x) {
      ASSERT_NEAR(a[i].End[x], b[i].End[x], kTolerance);
      if (a[i].Type == CanonMove::Kind::Arc) {
        ASSERT_NEAR(a[i].Centre[x], b[i].Centre[x], kTolerance);
      }
    }
  }
}

// Our own reading: the G-code at the end of the chain goes where the meaning
// goes (the meaning names no tool or spindle), each read for a control set
// for its centre form, its calls run.
void ExpectSameOwnReading(const std::string& meaning, const std::string& output, int kind) {
  EXPECT_EQ(testing::PathDifference(testing::OutputReading(kRelative, meaning, {}, true),
                                    testing::OutputReading(kind, output, {}, true)),
            "");
}

void Check(const Trip& trip) {
  SCOPED_TRACE(trip.Name);
  const std::vector<std::string> outputs = Outputs(trip);
  ASSERT_FALSE(outputs.empty());
  const std::string& last = outputs.back();
  SCOPED_TRACE(last);
  const std::vector<std::string> lines = testing::SplitCrLf(last);
  for (const std::string& want : trip.Present)
    EXPECT_NE(std::find(lines.begin(), lines.end(), want), lines.end()) << "missing: " << want;
  for (const std::string& out : outputs)
    for (const std::string& never : trip.Absent)
      EXPECT_EQ(out.find(never), std::string::npos) << "holds " << never << ":\n" << out;
  if (trip.Meaning.empty() || FileTypeOfKind(trip.Chain.back()) != FileTypeGCode) return;
  const std::string& meaning = trip.Meaning == "=" ? trip.Program : trip.Meaning;
  if (trip.OwnReading) ExpectSameOwnReading(meaning, last, trip.Chain.back());
  if (trip.Rs274) ExpectSameRs274Motion(meaning, last, trip.Chain.back());
}

TEST(ConversionRoundTrip, CyclesComeBackAsTheCycleTheSourceDrills) {
  const std::string g73 = Lines({"G21 G17 G90 G54", "G0 X0 Y0 Z20.",
                                 "G98 G73 X10. Y10. Z-8. R2. Q1. F100.", "X20.", "G80", "M30"});
  const std::string g73Incremental =
      Lines({"G21 G17 G90 G54", "G0 X0 Y0 Z20.", "G91 G98 G73 X10. Y10. Z-8. R-18. Q1. F100. L2",
             "G90 G80", "G0 X0 Y0", "M30"});
  const Trip trips[] = {
      {"G73 through APT CL is G73 again", FileTypeGCode, g73, {kApt, kRelative}, "=", {}, {"G87"}},
      {"G73 in APT CL names no other cycle", FileTypeGCode, g73, {kApt}, "", {}, {"BRKCHP"}},
      {"G91 G73 with an L count through APT CL",
       FileTypeGCode,
       g73Incremental,
       {kApt, kRelative},
       "=",
       {},
       {"BRKCHP", "G87"}},
      // Real files from other systems write BRKCHP for back boring: read so.
      {"BRKCHP of another system stays G87",
       FileTypeAptCl,
       Lines(
           {"RAPID", "GOTO/0,0,20", "CYCLE/BRKCHP,DEPTH,10,CLEAR,2", "GOTO/10,10,0", "CYCLE/OFF"}),
       {kRelative},
       "",
       {"G98 G87 X10.0000 Y10.0000 Z-10.0000 R2.0000 "},
       {}},
  };
  for (const Trip& trip : trips) Check(trip);
}

TEST(ConversionRoundTrip, AChangeOfFrameNamesEveryAxisOfTheNextMove) {
  const Trip trips[] = {
      {"ORIGIN/ FIXTURE between two GOTOs of the same numbers",
       FileTypeAptCl,
       Lines({"UNITS/MM", "FEDRAT/100", "ORIGIN/ FIXTURE, 54", "RAPID", "GOTO/ 10, 10, 0",
              "ORIGIN/ FIXTURE, 55", "RAPID", "GOTO/ 10, 10, 0", "GOTO/ 20, 10, 0", "END"}),
       {kRelative},
       Lines({"G21 G17 G90 F100.", "G54 G0 X10. Y10. Z0", "G55 G0 X10. Y10. Z0", "G1 X20. Y10. Z0",
              "M30"}),
       {"G55 ", "X10.0000 Y10.0000 Z0.0000 ", "G1 X20.0000 "},
       {}},
      {"ORIGIN/ FIXTUR, OFF: machine positions until a fixture is named",
       FileTypeAptCl,
       Lines({"UNITS/MM", "ORIGIN/ FIXTURE, 55", "RAPID", "GOTO/ 10, 10, 5", "ORIGIN/ FIXTUR, OFF",
              "RAPID", "GOTO/ 0, 0, 0", "ORIGIN/ FIXTURE, 55", "RAPID", "GOTO/ 10, 10, 5", "END"}),
       {kRelative},
       Lines({"G21 G17 G90", "G55 G0 X10. Y10. Z5.", "G53 G0 X0 Y0 Z0", "G55 G0 X10. Y10. Z5.",
              "M30"}),
       {"G53 G0 X0.0000 Y0.0000 Z0.0000 "},
       {"G53 \r\n"}},
      // Our APT writer makes an INSERT of the G53 retract.
      {"a G53 retract through APT CL",
       FileTypeGCode,
       Lines({"G21 G17 G90 G55", "G0 X10. Y10. Z5.", "G53 G0 Z0", "G0 X40. Y10.", "G0 Z3.",
              "G1 X20. F100.", "M30"}),
       {kApt, kRelative},
       "=",
       {},
       {}},
      {"a G53 move on every axis through APT CL",
       FileTypeGCode,
       Lines({"G21 G17 G90 G56", "G0 X10. Y10. Z5.", "G53 G0 X0 Y0 Z0", "G0 X10. Y10. Z5.", "M30"}),
       {kApt, kRelative},
       "=",
       {},
       {}},
      // A reference return without axis words sends every axis home: the
      // move after it names them all, though its numbers are the old ones.
      {"G28 that names no axis, through APT CL",
       FileTypeGCode,
       Lines({"G21 G17 G90 G54", "G0 X10. Y10. Z5.", "G28", "G0 X10. Y10. Z5.", "M30"}),
       {kApt, kRelative},
       "=",
       {"G28 ", "G0 X10.0000 Y10.0000 Z5.0000 "},
       {"Not converted"}},
      // After it, a move that gives one axis leaves the others at home.
      {"G28 that names no axis, then a move of one axis, in APT CL",
       FileTypeGCode,
       Lines({"G21 G17 G90 G54", "G0 X10. Y10. Z5.", "G28", "G0 X20.", "G0 Z7.", "M30"}),
       {kApt},
       "",
       {"INSERT G0 X20.0000", "INSERT G0 Z7.0000"},
       {"GOTO/  20.0000"}},
      {"G28 that names no axis, then a move of one axis, run",
       FileTypeGCode,
       Lines({"G21 G17 G90 G54", "G0 X10. Y10. Z5.", "G28", "G0 X20.", "G0 Z7.", "M30"}),
       {kApt, kRelative},
       "=",
       {},
       {}},
      {"G28 that names no axis, in APT CL",
       FileTypeGCode,
       Lines({"G21 G17 G90 G54", "G0 X10. Y10. Z5.", "G28", "G0 X10. Y10. Z5.", "M30"}),
       {kApt},
       "",
       {"GOHOME", "GOTO/  10.0000, 10.0000, 5.0000"},
       {}},
      // A G52 offset is no APT statement: the inserted hole carries it.
      {"an inserted hole after a change of offset keeps the G52 offset",
       FileTypeGCode,
       Lines({"G21 G17 G90 G54", "G0 X0 Y0 Z10.", "G52 X100. Y50.", "G55",
              "G98 G81 X10. Y10. Z-5. R2. F100.", "G80", "G52 X0 Y0", "M30"}),
       {kApt},
       "",
       {"INSERT G98 G81 X110.0000 Y60.0000 Z-5.0000 R2.0000 F100.0000"},
       {}},
      {"an inserted hole after a change of offset, run",
       FileTypeGCode,
       Lines({"G21 G17 G90 G54", "G0 X0 Y0 Z10.", "G52 X100. Y50.", "G55",
              "G98 G81 X10. Y10. Z-5. R2. F100.", "G80", "G52 X0 Y0", "M30"}),
       {kApt, kRelative},
       Lines({"G21 G17 G90 G54", "G0 X0 Y0 Z10.", "G55", "G98 G81 X110. Y60. Z-5. R2. F100.", "G80",
              "M30"}),
       {},
       {}},
  };
  for (const Trip& trip : trips) Check(trip);
}

TEST(ConversionRoundTrip, PrintTextIsACommentInEveryOutput) {
  const Trip trips[] = {
      {"PPRINT that looks like a block",
       FileTypeAptCl,
       Lines({"RAPID", "GOTO/ 0, 0, 5", "PPRINT (FIRST CUT) G1 Y-30", "FEDRAT/ 100",
              "GOTO/ 10, 0, 5", "END"}),
       {kRelative},
       Lines({"G17 G90", "G0 X0 Y0 Z5.", "G1 X10. Y0 Z5. F100.", "M30"}),
       {"([FIRST CUT] G1 Y-30)"},
       {}},
      {"a comment inside a block, through APT CL",
       FileTypeGCode,
       Lines({"G21 G17 G90", "G0 X0 Y0 Z5.", "G1 X20. F100. (FIRST CUT) Y10.", "G0 Z10.", "M30"}),
       {kApt, kRelative},
       "=",
       {"([FIRST CUT] Y10.)"},
       {}},
      {"PPRINT in conversational",
       FileTypeAptCl,
       Lines({"RAPID", "GOTO/ 0, 0, 5", "PPRINT (FIRST CUT) G1 Y-30"}),
       {kConversational},
       "",
       {"; (FIRST CUT) G1 Y-30"},
       {}},
  };
  for (const Trip& trip : trips) Check(trip);
}

TEST(ConversionRoundTrip, EveryFormOurWritersWriteIsReadBack) {
  const Trip trips[] = {
      {"GOHOME through named axes",
       FileTypeGCode,
       Lines({"G21 G17 G90 G54", "G0 X10. Y10. Z5.", "G28 X60. Y50.", "G0 X10. Y10. Z5.", "M30"}),
       {kApt, kRelative},
       "=",
       {"G28 X60.0000 Y50.0000 "},
       {"Not converted"}},
      {"a feed set before an inserted block",
       FileTypeAptCl,
       Lines({"RAPID", "GOTO/ 0, 0, 5", "FEDRAT/ 200", "INSERT G1 Z-1", "GOTO/ 10, 0, -1", "END"}),
       {kRelative},
       Lines({"G17 G90", "G0 X0 Y0 Z5.", "F200.", "G1 Z-1", "G1 X10. Y0 Z-1.", "M30"}),
       {"F200.000", "G1 Z-1"},
       {}},
  };
  for (const Trip& trip : trips) Check(trip);
}

TEST(ConversionRoundTrip, GCodeFromAptClNamesTheModesItsMovesAssume) {
  const Trip trips[] = {
      {"a real program's modes through APT CL",
       FileTypeGCode,
       Lines({"N10 G17 G40 G21 G90", "N20 G0 X10. Y10. Z5.", "N30 G1 X20. F100.", "N40 M30"}),
       {kApt, kRelative},
       "=",
       {"G17 G90"},
       {}},
  };
  for (const Trip& trip : trips) Check(trip);
  // The modes come first, before any move.
  const auto lines =
      testing::Convert(FileTypeAptCl, kRelative, Lines({"RAPID", "GOTO/ 1, 2, 3", "FINI"}));
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[1], "G17 G90");
}

TEST(ConversionRoundTrip, ASubprogramArcCalledInTwoPlanesRunsInEach) {
  const std::string program =
      Lines({"%", "O1000", "G21 G17 G90 G54 F200.", "G0 X0 Y0 Z2.", "M98 P300", "G18", "M98 P300",
             "G17 G0 Z10.", "M30", "O300", "G91 G2 X10. I5.", "G90", "M99", "%"});
  // An absolute body arc that starts and turns about the same point in
  // both planes: only the words of its plane differ.
  const std::string absoluteBody =
      Lines({"%", "O1000", "G21 G17 G90 G54 F200.", "G0 X0 Y7. Z0", "M98 P400", "G0 X0 Y7. Z0",
             "G18", "M98 P400", "G17 G0 Z10.", "M30", "O400", "G2 X10. I5.", "M99", "%"});
  for (const int kind : {kRelative, kAbsolute, kRadius}) {
    SCOPED_TRACE(kind);
    Check({"a G91 body arc called in G17 and in G18", FileTypeGCode, program, {kind}, "=", {}, {}});
    Check({"a G90 body arc called in G17 and in G18",
           FileTypeGCode,
           absoluteBody,
           {kind},
           "=",
           {},
           {}});
  }
}

// A turning program converts to X20 or X40 by how its X is read: the
// output says which reading it took.
TEST(ConversionRoundTrip, ATurningProgramSaysHowItsXWasRead) {
  const std::string turning = Lines({"G18 G21 G90", "G0 X40. Z2.", "G1 Z-20. F.2", "M30"});
  for (const bool diameter : {true, false}) {
    ConversionSettings s;
    s.DiameterX = diameter;
    const std::string want = diameter ? "Turning program: X words read as diameters."
                                      : "Turning program: X words read as radii.";
    for (const int kind : {kRelative, kApt, kConversational}) {
      SCOPED_TRACE(std::to_string(kind) + (diameter ? " diameter" : " radius"));
      const std::string out = RunConversion(testing::Request(FileTypeGCode, kind, turning, s)).Text;
      EXPECT_NE(out.substr(0, 300).find(want), std::string::npos) << out;
    }
  }
  // A milling program says nothing of it.
  const std::string mill =
      RunConversion(testing::Request(FileTypeGCode, kApt, Lines({"G17 G0 X1. Y2. Z3.", "M30"})))
          .Text;
  EXPECT_EQ(mill.find("Turning program"), std::string::npos);
}

// A program refused for a number no control takes names the line of the
// document, also where the number sits in a subprogram its calls expand.
TEST(ConversionRoundTrip, ARefusedProgramNamesTheDocumentsOwnLine) {
  const std::string program =
      Lines({"O1000", "G21 G17 G90", "G0 X0 Y0 Z5.", "M98 P100 L3", "G0 Z10.", "M30", "O100",
             "G91 G1 X1. F100.", "G1 Y1.", "G1 X1234567890123456789012345678901234567890123456789.",
             "G90", "M99"});
  for (const int kind : {kApt, kConversational, static_cast<int>(OutputDxf)}) {
    SCOPED_TRACE(kind);
    const ConversionResult result = RunConversion(testing::Request(FileTypeGCode, kind, program));
    EXPECT_FALSE(result.Created);
    EXPECT_EQ(result.Error, UnwritableValueText(10));
  }
}

TEST(ConversionRoundTrip, ConversationalOutputReadsBackWhereTheSourceRuns) {
  const Trip trips[] = {
      // The G53 form (M91) is a move: the plunge after it is where it went.
      {"a G53 move of X and Y",
       FileTypeGCode,
       Lines({"G21 G17 G90", "G0 X10. Y10. Z5.", "G53 G0 X-40. Y-10.", "G1 Z-5. F100.", "G0 Z5.",
              "M30"}),
       {kConversational, kRelative},
       "=",
       {"G53 G0 X-40.0000 Y-10.0000 "},
       {}},
      // An arc in G18 that changes X alone names its plane on the C line.
      {"a G18 arc whose end differs on one axis",
       FileTypeGCode,
       Lines({"G21 G90 G18 F100.", "G0 X0 Y0 Z0", "G2 X20. I10. K0", "G0 Z10.", "M30"}),
       {kConversational, kRelative},
       "=",
       {},
       {}},
      {"the C line of a G18 arc",
       FileTypeGCode,
       Lines({"G21 G90 G18 F100.", "G0 X0 Y0 Z0", "G2 X20. I10. K0", "M30"}),
       {kConversational},
       "",
       {"C X+20.0000  Z+0.0000  DR- F100.000"},
       {}},
  };
  for (const Trip& trip : trips) Check(trip);
}

// Positions no block gave are never written: not after a move in machine
// coordinates, a tool change or a return home, and not as the centre of an
// R arc too short for its chord.
TEST(ConversionRoundTrip, PositionsNobodyGaveAreNotWritten) {
  const std::string holes =
      Lines({"G21 G17 G90", "T1 M6", "G98 G81 X10. Y10. Z-5. R2. F100.", "G80", "G53 G0 Z0",
             "G98 G81 X20. Y10. Z-5. R2. F100.", "G80", "M30"});
  const std::string home =
      Lines({"G21 G17 G90", "G0 X0 Y0 Z20.", "G91 G28 Z0", "G90 G0 X10. Y10.", "M30"});
  const std::string shortR =
      Lines({"G21 G17 G90", "G0 X0 Y0 Z5.", "G1 X10. F100.", "G2 X30. Y0 R5.", "M30"});
  const std::string repeats =
      Lines({"G21 G17 G90 G54", "G0 X0 Y0 Z20.", "G91 G28 Z0",
             "G90 G99 G81 X10. Y10. Z-5. R2. F100.", "G91 X10. L3", "G90 G80", "M30"});
  const Trip trips[] = {
      // A new work offset: the axes the block gives are written whatever
      // their numbers; the others keep a machine position whose number
      // here nobody gave.
      {"a change of work offset, conversational",
       FileTypeGCode,
       Lines({"G21 G17 G90 G54", "G0 X10. Y10. Z5.", "G55 G0 X10. Y10. Z5.", "G56 G0 X20.", "M30"}),
       {kConversational},
       "",
       {"L X+10.0000  Y+10.0000  Z+5.0000  FMAX", "L X+20.0000  FMAX"},
       {}},
      {"holes after a tool change and after G53, conversational",
       FileTypeGCode,
       holes,
       {kConversational},
       "",
       {"L X+10.0000  Y+10.0000  F100.000 ", "L Z+0.0000  FMAX M91",
        "L X+20.0000  Y+10.0000  FMAX"},
       {"Y+10.0000  Z+"}},
      {"a move after G91 G28, conversational",
       FileTypeGCode,
       home,
       {kConversational},
       "",
       {"L X+10.0000  Y+10.0000  FMAX"},
       {}},
      {"an R arc too short for its chord, conversational",
       FileTypeGCode,
       shortR,
       {kConversational},
       "",
       {";( Not converted: G2 X30. Y0 R5. ***********)"},
       {"CC ", "DR-"}},
      {"an R arc too short for its chord, APT CL",
       FileTypeGCode,
       shortR,
       {kApt},
       "",
       {"$$ Not converted: G2 X30. Y0 R5. ***********"},
       {"CIRCLE/"}},
      // After G91 G28 Z0 the first hole goes to the control as its block:
      // so do the holes its L count repeats, or they are positionings only.
      // Their G91 R counts from the level the cycle began at, which only the
      // control knows: the block goes as the source wrote it.
      {"holes an L count repeats after G91 G28, APT CL",
       FileTypeGCode,
       repeats,
       {kApt},
       "",
       {"INSERT G99 G81 X10.0000 Y10.0000 Z-5.0000 R2.0000 F100.0000", "INSERT G91 X10. L3",
        "INSERT G90"},
       {}},
      {"holes an L count repeats after G91 G28, back in G-code",
       FileTypeGCode,
       repeats,
       {kApt, kRelative},
       "=",
       {},
       {},
       false},
  };
  for (const Trip& trip : trips) Check(trip);
  // Both offsets' moves are written, though their numbers are the same.
  const auto lines =
      testing::Convert(FileTypeGCode, kConversational,
                       Lines({"G21 G17 G90 G54", "G0 X10. Y10. Z5.", "G55 G0 X10. Y10. Z5."}));
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "L X+10.0000  Y+10.0000  Z+5.0000  FMAX"), 2);
}

// The holes an L count repeats after a change of work offset, read back
// from the conversational output: each where the source drills it.
TEST(ConversionRoundTrip, ConversationalRepeatsAfterAnOffsetChangeKeepTheirPlaces) {
  const std::string program =
      Lines({"G21 G17 G90 G54", "G0 X0 Y0 Z10.", "G55", "G99 G81 X10. Y10. Z-5. R2. F100.",
             "G91 X10. L3", "G90 G80", "G0 X0 Y0", "M30"});
  ConversionSettings s;
  const std::string out =
      RunConversion(testing::Request(FileTypeGCode, kConversational, program, s)).Text;
  std::vector<CorvelleExportRecMemory> back;
  NcContext context;
  context.SetFileType(FileTypeConversational);
  ReadConversationalProgram(out, context, ConversationalReadOptions{}, back);
  std::vector<double> xs;
  for (const CorvelleExportRecMemory& r : back)
    if (IsMotionRecord(r, 0.0) && r.Y == 10.0) xs.push_back(r.X);
  EXPECT_EQ(xs, (std::vector<double>{10.0, 20.0, 30.0, 40.0})) << out;

  // Repeats at the place of the first hole: the cycle is called there again.
  const std::string same = Lines({"G21 G17 G90 G54", "G0 X0 Y0 Z10.", "G55",
                                  "G99 G81 X10. Y10. Z-5. R2. F100. L3", "G80", "M30"});
  const auto lines = testing::Convert(FileTypeGCode, kConversational, same);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "CYCL CALL"), 2);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "L X+10.0000  Y+10.0000  FMAX"), 1);
}

// Absolute centres where the start is known only after a call or a move in
// machine coordinates: from the walk through the calls where it knows the
// start, else a form that names no absolute centre.
TEST(ConversionRoundTrip, AbsoluteCentresAfterACallOrAG53Move) {
  const Trip trips[] = {
      {"a main program's G91 arc after a call whose body moves",
       FileTypeGCode,
       Lines({"%", "O1000", "G21 G17 G90 G54 F200.", "G0 X10. Y0 Z0", "M98 P100",
              "G91 G3 X10. Y0 I5. J0", "G90 G2 X36. Y0 I5. J0", "G0 Z10.", "M30", "O100",
              "G91 G1 X6. Y0", "G90", "M99", "%"}),
       {kAbsolute},
       "=",
       {},
       {}},
      // A G91 full circle called from two places: no R names it, and its
      // absolute centre differs between the calls.
      {"a full circle in a G91 body called from two places",
       FileTypeGCode,
       Lines({"%", "O1000", "G21 G17 G90 G54 F200.", "G0 X0 Y0 Z0", "M98 P200", "G0 X20. Y5.",
              "M98 P200", "G0 Z10.", "M30", "O200", "G91 G2 I5. J0", "G90", "M99", "%"}),
       {kAbsolute},
       "=",
       {"G91.1", "G91 G2 I5. J0", "G90.1"},
       {"Not converted"}},
      {"an arc after a G53 move",
       FileTypeGCode,
       Lines({"G21 G17 G90 G55 F200.", "G0 X10. Y10. Z5.", "G53 G0 X0 Y0", "G91 G2 X10. Y0 I5. J0",
              "G90 G0 Z10.", "M30"}),
       {kAbsolute},
       "=",
       {},
       {}},
  };
  for (const Trip& trip : trips) Check(trip);
}

// Label calls run where they are called, in every output: a G91 body
// called twice leaves no G91 in force after it, and its moves stand at each
// call.
TEST(ConversionRoundTrip, ConversationalLabelCallsRunWhereTheyAreCalled) {
  const std::string program = Lines(
      {"BEGIN PGM 1 MM", "TOOL CALL 1 Z S2000", "L X+0 Y+0 Z+5 R0 FMAX", "L X+50 Y+0 FMAX",
       "L Z-1 F100", "CALL LBL 1", "L Z+5 FMAX", "L X+50 Y+50 FMAX", "L Z-1 F100", "CALL LBL 1",
       "L Z+5 FMAX", "M30", "LBL 1", "L IX+10", "L IY+10", "LBL 0", "END PGM 1 MM"});
  const std::string meaning =
      Lines({"G21 G17 G90", "G0 X0 Y0 Z5.", "X50.", "G1 Z-1. F100.", "X60.", "Y10.", "G0 Z5.",
             "X50. Y50.", "G1 Z-1.", "X60.", "Y60.", "G0 Z5.", "M30"});
  const Trip trips[] = {
      {"into G-code", FileTypeConversational, program, {kRelative}, meaning, {}, {"M98", "M99"}},
      {"into APT CL and G-code",
       FileTypeConversational,
       program,
       {kApt, kRelative},
       meaning,
       {},
       {"CALSUB", "DEFSUB"}},
  };
  for (const Trip& trip : trips) Check(trip);
}

TEST(ConversionRoundTrip, ANotConvertedDatumShiftIsOneComment) {
  const Trip trips[] = {
      // A datum shift without values is named in a comment a control
      // reads as one (never "((", a comment inside a comment).
      {"a datum shift without values into G-code",
       FileTypeConversational,
       Lines({"BEGIN PGM 2 MM", "L X+0 Y+0 Z+5 R0 FMAX", "CYCL DEF 7.0 DATUM SHIFT", "L X+10 FMAX",
              "END PGM 2 MM"}),
       {kRelative},
       "",
       {"G92 G40 ( Not converted: CYCL DEF 7.0 DATUM SHIFT ***********)"},
       {"(("}},
  };
  for (const Trip& trip : trips) Check(trip);
}

// Two programs, each read by our reader of its format with its calls run,
// run alike: each move ends in the frame the program starts in (its G92
// shift, G52 offset or datum shift added) where the other's does.
void ExpectSameRun(int fileTypeA, const std::string& a, int fileTypeB, const std::string& b) {
  ConversionSettings s;
  s.ArcOverride = ArcOverrideRelative;
  EXPECT_EQ(testing::RunsDifference(testing::SourceReading(fileTypeA, a, s, true),
                                    testing::SourceReading(fileTypeB, b, s, true)),
            "");
}

// What an output cannot write it says, where the user reads it; what it
// writes is the motion the source makes.
TEST(ConversionRoundTrip, NothingIsDroppedWithoutAWord) {
  const std::string localOffset = Lines({"G21 G17 G90 G54", "G0 X0 Y0 Z5.", "G1 Z-1. F100.", "X20.",
                                         "Y10.", "G0 Z5.", "G52 X50. Y0", "G0 X0 Y0", "G1 Z-1.",
                                         "X20.", "Y10.", "G0 Z5.", "G52 X0 Y0", "G0 X0 Y0", "M30"});
  const std::string inchSection = Lines({"G21 G17 G90 G54", "G0 X0 Y0 Z5.", "G1 Z-1. F100.", "X20.",
                                         "G20", "G1 X2. Y1. F8.", "G21", "G0 Z5.", "M30"});
  const std::string datumShift =
      Lines({"BEGIN PGM 1 MM", "L X+0 Y+0 Z+5 R0 FMAX", "L Z-1 F100", "L X+20", "L Z+5 FMAX",
             "CYCL DEF 7.0 DATUM SHIFT", "CYCL DEF 7.1 X+50", "CYCL DEF 7.2 Y+0", "L X+0 Y+0 FMAX",
             "L Z-1 F100", "L X+20", "L Z+5 FMAX", "M30", "END PGM 1 MM"});
  const std::string datumMeaning =
      Lines({"G21 G17 G90", "G0 X0 Y0 Z5.", "G1 Z-1. F100.", "X20.", "G0 Z5.", "G52 X50. Y0",
             "G0 X0 Y0", "G1 Z-1.", "X20.", "G0 Z5.", "M30"});
  const std::string parameters = Lines({"BEGIN PGM 1 MM", "L X+0 Y+0 Z+5 R0 FMAX", "FN0: Q21 = +30",
                                        "FN12: IF +Q1 LT +Q2 GOTO LBL 3", "L X+Q21 Y+Q22 FMAX",
                                        "L Z-1 F100", "L Z+50 R0 FMAX M92", "END PGM 1 MM"});
  const std::string print = Lines({"RAPID", "GOTO/ 0, 0, 5", "PPRINT (A) X10 (B)", "END"});
  const Trip trips[] = {
      {"a G52 local offset, conversational",
       FileTypeGCode,
       localOffset,
       {kConversational},
       "",
       {"CYCL DEF 7.1 X+50.0000", "CYCL DEF 7.2 Y+0.0000", "CYCL DEF 7.1 X+0.0000"},
       {}},
      {"a G20 section in an MM program, conversational",
       FileTypeGCode,
       inchSection,
       {kConversational},
       "",
       {"BEGIN PGM XXXXXX MM", "L X+50.8000  Y+25.4000  F203.200 "},
       {"X+2.0000"}},
      {"ORIGIN/ FIXTUR, OFF, conversational",
       FileTypeAptCl,
       Lines({"UNITS/MM", "ORIGIN/ FIXTURE, 55", "RAPID", "GOTO/ 10, 10, 5", "ORIGIN/ FIXTUR, OFF",
              "RAPID", "GOTO/ 0, 0, 0", "ORIGIN/ FIXTURE, 55", "RAPID", "GOTO/ 10, 10, 5", "END"}),
       {kConversational},
       "",
       {"L X+0.0000  Y+0.0000  Z+0.0000  FMAX M91"},
       {}},
      {"M92, parameters and FN lines into G-code",
       FileTypeConversational,
       parameters,
       {kRelative},
       "",
       {"( Not converted: FN0: Q21 = +30 ***********)",
        "( Not converted: FN12: IF +Q1 LT +Q2 GOTO LBL 3 ***********)",
        "( Not converted: L X+Q21 Y+Q22 FMAX ***********)",
        "( Not converted: L Z+50 R0 FMAX M92 ***********)"},
       {"X21.", "Y22.", "F12", "F0", "Z50."}},
      {"M92, parameters and FN lines into APT CL",
       FileTypeConversational,
       parameters,
       {kApt},
       "",
       {"$$ Not converted: FN12: IF +Q1 LT +Q2 GOTO LBL 3 ***********",
        "$$ Not converted: L X+Q21 Y+Q22 FMAX ***********",
        "$$ Not converted: L Z+50 R0 FMAX M92 ***********"},
       {"50.0000"}},
      {"a datum shift into APT CL names no Z",
       FileTypeConversational,
       datumShift,
       {kApt},
       "",
       {"ORIGIN/ DATUM , -30.0000 , 0.0000 "},
       {}},
      {"a full circle right after a full circle from the same point, run",
       FileTypeConversational,
       Lines({"BEGIN PGM 1 MM", "L X+10 Y+0 Z-1 R0 F200", "CC X+0 Y+0", "C X+10 Y+0 DR-",
              "C X+10 Y+0 DR-", "L X+20 F200", "M30", "END PGM 1 MM"}),
       {kRelative},
       Lines({"G21 G17 G90 F200.", "G1 X10. Y0 Z-1.", "G2 X10. Y0 I-10. J0", "G2 X10. Y0 I-10. J0",
              "G1 X20.", "M30"}),
       {},
       {}},
      {"a full circle right after a full circle from the same point, G-code through R words, run",
       FileTypeGCode,
       Lines({"G21 G17 G90 F200.", "G1 X10. Y0 Z-1.", "G2 X10. Y0 I-10. J0", "G2 X10. Y0 I-10. J0",
              "G1 X20.", "M30"}),
       {kRadius},
       "=",
       {},
       {}},
      {"a datum shift into G-code, run",
       FileTypeConversational,
       datumShift,
       {kRelative},
       datumMeaning,
       {},
       {}},
      {"a datum shift through APT CL, run",
       FileTypeConversational,
       datumShift,
       {kApt, kRelative},
       datumMeaning,
       {},
       {}},
      {"GODLTA plunges and retracts",
       FileTypeAptCl,
       Lines({"UNITS/MM", "FEDRAT/100", "RAPID", "GOTO/ 10, 10, 5", "GODLTA/ 0, 0, -6",
              "GOTO/ 30, 10, -1", "GODLTA/ 6", "END"}),
       {kRelative},
       Lines({"G21 G17 G90", "G0 X10. Y10. Z5.", "G1 Z-1. F100.", "X30.", "Z5.", "M30"}),
       {},
       {}},
      {"PPRINT text with a word between comments stays a comment",
       FileTypeAptCl,
       print,
       {kRelative},
       Lines({"G17 G90", "G0 X0 Y0 Z5.", "M30"}),
       {"([A] X10 [B])"},
       {}},
      {"PPRINT text with a word between comments, conversational",
       FileTypeAptCl,
       print,
       {kConversational},
       "",
       {"; (A) X10 (B)"},
       {}},
  };
  for (const Trip& trip : trips) Check(trip);

  // The shifted rectangle is cut where the source cuts it, as our readers
  // read the output.
  const std::vector<std::string> shifted =
      Outputs({"", FileTypeGCode, localOffset, {kConversational}, "", {}, {}});
  ExpectSameRun(FileTypeGCode, localOffset, FileTypeConversational, shifted.back());
  const std::vector<std::string> throughApt =
      Outputs({"", FileTypeConversational, datumShift, {kApt}, "", {}, {}});
  ExpectSameRun(FileTypeConversational, datumShift, FileTypeAptCl, throughApt.back());
  ExpectSameRun(FileTypeGCode, datumMeaning, FileTypeConversational, datumShift);

  // After a bare G28 the move back names every axis, though its numbers are
  // those of the move before.
  const auto home = testing::Convert(
      FileTypeGCode, kConversational,
      Lines({"G21 G17 G90 G54", "G0 X10. Y10. Z5.", "G28", "G0 X10. Y10. Z5.", "M30"}));
  EXPECT_EQ(std::count(home.begin(), home.end(), "L X+10.0000  Y+10.0000  Z+5.0000  FMAX"), 2);
}

// The output's own centre mode, never the source's: under a copied G90.1 a
// control takes relative centres for absolute ones (a circle about another
// point, without a word), under a copied G91.1 the other way round.
TEST(ConversionRoundTrip, EveryGCodeKindWritesItsOwnCentreMode) {
  const std::string absoluteSource =
      Lines({"G21 G17 G90 G90.1 G54", "G0 X20. Y0 Z1.", "G1 Z-1. F100.", "G2 X20. Y0 I30. J0",
             "G3 X40. Y0 I30. J0", "G1 X50.", "G0 Z10.", "M30"});
  const std::string relativeSource =
      Lines({"G21 G17 G90 G91.1 G54", "G0 X20. Y0 Z1.", "G1 Z-1. F100.", "G2 X20. Y0 I10. J0",
             "G3 X40. Y0 I10. J0", "G1 X50.", "G0 Z10.", "M30"});
  const Trip trips[] = {
      {"G90.1 source, relative centres",
       FileTypeGCode,
       absoluteSource,
       {kRelative},
       "=",
       {"G21 G17 G90 G91.1 G54", "G2 I10.0000 J0.0000"},
       {"G90.1"}},
      {"G90.1 source, radius words",
       FileTypeGCode,
       absoluteSource,
       {kRadius},
       "=",
       {"G21 G17 G90 G91.1 G54"},
       {"G90.1"}},
      {"G90.1 source, absolute centres",
       FileTypeGCode,
       absoluteSource,
       {kAbsolute},
       "=",
       {"G21 G17 G90 G90.1 G54"},
       {"G91.1"}},
      {"G91.1 source, absolute centres",
       FileTypeGCode,
       relativeSource,
       {kAbsolute},
       "=",
       {"G21 G17 G90 G90.1 G54", "G2 I30.0000 J0.0000"},
       {"G91.1"}},
      {"G91.1 source, relative centres",
       FileTypeGCode,
       relativeSource,
       {kRelative},
       "=",
       {"G21 G17 G90 G91.1 G54"},
       {"G90.1"}},
  };
  for (const Trip& trip : trips) Check(trip);
}

// An absolute centre needs the start in the program's numbers. Where only
// the control knows it (a change of units or of work offset, a reference
// return, before a call's body as well), no centre is guessed: the arc runs
// as the source gives it between G91.1 and G90.1.
TEST(ConversionRoundTrip, AbsoluteCentresWhereOnlyTheControlKnowsTheStart) {
  // The second call starts where G55 puts the tool, which only the control
  // knows: the body's absolute centre holds there, no relative one or R.
  const std::string calledAfterOffsetChange =
      Lines({"%", "O1000", "G21 G17 G90 G90.1 G54 F200.", "G0 X10. Y10. Z0", "M98 P100", "G55",
             "M98 P100", "G0 Z10.", "M30", "O100", "G2 I20. J10.", "M99", "%"});
  const Trip trips[] = {
      {"an arc after a change of units",
       FileTypeGCode,
       Lines({"G21 G17 G90 G54 F200.", "G0 X25.4 Y25.4 Z0", "G20", "G2 X1.5 Y1. I.25 J0",
              "G21 G0 Z10.", "M30"}),
       {kAbsolute},
       "=",
       {"G91.1", "G2 X1.5 Y1. I.25 J0", "G90.1"},
       {"Not converted", "I25."}},
      {"a full circle after a change of work offset",
       FileTypeGCode,
       Lines({"G21 G17 G90 G54 F200.", "G0 X10. Y10. Z0", "G55", "G2 I10. J0", "G0 Z10.", "M30"}),
       {kAbsolute},
       "=",
       {"G91.1", "G2 I10. J0", "G90.1"},
       {"Not converted", "I20."}},
      {"a body's full circle after a change of work offset",
       FileTypeGCode,
       Lines({"%", "O1000", "G21 G17 G90 G54 F200.", "G0 X10. Y10. Z0", "G55", "M98 P100",
              "G0 Z10.", "M30", "O100", "G2 I10. J0", "M99", "%"}),
       {kAbsolute},
       "=",
       {"G91.1", "G2 I10. J0", "G90.1"},
       {"Not converted", "I20."}},
      // The other way round: absolute centres where a relative one or a
      // radius would need the start.
      {"an absolute-centre circle after a change of work offset, relative centres",
       FileTypeGCode,
       Lines({"G21 G17 G90 G90.1 G54 F200.", "G0 X10. Y10. Z0", "G55", "G2 I20. J10.", "G0 Z10.",
              "M30"}),
       {kRelative},
       "=",
       {"G90.1", "G2 I20. J10.", "G91.1"},
       {"Not converted"}},
      {"an absolute-centre circle in a body called again after a change of work offset",
       FileTypeGCode,
       calledAfterOffsetChange,
       {kRelative},
       "=",
       {"G90.1", "G2 I20. J10.", "G91.1"},
       {"Not converted"}},
      {"the same, radius words",
       FileTypeGCode,
       calledAfterOffsetChange,
       {kRadius},
       "=",
       {"G90.1", "G2 I20. J10.", "G91.1"},
       {"Not converted"}},
      {"the same, absolute centres",
       FileTypeGCode,
       calledAfterOffsetChange,
       {kAbsolute},
       "=",
       {"G2 I20. J10."},
       {"Not converted", "R"}},
      {"an absolute-centre arc after G53, radius words",
       FileTypeGCode,
       Lines({"G21 G17 G90 G90.1 G55 F200.", "G0 X10. Y10. Z0", "G53 G0 X0 Y0",
              "G2 X-81.6 Y-76.2 I-91.6 J-76.2", "G0 Z10.", "M30"}),
       {kRadius},
       "=",
       {"G90.1", "G2 X-81.6 Y-76.2 I-91.6 J-76.2", "G91.1"},
       {"Not converted"}},
      {"a G90 arc after G53, radius words",
       FileTypeGCode,
       Lines({"G21 G17 G90 G55 F200.", "G0 X10. Y10. Z0", "G53 G0 X0 Y0",
              "G2 X-91.6 Y-66.2 I10. J0", "G0 Z10.", "M30"}),
       {kRadius},
       "=",
       {},
       {"R"}},
      {"a full circle after the work offset in force is set anew",
       FileTypeGCode,
       Lines({"G21 G17 G90 G54 F200.", "G0 X10. Y10. Z0", "G10 L2 P1 X5.", "G2 I10. J0", "G0 Z10.",
              "M30"}),
       {kAbsolute},
       "=",
       {"G91.1", "G2 I10. J0", "G90.1"},
       {"Not converted", "I20."}},
      {"a full circle after a G28 that names no axis",
       FileTypeGCode,
       Lines({"G21 G17 G90 G54 F200.", "G0 X10. Y10. Z5.", "G28", "G2 I10. J0", "M30"}),
       {kAbsolute},
       "=",
       {"G91.1", "G2 I10. J0", "G90.1"},
       {"Not converted", "I20."}},
      // Through APT CL the arc goes to the control as its block, its centre
      // in the form the source gave, the mode named on the way and the
      // output's own named again after it.
      {"an absolute-centre arc after a G28 that names no axis, through APT CL",
       FileTypeGCode,
       Lines({"G21 G17 G90 G54 F200.", "G0 X10. Y10. Z5.", "G28", "G90.1",
              "G2 X-15.4 Y-50.8 I-20.4 J-50.8", "G91.1", "G0 Z30.", "M30"}),
       {kApt, kRelative},
       "=",
       {"G90.1", "G2 X-15.4000 Y-50.8000 I-20.4000 J-50.8000", "G91.1"},
       {"I5.0000", "I-30.4000"}},
      {"a relative-centre arc after a G28 that names no axis, through APT CL",
       FileTypeGCode,
       Lines({"G21 G17 G90 G54 F200.", "G0 X10. Y10. Z5.", "G28", "G2 X-15.4 Y-50.8 I5. J0",
              "G0 Z30.", "M30"}),
       {kApt, kAbsolute},
       "=",
       {"G91.1", "G2 X-15.4000 Y-50.8000 I5.0000 J0.0000", "G90.1"},
       {}},
      // After a G20 section the tool stands at 25.4, 10 (in mm): the G91
      // arc runs from there, not from the inch numbers.
      {"a G91 arc after a change of units, through APT CL",
       FileTypeGCode,
       Lines({"G21 G17 G90 G54 F200.", "G0 X10. Y10. Z5.", "G20", "G1 X1.", "G21",
              "G91 G2 X10. Y0 I5. J0", "G90 G0 Z30.", "M30"}),
       {kApt, kRelative},
       "=",
       {"G2 X35.4000 Y10.0000 Z5.0000 I5.0000 J0.0000 "},
       {"I4.", "X11.0000"},
       true,
       false},
  };
  for (const Trip& trip : trips) Check(trip);
}

// The usual retract before a tool change: a G28 that names its axes under
// G91 moves from where the tool stands, which after G53 or a change of work
// offset only the control knows. It stays a move in every output, never a
// via point at a position (the part's top, or below the tool).
TEST(ConversionRoundTrip, AnIncrementalG28StaysIncrementalThroughAptCl) {
  const std::string afterG53 = Lines({"G21 G17 G90 G55", "G0 X10. Y10. Z5.", "G53 G0 Z0",
                                      "G91 G28 Z0", "G90", "G0 X20. Y10.", "G0 Z3.", "M30"});
  const std::string afterOffsetChange =
      Lines({"G21 G17 G90 G54", "G0 X10. Y10. Z2.", "G55", "G91 G28 Z0", "G90", "G0 X10. Y10.",
             "G0 Z5.", "M30"});
  const Trip trips[] = {
      {"G53 G0 Z0 then G91 G28 Z0, in APT CL",
       FileTypeGCode,
       afterG53,
       {kApt},
       "",
       {"MODE/ INCR", "GOHOME/ ZAXIS, 0.0000 ", "MODE/ ABSOL"},
       {}},
      {"G53 G0 Z0 then G91 G28 Z0, through APT CL",
       FileTypeGCode,
       afterG53,
       {kApt, kRelative},
       "=",
       {"G91 ", "G28 Z0.0000 ", "G90 "},
       {}},
      {"G91 G28 Z0 after a change of work offset, through APT CL",
       FileTypeGCode,
       afterOffsetChange,
       {kApt, kAbsolute},
       "=",
       {"G28 Z0.0000 "},
       {"G28 Z2."}},
      // The same statements from another system's APT CL.
      {"GOHOME under MODE/ INCR",
       FileTypeAptCl,
       Lines({"UNITS/MM", "ORIGIN/ FIXTURE, 55", "RAPID", "GOTO/ 10, 10, 5", "MODE/ INCR",
              "GOHOME/ ZAXIS, 0", "MODE/ ABSOL", "RAPID", "GOTO/ 20, 10, 5", "END"}),
       {kRelative},
       Lines({"G21 G17 G90", "G55 G0 X10. Y10. Z5.", "G91 G28 Z0", "G90 G0 X20. Y10. Z5.", "M30"}),
       {"G28 Z0.0000 "},
       {}},
  };
  for (const Trip& trip : trips) Check(trip);
}

TEST(ConversionRoundTrip, ACycleStatementLongerThanACardKeepsItsReturn) {
  const Trip trips[] = {
      // RETURN would start in column 73.
      {"G99 holes whose CYCLE statement is longer than 72 columns",
       FileTypeGCode,
       Lines({"G21 G17 G90 G54", "G0 X0 Y0 Z3.", "G99 G83 X10. Y10. Z-2. R2. Q1. F9.", "X20.",
              "G80", "G0 Z10.", "M30"}),
       {kApt, kRelative},
       "=",
       {},
       {}},
  };
  for (const Trip& trip : trips) Check(trip);
}

// APT CL into G-code where the control alone knows where the tool stands
// (after inserted blocks, in machine coordinates) and between cycles.
TEST(ConversionRoundTrip, AptClIntoGCodeAfterInsertsAndBetweenCycles) {
  const Trip trips[] = {
      // 100 mm/min, then 100 in/min: a control keeps the speed the first F
      // gave (and takes an F beside G20 in mm), so the move names it again.
      {"the same feed number after a change of units",
       FileTypeAptCl,
       Lines({"UNITS/MM", "FEDRAT/ 100", "GOTO/ 0, 0, 0", "GOTO/ 10, 0, 0", "UNITS/ INCHES",
              "FEDRAT/ 100", "GOTO/ 1, 1, 0", "END"}),
       {kRelative},
       Lines({"G21 G17 G90", "G1 X0 Y0 Z0 F100.", "X10.", "G20", "X1. Y1. F100.", "M30"}),
       {"G20 ", "X1.0000 Y1.0000 F100.000 "},
       {}},
      {"a second cycle after a change of cycle",
       FileTypeAptCl,
       Lines({"UNITS/MM", "RAPID", "GOTO/0,0,20", "CYCLE/DRILL,DEPTH,10,CLEAR,2,FEEDR,100",
              "GOTO/10,10,0", "GOTO/20,10,0", "CYCLE/DEEP,DEPTH,15,CLEAR,2,FEEDR,100,STEP,3",
              "GOTO/30,10,0", "CYCLE/OFF", "END"}),
       {kRelative},
       Lines({"G21 G17 G90", "G0 X0 Y0 Z20.", "G98 G81 X10. Y10. Z-10. R2. F100.", "X20.",
              "G83 X30. Y10. Z-15. R2. Q3.", "G80", "M30"}),
       {},
       {}},
      // The holes go as blocks (G73 has no CYCLE name): the arc's start is
      // stated after them, a rapid to where the control already stands.
      {"an arc after G73 holes written as blocks",
       FileTypeGCode,
       Lines({"G21 G17 G90 G54", "G0 X0 Y0 Z20.", "G98 G73 X10. Y10. Z-8. R2. Q1. F100.", "X20.",
              "G80", "G2 X30. Y10. I5. J0", "G0 Z30.", "M30"}),
       {kApt, kRelative},
       Lines({"G21 G17 G90 G54", "G0 X0 Y0 Z20.", "G98 G73 X10. Y10. Z-8. R2. Q1. F100.", "X20.",
              "G80", "G0 X20. Y10. Z20.", "G2 X30. Y10. I5. J0", "G0 Z30.", "M30"}),
       {"G2 X30.0000 I5.0000 J0.0000 "},
       {}},
      // G53 takes a straight move only: holes and arcs in machine
      // coordinates are named for the user, never written as the work
      // offset's numbers or beside a second motion code.
      {"holes after ORIGIN/ FIXTUR, OFF",
       FileTypeAptCl,
       Lines({"UNITS/MM", "ORIGIN/ FIXTURE, 55", "RAPID", "GOTO/ 10, 10, 20", "ORIGIN/ FIXTUR, OFF",
              "RAPID", "GOTO/ 0, 0, 0", "CYCLE/DRILL,DEPTH,10,CLEAR,2,FEEDR,150", "GOTO/ 20, 10, 0",
              "CYCLE/OFF", "ORIGIN/ FIXTURE, 55", "RAPID", "GOTO/ 10, 10, 20", "END"}),
       {kRelative},
       Lines({"G21 G17 G90", "G55 G0 X10. Y10. Z20.", "G53 G0 X0 Y0 Z0", "G80",
              "G55 G0 X10. Y10. Z20.", "M30"}),
       {"( Not converted: GOTO/ 20, 10, 0 ***********)"},
       {"G53 G0 X20."}},
      // A cycle statement of a layout the reader does not know: its holes
      // are named, never drilled with the values of the cycle before it.
      {"holes after a cycle statement of an unknown layout",
       FileTypeAptCl,
       Lines({"UNITS/MM", "RAPID", "GOTO/ 0, 0, 20", "CYCLE/DRILL, 12, MMPM, 150, 2",
              "GOTO/ 10, 0, 5", "CYCLE/DRILL, 12, 150, MMPM, 0, 2", "GOTO/ 30, 0, 5", "CYCLE/OFF",
              "RAPID", "GOTO/ 30, 0, 20", "END"}),
       {kRelative},
       Lines({"G21 G17 G90", "G0 X0 Y0 Z20.", "G98 G81 X10. Y0 Z-7. R2. F150.", "G80",
              "G0 X30. Y0 Z20.", "M30"}),
       {"( Not converted: CYCLE/DRILL, 12, 150, MMPM, 0, 2 ***********)",
        "( Not converted: GOTO/ 30, 0, 5 ***********)", "G0 X30.0000 "},
       {"X30.0000 Y0.0000 Z-7", "\nX30.0000 "}},
      {"a circle after ORIGIN/ FIXTUR, OFF",
       FileTypeAptCl,
       Lines({"UNITS/MM", "ORIGIN/ FIXTUR, OFF", "FEDRAT/ 100", "GOTO/ 0, 0, 0",
              "CIRCLE/ 20, 10, 0, 0, 0, -1, 10", "GOTO/ 30, 10, 0", "ORIGIN/ FIXTURE, 55", "RAPID",
              "GOTO/ 10, 10, 20", "END"}),
       {kRelative},
       Lines({"G21 G17 G90", "G53 G1 X0 Y0 Z0 F100.", "G55 G0 X10. Y10. Z20.", "M30"}),
       {"( Not converted: GOTO/ 30, 10, 0 ***********)"},
       {"G2 "}},
      // The circle starts where the tool stands, 2, 0.5 in inches (from
      // 50.8, 12.7 in mm it would be a short arc, or no circle at all).
      {"a full circle right after a change of units",
       FileTypeAptCl,
       Lines({"UNITS/ MM", "FEDRAT/ 100", "RAPID", "GOTO/ 50.8, 12.7, 0", "UNITS/ INCHES",
              "CIRCLE/ 1.5, 0.5, 0, 0, 0, -1, 0.5", "GOTO/ 2, 0.5, 0", "RAPID", "GOTO/ 2, 0.5, 1",
              "END"}),
       {kRelative},
       Lines({"G21 G17 G90", "G0 X50.8 Y12.7 Z0 F100.", "G20", "G2 X2. Y.5 I-.5 J0", "G0 Z1.",
              "M30"}),
       {"G2 X2.0000 Y0.5000 I-0.5000 J0.0000 "},
       {"I-49.3"}},
      // Z after G53 Z0 is the control's to know: the first arc goes as its
      // block, and the second starts where that block left the tool, which
      // no GOTO said.
      {"an arc after an arc sent as its block",
       FileTypeGCode,
       Lines({"G21 G17 G90 G54 F200.", "G0 X10. Y10. Z5.", "G53 G0 Z0", "G18",
              "G2 X20. Z25.4 I5. K0", "G3 X30. Z25.4 I5. K0", "G0 Z30.", "M30"}),
       {kApt, kRelative},
       Lines({"G21 G17 G90 G54 F200.", "G0 X10. Y10. Z5.", "G53 G0 Z0", "G18",
              "G2 X20. Z25.4 I5. K0", "G0 X20. Y10. Z25.4", "G3 X30. Z25.4 I5. K0", "G0 Z30.",
              "M30"}),
       {"G3 X30.0000 I5.0000 K0.0000 "},
       {}},
  };
  for (const Trip& trip : trips) Check(trip);
}

// The trip with each G-code output kind as its one step.
void CheckInEveryGCodeKind(Trip trip) {
  for (const int kind : {kRelative, kAbsolute, kRadius}) {
    SCOPED_TRACE(kind);
    trip.Chain = {kind};
    Check(trip);
  }
}

// APT CL and conversational output and what comes back from them, and the
// G-code kinds, where the tool's place is the control's to know or was given
// in another form: each run by rs274 against what the source means.
TEST(ConversionRoundTrip, PlacesOnlyTheControlKnowsComeBackAsTheSourceRunsThem) {
  const std::string homeThenPlace = Lines({"G21 G17 G90 G54 F200.", "G91 G28 Z0", "G90",
                                           "G0 X50. Y20.", "Z50.", "G1 Z-2. F100.", "M30"});
  const std::string secondHomeThenPlace = Lines({"G21 G17 G90 G54 F200.", "G91 G30 Z0", "G90",
                                                 "G0 X50. Y20.", "Z50.", "G1 Z-2. F100.", "M30"});
  const std::string shiftThenMachine = Lines({"G21 G17 G90 G54 F200.", "G0 X10. Y10. Z20.",
                                              "G92 Z5.", "G53 G0 Z0", "G0 X20.", "G92.1", "M30"});
  const std::string localThenMachine = Lines(
      {"G21 G17 G90 G54 F200.", "G0 X10. Y10. Z20.", "G52 Z5.", "G53 G0 Z0", "G0 X20.", "M30"});
  const std::string rotatedThenLifted =
      Lines({"G21 G17 G90 F200.", "G0 X0 Y0 Z5.", "G1 Z-5. F100.", "G68 X0 Y0 R90.", "G1 X10. Y0",
             "G1 X25.", "G69", "G0 Z5.", "M30"});
  // rs274 knows no G68: the same moves in the machine's frame.
  const std::string rotatedMeaning = Lines({"G21 G17 G90 F200.", "G0 X0 Y0 Z5.", "G1 Z-5. F100.",
                                            "G1 X0 Y10.", "G1 Y25.", "G0 Z5.", "M30"});
  const std::string holeBelowTheTool =
      Lines({"G21 G17 G90 G54 F200.", "G0 X0 Y0 Z-10.", "G99 G81 X10. Y10. Z-7. R1. F100.", "X20.",
             "G80", "G0 Z10.", "M30"});
  const std::string arcAfterHome =
      Lines({"G21 G17 G90 G54 F200.", "G0 X0 Y0 Z5.", "G1 Z-5. F100.", "G91 G28 Z0", "G90",
             "G2 X10. Y0 Z-5. I5. J0", "G1 X20.", "G91 G30 Z0", "G90", "G3 X15. Y5. Z-5. R5.",
             "G0 Z10.", "M30"});
  // With G54 at 25.4, 50.8, -25.4 (the offsets set apart) the G10 moves the
  // origin 5 mm in X: the tool stands at X15, where the R arc starts.
  const std::string radiusArcAfterOffsetValues =
      Lines({"G21 G17 G90 G54 F200.", "G0 X10. Y0 Z5.", "G1 Z-1. F100.",
             "G10 L2 P1 X20.4 Y50.8 Z-25.4", "G2 X20. Y5. R10.", "G1 X30.", "G0 Z10.", "M30"});
  const Trip trips[] = {
      // From a reference point the control runs the rapid across and the
      // move down as two: never one rapid diagonal down from home.
      {"a return home, then a rapid across and a move down",
       FileTypeGCode,
       homeThenPlace,
       {kApt, kRelative},
       "=",
       {},
       {}},
      {"a second reference return, then a rapid across and a move down",
       FileTypeGCode,
       secondHomeThenPlace,
       {kApt, kRelative},
       "=",
       {},
       {}},
      // G53 names machine positions: no G92 shift or G52 offset is in them.
      {"G53 after G92 through APT CL",
       FileTypeGCode,
       shiftThenMachine,
       {kApt, kRelative},
       "=",
       {},
       {"G53 G0 Z-15"}},
      {"G53 after G52 through APT CL",
       FileTypeGCode,
       localThenMachine,
       {kApt, kRelative},
       "=",
       {},
       {"G53 G0 Z-5"}},
      {"G53 after G92 in conversational",
       FileTypeGCode,
       shiftThenMachine,
       {kConversational},
       "",
       {"L Z+0.0000  FMAX M91"},
       {}},
      {"G53 after G52 in conversational",
       FileTypeGCode,
       localThenMachine,
       {kConversational},
       "",
       {"L Z+0.0000  FMAX M91"},
       {}},
      // After G69 the tool stands where the rotated moves left it.
      {"a lift after G69 through APT CL",
       FileTypeGCode,
       rotatedThenLifted,
       {kApt, kRelative},
       rotatedMeaning,
       {},
       {}},
      {"a lift after G69 through conversational",
       FileTypeGCode,
       rotatedThenLifted,
       {kConversational, kRelative},
       rotatedMeaning,
       {},
       {}},
      // A bottom above the level the tool stands at keeps its place.
      {"a hole whose bottom lies above the tool",
       FileTypeGCode,
       holeBelowTheTool,
       {kApt, kRelative},
       "=",
       {},
       {}},
  };
  for (const Trip& trip : trips) Check(trip);
  Check({"an R arc after G10 L2 of the offset in force through APT CL",
         FileTypeGCode,
         radiusArcAfterOffsetValues,
         {kApt, kRelative},
         "=",
         {},
         {}});
  Check({"an R arc after G10 L2 of the offset in force in conversational",
         FileTypeGCode,
         radiusArcAfterOffsetValues,
         {kConversational},
         "",
         {";( Not converted: G2 X20. Y5. R10. ***********)"},
         {"CC "}});
  // A named arc leaves the output's tool where it was: the increments of
  // the arc after it start where only the control knows, and are named too.
  Check({"a G91 arc after an arc named in conversational",
         FileTypeGCode,
         Lines({"G21 G17 G90 G54 F200.", "G0 X0 Y0 Z5.", "G31 X50. F100.", "G3 X10. Y0 I5. J0",
                "G91 G2 X10. Y0 I5. J0", "G90 G0 Z10.", "M30"}),
         {kConversational},
         "",
         {";( Not converted: G3 X10. Y0 I5. J0 ***********)",
          ";( Not converted: G91 G2 X10. Y0 I5. J0 ***********)"},
         {"CC "}});
  // After a probe (G31) only the control knows where Y stands: the
  // increments on Y go as increments, and an arc in ZX, which does not move
  // Y, names no Y (run as if the probe stopped where it started).
  const std::string probeThenArcs = Lines(
      {"G21 G17 G90 F200.", "G0 X0 Y0 Z5.", "G31 Y20. F100.", "G0 X10. Z5.", "G91 G1 X5. Y6.",
       "G18 G3 X-8. Z4. I0. K10.", "G1 X5. Y6.", "G3 X-8. Z4. I0. K10.", "G90 G17 G0 Z20.", "M30"});
  const std::string probeLeftOut = Lines(
      {"G21 G17 G90 F200.", "G0 X0 Y0 Z5.", "G0 X10. Z5.", "G91 G1 X5. Y6.",
       "G18 G3 X-8. Z4. I0. K10.", "G1 X5. Y6.", "G3 X-8. Z4. I0. K10.", "G90 G17 G0 Z20.", "M30"});
  Check({"arcs in ZX after a probe, in conversational",
         FileTypeGCode,
         probeThenArcs,
         {kConversational, kRelative},
         probeLeftOut,
         {},
         {"Y-", "Y+1"}});
  // A mode given without a place (G61.1) moves nothing: the arc after it
  // starts where the output said, and is written.
  Check({"a G91 arc after a mode no output models, in conversational",
         FileTypeGCode,
         Lines({"G21 G17 G90 F200.", "G0 X0 Y0 Z5.", "G61.1", "G91 G2 X10. Y0 I5. J0 F100.",
                "G90 G0 Z10.", "M30"}),
         {kConversational, kRelative},
         "=",
         {},
         {"Not converted: G91 G2"}});
  // In every G-code kind: an arc that names its depth again after a return
  // home runs at that depth, not at the home height; the start of an arc
  // after a G10 of the offset in force is the control's to know, and the R
  // arc runs as the source wrote it.
  CheckInEveryGCodeKind(
      {"an arc after a reference return", FileTypeGCode, arcAfterHome, {}, "=", {}, {}});
  CheckInEveryGCodeKind({"an R arc after G10 L2 of the offset in force",
                         FileTypeGCode,
                         radiusArcAfterOffsetValues,
                         {},
                         "=",
                         {"G2 X20. Y5. R10."},
                         {}});
}

// Conversational lines into G-code: each axis keeps the mode its word was
// given in, and a move from a place only the control knows is given as the
// increment the source gives.
TEST(ConversionRoundTrip, ConversationalIncrementsAndPositionsKeepTheirOwnModes) {
  const std::string program =
      Lines({"BEGIN PGM 1 MM", "TOOL CALL 1 Z S1000", "L X+0 Y+0 Z+10 R0 FMAX", "L Z-20 F200 M91",
             "L IX+1 Z-10", "L X+5 M91", "L IX+2 IY+3", "L X+3 Y+4", "M30", "END PGM 1 MM"});
  const std::string meaning =
      Lines({"G21 G17 G90 G54 S1000", "G0 X0 Y0 Z10.", "G53 G1 Z-20. F200.", "G1 X1. Z-10.",
             "G53 G1 X5.", "G91 G1 X2. Y3.", "G90 G1 X3. Y4.", "M30"});
  const std::string neither =
      Lines({"BEGIN PGM 1 MM", "TOOL CALL 1 Z S1000", "L X+0 Y+0 Z+10 R0 FMAX", "L X+5 M91",
             "L Z-20 M91", "L IX+1 Z-10 F200", "M30", "END PGM 1 MM"});
  const std::string afterUnknownPlaces =
      Lines({"G21 G17 G90 G54", "G0 X0 Y0 Z5.", "G1 Z-1. F100.", "G91 G30 Z0", "G91 G0 Z-50.",
             "G90", "G31 X10. F50.", "G0 Z10.", "G91 G0 X5.", "G90", "M30"});
  // A line named for its parameter: the feed it gave goes with the next
  // move, which would otherwise run without one.
  const std::string parameterLine =
      Lines({"BEGIN PGM 1 MM", "TOOL CALL 1 Z S1000", "L X+0 Y+0 Z+5 R0 FMAX", "L X+Q1 F200",
             "L Y+10", "M30", "END PGM 1 MM"});
  const Trip trips[] = {
      {"a feed on a line with a parameter",
       FileTypeConversational,
       parameterLine,
       {kRelative},
       "",
       {"( Not converted: L X+Q1 F200 ***********)", "G1 Y10.0000 F200.000 "},
       {}},
      {"IX beside Z, and IX after M91",
       FileTypeConversational,
       program,
       {kRelative},
       meaning,
       {},
       {}},
      // An increment from and a position to places only the control knows:
      // no block says both, the line is named.
      {"IX and Z both after M91",
       FileTypeConversational,
       neither,
       {kRelative},
       "",
       {"( Not converted: L IX+1 Z-10 F200 ***********)"},
       {}},
      // After a reference return, a probing move or a thread the place of
      // the axes is the control's: a G91 move goes out as the increment it
      // is.
      {"G91 moves after G30 and G31 in conversational",
       FileTypeGCode,
       afterUnknownPlaces,
       {kConversational},
       "",
       {"L IZ-50.0000  FMAX", "L IX+5.0000  FMAX"},
       {"L Z-51"}},
  };
  for (const Trip& trip : trips) Check(trip);
}

// Blocks whose own form is what a control must run: a drilling cycle after
// an arc in another plane, a called full circle of increments under the
// output's own centre mode, a spline, a cycle defined where it drills no
// hole.
TEST(ConversionRoundTrip, BlocksRunInTheFormTheControlTakesThem) {
  // APT CL drills along the tool's axis: after a CIRCLE in the ZX plane a
  // control drills along Y unless the plane is named again.
  const std::string aptArcThenHoles =
      Lines({"UNITS/ MM", "FEDRAT/ 200", "RAPID", "GOTO/ 0, 0, 10", "GOTO/ 10, 0, 10",
             "CIRCLE/ 10, 0, 0, 0, 1, 0, 10", "GOTO/ 20, 0, 0", "RAPID", "GOTO/ 30, 30, 20",
             "CYCLE/ DRILL, DEPTH, 25, CLEAR, 2, FEEDR, 100", "GOTO/ 30, 30, 20",
             "GOTO/ 40, 30, 20", "CYCLE/ OFF", "END"});
  const std::string aptArcThenHolesMeaning =
      Lines({"G21 G17 G90 F200.", "G0 X0 Y0 Z10.", "G1 X10.", "G18 G3 X20. Z0 I0 K-10.",
             "G0 X30. Y30. Z20.", "G17 G98 G81 X30. Y30. Z-5. R2. F100.", "X40.", "G80", "M30"});
  // A body of increments called in two planes: its full circle's relative
  // words hold in each, never read as absolute ones under G90.1.
  const std::string circleCalledInTwoPlanes =
      Lines({"G21 G17 G90 F200.", "G0 X0 Y0 Z5.", "M98 P100", "G18", "G0 X50. Y0 Z5.", "M98 P100",
             "G17 G0 Z20.", "M30", "O100", "G91 G2 X0 I5. F100.", "G90", "M99"});
  // The body's G90.1 places the circle's centre at X5 whatever the start:
  // from X50 its relative words are others than from X0.
  const std::string circleAboutAPlacedCentre = Lines(
      {"G21 G17 G90 F200.", "G0 X0 Y0 Z5.", "M98 P100", "G0 X50. Y0 Z5.", "M98 P100", "G0 Z20.",
       "M30", "O100", "G90.1", "G91 G2 X0 Y0 I5. J0 F100.", "G91.1", "G90", "M99"});
  const std::string spline = Lines({"G21 G17 G90 F200.", "G0 X0 Y0 Z5.", "G2 X10. Y0 I5. J0",
                                    "G5.1 X20. Y5. I3. J2.", "G1 X30.", "M30"});
  // K0 defines the cycle; the first hole is drilled at X20.
  const std::string definedWithoutHole =
      Lines({"G21 G17 G90 F200.", "G0 X10. Y0 Z20.", "G99 G81 X40. Y0 Z-3. R2. K0 F100.", "X20.",
             "G80", "G0 Z30.", "M30"});
  const std::string drilledAtTheFirstHole =
      Lines({"G21 G17 G90 F200.", "G0 X10. Y0 Z20.", "G99 G81 X20. Y0 Z-3. R2. F100.", "G80",
             "G0 Z30.", "M30"});
  const Trip trips[] = {
      {"holes after a CIRCLE in ZX",
       FileTypeAptCl,
       aptArcThenHoles,
       {kRelative},
       aptArcThenHolesMeaning,
       {},
       {}},
      {"a called full circle of increments in two planes",
       FileTypeGCode,
       circleCalledInTwoPlanes,
       {kAbsolute},
       "=",
       {"G91.1", "G90.1"},
       {"Not converted"}},
      {"a spline through APT CL",
       FileTypeGCode,
       spline,
       {kApt},
       "",
       {"INSERT G5.1 X20. Y5. I3. J2."},
       {"CIRCLE/  13."}},
      {"a spline in conversational",
       FileTypeGCode,
       spline,
       {kConversational},
       "",
       {";( Not converted: G5.1 X20. Y5. I3. J2. ***********)"},
       {"CC X+13."}},
      {"K0 in conversational",
       FileTypeGCode,
       definedWithoutHole,
       {kConversational},
       "",
       {},
       {"L X+40.0000"}},
      {"K0 through APT CL",
       FileTypeGCode,
       definedWithoutHole,
       {kApt, kRelative},
       drilledAtTheFirstHole,
       {},
       {"GOTO/  40."}},
      // A cycle APT CL has no statement for goes to the control as its
      // blocks: the K0 block too, or the holes after it name no cycle.
      {"K0 of a cycle without a statement through APT CL",
       FileTypeGCode,
       Lines({"G21 G17 G90 F200.", "G0 X10. Y0 Z20.", "G99 G73 X40. Y0 Z-3. R2. Q1. K0 F100.",
              "X20.", "G80", "G0 Z30.", "M30"}),
       {kApt, kRelative},
       "=",
       {"G99 G73 X40. Y0 Z-3. R2. Q1. K0 F100."},
       {"Not converted"},
       // (rs274 takes no K in a cycle: our reader runs both.)
       false},
  };
  for (const Trip& trip : trips) Check(trip);
  CheckInEveryGCodeKind({"a called circle of increments about a placed centre",
                         FileTypeGCode,
                         circleAboutAPlacedCentre,
                         {},
                         "=",
                         {},
                         {"Not converted"}});
  // An arc under G68 is written in the turned frame its words are read in
  // (rs274 knows no G68: our reader, which turns them, runs both).
  const std::string rotatedArc =
      Lines({"G21 G17 G90 F200.", "G0 X10. Y0 Z5.", "G68 X0 Y0 R90.", "G1 X10. Y0 F100.",
             "G2 X20. Y0 I5. J0", "G3 X30. Y0 R5.", "G69", "G0 Z20.", "M30"});
  CheckInEveryGCodeKind(
      {"arcs under G68", FileTypeGCode, rotatedArc, {}, "=", {}, {}, /*Rs274=*/false});
  CheckInEveryGCodeKind({"a spline is copied as it stands",
                         FileTypeGCode,
                         spline,
                         {},
                         "",
                         {"G5.1 X20. Y5. I3. J2."},
                         {}});
}

}  // namespace
}  // namespace corvelle::analysis
