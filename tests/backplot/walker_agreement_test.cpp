// The path draws what the modal walker says moves: for every pair of G codes
// with an X, I or F word, with and without a motion mode, the block under
// test leaves a drawn point exactly when the walker says it moves.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "backplot/path_model.h"
#include "ncmodel/gcode_reader.h"
#include "ncmodel/modal_walker.h"
#include "tests/backplot/backplot_test_support.h"
#include "tests/data/ncmodel/walker/g_group_pairs.h"

namespace corvelle::backplot {
namespace {

namespace PF = PathFlagBits;

// Does the path hold a point of a moving block on `line`? A block that does
// not move leaves at most a pen-up marker carrying what it changed.
bool DrawsLine(const BackplotPath& m, int line) {
  for (const PointValues& p : AllValues(m.Data().Path)) {
    if (p.Line != line || (p.Flags & PF::EndOfPath)) continue;
    if (!(p.Flags & PF::PenUp) || !(p.Flags & PF::MarkerWorthy)) return true;
  }
  return false;
}

// The walker's answer for the last block of `text`, read as the backplot reads it.
bool WalkerDraws(const std::string& text) {
  const BackplotSettings settings;
  const ReaderOptions options = BackplotPath::ReaderOptionWord(settings, false, false);
  GCodeReadRequest request;
  request.Text = text;
  request.Options = options;
  std::vector<CorvelleExportRecMemory> records;
  BuildMotionRecords(NcContext(), request, records);
  ModalWalker walker(WalkerOptionsFor(options));
  ResolvedMove last;
  for (const auto& r : records) last = walker.Step(r);
  // The backplot marks a reference return with a point where the tool stands,
  // once a motion mode is in force.
  // A move made before any motion mode is in force (a drilling cycle
  // included) has no known way: it changes the position and draws nothing.
  return last.MotionMode >= 0 && (last.Moves || last.Kind == MotionKind::ReferenceReturn);
}

TEST(WalkerAgreement, ThePathMovesExactlyWhereTheWalkerSays) {
  std::map<std::string, int> differing;
  int differences = 0;
  for (const corvelle::testing::PairCase& c : corvelle::testing::AllPairCases()) {
    const std::string text = c.Program();
    const BackplotPath model = BuiltFromGCode(text);
    if (DrawsLine(model, c.Line()) == WalkerDraws(text)) continue;
    ++differences;
    if (differing.size() < 2000) differing[c.Name()] = DrawsLine(model, c.Line());
  }
  for (const auto& [name, drawn] : differing)
    ADD_FAILURE() << name << (drawn ? ": drawn, the walker says no move" : ": not drawn");
  EXPECT_EQ(differences, 0);
}

}  // namespace
}  // namespace corvelle::backplot
