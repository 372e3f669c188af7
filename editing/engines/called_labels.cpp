#include "editing/engines/called_labels.h"

#include "editing/engines/text_lines.h"
#include "ncmodel/comment_end.h"
#include "ncmodel/macro_expression.h"
#include "ncmodel/nc_chars.h"

namespace corvelle {
namespace {

// A number of digits at `i` of `block` (blanks first skipped); -1 when a
// computed value ('#' or '[') stands there, -2 when nothing numeric does.
long long NumberAt(std::string_view block, std::size_t& i) {
  while (i < block.size() && (block[i] == ' ' || block[i] == '\t')) ++i;
  if (i < block.size() && (block[i] == '#' || block[i] == '[')) return -1;
  long long value = 0;
  bool digits = false;
  for (; i < block.size() && IsAsciiDigit(block[i]); ++i) {
    digits = true;
    if (value < 1000000000000LL) value = value * 10 + (block[i] - '0');
  }
  // "P1000." is the same label; a fraction names none.
  if (digits && i < block.size() && block[i] == '.') {
    ++i;
    while (i < block.size() && block[i] == '0') ++i;
    if (i < block.size() && IsAsciiDigit(block[i])) return -2;
  }
  return digits ? value : -2;
}

bool StartsWord(std::string_view block, std::size_t i, std::string_view word) {
  if (block.size() - i < word.size()) return false;
  for (std::size_t k = 0; k < word.size(); ++k)
    if (AsciiUpper(block[i + k]) != word[k]) return false;
  return true;
}

void ScanBlock(std::string_view block, const NcContext& context, bool m98JumpsToNWord,
               CalledLabels& found) {
  bool localCall = false;  // M97, M99, or M98 jumping to N words
  long long p = -2;
  for (std::size_t i = 0; i < block.size();) {
    const char c = block[i];
    // A macro statement's condition or value is read as an expression
    // whatever the comment starters say: "IF [#1 LT 5] GOTO 10" jumps.
    if (c == '[') {
      // One its block never closes is read on after its "[": a label kept
      // for a jump the control would refuse costs nothing, one lost does.
      const std::size_t end = MacroExpressionEnd(block, i);
      i = end != std::string_view::npos ? end : i + 1;
      continue;
    }
    if (context.IsCommentStart(static_cast<unsigned char>(c))) {
      i = CommentEnd(block, i);
      continue;
    }
    if ((i == 0 || !IsAsciiAlpha(block[i - 1])) && StartsWord(block, i, "GOTO")) {
      i += 4;
      const long long target = NumberAt(block, i);
      if (target >= 0) found.numbers.insert(target);
      if (target == -1) found.computedJump = true;
      continue;
    }
    const int letter = AsciiUpper(c);
    // A word's letter, not one inside a name (DPRNT, MAX).
    const bool wordStart = i == 0 || !IsAsciiAlpha(block[i - 1]);
    if (wordStart && (letter == 'M' || letter == 'P')) {
      ++i;
      const long long value = NumberAt(block, i);
      if (letter == 'P') {
        if (value != -2) p = value;
      } else if (value == 97 || value == 99 || (value == 98 && m98JumpsToNWord)) {
        localCall = true;
      }
      continue;
    }
    ++i;
  }
  if (!localCall) return;
  if (p >= 0) found.numbers.insert(p);
  if (p == -1) found.computedJump = true;
}

}  // namespace

CalledLabels FindCalledLabels(std::string_view text, const NcContext& context,
                              bool m98JumpsToNWord) {
  CalledLabels found;
  int number = 0;
  ForEachLine(text, [&](const TextLine& line) {
    ++number;
    ScanBlock(line.content, context, m98JumpsToNWord, found);
    if (found.computedJump && found.computedJumpLine == 0) found.computedJumpLine = number;
    return true;
  });
  return found;
}

}  // namespace corvelle
