#pragma once
// Pieces the number-rewriting calculators share: locale-independent number
// text, in-place edits of a line that keep every untouched character, the
// blank-separated words of a conversational line, and the workfile run with
// its one failure notice.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "editing/engines/text_lines.h"
#include "editing/engines/workfile.h"
#include "ncmodel/block_lines.h"
#include "ncmodel/conv_words.h"
#include "ncmodel/nc_chars.h"
#include "ncmodel/number_text.h"
#include "ncmodel/parse_block_words.h"

namespace corvelle {

// Appends `value` with exactly `decimals` digits after the point, as "%.*f"
// does in the C locale, whatever the user's locale and however long the
// number is. A result that rounds to zero is written without a minus sign.
// `plus` puts a '+' in front of numbers that carry no '-'.
// Its common case without a string is WriteFixedQuick (ncmodel/number_text.h).
void AppendFixed(double value, int decimals, std::string& out, bool plus = false);

// Appends '.' when the text from `from` on holds none (a number written with
// no decimals still shows that it is a decimal number).
void AppendPointIfNone(std::string& out, std::size_t from);

// 10 to the power `n` (any sign).
double PowerOfTen(int n);

// Writes a line to `out` with parts of it replaced, in ascending order of
// position; everything between them is copied byte for byte.
class LineSplicer {
 public:
  LineSplicer(std::string_view line, std::string& out) : line_(line), out_(out) {}
  // Copies the line up to `begin` and leaves out [begin, end) (a part that
  // overlaps an earlier one starts where that ended). The caller appends the
  // replacement to the returned text.
  std::string& Replace(std::size_t begin, std::size_t end) {
    begin = std::min(std::max(begin, pos_), line_.size());
    end = std::min(std::max(end, begin), line_.size());
    if (begin > pos_) out_.append(line_.data() + pos_, begin - pos_);
    pos_ = end;
    changed_ = true;
    return out_;
  }
  // Copies the rest of the line; the whole line when nothing was replaced.
  void Finish() { out_.append(line_.substr(pos_)); }
  // The same followed by the line's break (CR LF for a last line without
  // one); a break that follows the line in memory goes out in one piece.
  void Finish(std::string_view ending) {
    const std::string_view rest = line_.substr(pos_);
    if (!ending.empty() && rest.data() + rest.size() == ending.data()) {
      out_.append(rest.data(), rest.size() + ending.size());
      return;
    }
    out_.append(rest);
    out_.append(ending.empty() ? std::string_view("\r\n") : ending);
  }
  bool Changed() const { return changed_; }

 private:
  std::string_view line_;
  std::string& out_;
  std::size_t pos_ = 0;
  bool changed_ = false;
};

// The span of one word of a tokenized block (offsets into the block).
struct WordSpan {
  std::size_t start = 0;        // the address character
  std::size_t numberBegin = 0;  // first character of the number (blanks after the address skipped)
  std::size_t end = 0;          // end of the number (of a word that is no plain
                                // number: of the word, trailing blanks excluded)
  bool plainNumber = false;     // [numberBegin, end) is one plain number
  int decimals = 0;             // its digits after the point
};

// The span of word k (1..WordCount) of `block`, tokenized into `words`.
// (Inline: it runs for nearly every word the calculators look at.)
inline WordSpan SpanOfWord(std::string_view block, const ParsedBlockRecord& words, int k) {
  WordSpan span;
  span.start = static_cast<std::size_t>(words.WordOffset[k]);
  const std::size_t limit =
      k < words.WordCount ? static_cast<std::size_t>(words.WordOffset[k + 1])
                          : std::min(block.size(), static_cast<std::size_t>(words.BlockLength));
  std::size_t p = words.WordLetter[k] == LeadingNumberWord ? span.start : span.start + 1;
  while (p < limit && (block[p] == ' ' || block[p] == '\t')) ++p;
  span.numberBegin = p;
  // A plain number (an optional sign, digits, at most one '.') that stands
  // in the block in one piece: the tokenizer's text holds exactly its
  // characters, so nothing was skipped inside it or cut off.
  std::size_t q = p;
  if (q < limit && (block[q] == '+' || block[q] == '-')) ++q;
  bool digit = false;
  bool point = false;
  int decimals = 0;
  for (; q < limit; ++q) {
    const char c = block[q];
    if (IsAsciiDigit(c)) {
      digit = true;
      decimals += point ? 1 : 0;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  const std::size_t length = q - p;
  const char* text = words.WordText[k];
  const bool plain = digit && !(words.CommentFlag && k == words.WordCount) &&
                     length < static_cast<std::size_t>(kMaxWordText) && text[length] == '\0' &&
                     text[length - 1] == block[q - 1] && (q == limit || !IsNumberChar(block[q]));
  span.plainNumber = plain;
  if (plain) {
    span.end = q;
    span.decimals = decimals;
    return span;
  }
  // A word that is no plain number is never rewritten; it may be dropped
  // whole, up to the blanks in front of the next word.
  span.end = limit;
  while (span.end > span.start + 1 && block[span.end - 1] == ' ') --span.end;
  if (span.end < span.numberBegin) span.end = span.numberBegin;
  return span;
}

// Does the block reach a limit of the tokenizer's tables (words, a number's
// text, the comment), so that its words may not all be known?
bool ExceedsTokenizerLimits(const ParsedBlockRecord& words);

// Does the block move in machine coordinates (G53), return to a reference
// point (G28, G30) or set offset data (G10)? Its positions are not part of
// the program's path: moving them could drive the machine into its fixture,
// so the calculators copy such blocks as they stand.
bool HoldsMachinePositionCode(const ParsedBlockRecord& words);

// Removes word [span.start, span.end) together with the blanks in front of it
// or, at the start of a line, the blanks after it.
// (Inline: a rotated block drops a word or two.)
inline void DropWord(std::string_view line, std::size_t start, std::size_t end,
                     LineSplicer& splicer) {
  std::size_t begin = start;
  while (begin > 0 && line[begin - 1] == ' ') --begin;
  if (begin == 0) {
    // First on the line: the blanks after it go instead, so that the next
    // word does not start with a blank.
    begin = start;
    while (end < line.size() && line[end] == ' ') ++end;
  }
  splicer.Replace(begin, end);
}

// A blank-separated word of a conversational line.
struct LineWord {
  std::size_t begin, end;
};
// The first word of `line` at or after `from`, where words are split at
// blanks (space and tab) only: commas, quotes and every other character stay
// inside their word. Begins at line.size() when no word is left.
inline LineWord NextWordAfterBlanks(std::string_view line, std::size_t from) {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (from < line.size() && blank(line[from])) ++from;
  std::size_t end = from;
  while (end < line.size() && !blank(line[end])) ++end;
  return LineWord{from, end};
}
// Every such word of the line.
void SplitAtBlanks(std::string_view line, std::vector<LineWord>& words);

// SplitConversationalWord, with `decimals` set to DecimalPlacesOf(word). The
// shapes nearly every contour word has ("X+10.5", "IY-2", "F100": an address
// letter, after an incremental I, then a plain number of at most 15 digits)
// are read in one pass; any other word goes the general way.
bool ReadConversationalWord(std::string_view word, ConversationalWord& w, int& decimals);

// Shown once when the workfile cannot be created or written: the language
// text number and its English text.
using WorkfileNotice = std::function<void(int textNumber, const char* text)>;

// What the window hands an engine besides its settings.
struct CalculatorRun {
  ProgressCallback progress;  // fraction done: 0 at the start, then about every 5 percent;
                              // the window shows it and hides the bar afterwards
  WorkfileNotice notice;      // the failure message, shown by the window's message service
  std::string tempFolder;     // empty: the user's temporary folder
};

// Writes the whole new text of `text` to `out`.
using CalculatorWriter = std::function<void(std::string_view text, std::string& out)>;

// Runs `write` through a workfile; on failure the notice goes out once.
WorkfileResult RunCalculatorWorkfile(std::string_view text, const CalculatorWriter& write,
                                     const CalculatorRun& run);

// The lines a dialog's fromLine and toLine name: fromLine -1 is every line.
LineRange CalculatorLines(int fromLine, int toLine);

// Calls f(line, number) for every line of `text` (1-based numbers), the
// lines and breaks as ForEachLine gives them (CR LF, LF or CR alone); the
// empty piece after a final line break is no line. Reports progress by bytes.
template <class F>
void ForEachNumberedLine(std::string_view text, const ProgressCallback& progress, F&& f) {
  if (progress) progress(0.0);
  ProgressReporter reporter(progress, text.size());
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* p = begin;
  int number = 0;
  for (;;) {
    const char* const lineBreak = FindLineBreak(p, end);
    const char* next = lineBreak;
    if (lineBreak < end) {
      ++next;
      if (*lineBreak == '\r' && next < end && *next == '\n') ++next;
    } else if (p == end) {
      return;
    }
    ++number;
    f(TextLine{std::string_view(p, static_cast<std::size_t>(lineBreak - p)),
               std::string_view(lineBreak, static_cast<std::size_t>(next - lineBreak)),
               static_cast<std::size_t>(p - begin)},
      number);
    reporter.Update(static_cast<std::size_t>(lineBreak - begin));
    if (lineBreak == end) return;
    p = next;
  }
}

// Tokenizes one line of `text` as ForEachNumberedLine gives it. The
// tokenizer sees the rest of the text, not the line alone: it reads a number
// in one step only where enough bytes follow, and the line's break (or a NUL)
// ends the block just the same, so the words are those of the line.
inline void ParseLineWords(std::string_view text, const TextLine& line, const NcContext& context,
                           ParsedBlockRecord& words) {
  ParseBlockWords(text, line.offset, context, words);
}

// Every line leaves with a line break: its own, or CR LF for a last line
// that had none.
inline void AppendLineEnding(const TextLine& line, std::string& out) {
  out.append(line.ending.empty() ? std::string_view("\r\n") : line.ending);
}

// A line copied as it stands, with its line break as above.
inline void AppendLineAsIs(const TextLine& line, std::string& out) {
  LineSplicer(line.content, out).Finish(line.ending);
}

}  // namespace corvelle
