// A lathe's week of codes through every output: each code of the code
// table's lathe rows with the words a turning program gives it (a mode with
// its cancel, a turning cycle with the contour its P and Q name), after a
// rapid, a feed and an arc, in a diameter program. Every writer that reads
// the G-code keeps the account of its words: none goes nowhere. APT CL and
// conversational output read back into G-code still hold every code,
// written or named, the labels a cycle names stay labels, a block carried
// whole comes back as the source wrote it, and a spindle start whose speed
// an output cannot say is never written without it. Where a route names
// nothing, our own reader reads its moves as the source's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check_findings.h"
#include "vocabulary_support.h"

namespace corvelle::analysis::vocabulary {
namespace {

struct Row {
  std::vector<const char*> Blocks;  // the code, and where it takes one, its cancel
  // Its codes go to the control as they stand: through APT CL they come
  // back into G-code exactly as written (see CarriedBlock).
  bool CarriedWhole = false;
};

// clang-format off
const Row kRows[] = {
    {{"G0 X30. Z1."}},
    {{"G1 X28. Z-3. F0.2"}},
    {{"G2 X32. Z-5. R2."}},
    {{"G3 X28. Z-7. R2."}},
    {{"G1 U-2. W-1. F0.2"}},
    {{"G0 U4. W2."}},
    {{"G4 P500"}},
    {{"G4 U0.5"}},
    {{"G7", "G1 X30.", "G8", "G1 X16.", "G7"}},
    {{"G10 P1 X0 Z0"}},
    {{"G18"}},
    {{"G20", "G21"}},
    {{"G28 U0 W0", "G0 X30. Z2."}},
    {{"G28 U0", "G28 W0", "G0 X30. Z2."}},
    {{"G30 U0 W0", "G0 X30. Z2."}, true},
    {{"G30 P2 U0 W0", "G0 X30. Z2."}, true},
    {{"G32 Z-10. F1.5", "G0 X40.", "G0 Z2."}, true},
    {{"G32 X30. Z-20. F1.5", "G0 X40. Z2."}, true},
    {{"G40"}},
    {{"G41 G1 X30. Z-2.", "G40 G1 X32."}},
    {{"G42 G1 X30. Z-2.", "G40 G1 X32."}},
    {{"G50 X100. Z50.", "G0 X30. Z2."}},
    {{"G50 S2000"}},
    {{"G53 G0 X100. Z100."}},
    {{"G54"}},
    {{"G55", "G0 X30. Z2.", "G54"}},
    {{"G65 P9000 A1.", "G0 X30. Z2."}, true},
    {{"G65 P9000 A1.", "G1 U-2. W-1. F0.2", "G0 X30. Z2."}, true},
    {{"G66 P9010 A1.", "G1 X30.", "G67"}},
    {{"G68", "G69"}},
    {{"G71 U2. R0.5", "G71 P10 Q20 U0.4 W0.1 F0.25", "N10 G0 X20.", "G1 Z-10.", "N20 X30.",
      "G70 P10 Q20"}, true},
    {{"G72 W2. R0.5", "G72 P30 Q40 U0.4 W0.1 F0.25", "N30 G0 Z-10.", "G1 X20.", "N40 Z0",
      "G70 P30 Q40"}, true},
    {{"G73 U2. W1. R3", "G73 P50 Q60 U0.4 W0.1 F0.25", "N50 G0 X20.", "G1 Z-10.", "N60 X30.",
      "G70 P50 Q60"}, true},
    {{"G74 R1.", "G74 Z-20. Q5000 F0.1"}, true},
    {{"G75 R1.", "G75 X20. Z-10. P2000 Q3000 F0.1"}, true},
    {{"G76 P010060 Q100 R0.02", "G76 X28. Z-20. P1000 Q300 F1.5"}, true},
    {{"G90"}},
    {{"G92 X30. Z-20. F1.5", "G0 X40. Z2."}, true},
    {{"G96 S180 M3", "G97 S800"}},
    {{"G50 S2000", "G96 S200 M3", "G97 S1000"}},
    {{"G97 S1000 M3"}},
    {{"G98 G1 X30. F100.", "G99 G1 Z-8. F0.2"}},
    {{"G99 G1 X30. F0.25"}},
    {{"M0"}},
    {{"M1"}},
    {{"M3 S1000"}},
    {{"M4 S1000"}},
    {{"M5"}},
    {{"T0202"}},
    {{"M8", "M9"}},
};
// clang-format on

struct State {
  const char* Name;
  std::vector<const char*> Lines;
};
const State kStates[] = {
    {"a rapid", {"G0 X40. Z2."}},
    {"a feed", {"G1 X36. Z-5. F0.2"}},
    {"an arc", {"G1 X36. Z-5. F0.2", "G2 X40. Z-7. R2."}},
};

std::string ProgramOf(const State& state, const Row& row) {
  std::string text = "G18 G21 G40 G99 G54 T0101\r\nG97 S500 M3\r\n";
  for (const char* l : state.Lines) text += std::string(l) + "\r\n";
  for (const char* b : row.Blocks) text += std::string(b) + "\r\n";
  text += "G0 X40. Z5.\r\nG1 X30. Z-2. F0.2\r\nG2 X34. Z-4. R2.\r\nM30\r\n";
  return text;
}

// The words of a block, as written.
std::vector<std::string> WordsOf(const std::string& block) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < block.size()) {
    const std::size_t end = std::min(block.find(' ', at), block.size());
    if (end > at) words.push_back(block.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

// A code's word as the G-code writer writes it back (M03 as M3).
std::string Written(const std::string& code) {
  if (code.size() == 3 && code[1] == '0') return code.substr(0, 1) + code.substr(2);
  return code;
}

// The modes an output says in its own words: its plane and positions, its
// feeds per minute (conversational), the diameter notation in the head.
bool OwnMode(const std::string& code, bool conversational) {
  for (const char* own : {"G18", "G90", "G40"})
    if (code == own) return true;
  return conversational && (code == "G98" || code == "G99" || code == "G7" || code == "G8" ||
                            code == "G20" || code == "G21");
}

// The blocks a carried row's codes go to the control in as they stand.
bool CarriedBlock(const std::string& block) {
  for (const char* code : {"G30 ", "G32 ", "G65 ", "G7", "G92 ", "G1 U"})
    if (block.starts_with(code)) return true;
  return false;
}

bool HasLine(const std::string& text, const std::string& line) {
  for (std::string l : testing::SplitCrLf(text)) {
    while (!l.empty() && l.back() == ' ') l.pop_back();
    if (l == line) return true;
  }
  return false;
}

// Where the conversion's check names blocks that run differently today:
// conversational output has no feed per revolution, no thread pass and no
// macro call, and the moves after a block it names run without it.
const std::vector<testing::KnownFinding> kKnownFindings = [] {
  const std::string after = CheckTexts()[kAfterUnfollowed];
  return std::vector<testing::KnownFinding>{
      {"", testing::kConversationalRoute, "feed per minute in place of per revolution"},
      {"G32", testing::kConversationalRoute, after + "G32"},
      {"G65", testing::kConversationalRoute, after + "G65"},
      {"G66", testing::kConversationalRoute, after + "G66"}};
}();

TEST(LatheCodeVocabulary, EveryWordOfEveryLatheCodeIsWrittenCarriedOrNamedByEveryOutput) {
  testing::FindingTally findings(kKnownFindings);
  for (const State& state : kStates) {
    for (const Row& row : kRows) {
      const std::string name = RowText(row.Blocks) + " after " + state.Name;
      const std::string text = ProgramOf(state, row);
      std::string gcode[3], apt, conv;
      const struct {
        int Kind;
        std::string* Out;
      } outputs[] = {{OutputGCodeRelative, &gcode[0]},
                     {OutputGCodeAbsolute, &gcode[1]},
                     {OutputGCodeRadius, &gcode[2]},
                     {OutputAptCl, &apt},
                     {OutputConversational, &conv}};
      for (const auto& o : outputs) {
        WordLedger ledger{NcContext()};
        *o.Out = Converted(FileTypeGCode, o.Kind, text, &ledger);
        EXPECT_EQ(ledger.Report(), "") << name << " through kind " << o.Kind << "\n--- source\n"
                                       << text << "--- output\n"
                                       << *o.Out;
      }
      // An output that names nothing runs as its source, whole.
      ConversionSettings relative;
      relative.ArcOverride = ArcOverrideRelative;
      const ProgramReading source = testing::SourceReading(FileTypeGCode, text, relative);
      for (int k = 0; k < 3; ++k) {
        if (NamesSomething(gcode[k])) continue;
        EXPECT_EQ(
            testing::RunsDifference(source, testing::OutputReading(outputs[k].Kind, gcode[k])), "")
            << name << " through kind " << outputs[k].Kind << "\n"
            << gcode[k];
      }
      const std::string aptBack = Converted(FileTypeAptCl, OutputGCodeRelative, apt, nullptr);
      const std::string convBack =
          Converted(FileTypeConversational, OutputGCodeRelative, conv, nullptr);
      // The check of every conversion names a block that runs differently
      // only where a known finding says it does.
      ExpectOnlyKnownFindings(
          findings, name, RowText(row.Blocks), text,
          {{&gcode[0], &gcode[1], &gcode[2]}, &apt, &aptBack, &conv, &convBack});
      const std::string both = "\n--- source\n" + text + "--- APT CL\n" + apt + "--- read back\n" +
                               aptBack + "--- conversational\n" + conv + "--- read back\n" +
                               convBack;
      for (const std::string block : row.Blocks) {
        for (const std::string& word : WordsOf(block)) {
          const char letter = word[0];
          if (letter == 'N') {
            // A label a cycle's P or Q names: a label in the G-code back
            // from APT CL, and in conversational text beside its block.
            EXPECT_TRUE(HoldsWord(aptBack, word)) << name << ": " << word << both;
            EXPECT_TRUE(HasLine(conv, "; " + word)) << name << ": " << word << both;
            continue;
          }
          if (letter != 'G' && letter != 'M') continue;
          // Read back into G-code, every code is still there, or the way
          // there named it.
          EXPECT_TRUE(OwnMode(word, false) || HoldsWord(aptBack, Written(word)) ||
                      NamedIn(apt, word))
              << name << ": " << word << " lost on the way through APT CL" << both;
          EXPECT_TRUE(OwnMode(word, true) || HoldsWord(convBack, Written(word)) ||
                      NamedIn(conv, word))
              << name << ": " << word << " lost on the way through conversational" << both;
        }
        // A block APT CL carries whole (a code no output models, a move by
        // U and W from where only the control knows the tool) comes back
        // as the source wrote it.
        // (A move's feed goes ahead of it, with the feed's mode.)
        if (row.CarriedWhole && CarriedBlock(block)) {
          const std::string carried =
              block.starts_with("G1 U") ? block.substr(0, block.find(" F")) : block;
          EXPECT_TRUE(HasLine(aptBack, carried))
              << name << ": " << carried << " not carried as written" << both;
        }
      }
      // A spindle start whose block's speed an output cannot say is named
      // with it, never written alone: it would turn at another speed.
      for (const std::string block : row.Blocks) {
        if (HoldsWord(block, "M3") && NamedIn(conv, "M3")) {
          EXPECT_FALSE(HasLine(conv, "M03")) << name << both;
        }
      }
      // Through APT CL or conversational and back, the moves go where the
      // source's go. (What they cut with: each conversion's check above; a
      // block carried as it stands sets its feed only where the control
      // runs it.)
      if (!NamesSomething(apt)) {
        EXPECT_EQ(
            testing::PathDifference(source, testing::OutputReading(OutputGCodeRelative, aptBack)),
            "")
            << name << " through APT CL and back" << both;
      }
      if (!NamesSomething(conv)) {
        EXPECT_EQ(
            testing::PathDifference(source, testing::OutputReading(OutputGCodeRelative, convBack)),
            "")
            << name << " through conversational and back" << both;
      }
    }
  }
  EXPECT_EQ(findings.NeverShown(), std::vector<std::string>{}) << "mended since: strike them off";
}

}  // namespace
}  // namespace corvelle::analysis::vocabulary
