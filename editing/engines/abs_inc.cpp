#include "editing/engines/abs_inc.h"

#include <algorithm>
#include <charconv>
#include <memory>

#include "ncmodel/block_lines.h"
#include "ncmodel/decimal_text.h"
#include "ncmodel/nc_chars.h"
#include "ncmodel/number_text.h"
#include "ncmodel/parse_block_words.h"

namespace corvelle {

namespace {

constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

int AxisOf(int letter) {
  switch (AsciiUpper(letter)) {
    case 'X':
      return 0;
    case 'Y':
      return 1;
    case 'Z':
      return 2;
    default:
      return -1;
  }
}

bool HasDigit(std::string_view text) {
  for (char c : text)
    if (IsAsciiDigit(c)) return true;
  return false;
}

// A word whose value is a parameter (X#101) or that has no number at all:
// its value is not known here.
bool IsParameterWord(const ParsedBlockRecord& b, int i) {
  return (b.WordFlags[i] & HashValue) != 0 || !HasDigit(b.WordText[i]);
}

bool HasPoint(const ParsedBlockRecord& b, int i) {
  return (b.WordFlags[i] & DecimalPointSeen) != 0;
}

// The value a coordinate word stands for: a number written without a point
// counts in units of the last assumed decimal.
double CoordinateValue(const ParsedBlockRecord& b, int i, int assumedDecimals) {
  return HasPoint(b, i) ? b.WordValue[i] : b.WordValue[i] / kPow10[assumedDecimals];
}

std::string Fixed(double value, int decimals) {
  char buffer[400];
  const auto r =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  std::string text(buffer, r.ptr);
  // A result that rounds to zero is written without a sign.
  if (text.size() > 1 && text[0] == '-' && text.find_first_not_of("0.", 1) == std::string::npos)
    text.erase(0, 1);
  return text;
}

}  // namespace

std::string AbsIncMessageText(int code) {
  switch (code) {
    case kAbsIncRefusedG90G91:
      return "This function will not process selected blocks because a G90 or G91 is present.";
    case kAbsIncCircleWarning:
      return "Circle commands were encountered and should be checked.\r\n";
    case kAbsIncDwellWarning:
      return "G4 commands sometimes use an X word. Verify that G4's are correct.\r\n";
    case kAbsIncParameterWarning:
      return "Parameter words (#) were copied unchanged; the positions after them should be "
             "checked.\r\n";
    default:
      return {};
  }
}

LineSpan WholeLinesOfSelection(TextPos start, TextPos end, int startLineLength) {
  LineSpan range{start.line, end.line};
  // A selection that starts behind the last character of its first line
  // selects nothing of that line.
  if (startLineLength < start.column) ++range.first;
  if (end.column <= 1) --range.last;
  return range;
}

bool ContainsAbsIncMode(std::string_view text) {
  static constexpr std::string_view kForms[] = {"G90",  "G91",  "g90",  "g91",  "G090", "G091",
                                                "g090", "g091", "G 90", "G 91", "g 90", "g 91"};
  for (std::string_view form : kForms)
    if (text.find(form) != std::string_view::npos) return true;
  return false;
}

AbsIncStart FindStartPosition(std::string_view textAbove, int assumedDecimals,
                              const NcContext& context) {
  AbsIncStart start;
  bool incremental = false;
  auto b = std::make_unique<ParsedBlockRecord>();
  ForEachBlock(textAbove, true, [&](std::string_view block, std::size_t) {
    ParseBlockWords(textAbove, OffsetIn(textAbove, block), context, *b);
    for (int i = 1; i <= b->WordCount; ++i) {
      const int letter = AsciiUpper(b->WordLetter[i]);
      if (letter == 'G') {
        if (b->WordValue[i] == 90) incremental = false;
        if (b->WordValue[i] == 91) incremental = true;
        if (b->WordValue[i] == 4) break;  // a dwell time may be written as X
        continue;
      }
      const int axis = AxisOf(letter);
      if (axis < 0 || IsParameterWord(*b, i)) continue;
      const double value = CoordinateValue(*b, i, assumedDecimals);
      start.position[axis] = incremental ? start.position[axis] + value : value;
      start.decimals[axis] = HasPoint(*b, i) ? DecimalPlacesOf(b->WordText[i]) : assumedDecimals;
    }
    return true;
  });
  return start;
}

std::string PositionBoxText(double value, int decimals) {
  if (decimals > 0) return Fixed(value, decimals);
  char buffer[64];
  const auto r =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  std::string text(buffer, r.ptr);
  // Convert takes a position other than 0 only with digits after a point:
  // what the dialog fills in must pass it (Z100. above shows as 100.0).
  if (text.find_first_of("eE") != std::string::npos) return Fixed(value, 9);
  if (value != 0.0 && text.find('.') == std::string::npos) text += ".0";
  return text;
}

int ReadPositionBoxes(const std::array<std::string, 3>& boxes, std::array<double, 3>& values,
                      std::array<int, 3>& decimals, std::string* reason) {
  static constexpr char kAxes[] = "XYZ";
  for (int axis = 0; axis < 3; ++axis) {
    const std::string& text = boxes[static_cast<std::size_t>(axis)];
    const std::string name = std::string(1, kAxes[axis]) + ": ";
    double value = 0.0;
    if (!text.empty() && !ReadDecimalText(text, value)) {
      if (reason != nullptr) *reason = name + "\"" + text + "\" is not a number.";
      return axis;
    }
    const int places = DecimalPlacesOf(text);
    if (value != 0.0 && places == 0) {
      if (reason != nullptr) {
        const std::string example = text + (text.back() == '.' ? "0" : ".0");
        *reason = name +
                  "Decimal Point Required: a position other than 0 needs digits after "
                  "a decimal point, such as " +
                  example + ".";
      }
      return axis;
    }
    values[static_cast<std::size_t>(axis)] = value;
    decimals[static_cast<std::size_t>(axis)] = places;
  }
  if (reason != nullptr) reason->clear();
  return -1;
}

AbsIncResult ConvertAbsInc(std::string_view selectedText, const AbsIncSettings& settings,
                           const NcContext& context) {
  AbsIncResult result;
  if (ContainsAbsIncMode(selectedText)) {
    result.code = kAbsIncRefusedG90G91;
    return result;
  }
  const int d = settings.assumedDecimals < 0   ? 0
                : settings.assumedDecimals > 9 ? 9
                                               : settings.assumedDecimals;
  std::array<double, 3> position = settings.start;
  bool circleSeen = false;
  bool dwellSeen = false;
  bool parameterSeen = false;
  std::string& out = result.output;
  if (settings.insertAtStart) out += settings.absToInc ? "G91\r\n" : "G90\r\n";

  auto b = std::make_unique<ParsedBlockRecord>();
  const std::size_t lines = CountBlocks(selectedText, true);
  ForEachBlock(selectedText, true, [&](std::string_view line, std::size_t number) {
    ParseBlockWords(selectedText, OffsetIn(selectedText, line), context, *b);
    bool dwellPending = false;
    const auto segmentStart = [&](int i) -> std::size_t {
      return i > b->WordCount ? line.size() : static_cast<std::size_t>(b->WordOffset[i]);
    };
    // The X, Y and Z words of a block come out in one format: with a point
    // and as many decimals as the most precise of them needs (a word without
    // a point counts the assumed decimals), or, when none has a point, as
    // whole numbers in units of the assumed decimals.
    bool pointFormat = false;
    int blockDecimals = 0;
    {
      bool pending = false;
      for (int i = 1; i <= b->WordCount && i < kMaxBlockWords; ++i) {
        const int letter = b->WordLetter[i];
        if (AsciiUpper(letter) == 'G' && b->WordValue[i] == 4) pending = true;
        const int axis = letter == LeadingNumberWord ? -1 : AxisOf(letter);
        if (axis < 0) continue;
        if (axis == 0 && pending) {
          pending = false;
          continue;
        }
        if (IsParameterWord(*b, i)) continue;
        if (HasPoint(*b, i)) {
          pointFormat = true;
          int m = DecimalPlacesOf(b->WordText[i]);
          const int box = settings.boxDecimals[static_cast<std::size_t>(axis)];
          if (m > 0 && m < box) m = box;
          blockDecimals = std::max(blockDecimals, std::min(m, 9));
        } else {
          blockDecimals = std::max(blockDecimals, d);
        }
      }
    }
    // Whatever stands in front of the first word (blanks, number characters
    // after a leading blank) is kept as written.
    out += line.substr(0, std::min(segmentStart(1), line.size()));
    for (int i = 1; i <= b->WordCount; ++i) {
      const std::size_t from = std::min(segmentStart(i), line.size());
      const std::size_t to = std::max(from, std::min(segmentStart(i + 1), line.size()));
      const std::string_view segment = line.substr(from, to - from);
      const int letter = b->WordLetter[i];
      if (i == b->WordCount && b->CommentFlag &&
          context.IsCommentStart(static_cast<unsigned char>(letter))) {
        out += segment;  // the comment, as written
        continue;
      }
      const int axis = letter == LeadingNumberWord ? -1 : AxisOf(letter);
      if (AsciiUpper(letter) == 'G') {
        if (b->WordValue[i] == 2 || b->WordValue[i] == 3) circleSeen = true;
        if (b->WordValue[i] == 4) dwellSeen = dwellPending = true;
      }
      if (axis < 0 || i >= kMaxBlockWords) {
        out += segment;
        continue;
      }
      if (axis == 0 && dwellPending) {
        dwellPending = false;  // a dwell time written as X
        out += segment;
        continue;
      }
      if (IsParameterWord(*b, i)) {
        parameterSeen = true;
        out += segment;
        continue;
      }
      const double v = CoordinateValue(*b, i, d);
      double& pos = position[static_cast<std::size_t>(axis)];
      double value;
      if (settings.absToInc) {
        value = v - pos;
        pos = v;
      } else {
        pos += v;
        value = pos;
      }
      // The letter and any blanks the program has between it and the number.
      std::size_t lead = 1;
      while (lead < segment.size() && segment[lead] == ' ') ++lead;
      out += segment.substr(0, lead);
      if (pointFormat) {
        out += Fixed(value, blockDecimals);
        // "X10." keeps its point: without it a control with assumed
        // decimals would read another value.
        if (blockDecimals == 0) out += '.';
      } else {
        out += Fixed(value * kPow10[d], 0);
      }
      // Anything the tokenizer kept in this word behind its number, the
      // blanks before the next word included: only the value changes.
      std::size_t rest = lead;
      while (rest < segment.size() && (segment[rest] == ' ' || IsNumberChar(segment[rest]))) ++rest;
      while (rest > lead && segment[rest - 1] == ' ') --rest;
      out += segment.substr(rest);
    }
    if (number < lines) out += "\r\n";
    return true;
  });
  if (settings.insertAtEnd) out += settings.absToInc ? "\r\nG90" : "\r\nG91";
  if (circleSeen) result.warnings.push_back(kAbsIncCircleWarning);
  if (dwellSeen) result.warnings.push_back(kAbsIncDwellWarning);
  if (parameterSeen) result.warnings.push_back(kAbsIncParameterWarning);
  return result;
}

}  // namespace corvelle
