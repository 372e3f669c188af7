// The preview draws what the modal walker says moves: for every pair of G
// codes with an X, I or F word, with and without a motion mode, the block
// under test leaves a drawn point exactly when the walker says it moves or
// returns to the reference point.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ncmodel/gcode_reader.h"
#include "ncmodel/modal_walker.h"
#include "ncmodel/nc_context.h"
#include "preview/preview_path.h"
#include "tests/data/ncmodel/walker/g_group_pairs.h"

namespace corvelle::preview {
namespace {

// Does the preview hold a point of a moving block on `line`? A block that
// does not move leaves at most an undrawn point carrying what it changed.
bool DrawsLine(const PreviewState& s, int line) {
  for (const PreviewPoint& p : s.points) {
    if (p.line != line || (p.flags & PointFlags::EndOfPath)) continue;
    if (!(p.flags & PointFlags::NoLine) || !(p.flags & PointFlags::BlockStateMask)) return true;
  }
  return false;
}

bool WalkerDraws(const std::string& text) {
  GCodeReadRequest request;
  request.Text = text;
  std::vector<CorvelleExportRecMemory> records;
  BuildMotionRecords(NcContext("("), request, records);
  ModalWalker walker;
  ResolvedMove last;
  for (const auto& r : records) last = walker.Step(r);
  // A move made before any motion mode is in force has no known way. A
  // reference return moves the tool (to its home, by the way the block
  // gives), so it is drawn where the walker leaves the tool.
  return (last.Moves || last.Kind == MotionKind::ReferenceReturn) && last.MotionMode >= 0;
}

TEST(WalkerAgreement, ThePreviewMovesExactlyWhereTheWalkerSays) {
  std::map<std::string, bool> differing;
  int differences = 0;
  for (const corvelle::testing::PairCase& c : corvelle::testing::AllPairCases()) {
    const std::string text = c.Program();
    PreviewState state;
    BuildPreviewPath(state, text, FileTypeGCode, false);
    if (DrawsLine(state, c.Line()) == WalkerDraws(text)) continue;
    ++differences;
    if (differing.size() < 2000) differing[c.Name()] = DrawsLine(state, c.Line());
  }
  for (const auto& [name, drawn] : differing)
    ADD_FAILURE() << name << (drawn ? ": drawn, the walker says no move" : ": not drawn");
  EXPECT_EQ(differences, 0);
}

}  // namespace
}  // namespace corvelle::preview
