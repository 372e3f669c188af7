#include "ncmodel/motion_record.h"

#include "ncmodel/nc_chars.h"

namespace corvelle {

namespace {

// G words that leave a block a candidate for motion: plane, cutter
// compensation, length offsets, work offsets, cycles, modes and returns.
constexpr std::uint32_t kNonBlockingGCodes =
    GCodeBits::G17 | GCodeBits::G18 | GCodeBits::G19 | GCodeBits::G40 | GCodeBits::G41 |
    GCodeBits::G42 | GCodeBits::G43 | GCodeBits::G44 | GCodeBits::G49 | GCodeBits::G54to59 |
    GCodeBits::G70to79 | GCodeBits::G80 | GCodeBits::G81to89 | GCodeBits::G90 | GCodeBits::G91 |
    GCodeBits::G98 | GCodeBits::G99;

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
  if (record.GCodes & GCodeBits::Motion) return true;
  // A lathe's G28 U0 W0 names its via point in increments, and G92 U..
  // shifts the coordinates: neither is a move.
  constexpr std::uint32_t kWordsNoMove =
      GCodeBits::G4 | GCodeBits::G28 | GCodeBits::G52 | GCodeBits::G92;
  if (incrementalUVW && (record.Letters & kUVW) && !(record.GCodes & kWordsNoMove)) return true;
  // G53 is a move in machine coordinates, at the G0 or G1 in force.
  if ((record.GCodes & GCodeBits::G53) && (record.Letters & kXYZ) &&
      !(record.GCodes & (GCodeBits::G4 | GCodeBits::G28 | GCodeBits::G52 | GCodeBits::G92)))
    return true;
  if (record.GCodes & ~kNonBlockingGCodes) return false;
  if (record.Letters & kXYZ) return true;
  return motionMode >= 0.0 && motionMode <= 3.0 && (record.Letters & kIJK) != 0;
}

}  // namespace corvelle
