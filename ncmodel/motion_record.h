#pragma once
// The motion record: one fixed-layout record per block of a program, the
// common form into which the G-code, APT CL and conversational readers turn a
// document and from which the backplot, the analysis, the converter and the
// preview work. Its layout (232 bytes, field order and offsets) is fixed:
// other components copy records byte for byte.
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace corvelle {

// A value field that holds no value holds DBL_MAX; test with exact equality.
inline constexpr double UnsetValue = DBL_MAX;
inline constexpr bool IsUnset(double v) { return v == UnsetValue; }

struct CorvelleExportRecMemory {
  std::int32_t Index = 0;          // running number within one reader call
  std::int32_t Line = 0;           // 1-based source line of the block
  std::uint32_t GCodes = 0;        // GCodeBits (set A)
  std::uint32_t GCodes2 = 0;       // GCode2Bits (set B)
  std::uint32_t MCodes = 0;        // MCodeBits
  std::uint32_t Letters = 0;       // bit (letter - 'A'), plus LetterBits
  std::uint32_t BlockFlags = 0;    // BlockFlagBits, work-offset match in bits 24-31
  std::uint32_t ContentFlags = 0;  // ContentFlagBits
  std::uint32_t Errors = 0;        // ErrorBits
  std::uint32_t Padding = 0;       // alignment of the doubles; always 0
  double SequenceNumber = 0.0;     // N or O value; unset when the block has none
  double Feed = 0.0;
  double Speed = 0.0;
  double Tool = 0.0;
  double X = 0.0;  // end point, absolute
  double Y = 0.0;
  double Z = 0.0;
  double I = 0.0;  // arc centre, absolute (arc blocks only)
  double J = 0.0;
  double K = 0.0;
  double U = 0.0;
  double V = 0.0;
  double W = 0.0;
  double R = 0.0;           // arc radius, cycle R plane (a level) or G68 angle
  double Subprogram = 0.0;  // subprogram the block belongs to; unset in the main program
  double P = 0.0;           // P word; dwell time of G4
  double CycleZ = 0.0;      // drilling cycle: the hole's bottom (a level)
  double CycleL = 0.0;      // L given while a drilling cycle is active
  double Q = 0.0;
  double WorkOffset = 0.0;       // last G54..G59 value
  double OffsetNumber = 0.0;     // D/H value, APT numbers, conversational cycle number
  double RotationCentre1 = 0.0;  // G68 centre, first axis of the plane
  double RotationCentre2 = 0.0;  // G68 centre, second axis of the plane
  double Spare = 0.0;
};

static_assert(sizeof(CorvelleExportRecMemory) == 232);
static_assert(std::is_standard_layout_v<CorvelleExportRecMemory>);
static_assert(std::is_trivially_copyable_v<CorvelleExportRecMemory>);
static_assert(offsetof(CorvelleExportRecMemory, Index) == 0);
static_assert(offsetof(CorvelleExportRecMemory, Line) == 4);
static_assert(offsetof(CorvelleExportRecMemory, GCodes) == 8);
static_assert(offsetof(CorvelleExportRecMemory, GCodes2) == 12);
static_assert(offsetof(CorvelleExportRecMemory, MCodes) == 16);
static_assert(offsetof(CorvelleExportRecMemory, Letters) == 20);
static_assert(offsetof(CorvelleExportRecMemory, BlockFlags) == 24);
static_assert(offsetof(CorvelleExportRecMemory, ContentFlags) == 28);
static_assert(offsetof(CorvelleExportRecMemory, Errors) == 32);
static_assert(offsetof(CorvelleExportRecMemory, SequenceNumber) == 40);
static_assert(offsetof(CorvelleExportRecMemory, Feed) == 48);
static_assert(offsetof(CorvelleExportRecMemory, Speed) == 56);
static_assert(offsetof(CorvelleExportRecMemory, Tool) == 64);
static_assert(offsetof(CorvelleExportRecMemory, X) == 72);
static_assert(offsetof(CorvelleExportRecMemory, Y) == 80);
static_assert(offsetof(CorvelleExportRecMemory, Z) == 88);
static_assert(offsetof(CorvelleExportRecMemory, I) == 96);
static_assert(offsetof(CorvelleExportRecMemory, J) == 104);
static_assert(offsetof(CorvelleExportRecMemory, K) == 112);
static_assert(offsetof(CorvelleExportRecMemory, U) == 120);
static_assert(offsetof(CorvelleExportRecMemory, V) == 128);
static_assert(offsetof(CorvelleExportRecMemory, W) == 136);
static_assert(offsetof(CorvelleExportRecMemory, R) == 144);
static_assert(offsetof(CorvelleExportRecMemory, Subprogram) == 152);
static_assert(offsetof(CorvelleExportRecMemory, P) == 160);
static_assert(offsetof(CorvelleExportRecMemory, CycleZ) == 168);
static_assert(offsetof(CorvelleExportRecMemory, CycleL) == 176);
static_assert(offsetof(CorvelleExportRecMemory, Q) == 184);
static_assert(offsetof(CorvelleExportRecMemory, WorkOffset) == 192);
static_assert(offsetof(CorvelleExportRecMemory, OffsetNumber) == 200);
static_assert(offsetof(CorvelleExportRecMemory, RotationCentre1) == 208);
static_assert(offsetof(CorvelleExportRecMemory, RotationCentre2) == 216);
static_assert(offsetof(CorvelleExportRecMemory, Spare) == 224);

// GCodes, set A: a bit per exact G value, three bits for value ranges
// (fractional values included). Bit 0x80000000 stays clear.
namespace GCodeBits {
inline constexpr std::uint32_t G0 = 0x1;
inline constexpr std::uint32_t G1 = 0x2;
inline constexpr std::uint32_t G2 = 0x4;
inline constexpr std::uint32_t G3 = 0x8;
inline constexpr std::uint32_t G4 = 0x10;
// Offset data (work offsets, tool offsets): never a motion, and its axis
// words are offset values, not a position. The G-code reader's G10 record
// keeps the tool's position in X, Y, Z, the values of its X, Y, Z words in
// U, V, W, its L in CycleL and, for L2 / L20 P1..P6, the offset-table entry
// of the work offset it sets (G54..G59) in the BlockFlags match bits.
inline constexpr std::uint32_t G10 = 0x20;
inline constexpr std::uint32_t G17 = 0x40;
inline constexpr std::uint32_t G18 = 0x80;
inline constexpr std::uint32_t G19 = 0x100;
inline constexpr std::uint32_t G40 = 0x200;
inline constexpr std::uint32_t G41 = 0x400;
inline constexpr std::uint32_t G42 = 0x800;
inline constexpr std::uint32_t G43 = 0x1000;
inline constexpr std::uint32_t G44 = 0x2000;
inline constexpr std::uint32_t G49 = 0x4000;
inline constexpr std::uint32_t G52 = 0x8000;
inline constexpr std::uint32_t G53 = 0x10000;
inline constexpr std::uint32_t G54to59 = 0x20000;
inline constexpr std::uint32_t G70to79 = 0x40000;
inline constexpr std::uint32_t G80 = 0x80000;
inline constexpr std::uint32_t G81to89 = 0x100000;
inline constexpr std::uint32_t G90 = 0x200000;
inline constexpr std::uint32_t G91 = 0x400000;
inline constexpr std::uint32_t G92 = 0x800000;
inline constexpr std::uint32_t G98 = 0x1000000;
inline constexpr std::uint32_t G99 = 0x2000000;
inline constexpr std::uint32_t G28 = 0x4000000;
inline constexpr std::uint32_t G94 = 0x8000000;
inline constexpr std::uint32_t G95 = 0x10000000;
inline constexpr std::uint32_t G96 = 0x20000000;
inline constexpr std::uint32_t G97 = 0x40000000;
inline constexpr std::uint32_t Motion = G0 | G1 | G2 | G3;
}  // namespace GCodeBits

// GCodes2, set B.
namespace GCode2Bits {
inline constexpr std::uint32_t G20 = 0x1;
inline constexpr std::uint32_t G21 = 0x2;
inline constexpr std::uint32_t G68 = 0x2000000;
inline constexpr std::uint32_t G69 = 0x4000000;
// The kinds of the code table (ncmodel/code_table.h) that the bits above do
// not name, so that every consumer of a record reads a block alike: a
// second reference return (its words are a via point, as G28's are), a
// code whose axis words are no move and which has no bit of its own, and a
// code no output models. None of these blocks moves in the modal motion.
inline constexpr std::uint32_t G30 = 0x4;
inline constexpr std::uint32_t WordsNoMove = 0x8;
inline constexpr std::uint32_t Unmodelled = 0x10;
inline constexpr std::uint32_t NoMove = G30 | WordsNoMove | Unmodelled;
// G93: the F words of the moves are inverse times (1 / minutes), until G94
// or G95.
inline constexpr std::uint32_t G93 = 0x20;
// A lathe's G92 (with the G92 bit): read as a coordinate setting, as a mill's
// G92 is, where the controls of the common lathe code system run it as a
// threading cycle. The outputs carry it as the source wrote it, and the
// drawings name the reading taken.
inline constexpr std::uint32_t LatheG92 = 0x80;
// A setting of the code table that no bit above names (G15, G50 on a mill,
// G61, G64, G67, G9, G54.1 ...): an output without words of its own for it
// looks at the block's words.
inline constexpr std::uint32_t OtherSetting = 0x40;
// With Unmodelled: the block leaves no move out. Its code no output models
// is a mode or a setting given without a place or a call (G61.1, G05 P10000,
// G43.4 H1, a G10 offset's rotation): every move of the program is drawn and
// timed, and what the code changes in how the control runs them is not.
inline constexpr std::uint32_t UnmodelledInPlace = 0x100000;
// G92.1: the G92 shift is cancelled on the axes the block names (on every
// axis where it names none); the tool stays where it is.
inline constexpr std::uint32_t G92Cancel = 0x200000;
}  // namespace GCode2Bits

// MCodes (exact values).
namespace MCodeBits {
inline constexpr std::uint32_t M0 = 0x1;
inline constexpr std::uint32_t M1 = 0x2;
inline constexpr std::uint32_t M2 = 0x4;
inline constexpr std::uint32_t M3 = 0x8;
inline constexpr std::uint32_t M4 = 0x10;
inline constexpr std::uint32_t M5 = 0x20;
inline constexpr std::uint32_t M6 = 0x40;
inline constexpr std::uint32_t M7 = 0x80;
inline constexpr std::uint32_t M8 = 0x100;
inline constexpr std::uint32_t M9 = 0x200;
inline constexpr std::uint32_t M19 = 0x400;
inline constexpr std::uint32_t M20 = 0x800;
inline constexpr std::uint32_t M25 = 0x1000;
inline constexpr std::uint32_t M26 = 0x2000;
inline constexpr std::uint32_t M30 = 0x4000;
inline constexpr std::uint32_t M98 = 0x8000;
inline constexpr std::uint32_t M99 = 0x10000;
inline constexpr std::uint32_t M97 = 0x20000;
inline constexpr std::uint32_t M198 = 0x40000;
inline constexpr std::uint32_t M13 = 0x80000;
inline constexpr std::uint32_t M14 = 0x100000;
}  // namespace MCodeBits

// Letters: bit (letter - 'A') for A..Z, plus these.
namespace LetterBits {
inline constexpr std::uint32_t BlockDelete = 0x4000000;    // the block is marked with '/'
inline constexpr std::uint32_t IncrementalX = 0x8000000;   // conversational IX
inline constexpr std::uint32_t IncrementalY = 0x10000000;  // conversational IY
inline constexpr std::uint32_t IncrementalZ = 0x20000000;  // conversational IZ
constexpr std::uint32_t Of(char upperLetter) { return 1u << (upperLetter - 'A'); }
}  // namespace LetterBits

// BlockFlags.
namespace BlockFlagBits {
// G70..G79, one bit each from 0x1 (exact values).
constexpr std::uint32_t G7x(int n) { return 1u << (n - 70); }
// G81..G89, one bit each from 0x400.
constexpr std::uint32_t G8x(int n) { return 0x400u << (n - 81); }
inline constexpr std::uint32_t ToolChange = 0x80000;
inline constexpr std::uint32_t CaretLine = 0x100000;
inline constexpr std::uint32_t SelectionFirstLine = 0x200000;
inline constexpr std::uint32_t SelectionLastLine = 0x400000;
inline constexpr std::uint32_t SpeedLimit = 0x800000;  // S word with G50
inline constexpr std::uint32_t OffsetMatchMask = 0xFF000000;
inline constexpr int OffsetMatchShift = 24;
inline constexpr std::uint32_t NoOffsetMatch = 0xFF000000;  // index 0xFF: nothing matched
}  // namespace BlockFlagBits

// ContentFlags. With Conversational set the low bits change meaning: test it
// before reading 0x8 as HValue.
namespace ContentFlagBits {
inline constexpr std::uint32_t Comment = 0x4;
inline constexpr std::uint32_t HValue = 0x8;         // OffsetNumber holds an H value
inline constexpr std::uint32_t DValue = 0x10;        // OffsetNumber holds a D value
inline constexpr std::uint32_t PrintRecord = 0x20;   // APT PPRINT/"$$" (1.0) or INSERT (2.0)
inline constexpr std::uint32_t AuxFunction = 0x40;   // APT AUXFUN
inline constexpr std::uint32_t PrepFunction = 0x80;  // APT PREFUN
// G-code: a hole of a drilling cycle that the L count of the block before
// repeats (see ResolvedMove::RepeatedHole); the record holds the hole's
// position and nothing else of the block.
inline constexpr std::uint32_t RepeatedHole = 0x100;
// G-code: a G96 block's D word, the top spindle speed of constant surface
// speed (as G50 S gives it); OffsetNumber holds it.
inline constexpr std::uint32_t TopSpindleSpeed = 0x200;
// G-code: an arc whose centre words were read as an absolute centre (G90.1,
// or the absolute reading); APT CL: every arc (its statement names the
// centre): the centre is where the words put it, in the units and the frame
// of the block, whatever start point the reader knew.
inline constexpr std::uint32_t AbsoluteCentre = 0x400;
inline constexpr std::uint32_t Conversational = 0x80000000;
inline constexpr std::uint32_t ConvApproachMove = 0x1;  // with Conversational
inline constexpr std::uint32_t ConvCycleCall = 0x2;     // with Conversational
inline constexpr std::uint32_t ConvCycleRetract = 0x8;  // with Conversational
}  // namespace ContentFlagBits

// Errors found while reading a block. Readers show no message: these bits
// travel in the records and the consumers turn them into texts.
namespace ErrorBits {
inline constexpr std::uint32_t SubprogramMaxLevel = 0x1;  // nesting too deep
inline constexpr std::uint32_t SubprogramNotFound = 0x2;
inline constexpr std::uint32_t SubprogramCallsItself = 0x4;
inline constexpr std::uint32_t RadiusFullCircle = 0x8;  // R arc with start = end
// 0x10 is not used.
inline constexpr std::uint32_t ZeroRadius = 0x20;            // R arc with radius 0
inline constexpr std::uint32_t NoDecimalPoint = 0x40;        // axis word without '.'
inline constexpr std::uint32_t InvalidLabelCall = 0x80;      // conversational
inline constexpr std::uint32_t TangentToZeroLength = 0x100;  // conversational CT
inline constexpr std::uint32_t UnreadableValue = 0x200;      // APT; conversational repeat
inline constexpr std::uint32_t EmptyDatumShift = 0x400;      // conversational
// An R arc (conversational: CR arc) whose radius is too small for its chord:
// no centre exists; the record keeps the previous centre and must not be
// drawn as an arc about an invented one.
inline constexpr std::uint32_t RadiusTooSmall = 0x800;
// Subprogram expansion stopped because the expanded program grew beyond the
// size limit; what was read so far is kept.
inline constexpr std::uint32_t ExpansionTooLarge = 0x1000;
// A G68 block without an R word of its own: no rotation is applied.
inline constexpr std::uint32_t RotationWithoutAngle = 0x2000;
// Conversational: a drilling cycle was called while a value its clearance,
// retract height, depth or position needs was never given (Q200, Q204, Q201,
// or no position yet). The cycle record carries the mark and no value is made
// up: no retract move is written and the missing heights stay unset.
inline constexpr std::uint32_t CycleParameterMissing = 0x10000;
// Conversational: a rounding (RND) whose centre could not be chosen between
// the two lines: the corner stays sharp and the rounding's record carries the mark.
inline constexpr std::uint32_t RoundingWithoutCentre = 0x20000;
// A number word with more digits than any control takes (it may read as
// infinity): the word is left out of the record, and the block is marked so
// that a consumer can name its line instead of using the block as read.
inline constexpr std::uint32_t NumberTooLong = 0x40000;
// APT CL and conversational readings for a converter (their MarkNotFollowed
// option): the block holds a word the reader passes over (see
// ncmodel/reading_account.h). Every output names the block; a drawing goes
// on as the reading read it.
inline constexpr std::uint32_t NotFollowed = 0x80000;
// With NotFollowed: what the word does may move the tool or its frame (an
// unknown statement, a departure, a tilted tool axis): a control that runs
// the block as written is not where the reading puts the moves after it.
inline constexpr std::uint32_t NotFollowedMoves = 0x4000;
}  // namespace ErrorBits

// The option word of the G-code reader. (The APT CL and conversational
// readers take flags of their own.)
using ReaderOptions = std::uint32_t;
namespace ReaderOptionBits {
inline constexpr ReaderOptions ArcCentreRelative = 0x1;
inline constexpr ReaderOptions ArcCentreAbsolute = 0x2;
inline constexpr ReaderOptions ArcCentreRelativeInverse = 0x4;
inline constexpr ReaderOptions ArcCentreModeMask = 0x7;  // none set: detect
inline constexpr ReaderOptions IncrementalUVW = 0x10;
inline constexpr ReaderOptions Lathe = 0x20;
inline constexpr ReaderOptions NWordLabels = 0x40;
inline constexpr ReaderOptions StartIncremental = 0x100;
inline constexpr ReaderOptions NonModalIJK = 0x200;
inline constexpr ReaderOptions DefaultPlaneG18 = 0x400;
inline constexpr ReaderOptions DiameterX = 0x800;
inline constexpr ReaderOptions IgnoreG91 = 0x1000;
inline constexpr ReaderOptions G73Cycle = 0x10000;
inline constexpr ReaderOptions G74Cycle = 0x20000;
inline constexpr ReaderOptions G76Cycle = 0x40000;
// A mill's G73, G74 and G76 are drilling cycles (chip-breaking pecks, a
// left-hand tap, fine boring): a Z is the hole's bottom, never a position.
// Every engine reads a mill's program so; the backplot's cycle boxes choose
// only which cycles are drawn as holes.
inline constexpr ReaderOptions MillDrillingCycles = G73Cycle | G74Cycle | G76Cycle;
inline constexpr ReaderOptions ConversionMode = 0x80000;
}  // namespace ReaderOptionBits

// How a turning program is read for a lathe view, on top of the machine's
// own options: U, V and W move the tool incrementally, the lathe's words are
// read as a lathe reads them (G4 U dwells, corners, no drilling cycles), and
// G91 switches incremental mode only where the machine's options say so
// (their IgnoreG91 sense turns round). The backplot's lathe view and the
// preview's lathe pass read alike.
constexpr ReaderOptions LatheViewOptions(ReaderOptions machine) {
  return (machine ^ ReaderOptionBits::IgnoreG91) | ReaderOptionBits::IncrementalUVW |
         ReaderOptionBits::Lathe;
}

// Work offsets the backplot maps to its own 15 offset settings: entry i
// matches a word whose upper-cased letter and exact value equal its own.
inline constexpr int kOffsetMatchEntries = 15;
struct OffsetMatchTable {
  char Letter[kOffsetMatchEntries] = {};
  double Value[kOffsetMatchEntries] = {};
};

// The BlockFlags word with bits 24-31 set to the last entry of `table`
// matching the word (letter, value); unchanged when none matches, and for
// G52 and G53, which name no work offset.
std::uint32_t MatchWorkOffset(const OffsetMatchTable& table, int letter, double value,
                              std::uint32_t blockFlags);

// Operation 'S': `mask` with the bit of the upper-cased letter set (unchanged
// for a character outside A..Z). Operation 'Q': (letter - 'A') when that
// letter's bit is set in `mask`, else 0.
inline std::uint32_t LetterMask(char operation, int letter, std::uint32_t mask) {
  const int upper = (letter >= 'a' && letter <= 'z') ? letter - 'a' + 'A' : letter;
  const bool isLetter = upper >= 'A' && upper <= 'Z';
  if (operation == 'S') return isLetter ? mask | (1u << (upper - 'A')) : mask;
  if (operation == 'Q' && isLetter && (mask & (1u << (upper - 'A'))) != 0)
    return static_cast<std::uint32_t>(upper - 'A');
  return 0;
}

// THE motion test of the program: does the record move the tool, given the
// modal motion G code in force (0..3; any other value, UnsetValue included,
// means none)? The code table (ncmodel/code_table.h) answers: a block of a
// code whose axis words are no move (G4, G10, G28, G30, G52, G68, G92, the
// codes marked WordsNoMove) or of a code no output models never does,
// whatever motion code stands beside it; a G53 block moves when it names an
// axis (in machine coordinates, see ResolvedMove::MachineCoordinates); the
// axis words of any other block move the tool. I/J/K words alone move
// only once a motion mode is in force. With `incrementalUVW` (the reader's
// IncrementalUVW option) a U, V or W word moves too. Consumers do not call
// it themselves: they read ResolvedMove::Moves from the modal walker.
bool IsMotionRecord(const CorvelleExportRecMemory& record, double motionMode,
                    bool incrementalUVW = false);

}  // namespace corvelle
