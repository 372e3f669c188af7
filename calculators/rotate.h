#pragma once
// Rotate XY: turns the X/Y coordinates of a G-code program (with the arc
// centres I and J) or of a conversational program (the contour lines L, C,
// CR and the circle centre CC) about a centre point, over the whole program
// or a range of lines.
//
// Only lines whose coordinates are rotated change, and in them only the
// coordinate words; every other character (a motion code that repeats the
// modal one too) is kept. Words the engine cannot rotate safely stay as
// written: coordinates met while no motion code G0 to G3 is known, words
// that read a macro variable, blocks beyond the tokenizer's limits, and
// machine positions and offset data (blocks with G53, G10, G28 or G30).
#include <array>
#include <string>
#include <string_view>

#include "calculators/calculator_text.h"
#include "editing/engines/workfile.h"
#include "ncmodel/nc_context.h"

namespace corvelle {

// Degrees to radians as the rotation has always converted them.
inline constexpr double kRotateDegreesToRadians = 0.017453293;
// flags bit 0: I and J are not modal (0 when absent from an arc block).
inline constexpr int kRotateNonModalCentres = 0x1;
// Rotated coordinates closer to zero than this are zero.
inline constexpr double kRotateZeroBelow = 0.0000001;
// Output decimals are used capped at this many.
inline constexpr int kMaxRotateDecimals = 9;

struct RotateSettings {
  double angle = 0.0;  // degrees, counter-clockwise positive
  std::array<double, 2> centre{};
  LineRange lines;  // 1-based, inclusive
  int decimalsAssumed = 0;
  int decimalsOut = 0;
  int flags = 0;
};

struct RotateCounts {
  int changedCount = 0;  // coordinate words written by the rotation
  int planeSeen = 0;     // 1: a G-code block anywhere selects G18 or G19
  int leftAlone = 0;     // blocks in range with G53, G10, G28 or G30, copied unchanged
  int assumedRead = 0;   // rotated coordinates written without a decimal point
};

// Appends the rotated program to `out`. `fileType` 3 is a conversational
// program, any other G-code.
RotateCounts WriteRotateText(int fileType, std::string_view text, const RotateSettings& settings,
                             const NcContext& context, std::string& out,
                             const ProgressCallback& progress = ProgressCallback());

// The command through the workfile, its arguments in the dialog's order.
// `fromLine` -1: every line. On failure the notice of `run` is shown once and
// both counts are 0.
void WriteRotateWorkfile(WorkfileResult& result, int fileType, std::string_view text, double angle,
                         const std::array<double, 2>& centre, int fromLine, int toLine,
                         int& changedCount, int& planeSeen, int decimalsAssumed, int decimalsOut,
                         int flags, const NcContext& context,
                         const CalculatorRun& run = CalculatorRun(), int* leftAlone = nullptr,
                         int* assumedRead = nullptr);

}  // namespace corvelle
