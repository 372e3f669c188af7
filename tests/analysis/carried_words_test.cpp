// What APT CL and conversational output do with the words they have no
// statement of their own for: a mode goes with its cancel, a word that
// chooses among the control's own (an extended offset, a reference point, a
// subprogram in its memory) goes as the source wrote it, a feed goes in the
// mode it is read in, and what the output cannot say is named. Each case is
// read back into G-code too: the control must be told what the source told
// it, never another code.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/time_estimate.h"
#include "analysis_test_support.h"
#include "conversion_test_support.h"
#include "ncmodel/modal_walker.h"

namespace corvelle::analysis::carried {
namespace {

using Lines = std::vector<std::string>;
using testing::SplitCrLf;

constexpr std::string_view kHead = "G21 G17 G90 G94 G54 F200.";

// A program: the head, the blocks, the end.
std::string Program(std::initializer_list<std::string_view> blocks) {
  std::string text = std::string(kHead) + "\r\nG0 X0 Y0 Z5.\r\n";
  for (const std::string_view b : blocks) text += std::string(b) + "\r\n";
  return text + "M30\r\n";
}

std::string Convert(int fileType, int kind, const std::string& text) {
  ConversionSettings s;
  s.ArcOverride = ArcOverrideRelative;
  return RunConversion(testing::Request(fileType, kind, text, s)).Text;
}

struct Outputs {
  std::string Apt, AptBack, Conv, ConvBack;
};
Outputs Through(const std::string& program) {
  Outputs o;
  o.Apt = Convert(FileTypeGCode, OutputAptCl, program);
  o.AptBack = Convert(FileTypeAptCl, OutputGCodeRelative, o.Apt);
  o.Conv = Convert(FileTypeGCode, OutputConversational, program);
  o.ConvBack = Convert(FileTypeConversational, OutputGCodeRelative, o.Conv);
  return o;
}

// The index of the first line of `text` that starts with `start`, from
// `from`; -1 where none does.
int LineStarting(const std::string& text, std::string_view start, int from = 0) {
  const Lines lines = SplitCrLf(text);
  for (int i = from; i < static_cast<int>(lines.size()); ++i) {
    std::string line = lines[i];
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (line.starts_with(start)) return i;
  }
  return -1;
}

bool Holds(const std::string& text, std::string_view what) {
  return text.find(what) != std::string::npos;
}

// A mode carried to the control is carried with its cancel, each where the
// source has it: the move between them runs in the mode, the one after it
// without. Read back, the G-code holds both; conversational output names
// both.
TEST(CarriedWords, AModeGoesWithItsCancel) {
  const struct {
    const char* On;
    const char* Off;
  } pairs[] = {{"G16", "G15"},
               {"G51 X0 Y0 P2000", "G50"},
               {"G51.1 X0", "G50.1 X0"},
               {"G66 P9010 R2. Z-5.", "G67"}};
  for (const auto& pair : pairs) {
    SCOPED_TRACE(pair.On);
    const Outputs o = Through(
        Program({"G1 Z-1. F100.", pair.On, "G1 X20. Y45.", pair.Off, "G1 X10. Y10.", "G0 Z5."}));
    const int on = LineStarting(o.Apt, std::string("INSERT ") + pair.On);
    const int off = LineStarting(o.Apt, std::string("INSERT ") + pair.Off, on + 1);
    ASSERT_GE(on, 0) << o.Apt;
    ASSERT_GT(off, on) << o.Apt;
    // The move after the cancel comes after it.
    const int after = std::max(LineStarting(o.Apt, "GOTO/  10.0000", off),
                               LineStarting(o.Apt, "INSERT G1 X10.0000", off));
    EXPECT_GT(after, off) << o.Apt;
    const int backOn = LineStarting(o.AptBack, pair.On);
    EXPECT_GE(backOn, 0) << o.AptBack;
    EXPECT_GT(LineStarting(o.AptBack, pair.Off, backOn + 1), backOn) << o.AptBack;
    for (const char* code : {pair.On, pair.Off})
      EXPECT_TRUE(Holds(o.Conv, std::string("Not converted: ") + code)) << o.Conv;
  }
}

// The mirror's codes name the axis they mirror about: G50.1 X0 and G51.1 X0
// are no move to X0, in the reading, the drawing's walk, the estimate and
// every output.
TEST(CarriedWords, TheMirrorsAxisWordsAreNoMove) {
  constexpr double kFeedLength = 20.0;  // from X0 to X20 at the feed
  const std::string text = Program({"G1 X20. F100.", "G51.1 X0", "G50.1 X0"});
  const auto records = testing::Records(text);
  ModalWalker walker(WalkerOptionsFor(testing::kMillOptions));
  for (const CorvelleExportRecMemory& r : records) {
    const ResolvedMove& m = walker.Step(r);
    if (r.Line >= 4 && r.Line <= 5) {
      EXPECT_FALSE(m.Moves) << r.Line;
    }
  }
  EstimateInput in;
  in.Records = records;
  EXPECT_NEAR(EstimateTime(in).Totals.LinearDistance, kFeedLength, 1e-9);
  const Outputs o = Through(text);
  EXPECT_FALSE(Holds(o.Apt, "INSERT G1 X0.0000")) << o.Apt;
  EXPECT_FALSE(Holds(o.Apt, "GOTO/  0.0000, 0.0000, 5.0000\r\nEND")) << o.Apt;
  EXPECT_TRUE(Holds(o.Apt, "INSERT G51.1 X0")) << o.Apt;
  EXPECT_TRUE(Holds(o.Apt, "INSERT G50.1 X0")) << o.Apt;
  // (The program's first move is the one line to X0.)
  EXPECT_EQ(LineStarting(o.Conv, "L X+0.0000", LineStarting(o.Conv, "L X+0.0000") + 1), -1)
      << o.Conv;
  EXPECT_FALSE(Holds(o.AptBack, "G1 X0.0000")) << o.AptBack;
}

// Words that choose among the control's own things go as the source wrote
// them: G54.1 P5 is not G54 (another fixture's zero), G30 P3 not the second
// reference point, M19 an M19.
TEST(CarriedWords, ChoicesAmongTheControlsOwnGoAsWritten) {
  const struct {
    const char* Name;
    std::vector<std::string_view> Blocks;
    const char* Apt;        // a line of the APT CL output
    const char* Back;       // a line of the G-code read back
    const char* Never;      // in neither
    const char* ConvNamed;  // what conversational output names
  } rows[] = {
      {"an extended offset",
       {"G54.1 P5", "G0 X10. Y10."},
       "INSERT G54.1 P5",
       "G54.1 P5",
       "FIXTURE, 54 \r\nRAPID\r\nGOTO/  10",
       "G54.1 P5"},
      {"a numbered reference point",
       {"G91 G30 P3 Z0", "G90"},
       "INSERT G91 G30 Z0.0000 P3",
       "G91 G30 Z0.0000 P3",
       "G30 Z0.0000\r\n",
       "G91 G30 P3 Z0"},
      {"an oriented spindle stop", {"M19"}, "AUXFUN/ 19", "M19", "\r\nM19\r\nM19", "M19"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    std::string text = std::string(kHead) + "\r\nG0 X0 Y0 Z5.\r\n";
    for (const std::string_view b : row.Blocks) text += std::string(b) + "\r\n";
    text += "M30\r\n";
    const Outputs o = Through(text);
    EXPECT_GE(LineStarting(o.Apt, row.Apt), 0) << o.Apt;
    EXPECT_GE(LineStarting(o.AptBack, row.Back), 0) << o.AptBack;
    EXPECT_FALSE(Holds(o.Apt, row.Never)) << o.Apt;
    EXPECT_FALSE(Holds(o.AptBack, row.Never)) << o.AptBack;
    // Named, or quoted under the placeholder of a datum shift.
    EXPECT_TRUE(Holds(o.Conv, std::string("Not converted: ") + row.ConvNamed) ||
                Holds(o.Conv, std::string("Input block: ") + row.ConvNamed))
        << o.Conv;
  }
}

// The minutes the estimate gives a program's feeds.
double FeedMinutes(const std::string& text) {
  EstimateInput in;
  const auto records = testing::Records(text);
  in.Records = records;
  const EstimateTotals t = EstimateTime(in).Totals;
  return t.LinearTime + t.ArcTime;
}

// G93: F is the inverse of a move's time. The estimate takes it so; APT CL
// and conversational output give each move the feed per minute that takes
// that time over its length, and read back it runs as long.
TEST(CarriedWords, InverseTimeFeedsTakeTheirTime) {
  constexpr double kInverseMinutes = 0.5 + 0.25;  // F2 and F4
  const std::string text = Program({"G93 G1 X10. F2.", "G1 X10. Y30. F4.", "G94 F200."});
  EXPECT_NEAR(FeedMinutes(text), kInverseMinutes, 1e-9);
  const Outputs o = Through(text);
  EXPECT_TRUE(Holds(o.Apt, "FEDRAT/ 20.0000")) << o.Apt;   // 10 mm in half a minute
  EXPECT_TRUE(Holds(o.Apt, "FEDRAT/ 120.0000")) << o.Apt;  // 30 mm in a quarter
  EXPECT_FALSE(Holds(o.Apt, "FEDRAT/ 2.0000")) << o.Apt;
  EXPECT_NEAR(FeedMinutes(o.AptBack), kInverseMinutes, 1e-6) << o.AptBack;
  EXPECT_NEAR(FeedMinutes(o.ConvBack), kInverseMinutes, 1e-6) << o.ConvBack;
  // From a place only the control knows, the move goes with its inverse
  // time, and the feed per minute after it is named again.
  const Outputs unknown =
      Through(Program({"G65 P9000 X50.", "G93 G1 X10. Y5. Z2. F2.", "G94 F200.", "G1 X20."}));
  EXPECT_GE(LineStarting(unknown.Apt, "INSERT G93 G1 X10.0000 Y5.0000 Z2.0000 F2.0000"), 0)
      << unknown.Apt;
  EXPECT_GE(LineStarting(unknown.Apt, "INSERT G94 F200.0000"), 0) << unknown.Apt;
}

// Feeds per revolution stay per revolution: G95 comes back with its F, and
// so does a positional CYCLE's MMPR.
TEST(CarriedWords, FeedsPerRevolutionComeBackPerRevolution) {
  const Outputs o = Through(Program({"S1000 M3", "G95 G1 X20. F0.1", "G94 G1 X30. F200."}));
  EXPECT_TRUE(Holds(o.Apt, "FEDRAT/ MMPR, 0.1000")) << o.Apt;
  EXPECT_TRUE(Holds(o.Apt, "FEDRAT/ MMPM, 200.0000")) << o.Apt;
  EXPECT_GE(LineStarting(o.AptBack, "G1 G95 X20.0000"), 0) << o.AptBack;
  EXPECT_GE(LineStarting(o.AptBack, "G94 X30.0000"), 0) << o.AptBack;
  // Conversational output knows the spindle speed: 0.1 mm a turn at 1000
  // turns a minute.
  EXPECT_TRUE(Holds(o.Conv, "L X+20.0000  F100.000")) << o.Conv;

  const std::string apt =
      testing::Lines({"PARTNO HOLES", "UNITS/MM", "SPINDL/ 800, CLW", "GOTO/ 0, 0, 10",
                      "CYCLE/DRILL, 12, MMPR, 0.1, 2", "GOTO/ 5, 5, 10", "CYCLE/OFF", "FINI"});
  const std::string back = Convert(FileTypeAptCl, OutputGCodeRelative, apt);
  const int hole = LineStarting(back, "G98 G95 G81");
  EXPECT_GE(hole, 0) << back;
}

// A fine bore as the program's first cycle: APT CL goes to the control with
// its bottom; conversational output never writes the bottom as a rapid.
TEST(CarriedWords, AFineBoresBottomIsNoRapid) {
  const Outputs o =
      Through(Program({"G0 X10. Y10.", "G98 G76 Z-15. R2. Q0.1 F60.", "X20.", "G80"}));
  EXPECT_TRUE(Holds(o.Apt, "G76 X10.0000 Y10.0000 Z-15.0000 R2.0000 Q0.1000 F60.0000")) << o.Apt;
  EXPECT_FALSE(Holds(o.Conv, "Z-15.0000  FMAX")) << o.Conv;
  EXPECT_TRUE(Holds(o.Conv, "Input block: G98 G76 Z-15. R2. Q0.1 F60.")) << o.Conv;
}

// Calls: one of the control's own subprograms (M198, or M98 of a number the
// file does not hold while it holds others) goes to the control; a label
// the file lacks (M97), or a call of a subprogram that is running, stops the
// control and is named.
TEST(CarriedWords, CallsTheFileCannotFollow) {
  const struct {
    const char* Name;
    std::string Text;
    const char* Apt;
    const char* Conv;
    const char* AptNever;  // no such line in the APT CL output
  } rows[] = {
      {"a subprogram in the control's memory",
       testing::Lines({"G0 X0 Y0 Z5.", "M198 P1000", "G1 X10. F100.", "M30"}), "INSERT M198 P1000",
       "Not converted: M198 P1000", "Not converted"},
      {"a label the file lacks",
       testing::Lines({"G0 X0 Y0 Z5.", "M97 P100", "G1 X10. F100.", "M30"}),
       "Not converted: M97 P100", "Not converted: M97 P100", "INSERT M97"},
      {"a subprogram the file does not hold beside one it does",
       testing::Lines(
           {"G0 X0 Y0 Z5.", "M98 P2000", "M98 P1000", "M30", "O2000", "G1 X10. F100.", "M99"}),
       "CALSUB/ 1000", "Not converted: M98 P1000", "Not converted"},
      {"a call of a subprogram running through another",
       testing::Lines({"G0 X0 Y0 Z5.", "M98 P100", "M30", "O100", "G1 X10. F100.", "M98 P200",
                       "M99", "O200", "G1 Y10.", "M98 P100", "M99"}),
       "Not converted: M98 P100", "Not converted: M98 P100", "CALSUB/ 100"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    const std::string apt = Convert(FileTypeGCode, OutputAptCl, row.Text);
    const std::string conv = Convert(FileTypeGCode, OutputConversational, row.Text);
    EXPECT_TRUE(Holds(apt, row.Apt)) << apt;
    EXPECT_FALSE(Holds(apt, row.AptNever)) << apt;
    EXPECT_TRUE(Holds(conv, row.Conv)) << conv;
    // Conversational CALL LBL calls a label of the output: none is there.
    EXPECT_FALSE(Holds(conv, "CALL LBL")) << conv;
    EXPECT_FALSE(Holds(apt, "PPRINT (xRecErr")) << apt;
  }
}

}  // namespace
}  // namespace corvelle::analysis::carried
