/*
 * Turns a lathe G1 block that asks for a chamfer or rounding into explicit records. The block text
 * is parsed again so that decimal-point flags can drive DecimalsAxis scaling. Its X/U and Z/W
 * words become absolute end points, with X halved in diameter mode. Every emitted record starts
 * from a template copy of the block's record, and `position` is moved to where the corner leaves
 * the tool.
 */
#include "ncmodel/lathe_corners.h"

#include <cmath>

#include "ncmodel/nc_chars.h"
#include "ncmodel/parse_block_words.h"

namespace corvelle {

namespace {

constexpr std::uint32_t kX = LetterBits::Of('X');
constexpr std::uint32_t kZ = LetterBits::Of('Z');

// Letters scaled by DecimalsAxis; F is not among them, so the corner's feed is taken as written.
bool IsScaledLetter(int letter) {
  switch (letter) {
    case 'X':
    case 'Y':
    case 'Z':
    case 'I':
    case 'J':
    case 'K':
    case 'R':
    case 'U':
    case 'V':
    case 'W':
      return true;
    default:
      return false;
  }
}

// Copies position, arc, cycle and rotation fields but not GCodes or Letters. Block flags become
// NoOffsetMatch, and sequence number, Q and both offsets are unset, so the inserted moves are not
// matched to work offsets.
CorvelleExportRecMemory CornerTemplate(const CorvelleExportRecMemory& b) {
  CorvelleExportRecMemory t;
  t.Index = b.Index;
  t.Line = b.Line;
  t.Feed = b.Feed;
  t.Speed = b.Speed;
  t.Tool = b.Tool;
  t.X = b.X;
  t.Y = b.Y;
  t.Z = b.Z;
  t.I = b.I;
  t.J = b.J;
  t.K = b.K;
  t.U = b.U;
  t.V = b.V;
  t.W = b.W;
  t.R = b.R;
  t.Subprogram = b.Subprogram;
  t.P = b.P;
  t.CycleZ = b.CycleZ;
  t.CycleL = b.CycleL;
  t.RotationCentre1 = b.RotationCentre1;
  t.RotationCentre2 = b.RotationCentre2;
  t.Spare = b.Spare;
  t.BlockFlags = BlockFlagBits::NoOffsetMatch;
  t.SequenceNumber = UnsetValue;
  t.Q = UnsetValue;
  t.WorkOffset = UnsetValue;
  t.OffsetNumber = UnsetValue;
  return t;
}

}  // namespace

bool InsertCornerMoves(int kind, std::string_view block, const CorvelleExportRecMemory& blockRecord,
                       std::vector<CorvelleExportRecMemory>& records, bool incremental,
                       int decimalsAxis, ReaderOptions options, ArcPoint& position,
                       const NcContext& context) {
  CorvelleExportRecMemory t = CornerTemplate(blockRecord);
  ParsedBlockRecord pb;
  ParseBlockWords(block, 0, context, pb);
  if (pb.BlockDeleteFlag) t.Letters |= LetterBits::BlockDelete;

  const bool diameter = (options & ReaderOptionBits::DiameterX) != 0;
  // With decimalsAxis 3, X1500 without a point reads as 1.5.
  const double scale = decimalsAxis != 0 ? std::pow(10.0, decimalsAxis) : 1.0;
  double xEnd = UnsetValue, zEnd = UnsetValue;
  double sizeX = UnsetValue, sizeZ = UnsetValue, radius = UnsetValue;
  for (int w = 1; w <= pb.WordCount; ++w) {
    const int letter = AsciiUpper(pb.WordLetter[w]);
    double v = pb.WordValue[w];
    if (decimalsAxis != 0 && IsScaledLetter(letter) && !(pb.WordFlags[w] & DecimalPointSeen))
      v /= scale;
    // In diameter mode X40 becomes radius 20. Only the X and U cases use the halved value.
    const double half = diameter ? v / 2.0 : v;
    switch (letter) {
      case 'F':
        t.Feed = v;
        t.Letters |= LetterBits::Of('F');
        break;
      case 'X':
        // X and Z add to position only under incremental mode; U and W are always relative.
        xEnd = incremental ? position.X + half : half;
        break;
      case 'Z':
        zEnd = incremental ? position.Z + v : v;
        break;
      case 'U':
        xEnd = position.X + half;
        break;
      case 'W':
        zEnd = position.Z + v;
        break;
      case 'I':
        if (kind == CornerChamfer) sizeX = v;
        break;
      case 'K':
        if (kind == CornerChamfer) sizeZ = v;
        break;
      // C sizes the chamfer along the axis the end point does not give, and only if that end word
      // came earlier in the block. With X20 C2 it gives sizeZ 2; with C2 before X20 nothing is
      // set.
      case 'C':
        if (kind != CornerChamfer) break;
        if (!IsUnset(xEnd))
          sizeZ = v;
        else if (!IsUnset(zEnd))
          sizeX = v;
        break;
      case 'R':
        if (kind == CornerRounding) radius = v;
        break;
      default:
        break;
    }
  }

  const double blockZ = blockRecord.Z;
  if (kind == CornerChamfer) {
    // E.g. xEnd 20, sizeZ 2, t.Z 0: the first record goes to X18, the second to (20, 2).
    // position.Z takes the block record's Z, not t.Z.
    if (!IsUnset(xEnd) && !IsUnset(sizeZ)) {
      t.K = 0.0;
      t.X = xEnd >= 0.0 ? xEnd - std::fabs(sizeZ) : xEnd + std::fabs(sizeZ);
      t.Letters |= kX;
      records.push_back(t);
      t.X = xEnd;
      t.Z = t.Z + sizeZ;
      t.Letters |= kX | kZ;
      records.push_back(t);
      position.X = xEnd;
      position.Z = blockZ;
      return true;
    }
    if (!IsUnset(zEnd) && !IsUnset(sizeX)) {
      t.I = 0.0;
      // E.g. zEnd -10, sizeX 2, X 5: the first record goes to Z -8, the second to (7, -10).
      t.Z = zEnd + std::fabs(sizeX);
      t.Letters |= kZ;
      records.push_back(t);
      t.Z = zEnd;
      t.X = t.X + sizeX;
      t.Letters |= kX | kZ;
      records.push_back(t);
      position.X = position.X + sizeX;
      position.Z = blockZ;
      return true;
    }
    return false;
  }
  if (kind != CornerRounding || IsUnset(radius)) return false;
  const double r = radius;
  if (!IsUnset(xEnd)) {
    // `rises` decides from which side the straight part stops short. Position X 10, xEnd 20, r 2,
    // Z 0: line to X18, then G2 to (20, 2) about I 18, K 2.
    const bool rises = xEnd > position.X;
    t.X = rises ? xEnd - std::fabs(r) : xEnd + std::fabs(r);
    t.Letters |= kX;
    records.push_back(t);
    t.I = t.X;
    t.X = xEnd;
    t.Z = t.Z + r;
    t.K = t.Z;
    t.GCodes |= ((r >= 0.0 && rises) || (r < 0.0 && !rises)) ? GCodeBits::G2 : GCodeBits::G3;
    t.Letters |= kX | kZ;
    records.push_back(t);
    // The third record repeats the arc's end point as G1, so the motion after the corner is
    // linear.
    t.GCodes = GCodeBits::G1;
    records.push_back(t);
    position.X = xEnd;
    position.Z = blockZ;
    return true;
  }
  if (!IsUnset(zEnd)) {
    // Position Z 0, zEnd -10, r 2, X 5: line to Z -8, then arc to (7, -10) about I 7, K -8. r > 0
    // without rising picks G2.
    const bool rises = zEnd > position.Z;
    t.Z = rises ? zEnd - std::fabs(r) : zEnd + std::fabs(r);
    t.Letters |= kZ;
    records.push_back(t);
    t.K = t.Z;
    t.Z = zEnd;
    t.X = t.X + r;
    t.I = position.X + r;
    t.GCodes |= ((r > 0.0 && rises) || (r <= 0.0 && !rises)) ? GCodeBits::G3 : GCodeBits::G2;
    t.Letters |= kX | kZ;
    records.push_back(t);
    t.GCodes = GCodeBits::G1;
    records.push_back(t);
    position.X = position.X + r;
    position.Z = blockZ;
    return true;
  }
  return false;
}

}  // namespace corvelle
