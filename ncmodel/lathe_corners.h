#pragma once
// Lathe corner chamfers and roundings: a G1 block that asks for a corner (C,
// I, K or R together with an X/U or Z/W end point) becomes the two or three
// moves the control makes, which replace the block's own record.
#include <string_view>
#include <vector>

#include "ncmodel/arc_geometry.h"
#include "ncmodel/motion_record.h"
#include "ncmodel/nc_context.h"

namespace corvelle {

enum CornerKind : int {
  CornerChamfer = 1,
  CornerRounding = 2,
};

// Appends the corner's records (all with the block's Index and Line) and
// returns true, moving `position` to where the corner leaves the tool; returns
// false, appending nothing, when the block gives no end point with a corner
// size. `block` is the whole block text.
bool InsertCornerMoves(int kind, std::string_view block, const CorvelleExportRecMemory& blockRecord,
                       std::vector<CorvelleExportRecMemory>& records, bool incremental,
                       int decimalsAxis, ReaderOptions options, ArcPoint& position,
                       const NcContext& context);

}  // namespace corvelle
