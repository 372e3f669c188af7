// A mill control's week of codes through every output: every G code of the
// code table and the usual M codes, each with the words it takes (a mode
// with its cancel), after a rapid, a feed, an arc and a drilling cycle.
// Every writer that reads the G-code keeps the account of its words: none
// goes nowhere. APT CL and conversational output read back into G-code
// still hold every code, written or named. Where rs274 runs the source, it
// runs every G-code output, and every read-back that names nothing, to the
// same moves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check_findings.h"
#include "motion_states.h"
#include "rs274_batch.h"
#include "rs274_offsets.h"
#include "tests/support/rs274_canon.h"
#include "vocabulary_support.h"

namespace corvelle::analysis::vocabulary {
namespace {

using corvelle::testing::CanonMove;

constexpr double kTolerance = 2e-3;

struct Row {
  std::vector<const char*> Blocks;  // the code, and where it takes one, its cancel
  bool Rs274 = false;               // rs274 runs it (after most motion states)
};

// clang-format off
const Row kRows[] = {
    {{"G0 X12. Y8. Z3."}, true},
    {{"G1 X14. Y9. F150."}, true},
    {{"G2 X24. Y18. R20."}, true},
    {{"G3 X20. Y14. R20."}, true},
    {{"G4 P500"}, true},
    {{"G5 P10000", "G5 P0"}, false},
    {{"G5.1 Q1", "G5.1 Q0"}, false},
    {{"G5.1 X20. Y5. I3. J2."}, false},
    {{"G05 P10000", "G05 P0"}, false},
    {{"G7", "G1 X6.", "G8"}, true},
    {{"G7.1 C50.", "G7.1 C0"}, false},
    {{"G8 P1", "G8 P0"}, false},
    {{"G9 G1 X16. F150."}, false},
    {{"G10 L2 P2 X150. Y0 Z0"}, true},
    {{"G10 L20 P1 X0 Y0"}, true},
    {{"G10 L2 P1 X0 Y0 Z0 R30."}, false},
    {{"G10 L50", "N1000 P5", "G11"}, false},
    {{"G12 I5. D1 F100."}, false},
    {{"G12.1", "G1 X5. C10.", "G13.1"}, false},
    {{"G13 I5. D1 F100."}, false},
    {{"G16", "G1 X20. Y45.", "G15"}, false},
    {{"G17"}, true},
    {{"G18", "G91 G2 X4. I2. K0", "G90 G17"}, true},
    {{"G19", "G91 G3 Y4. J2. K0", "G90 G17"}, true},
    {{"G20", "G91 G1 X0.1 F5.", "G90 G21"}, true},
    {{"G21"}, true},
    {{"G22 X100. Y100. Z50. I-100. J-100. K-50.", "G23"}, false},
    {{"G27 X0 Y0 Z0"}, false},
    {{"G28 X10. Y10."}, true},
    {{"G91 G28 Z0", "G90"}, true},
    {{"G29 X10. Y10."}, false},
    {{"G91 G30 P3 Z0", "G90"}, false},
    {{"G30 Z12."}, true},
    {{"G31 X50. F100."}, false},
    {{"G32 Z-10. F1."}, false},
    {{"G33 Z-10. K1.5"}, false},
    {{"G38.2 Z-50. F100."}, true},
    {{"G38.3 Z-50. F100."}, true},
    {{"G38.4 Z-50. F100."}, true},
    {{"G38.5 Z-50. F100."}, true},
    {{"G41 D1 G1 X22. Y12.", "G1 X24. Y12.", "G40 G1 X26. Y12."}, true},
    {{"G42 D1 G1 X22. Y12.", "G1 X24. Y12.", "G40 G1 X26. Y12."}, true},
    {{"G43 H1 Z10.", "G49"}, true},
    {{"G43.4 H1", "G49"}, false},
    {{"G44 H1 Z10.", "G49"}, false},
    {{"G51 X0 Y0 P2000", "G1 X10. Y10.", "G50"}, false},
    {{"G51.1 X0", "G1 X5. Y5.", "G50.1 X0"}, false},
    {{"G52 X10. Y5.", "G1 X5. Y5.", "G52 X0 Y0"}, true},
    {{"G53 Z0"}, true},
    {{"G54"}, true},
    {{"G55", "G0 X5. Y5.", "G54"}, true},
    {{"G56", "G0 X5. Y5.", "G54"}, true},
    {{"G57", "G0 X5. Y5.", "G54"}, true},
    {{"G58", "G0 X5. Y5.", "G54"}, true},
    {{"G59", "G0 X5. Y5.", "G54"}, true},
    {{"G54.1 P5", "G0 X5. Y5.", "G54"}, false},
    {{"G61", "G64"}, true},
    {{"G61.1", "G64"}, true},
    {{"G62", "G64"}, false},
    {{"G63", "G64"}, false},
    {{"G65 P9000 X50. Y30. R25. A0 B8. F900."}, true},
    {{"G66 P9010 R2. Z-5.", "G1 X7. Y7.", "G67"}, false},
    {{"G68 X0 Y0 R30.", "G1 X10. Y0", "G69"}, false},
    {{"G70"}, false},
    {{"G71"}, false},
    {{"G72"}, false},
    {{"G73 X5. Y5. Z-3. R2. Q1. F100.", "G80"}, true},
    {{"G74 X5. Y5. Z-3. R2. F100.", "G80"}, false},
    {{"G75"}, false},
    {{"G76 X5. Y5. Z-15. R2. Q0.1 F60.", "G80"}, false},
    {{"G77"}, false},
    {{"G78"}, false},
    {{"G79 X5. Y5. Z-2. R2. F100.", "G80"}, false},
    {{"G80"}, true},
    {{"G81 X5. Y5. Z-2. R2. F100.", "G80"}, true},
    {{"G81 X5. Y5. Z-2. R2. K0 F100.", "X8.", "G80"}, false},
    {{"G91 G81 X5. Y0 Z-4. R-2. K3 F100.", "G90 G80"}, false},
    {{"G82 X5. Y5. Z-2. R2. P500 F100.", "G80"}, true},
    {{"G83 X5. Y5. Z-6. R2. Q1. F100.", "G80"}, true},
    {{"S500 M3", "G84 X5. Y5. Z-6. R2. F500.", "G80"}, true},
    {{"G85 X5. Y5. Z-2. R2. F100.", "G80"}, true},
    {{"G86 X5. Y5. Z-2. R2. F100.", "G80"}, false},
    {{"G87 X5. Y5. Z-2. R2. F100.", "G80"}, false},
    {{"G88 X5. Y5. Z-2. R2. P500 F100.", "G80"}, false},
    {{"G89 X5. Y5. Z-2. R2. P500 F100.", "G80"}, true},
    {{"G91 G1 X2. Y1.", "G90"}, true},
    {{"G90.1", "G91.1"}, true},
    {{"G92 X0 Y0", "G1 X5. Y5."}, true},
    {{"G92 X0 Y0", "G1 X5. Y5.", "G92.1", "G1 X8."}, true},
    {{"G93 G1 X20. Y20. F10.", "G1 X25. F20.", "G94 F200."}, true},
    {{"G94 F200."}, true},
    {{"S1000 M3", "G95 G1 X20. F0.1", "G94 F200.", "M5"}, true},
    {{"G96 S200", "G97 S1000"}, true},
    {{"G98"}, true},
    {{"G99"}, true},
    {{"G187 P1 E0.01"}, false},
    {{"M0"}, true},
    {{"M1"}, true},
    {{"M3 S1000"}, true},
    {{"M4 S1000"}, true},
    {{"M5"}, true},
    {{"T2 M6"}, true},
    {{"T3", "M6"}, true},
    {{"M7", "M9"}, true},
    {{"M8", "M9"}, true},
    {{"M13", "M5 M9"}, false},
    {{"M14", "M5 M9"}, false},
    {{"M19"}, true},
    {{"M29 S500"}, false},
    {{"M48"}, true},
    {{"M49"}, true},
    {{"M98 P1000"}, false},
    {{"M97 P100"}, false},
    {{"M198 P1000"}, false},
};
// clang-format on

using State = testing::MotionState;
const auto& kStates = testing::kMotionStates;
using testing::KnownFinding;

// Where the conversion's check names blocks that run differently today:
// findings later work mends. Conversational output has no form for a code
// no output models, nor for a call of the control's own subprogram or for
// feeds per revolution: it names the block, and the moves after it run
// without it. APT CL names a call it cannot make as well, and writes a
// mill's G79 (a setting in the code table) as a pull-boring cycle.
const std::vector<KnownFinding> kKnownFindings = [] {
  std::vector<KnownFinding> known;
  const std::string after = CheckTexts()[kAfterUnfollowed];
  for (const char* code :
       {"G5.1 X20.", "G7.1 C50.", "G12",   "G13",   "G27",       "G29",   "G31",
        "G32",       "G33",       "G38.2", "G38.3", "G38.4",     "G38.5", "G51 X0",
        "G51.1",     "G65",       "G66",   "M97",   "M98 P1000", "M198"}) {
    const std::string block(code);
    known.push_back(
        {block, testing::kConversationalRoute, after + block.substr(0, block.find(' '))});
  }
  known.push_back(
      {"G95 G1", testing::kConversationalRoute, "feed per minute in place of per revolution"});
  known.push_back({"M97", testing::kAptRoute, after + "M97"});
  known.push_back({"M98 P1000", testing::kAptRoute, after + "M98"});
  known.push_back({"G79", testing::kAptRoute, "a clockwise arc in place of a move"});
  known.push_back({"G79", testing::kAptBackRoute, "a move in place of a clockwise arc"});
  known.push_back({"G79", testing::kAptBackRoute, "ends at"});
  return known;
}();

std::string ProgramOf(const State& state, const Row& row) {
  std::string text = "G21 G17 G90 G94 G54 F200.\r\n";
  for (const char* l : state.Lines) text += std::string(l) + "\r\n";
  for (const char* b : row.Blocks) text += std::string(b) + "\r\n";
  text += "G17 G90 G80 G1 X0 Y0 Z20.\r\nG2 X10. Y10. I10. J0\r\nM30\r\n";
  return text;
}

// The G and M words of the row's blocks, as written.
std::vector<std::string> CodesOf(const Row& row) {
  std::vector<std::string> codes;
  for (const std::string block : row.Blocks) {
    std::size_t at = 0;
    while (at < block.size()) {
      const std::size_t end = std::min(block.find(' ', at), block.size());
      const std::string word = block.substr(at, end - at);
      if (!word.empty() && (word[0] == 'G' || word[0] == 'M')) codes.push_back(word);
      at = end + 1;
    }
  }
  return codes;
}

// The modes an output says in its own words: absolute or incremental
// positions, the output's arc centres and planes, a drilling cycle's end and
// return level in its statements, positions with a local offset or a
// rotation worked in, inverse-time feeds as feeds per minute, M13 and M14 as
// the spindle and coolant they start. None of them comes back as its code.
bool OwnMode(const std::string& code) {
  static const char* const kOwn[] = {"G17", "G18", "G19", "G52", "G68", "G69",   "G80",  "G90",
                                     "G91", "G93", "G94", "G98", "G99", "G90.1", "G91.1"};
  for (const char* own : kOwn)
    if (code == own) return true;
  return false;
}

struct Routes {
  std::string GCode[3];  // kinds 0, 1, 2
  std::string Apt, AptBack, Conv, ConvBack;
};

TEST(CodeVocabulary, EveryWordOfEveryCodeIsWrittenCarriedOrNamedByEveryOutput) {
  testing::FindingTally findings(kKnownFindings);
  std::vector<std::string> sources;
  std::vector<Routes> routes;
  std::vector<std::string> names;
  for (const State& state : kStates) {
    for (const Row& row : kRows) {
      const std::string name = RowText(row.Blocks) + " after " + state.Name;
      const std::string text = ProgramOf(state, row);
      Routes r;
      constexpr int kKinds[] = {OutputGCodeRelative, OutputGCodeAbsolute, OutputGCodeRadius};
      const struct {
        int Kind;
        std::string* Out;
      } outputs[] = {{kKinds[0], &r.GCode[0]},
                     {kKinds[1], &r.GCode[1]},
                     {kKinds[2], &r.GCode[2]},
                     {OutputAptCl, &r.Apt},
                     {OutputConversational, &r.Conv}};
      for (const auto& o : outputs) {
        WordLedger ledger{NcContext()};
        *o.Out = Converted(FileTypeGCode, o.Kind, text, &ledger);
        EXPECT_EQ(ledger.Report(), "") << name << " through kind " << o.Kind << "\n--- source\n"
                                       << text << "--- output\n"
                                       << *o.Out;
      }
      r.AptBack = Converted(FileTypeAptCl, OutputGCodeRelative, r.Apt, nullptr);
      r.ConvBack = Converted(FileTypeConversational, OutputGCodeRelative, r.Conv, nullptr);
      // The check of every conversion names a block that runs differently
      // only where a known finding says it does.
      ExpectOnlyKnownFindings(
          findings, name, RowText(row.Blocks), text,
          {{&r.GCode[0], &r.GCode[1], &r.GCode[2]}, &r.Apt, &r.AptBack, &r.Conv, &r.ConvBack});
      // Read back into G-code, every code is still there, or the way there
      // named it: all but the modes each output keeps in words of its own.
      for (const std::string& code : CodesOf(row)) {
        if (OwnMode(code)) continue;
        const bool spindleAndCoolant = code == "M13" || code == "M14";
        EXPECT_TRUE(HoldsWord(r.AptBack, code) || NamedIn(r.Apt, code) || spindleAndCoolant)
            << name << ": " << code << " lost on the way through APT CL\n"
            << r.Apt << "--- read back\n"
            << r.AptBack;
        if (code == "G20" || code == "G21" || code == "G95") continue;
        EXPECT_TRUE(HoldsWord(r.ConvBack, code) || NamedIn(r.Conv, code))
            << name << ": " << code << " lost on the way through conversational\n"
            << r.Conv << "--- read back\n"
            << r.ConvBack;
      }
      if (!row.Rs274) continue;
      sources.push_back(text);
      routes.push_back(std::move(r));
      names.push_back(name);
    }
  }
  EXPECT_EQ(findings.NeverShown(), std::vector<std::string>{}) << "mended since: strike them off";
  if (!corvelle::testing::Rs274Installed()) return;
  std::vector<const std::string*> want;
  for (const std::string& s : sources) want.push_back(&s);
  const auto wanted = rs274::RunAll(want, false);
  // (A row rs274 refuses after one motion state, as a modal arc makes G53
  // Z0 one, is compared after the others.)
  const auto compare = [&](const char* route, auto&& pick, bool absoluteCentres) {
    std::vector<const std::string*> outputs;
    for (std::size_t i = 0; i < routes.size(); ++i)
      outputs.push_back(wanted[i].Error.empty() ? pick(routes[i]) : nullptr);
    const auto got = rs274::RunAll(outputs, absoluteCentres);
    for (std::size_t i = 0; i < outputs.size(); ++i) {
      if (outputs[i] == nullptr) continue;
      const auto a = rs274::Moving(wanted[i].Moves, kTolerance);
      const auto b = rs274::Moving(got[i].Moves, kTolerance);
      std::string difference = got[i].Error;
      if (difference.empty() && a.size() != b.size())
        difference =
            std::to_string(b.size()) + " moves for the source's " + std::to_string(a.size());
      for (std::size_t m = 0; difference.empty() && m < a.size(); ++m)
        for (int x = 0; x < 3 && difference.empty(); ++x)
          if (std::abs(a[m].End[x] - b[m].End[x]) > kTolerance)
            difference = "move " + std::to_string(m) + " ends at " + "XYZ"[x] +
                         std::to_string(b[m].End[x]) + " for " + std::to_string(a[m].End[x]);
      EXPECT_EQ(difference, "") << names[i] << " through " << route << "\n--- source\n"
                                << sources[i] << "--- output\n"
                                << *outputs[i];
    }
  };
  compare(
      "G-code relative centres", [](Routes& r) { return &r.GCode[0]; }, false);
  compare(
      "G-code absolute centres", [](Routes& r) { return &r.GCode[1]; }, true);
  compare(
      "G-code R arcs", [](Routes& r) { return &r.GCode[2]; }, false);
  compare(
      "APT CL and back", [](Routes& r) { return NamesSomething(r.Apt) ? nullptr : &r.AptBack; },
      false);
  compare(
      "conversational and back",
      [](Routes& r) { return NamesSomething(r.Conv) ? nullptr : &r.ConvBack; }, false);
}

}  // namespace
}  // namespace corvelle::analysis::vocabulary
