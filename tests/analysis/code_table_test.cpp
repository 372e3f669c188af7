// The codes whose axis words are no move, and codes no output models, after
// each motion state a program may leave (a rapid, a feed, an arc, a drilling
// cycle): read, converted into every output, and where rs274 runs the code,
// run by it against the source.
#include "ncmodel/code_table.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "analysis/time_estimate.h"
#include "analysis_test_support.h"
#include "conversion_test_support.h"
#include "motion_states.h"
#include "ncmodel/modal_walker.h"
#include "rs274_offsets.h"
#include "tests/support/rs274_canon.h"

namespace corvelle::analysis {
namespace {

using corvelle::testing::CanonMove;
using testing::Convert;
using testing::Lines;

constexpr double kTolerance = 2e-3;

// What a route writes for the block.
enum class Written {
  Copied,    // the block as it stands (G-code kinds)
  Inserted,  // "INSERT <block>" (APT CL)
  Named,     // "Not converted: <block>" (conversational)
  Other,     // a statement of its own (GOHOME, DELAY, ORIGIN/ DATUM, a G53 move)
};

struct Row {
  const char* Block;  // the code under test, as a program writes it
  bool Rs274;         // rs274 runs it
  Written Apt;
  Written Conversational;
  const char* AptText;  // with Other: a line the APT CL output holds
};

// G91 in a row is ended by the block after it (G90).
constexpr Row kRows[] = {
    {"G91 G30 Z0", true, Written::Other, Written::Named, "INSERT G91 G30 Z0.0000"},
    {"G30 Z12.", true, Written::Other, Written::Named, "INSERT G90 G30 Z12.0000"},
    {"G91 G28 Z0", true, Written::Other, Written::Named, "GOHOME"},
    {"G10 L2 P1 X150. Y0 Z0", true, Written::Inserted, Written::Named, nullptr},
    {"G10 L20 P1 X0 Y0", true, Written::Inserted, Written::Named, nullptr},
    {"G65 P9000 X50. Y30. R25. A0 B8. F900.", false, Written::Inserted, Written::Named, nullptr},
    {"G38.2 Z-50. F100.", true, Written::Inserted, Written::Named, nullptr},
    {"G4 P500", true, Written::Other, Written::Other, "DELAY/"},
    {"G53 Z0", true, Written::Other, Written::Other, "INSERT G53"},
};

using State = testing::MotionState;
const auto& kStates = testing::kMotionStates;

std::string ProgramOf(const State& state, const char* block) {
  std::string text = "G21 G17 G90 G94 G54 F200.\r\n";
  for (const char* l : state.Lines) text += std::string(l) + "\r\n";
  text += std::string(block) + "\r\n";
  text += "G90 G80 G1 X0 Y0 Z20.\r\nG2 X10. Y10. I10. J0\r\nM30\r\n";
  return text;
}

bool Holds(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& l : lines)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

// The lines and arcs of a DXF output.
int Entities(const std::vector<std::string>& dxf) {
  int n = 0;
  for (const std::string& l : dxf) n += (l == "LINE" || l == "ARC") ? 1 : 0;
  return n;
}

// A conversational line outside a comment holds `text`.
bool Moves(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& l : lines)
    if (!l.starts_with(";") && l.find(text) != std::string::npos) return true;
  return false;
}

// The run's moves but its dwells, from where the source's and the output's
// runs both stand at the program's start.
std::vector<CanonMove> Rs274Moves(const std::string& program, std::string& error) {
  const auto run = corvelle::testing::RunRs274WithOffsets(program, rs274::OffsetsSetApart());
  error = run.Error;
  return rs274::Moving(rs274::Motion(run), kTolerance);
}

std::string Difference(const std::vector<CanonMove>& want, const std::vector<CanonMove>& got) {
  if (want.size() != got.size())
    return std::to_string(got.size()) + " moves for the source's " + std::to_string(want.size());
  for (std::size_t i = 0; i < want.size(); ++i)
    for (int a = 0; a < 3; ++a)
      if (std::abs(want[i].End[a] - got[i].End[a]) > kTolerance)
        return "move " + std::to_string(i) + " ends at " + "XYZ"[a] +
               std::to_string(got[i].End[a]) + " for " + std::to_string(want[i].End[a]);
  return {};
}

TEST(CodeTable, NoBlockOfACodeWhoseWordsAreNoMoveMovesInTheModalMotion) {
  const ReaderOptions options = ReaderOptionBits::ArcCentreRelative;
  for (const State& state : kStates) {
    for (const Row& row : kRows) {
      SCOPED_TRACE(std::string(row.Block) + " after " + state.Name);
      const std::string text = ProgramOf(state, row.Block);
      const auto records = testing::Records(text, options);
      ModalWalker walker(WalkerOptionsFor(options));
      const int line = static_cast<int>(state.Lines.size()) + 2;
      for (const CorvelleExportRecMemory& r : records) {
        const ResolvedMove& m = walker.Step(r);
        if (r.Line != line) continue;
        // A G53 block moves straight in machine coordinates, never along
        // the modal arc or as a hole; every other row does not move.
        if (std::string_view(row.Block).starts_with("G53")) {
          EXPECT_TRUE(m.MachineCoordinates);
          EXPECT_TRUE(m.Kind == MotionKind::Rapid || m.Kind == MotionKind::Feed);
        } else {
          EXPECT_FALSE(m.Moves);
        }
      }
    }
  }
}

void CheckRoutes(const State& state, bool rs274) {
  for (const Row& row : kRows) {
    const std::string block = row.Block;
    SCOPED_TRACE(block + " after " + state.Name);
    const std::string text = ProgramOf(state, row.Block);
    std::string sourceError;
    std::vector<CanonMove> want;
    if (rs274 && row.Rs274) want = Rs274Moves(text, sourceError);
    const bool compare = rs274 && row.Rs274 && sourceError.empty();

    for (const int kind : {OutputGCodeRelative, OutputGCodeAbsolute, OutputGCodeRadius}) {
      const auto out = Convert(FileTypeGCode, kind, text);
      EXPECT_TRUE(Holds(out, block)) << "kind " << kind << " does not copy it";
      if (!compare) continue;
      std::string output;
      for (const std::string& l : out) output += l + "\r\n";
      if (kind == OutputGCodeAbsolute) output = rs274::WithAbsoluteCentres(output);
      std::string error;
      const auto got = Rs274Moves(output, error);
      EXPECT_EQ(error, "") << "kind " << kind << "\n" << output;
      EXPECT_EQ(Difference(want, got), "") << "kind " << kind << "\n" << output;
    }

    const auto apt = Convert(FileTypeGCode, OutputAptCl, text);
    std::string aptText;
    for (const std::string& l : apt) aptText += l + "\r\n";
    if (row.Apt == Written::Inserted)
      EXPECT_TRUE(Holds(apt, "INSERT " + block)) << aptText;
    else
      EXPECT_TRUE(Holds(apt, row.AptText)) << aptText;
    // No GOTO to where the words would put the tool in the modal motion.
    EXPECT_FALSE(Holds(apt, "50.0000, 30.0000")) << aptText;
    if (compare) {
      const auto back = Convert(FileTypeAptCl, OutputGCodeRelative, aptText);
      std::string output;
      for (const std::string& l : back) output += l + "\r\n";
      std::string error;
      const auto got = Rs274Moves(output, error);
      EXPECT_EQ(error, "") << output;
      EXPECT_EQ(Difference(want, got), "") << "APT CL\n" << aptText << "\n" << output;
    }

    // DXF draws the moves alone: as many lines and arcs as without the
    // block (G53 moves the tool: it is left out here).
    if (!block.starts_with("G53")) {
      EXPECT_EQ(Entities(Convert(FileTypeGCode, OutputDxf, text)),
                Entities(Convert(FileTypeGCode, OutputDxf, ProgramOf(state, ""))));
    }

    const auto conv = Convert(FileTypeGCode, OutputConversational, text);
    std::string convText;
    for (const std::string& l : conv) convText += l + "\r\n";
    if (row.Conversational == Written::Named) {
      EXPECT_TRUE(Holds(conv, "Not converted: " + block)) << convText;
    }
    // No line moves to the words of the block: the next line after a
    // named one is never inside its comment.
    EXPECT_FALSE(Moves(conv, "X+50")) << convText;
    EXPECT_FALSE(Moves(conv, "Z+12")) << convText;
    EXPECT_FALSE(Moves(conv, "Z-50")) << convText;
  }
}

TEST(CodeTable, EveryRouteCopiesInsertsOrNamesTheBlockAndRunsAsTheSource) {
  const bool rs274 = corvelle::testing::Rs274Installed();
  // Each state on a thread of its own: rs274 starts once per program.
  std::vector<std::future<void>> work;
  for (const State& state : kStates)
    work.push_back(std::async(std::launch::async, [&state, rs274] { CheckRoutes(state, rs274); }));
  for (auto& w : work) w.get();
}

// G10 L20 of the offset in force puts the tool at the given coordinates:
// an arc right after it starts there, in every output, as on the control.
TEST(CodeTable, AnArcRightAfterG10L20StartsWhereItPutTheTool) {
  if (!corvelle::testing::Rs274Installed()) GTEST_SKIP() << "rs274 is not installed";
  const std::string text =
      Lines({"G21 G17 G90 G54 F200.", "G0 X-5. Y0 Z10.", "G10 L20 P1 X-12. Y16.",
             "G2 X-5. Y33. I12. J5.", "G0 Z20.", "M30"}) +
      "\r\n";
  std::string error;
  const auto want = Rs274Moves(text, error);
  ASSERT_EQ(error, "");
  for (const int kind : {OutputGCodeRelative, OutputGCodeAbsolute, OutputGCodeRadius}) {
    std::string output;
    for (const std::string& l : Convert(FileTypeGCode, kind, text)) output += l + "\r\n";
    if (kind == OutputGCodeAbsolute) output = rs274::WithAbsoluteCentres(output);
    const auto got = Rs274Moves(output, error);
    EXPECT_EQ(error, "") << output;
    EXPECT_EQ(Difference(want, got), "") << "kind " << kind << "\n" << output;
  }
}

// A lathe's G28 U0 W0 and G50 X Z right after an arc: neither is an arc of
// no radius nor a move to the words' point.
TEST(CodeTable, LatheReferenceReturnAndCoordinateSettingAfterAnArc) {
  const char* kStart[] = {"G18 G21 G90 G99", "G0 X20. Z2.", "G1 Z-20. F0.2", "G2 X30. Z-25. R5."};
  for (const char* block : {"G28 U0 W0", "G50 X200. Z100."}) {
    SCOPED_TRACE(block);
    std::string text;
    for (const char* l : kStart) text += std::string(l) + "\r\n";
    text += std::string(block) + "\r\nG0 X40. Z5.\r\nM30\r\n";
    for (const int kind : {OutputGCodeRelative, OutputGCodeAbsolute, OutputGCodeRadius})
      EXPECT_TRUE(Holds(Convert(FileTypeGCode, kind, text), block)) << kind;
    const auto apt = Convert(FileTypeGCode, OutputAptCl, text);
    std::string aptText;
    for (const std::string& l : apt) aptText += l + "\r\n";
    EXPECT_FALSE(Holds(apt, "INSERT G2")) << aptText;
    EXPECT_FALSE(Holds(apt, "100.0000, 0.0000, 100.0000")) << aptText;
    const auto conv = Convert(FileTypeGCode, OutputConversational, text);
    std::string convText;
    for (const std::string& l : conv) convText += l + "\r\n";
    // One circle of the profile, and the next move on a line of its own.
    int circles = 0;
    for (const std::string& l : conv) circles += l.starts_with("C ") ? 1 : 0;
    EXPECT_EQ(circles, 1) << convText;
    EXPECT_TRUE(Holds(conv, "L X+20.0000  Z+5.0000  FMAX")) << convText;
  }
  // The lathe's G50 sets coordinates as G92 does: the APT CL datum.
  std::string text;
  for (const char* l : kStart) text += std::string(l) + "\r\n";
  text += "G50 X200. Z100.\r\nM30\r\n";
  std::string aptText;
  for (const std::string& l : Convert(FileTypeGCode, OutputAptCl, text)) aptText += l + "\r\n";
  EXPECT_NE(aptText.find("ORIGIN/ DATUM"), std::string::npos) << aptText;
}

// The estimate times no block of a code no output models and says which
// block it left out.
TEST(CodeTable, TheEstimateSaysWhichBlockItDidNotTime) {
  const std::string text =
      Lines({"G0 X0 Y0 Z5.", "G1 X10. F100.", "G65 P9000 X50. Y30.", "G1 X20.", "M30"});
  EstimateInput in;
  const auto records = testing::Records(text + "\r\n");
  in.Records = records;
  const EstimateResult result = EstimateTime(in);
  EXPECT_EQ(result.NotTimedLine, 3);
  ASSERT_TRUE(result.TimeError.has_value());
  EXPECT_NE(result.TimeError->find("block 3"), std::string::npos) << *result.TimeError;
  // 20 mm of feed at 100 mm/min: nothing of the call's (50, 30).
  EXPECT_NEAR(result.Totals.LinearDistance, 20.0, 1e-9);
}

// G1.01 is no code of the table, however near G1 it reads: no move, no
// motion mode for the blocks after it, and every output carries or names it.
TEST(CodeTable, AGWordWithTwoDecimalsIsNoCode) {
  for (const bool lathe : {false, true}) EXPECT_EQ(GCodeKind(1.01, lathe), CodeKind::Unmodelled);
  const std::string text = Lines({"G0 X0 Y0 Z5.", "G1.01 X10. F100.", "X20.", "M30"}) + "\r\n";
  const auto records = testing::Records(text);
  ModalWalker walker(WalkerOptionsFor(testing::kMillOptions));
  std::vector<ResolvedMove> moves;
  for (const CorvelleExportRecMemory& r : records) moves.push_back(walker.Step(r));
  ASSERT_GE(moves.size(), 3u);
  EXPECT_FALSE(moves[1].Moves);
  EXPECT_TRUE(moves[1].Unmodelled);
  // X20. moves in the mode the block before G1.01 left: a rapid.
  EXPECT_EQ(moves[2].Kind, MotionKind::Rapid);
  const auto apt = Convert(FileTypeGCode, OutputAptCl, text);
  EXPECT_TRUE(Holds(apt, "INSERT G1.01 X10. F100.")) << ::testing::PrintToString(apt);
  const auto conv = Convert(FileTypeGCode, OutputConversational, text);
  EXPECT_TRUE(Holds(conv, "Not converted: G1.01 X10. F100.")) << ::testing::PrintToString(conv);
}

// Every row of the table is a value the reader tells apart: no two rows
// share a value, and the rows rise.
TEST(CodeTable, RowsRiseAndAreUnique) {
  int count = 0;
  const CodeRow* rows = GCodeRows(count);
  ASSERT_GT(count, 0);
  for (int i = 1; i < count; ++i) EXPECT_LT(rows[i - 1].Value, rows[i].Value) << i;
  EXPECT_EQ(GCodeKind(30, false), CodeKind::WordsNoMove);
  EXPECT_EQ(GCodeKind(50, false), CodeKind::Modal);
  EXPECT_EQ(GCodeKind(50, true), CodeKind::WordsNoMove);
  EXPECT_EQ(GCodeKind(65, true), CodeKind::Unmodelled);
  EXPECT_EQ(GCodeKind(1.25, false), CodeKind::Unmodelled);
  EXPECT_EQ(GCodeKind(200, false), CodeKind::Unmodelled);
}

// A G value is its row's within a millionth of a tenth on either side (a
// value read from text is seldom the tenth itself), and no row's beyond.
TEST(CodeTable, AValueFindsTheRowOfItsNearestTenth) {
  const struct {
    double value;
    CodeKind kind;
  } cases[] = {
      {-0.0, CodeKind::Motion},
      {0.99999999, CodeKind::Motion},
      {1.00000001, CodeKind::Motion},
      {92.1 - 1e-9, CodeKind::WordsNoMove},
      {92.1 + 1e-9, CodeKind::WordsNoMove},
      {54.1, CodeKind::Modal},
      {0.05, CodeKind::Unmodelled},
      {0.9999, CodeKind::Unmodelled},
      {92.15, CodeKind::Unmodelled},
      {99.95, CodeKind::Unmodelled},
      {-1e-9, CodeKind::Unmodelled},
      {99.99999999, CodeKind::Unmodelled},
  };
  for (const auto& c : cases) EXPECT_EQ(GCodeKind(c.value, false), c.kind) << c.value;
}

}  // namespace
}  // namespace corvelle::analysis
