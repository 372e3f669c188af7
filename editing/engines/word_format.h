#pragma once
// Word Format: rewrites the numbers of chosen address letters to one number
// format (decimal point or not, digits before and after it, zero
// suppression, plus sign, decimals assumed for input written without a point).
#include <optional>
#include <string>
#include <string_view>

#include "editing/engines/text_lines.h"
#include "editing/engines/workfile.h"
#include "ncmodel/nc_context.h"

namespace corvelle {

// The ten stored options, in the order of their settings slots 0..9.
struct WordFormatOptions {
  bool includePoint = true;       // 0 Include Decimal Point
  bool suppressTrailing = false;  // 1 Suppress Trailing Zeros
  bool suppressLeading = true;    // 2 Suppress Leading Zeros
  bool oneBefore = false;         // 3 At Least 1 Zero Before Decimal
  bool oneAfter = true;           // 4 At Least 1 Zero After Decimal
  bool plusSign = false;          // 5 Include + Sign if Positive
  int digitsBefore = 3;           // 6 Digits Before Decimal
  int digitsAfter = 4;            // 7 Digits After Decimal
  int decimalsAssumed = 0;        // 8 Decimals Assumed
  bool noDecimalOnZero = false;   // 9 No Decimal on Zero Values

  static constexpr int kSlotCount = 10;
  static WordFormatOptions FromSlots(const int (&slots)[kSlotCount]);
  void ToSlots(int (&slots)[kSlotCount]) const;
};

// A zero written with a minus sign ("-0"): formatted as a zero with '-' in front.
inline constexpr double NegativeZeroMarker = -1e-11;

// The printf-style number format "%[+][#][0]W.Pf" the options describe, kept
// as fields so that no format text is ever handed to printf.
struct NumberFormat {
  bool plus = false;       // '+': a sign on positive numbers too
  bool alternate = false;  // '#': always a decimal point
  bool zeroPad = false;    // '0': pad with zeros after the sign
  int width = 0;
  int precision = 0;
};

NumberFormat BuildNumberFormat(const WordFormatOptions& options);
// The same format as text, "%#8.4f" for the defaults.
std::string BuildFormatString(const WordFormatOptions& options);

// Formats one word's number. `hasPoint`: the word was written with a '.'.
std::string FormatWordNumber(double value, const NumberFormat& format, bool hasPoint,
                             int decimalsAssumed, bool includePoint, bool suppressTrailing,
                             bool suppressLeading, bool oneBefore, bool oneAfter, int digitsAfter);
std::string FormatWordNumber(double value, const WordFormatOptions& options, bool hasPoint);

// The dialog's Try button: the sample text formatted as a word's number, or
// nothing when the sample is no number. `decimalSeparator` is the user's.
std::optional<std::string> TryWordFormat(std::string_view sample, const WordFormatOptions& options,
                                         char decimalSeparator = '.');

// The letters of the chosen address letters as the engine takes them: each in
// upper and lower case, in alphabetical order ("XxZz").
std::string WordFormatLetterSet(std::string_view upperCaseLetters);

// Appends to `out` the text with the numbers of the words whose address letter
// is in `letters` reformatted. `context` is the document's (comment-start set,
// NUL substitute); `fileType` 3 runs the conversational pass, any other the
// G-code pass. A line with nothing to change is copied byte for byte; every
// line ends with CR LF afterwards, the last one included.
void WriteWordFormatText(int fileType, std::string_view text, std::string_view letters,
                         const WordFormatOptions& options, const NcContext& context,
                         std::string& out, const ProgressCallback& progress = ProgressCallback());

// The same run through the workfile: the new document text, or the failure
// to show.
WorkfileResult WriteWordFormatWorkfile(int fileType, std::string_view text,
                                       std::string_view letters, const WordFormatOptions& options,
                                       const NcContext& context,
                                       const ProgressCallback& progress = ProgressCallback(),
                                       const std::string& tempFolder = std::string());

}  // namespace corvelle
