#include "analysis/gcode_arc_block.h"

#include <cmath>

#include "ncmodel/nc_chars.h"

namespace corvelle::analysis {
namespace {

constexpr std::string_view kLineWord = "G1";

bool IsArcMotionWord(int letter, double value) {
  return letter == 'G' && (value == 2.0 || value == 3.0);
}

}  // namespace

std::optional<std::string> ArcBlockRewriter::Rewrite(std::string_view line,
                                                     const ArcBlockEdit& edit) {
  ParseBlockWords(line, 0, context_, words_);
  const ParsedBlockRecord& w = words_;
  const int count = w.WordCount;
  bool namesArc = false;
  for (int i = 1; i <= count; ++i) {
    const int letter = AsciiUpper(w.WordLetter[i]);
    // A parameter, or a letter without a number (an expression in brackets,
    // a keyword): the block means more than its words say.
    if (w.WordFlags[i] & (HashValue | HashLetter | NumberTooLong)) return std::nullopt;
    if (IsAsciiAlpha(static_cast<char>(letter)) && (w.WordFlags[i] & NoNumberFollows) &&
        w.WordText[i][0] == '\0')
      return std::nullopt;
    if (IsArcMotionWord(letter, w.WordValue[i])) namesArc = true;
  }

  // Each word owns the text from its address to the next word's; the first
  // arc word's place takes the new words.
  const auto spanEnd = [&](int i) {
    return static_cast<std::size_t>(i < count ? w.WordOffset[i + 1] : w.BlockLength);
  };
  std::string out;
  out.reserve(line.size() + edit.Words.size() + 8);
  std::size_t copied = count > 0 ? static_cast<std::size_t>(w.WordOffset[1]) : line.size();
  out.append(line.substr(0, copied));
  bool placed = false;
  const auto place = [&] {
    if (placed) return;
    placed = true;
    if (edit.AsLine && !namesArc) {
      out.append(kLineWord);
      out += ' ';
    } else if (!edit.AsLine && !namesArc) {
      out.append(edit.MotionWord);
    }
    out.append(edit.Words);
  };
  // A word other than the arc's own and its motion word stays in the block.
  bool keeps = false;
  for (int i = 1; i <= count; ++i) {
    const int letter = AsciiUpper(w.WordLetter[i]);
    const std::size_t from = static_cast<std::size_t>(w.WordOffset[i]);
    const std::size_t to = spanEnd(i);
    const bool arcWord = letter == 'X' || letter == 'Y' || letter == 'Z' || letter == 'I' ||
                         letter == 'J' || letter == 'K' || letter == 'R' ||
                         (letter == 'L' && namesArc);
    if (arcWord) {
      place();
      continue;
    }
    if (context_.IsCommentStart(static_cast<unsigned char>(w.WordLetter[i]))) place();
    if (!IsArcMotionWord(letter, w.WordValue[i])) keeps = true;
    if (edit.AsLine && IsArcMotionWord(letter, w.WordValue[i])) {
      // "G02 " becomes "G1 ": the address and number go, what follows stays.
      std::size_t numberEnd = from + 1;
      while (numberEnd < to && IsNumberChar(line[numberEnd])) ++numberEnd;
      out.append(kLineWord);
      out.append(line.substr(numberEnd, to - numberEnd));
      continue;
    }
    out.append(line.substr(from, to - from));
  }
  if (!placed) {
    // No arc word and no comment: the words go at the end, apart from the
    // last word.
    if (!out.empty() && out.back() != ' ') out += ' ';
    place();
  }
  if (edit.AsLine && edit.Words.empty() && !keeps) return std::string();
  const std::size_t sourceBlanks = line.size() - (line.find_last_not_of(" \t") + 1);
  std::size_t blanks = 0;
  while (blanks < out.size() && out[out.size() - 1 - blanks] == ' ') ++blanks;
  if (blanks > sourceBlanks) out.resize(out.size() - (blanks - sourceBlanks));
  return out;
}

}  // namespace corvelle::analysis
