#pragma once
// Absolute <-> incremental conversion of the X, Y and Z words of the selected
// blocks of a G-code program. Plain computation: the dialog hands in the
// selected text, the text above it and its settings, and puts the result back
// in place of the selection.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "editing/engines/find_editor.h"
#include "ncmodel/decimals_assumed.h"
#include "ncmodel/nc_context.h"

namespace corvelle {

// Result codes; the refusal and the two warnings are also the numbers of
// their texts in the language table.
inline constexpr int kAbsIncConverted = 0;
inline constexpr int kAbsIncRefusedG90G91 = 905;
inline constexpr int kAbsIncCircleWarning = 906;
inline constexpr int kAbsIncDwellWarning = 907;
// Parameter words (X#101) are copied as written; this warning has no
// language text, only its English one.
inline constexpr int kAbsIncParameterWarning = 0x10000;

// The built-in English text of a result code, with CR LF at its end for the
// warnings.
std::string AbsIncMessageText(int code);

// The lines a selection from `start` to `end` covers once widened to whole
// lines: a selection that starts at the end of its first line leaves that
// line out, one that ends in column 1 leaves its last line out. Empty
// (last < first) when no line remains.
LineSpan WholeLinesOfSelection(TextPos start, TextPos end, int startLineLength);

// Does the text hold G90 or G91 in any of the ways a program may write them
// (G90, g91, G090, G 90 ...), comments included?
bool ContainsAbsIncMode(std::string_view text);

// The tool position at the start of the selection, from the blocks above it.
struct AbsIncStart {
  std::array<double, 3> position{0.0, 0.0, 0.0};
  std::array<int, 3> decimals{0, 0, 0};
};
// `textAbove` holds the lines above the selection. G90/G91 switch between
// absolute and incremental words; the rest of a G4 block is a dwell and is
// skipped; parameter words (X#101) leave the axis as it was. A number written
// without a '.' is scaled by the assumed decimals, as the conversion reads it.
AbsIncStart FindStartPosition(std::string_view textAbove, int assumedDecimals,
                              const NcContext& context);

// The text a position box shows: the value with that many decimals, or with
// none, in the shortest general form, keeping one digit after the point for
// a value other than 0 (1.0 shows as 1.0, 2.5 as 2.5, 0 as 0), so that
// ReadPositionBoxes always takes what the dialog filled in.
std::string PositionBoxText(double value, int decimals);

// Reads the three position boxes (X, Y, Z). An empty box is 0. Returns the
// index of the first box that is no number or that holds a non-zero value
// without digits after a '.', or -1 when all are good. With `reason`, a
// refusal also says why, in words the dialog shows with the box focused.
int ReadPositionBoxes(const std::array<std::string, 3>& boxes, std::array<double, 3>& values,
                      std::array<int, 3>& decimals, std::string* reason = nullptr);

struct AbsIncSettings {
  bool absToInc = true;
  bool insertAtStart = false;  // G91 (or G90) block in front of the output
  bool insertAtEnd = false;    // G90 (or G91) block behind it
  // Decimals of a number written without '.': the one rule every reading of
  // a program starts with (whole numbers are whole).
  int assumedDecimals = kDefaultDecimalsAssumed;
  std::array<double, 3> start{0.0, 0.0, 0.0};
  std::array<int, 3> boxDecimals{0, 0, 0};
};

struct AbsIncResult {
  int code = kAbsIncConverted;  // or kAbsIncRefusedG90G91
  std::string output;           // replaces the selection
  std::vector<int> warnings;    // 906, 907, kAbsIncParameterWarning, in that order
};

// Converts the selected lines (joined by CR LF). Only the values of X, Y and
// Z change, all of one block in one format; everything else, the blanks
// between words and comments included, is copied as written.
AbsIncResult ConvertAbsInc(std::string_view selectedText, const AbsIncSettings& settings,
                           const NcContext& context);

}  // namespace corvelle
