#include "ncmodel/motion_record.h"

#include "ncmodel/nc_chars.h"

namespace corvelle {

namespace {

constexpr std::uint32_t kXYZ = LetterBits::Of('X') | LetterBits::Of('Y') | LetterBits::Of('Z');
constexpr std::uint32_t kIJK = LetterBits::Of('I') | LetterBits::Of('J') | LetterBits::Of('K');

}  // namespace

std::uint32_t MatchWorkOffset(const OffsetMatchTable& table, int letter, double value,
                              std::uint32_t blockFlags) {
  const int upper = AsciiUpper(letter);
  // G52 shifts the coordinates locally and G53 moves in machine
  // coordinates: neither selects a work offset, whatever row of the table
  // names it (the table's first-use rows do).
  constexpr double kLocalShift = 52;
  constexpr double kMachineCoordinates = 53;
  if (upper == 'G' && (value == kLocalShift || value == kMachineCoordinates)) return blockFlags;
  for (int i = 0; i < kOffsetMatchEntries; ++i) {
    if (AsciiUpper(static_cast<unsigned char>(table.Letter[i])) == upper &&
        table.Value[i] == value) {
      blockFlags = (blockFlags & ~BlockFlagBits::OffsetMatchMask) |
                   (static_cast<std::uint32_t>(i) << BlockFlagBits::OffsetMatchShift);
    }
  }
  return blockFlags;
}

bool IsMotionRecord(const CorvelleExportRecMemory& record, double motionMode, bool incrementalUVW) {
  constexpr std::uint32_t kUVW = LetterBits::Of('U') | LetterBits::Of('V') | LetterBits::Of('W');
  // Offset data is written, nothing moves, whatever else the block holds.
  if (record.GCodes & GCodeBits::G10) return false;
  // The words of a G68 block are its centre of rotation; a code of the
  // table whose words are no move, or that no output models, never moves
  // the tool in the modal motion.
  if (record.GCodes2 & (GCode2Bits::G68 | GCode2Bits::NoMove)) return false;
  // So do the table's other codes whose words are no move and which have a
  // bit of their own (a dwell, a reference return, a coordinate setting),
  // whatever motion code stands beside them: G92 G0 X0 sets X, G28 G0 Z0
  // goes home. (G53's words are a move, in machine coordinates: below.) A
  // lathe's G28 U0 W0 names its via point in increments, and G92 U..
  // shifts the coordinates: neither is a move.
  constexpr std::uint32_t kWordsNoMove =
      GCodeBits::G4 | GCodeBits::G28 | GCodeBits::G52 | GCodeBits::G92;
  if (record.GCodes & kWordsNoMove) return false;
  if (record.GCodes & GCodeBits::Motion) return true;
  if (incrementalUVW && (record.Letters & kUVW)) return true;
  // G53 is a move in machine coordinates, at the G0 or G1 in force, on the
  // axes it names: centre words are no move of it.
  if (record.GCodes & GCodeBits::G53) return (record.Letters & kXYZ) != 0;
  // Every other code is a setting of the table (feed and speed modes among
  // them): the block's axis words move the tool in the modal motion.
  if (record.Letters & kXYZ) return true;
  return motionMode >= 0.0 && motionMode <= 3.0 && (record.Letters & kIJK) != 0;
}

}  // namespace corvelle
