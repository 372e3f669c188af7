#pragma once
// One point of the backplot's tool path and the bits it carries.
#include <cfloat>
#include <cstdint>
#include <type_traits>

namespace corvelle::backplot {

// A point as the path keeps it: where it is, the block it belongs to and
// what happens on the way there. Everything its block shares with its other
// points (line, step, tool, feed, speed, marks) is kept once, in the block;
// U, V and W only where a program has them. A program of arcs makes
// millions of points, so every byte here counts millions of times.
struct CoordVal {
  double X = 0.0;  // end point of the block plus fixture offset and G92 shift
  double Y = 0.0;
  double Z = 0.0;
  std::uint32_t Block = 0;  // index of its PathBlock in the path
  std::uint32_t Flags = 0;  // PathFlagBits
};
static_assert(sizeof(CoordVal) == 32);
static_assert(std::is_trivially_copyable_v<CoordVal>);

// What consecutive points of one block share. A block of the program that
// makes points with different steps (a drilling cycle) or marks keeps one
// PathBlock for each run of equal data.
struct PathBlock {
  double Tool = DBL_MAX;       // tool number in force
  double Feed = DBL_MAX;       // feed in force
  double Speed = DBL_MAX;      // spindle speed in force
  std::int32_t Line = 0;       // 1-based source line of the block
  std::int32_t Step = 0;       // replay step
  std::uint32_t Marks = 0;     // PathMarkBits
  std::uint32_t Emphasis = 0;  // kEmphasised or 0
};
static_assert(sizeof(PathBlock) == 40);
static_assert(std::is_trivially_copyable_v<PathBlock>);

// DBL_MAX = none: the APT tool-axis vector (Marks ToolAxis) or the wire's
// upper-guide position (Marks Wire).
struct PathUvw {
  double U = DBL_MAX;
  double V = DBL_MAX;
  double W = DBL_MAX;
  bool Any() const { return U != DBL_MAX || V != DBL_MAX || W != DBL_MAX; }
};

// Everything a point stands for, in one piece: as the builder makes it and
// as a reader that wants all of it asks for it (PathPoints::Values).
struct PointValues {
  double X = 0.0;
  double Y = 0.0;
  double Z = 0.0;
  double U = DBL_MAX;
  double V = DBL_MAX;
  double W = DBL_MAX;
  double Tool = DBL_MAX;
  double Feed = DBL_MAX;
  double Speed = DBL_MAX;
  std::int32_t Line = 0;
  std::int32_t Step = 0;
  std::uint32_t Flags = 0;
  std::uint32_t Marks = 0;
  std::uint32_t Emphasis = 0;
  PathBlock BlockPart() const { return {Tool, Feed, Speed, Line, Step, Marks, Emphasis}; }
  PathUvw UvwPart() const { return {U, V, W}; }
};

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
