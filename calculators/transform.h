#pragma once
// Transform: adds to, subtracts from, multiplies or divides the numbers of
// chosen address letters of a G-code or conversational program, over the
// whole program or a range of lines. Also serves Feeds & Speeds (one row,
// multiply, results clamped).
//
// Only the changed words change: a line outside the range, or one without a
// word to change, is copied byte for byte, and a changed line keeps every
// character around its changed numbers (blanks, comments, NUL substitutes).
#include <array>
#include <string>
#include <string_view>

#include "calculators/calculator_text.h"
#include "editing/engines/workfile.h"
#include "ncmodel/nc_context.h"

namespace corvelle {

// Operations of a row.
enum TransformOperation : int {
  TransformAdd = 1,
  TransformSubtract = 2,
  TransformMultiply = 3,
  TransformDivide = 4,
};

inline constexpr int kTransformRows = 3;
// A decimals value below 0 asks for exactly (value + 10) decimals.
inline constexpr int kFixedDecimalsOffset = 10;
// Decimals never go beyond this many in automatic rows.
inline constexpr int kMaxTransformDecimals = 9;

// The settings after the rows were prepared (amounts and decimals as the
// workfile call leaves them in place).
struct TransformSettings {
  std::array<std::string, kTransformRows> letters;  // upper-case address letters per row
  std::array<double, kTransformRows> amounts{};
  std::array<int, kTransformRows> ops{};
  std::array<int, kTransformRows> decimals{};  // 0 or more after preparing
  std::array<bool, kTransformRows> fixed{};    // the row asked for exact decimals
  int decimalsAssumed = 0;
  LineRange lines;  // 1-based, inclusive
  std::array<double, 2> minMax{};
  bool clamp = false;
};

// Turns the dialog's values into settings, changing `amounts` and
// `decimals` in place: a negative decimals value d - 10 becomes d and marks
// the row fixed; a row whose decimals value is then 0 has its amount
// divided by 10 to the power `decimalsAssumed`. `fromLine` -1: every line.
TransformSettings PrepareTransform(const std::array<std::string, kTransformRows>& letters,
                                   std::array<double, kTransformRows>& amounts,
                                   const std::array<int, kTransformRows>& ops, int decimalsAssumed,
                                   int fromLine, int toLine,
                                   std::array<int, kTransformRows>& decimals,
                                   const std::array<double, 2>& minMax, bool clamp);

// Appends the transformed program to `out` and returns the number of words
// rewritten. `fileType` 3 is a conversational program, any other G-code.
// A G-code block with G53, G10, G28 or G30 is copied unchanged; `leftAlone`
// receives the number of such blocks that held a word to change, and
// `assumedRead` that of the words rewritten that had no decimal point (read
// with the assumed decimals).
int WriteTransformText(int fileType, std::string_view text, const TransformSettings& settings,
                       const NcContext& context, std::string& out,
                       const ProgressCallback& progress = ProgressCallback(),
                       int* leftAlone = nullptr, int* assumedRead = nullptr);

// The command through the workfile, its arguments in the dialog's order.
// `result` receives the new document text, or a failure (and the notice of
// `run` is shown once, `changedCount` 0).
void WriteTransformWorkfile(WorkfileResult& result, int fileType, std::string_view text,
                            const std::array<std::string, kTransformRows>& letters,
                            std::array<double, kTransformRows>& amounts,
                            const std::array<int, kTransformRows>& ops, const int& decimalsAssumed,
                            int fromLine, int toLine, int& changedCount,
                            std::array<int, kTransformRows>& decimals,
                            const std::array<double, 2>& minMax, bool clamp,
                            const NcContext& context, const CalculatorRun& run = CalculatorRun(),
                            int* leftAlone = nullptr, int* assumedRead = nullptr);

}  // namespace corvelle
