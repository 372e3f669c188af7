#pragma once
// One point of the backplot's tool path and the bits it carries.
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace corvelle::backplot {

struct CoordVal {
  double X = 0.0;  // end point of the block plus fixture offset and G92 shift
  double Y = 0.0;
  double Z = 0.0;
  // DBL_MAX = none: the APT tool-axis vector (Marks ToolAxis) or the wire's
  // upper-guide position (Marks Wire).
  double U = DBL_MAX;
  double V = DBL_MAX;
  double W = DBL_MAX;
  double Tool = DBL_MAX;       // tool number in force
  double Feed = DBL_MAX;       // feed in force
  double Speed = DBL_MAX;      // spindle speed in force
  std::int32_t Line = 0;       // 1-based source line of the block
  std::int32_t Step = 0;       // replay step
  std::uint32_t Flags = 0;     // PathFlagBits
  std::uint32_t Marks = 0;     // PathMarkBits
  std::uint32_t Emphasis = 0;  // kEmphasised or 0
};

// The renderer and the replay read points in this exact layout.
static_assert(sizeof(CoordVal) == 96);
static_assert(std::is_standard_layout_v<CoordVal>);
static_assert(std::is_trivially_copyable_v<CoordVal>);
static_assert(offsetof(CoordVal, X) == 0);
static_assert(offsetof(CoordVal, Y) == 8);
static_assert(offsetof(CoordVal, Z) == 16);
static_assert(offsetof(CoordVal, U) == 24);
static_assert(offsetof(CoordVal, V) == 32);
static_assert(offsetof(CoordVal, W) == 40);
static_assert(offsetof(CoordVal, Tool) == 48);
static_assert(offsetof(CoordVal, Feed) == 56);
static_assert(offsetof(CoordVal, Speed) == 64);
static_assert(offsetof(CoordVal, Line) == 72);
static_assert(offsetof(CoordVal, Step) == 76);
static_assert(offsetof(CoordVal, Flags) == 80);
static_assert(offsetof(CoordVal, Marks) == 84);
static_assert(offsetof(CoordVal, Emphasis) == 88);

namespace PathFlagBits {
inline constexpr std::uint32_t Rapid = 0x1;
inline constexpr std::uint32_t Incremental = 0x2;
inline constexpr std::uint32_t Arc = 0x4;
inline constexpr std::uint32_t FeedChange = 0x10;
inline constexpr std::uint32_t SpeedChange = 0x20;
inline constexpr std::uint32_t ToolChange = 0x40;
inline constexpr std::uint32_t FixtureOffset = 0x80;
inline constexpr std::uint32_t CompensationLeft = 0x100;
inline constexpr std::uint32_t CompensationRight = 0x200;
inline constexpr std::uint32_t OptionalStop = 0x400;
inline constexpr std::uint32_t BlockDelete = 0x800;
inline constexpr std::uint32_t Subprogram = 0x1000;
inline constexpr std::uint32_t CyclePoint = 0x2000;
inline constexpr std::uint32_t CycleMove = 0x4000;
inline constexpr std::uint32_t EndOfPath = 0x8000;
inline constexpr std::uint32_t FixtureIndexMask = 0xFF0000;
inline constexpr int FixtureIndexShift = 16;
inline constexpr std::uint32_t CycleNumberMask = 0x7F000000;
inline constexpr int CycleNumberShift = 24;
inline constexpr std::uint32_t PenUp = 0x80000000;
// Bits of a block that make a point worth keeping even when the block does
// not move: changes, fixture, stops, block delete.
inline constexpr std::uint32_t MarkerWorthy = 0xFF0;
// The one point that ends every path.
inline constexpr std::uint32_t EndMarker = PenUp | EndOfPath;
}  // namespace PathFlagBits

namespace PathMarkBits {
inline constexpr std::uint32_t ToolAxis = 0x1;
inline constexpr std::uint32_t Wire = 0x2;
inline constexpr std::uint32_t ReferenceReturn = 0x4;
inline constexpr std::uint32_t OverplotStart = 0x80000000;
}  // namespace PathMarkBits

// Emphasis of a point whose segment is drawn a second time, emphasised.
inline constexpr std::uint32_t kEmphasised = 0x80000001;

// Cycle numbers in Flags bits 24-30.
enum CycleNumber : int {
  CycleG73 = 0,
  CycleG74,
  CycleG76,
  CycleG81,
  CycleG82,
  CycleG83,
  CycleG84,
  CycleG85,
  CycleG86,
  CycleG87,
  CycleG88,
  CycleG89,
};

}  // namespace corvelle::backplot
