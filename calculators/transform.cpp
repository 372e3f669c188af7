/*
 * Rewrites the numbers of chosen address letters in a G-code or conversational program.
 * PrepareTransform turns the dialog's rows into TransformSettings, WriteTransformText walks the
 * numbered lines and copies those outside the range, and one Transformer handles the rest while
 * keeping its counts across lines. Each line is split into words, and only the number span of a
 * word whose letter maps to a row is replaced through a LineSplicer, so every other character is
 * kept. WriteTransformWorkfile runs this through the workfile and reports the counts only when the
 * document text was replaced.
 */
#include "calculators/transform.h"

#include <cstdint>
#include <vector>

#include "ncmodel/conv_words.h"
#include "ncmodel/nc_chars.h"
#include "ncmodel/nc_word_tests.h"
#include "ncmodel/number_text.h"
#include "ncmodel/parse_block_words.h"

namespace corvelle {

namespace {

class Transformer {
 public:
  Transformer(const TransformSettings& settings, const NcContext& context)
      : s_(settings), context_(context), assumedScale_(PowerOfTen(settings.decimalsAssumed)) {
    // -1 marks a byte that belongs to no row; RowOf returns this value as is.
    rowOf_.fill(-1);
    // A letter listed in several rows belongs to the first of them.
    for (int row = 0; row < kTransformRows; ++row)
      for (const char c : settings.letters[static_cast<std::size_t>(row)]) {
        // The table is indexed by the upper-cased byte, so a lower-case letter in the settings or
        // in the text finds the same row.
        std::int8_t& slot =
            rowOf_[static_cast<unsigned char>(AsciiUpper(static_cast<unsigned char>(c)))];
        if (slot < 0) slot = static_cast<std::int8_t>(row);
      }
  }

  int Count() const { return count_; }
  int LeftAlone() const { return leftAlone_; }
  int AssumedRead() const { return assumedRead_; }

  void GCodeLine(std::string_view text, const TextLine& line, std::string& out) {
    const std::string_view block = line.content;
    ParseLineWords(text, line, context_, words_);
    // Only blocks that would change are counted in leftAlone_; a machine-position block without a
    // row letter goes on through the loop, but nothing in it is replaced.
    if (HoldsMachinePositionCode(words_) && HasRowLetter()) {
      out.append(block);
      ++leftAlone_;
      return;
    }
    LineSplicer splicer(block, out);
    const int count = words_.WordCount;
    // Word indices of the parsed record start at 1.
    for (int k = 1; k <= count; ++k) {
      const std::int32_t flags = words_.WordFlags[k];
      // From a macro variable on, nothing in the block is a plain number.
      if ((flags & (HashValue | HashLetter)) != 0) break;
      // With CommentFlag set, the last word is the comment.
      if (words_.CommentFlag && k == count) break;
      if (words_.WordLetter[k] == LeadingNumberWord) continue;
      const int row = RowOf(static_cast<char>(words_.WordLetter[k]));
      if (row < 0) continue;
      // Words the tables could not hold would be lost: such a block stays as it is.
      if (!splicer.Changed() && ExceedsTokenizerLimits(words_)) break;
      const WordSpan span = SpanOfWord(block, words_, k);
      if (!span.plainNumber) continue;
      const bool point = (flags & DecimalPointSeen) != 0;
      const double value = words_.WordValue[k];
      // Digits after the point count only when the word had a point, so "X1500" passes 0.
      AppendResult(row, value, point, point ? span.decimals : 0,
                   splicer.Replace(span.numberBegin, span.end));
    }
    splicer.Finish();
  }

  void ConversationalLine(std::string_view line, std::string& out) {
    if (IsCommentOnlyBlock(line, FileTypeConversational, "")) {
      out.append(line);
      return;
    }
    SplitAtBlanks(line, lineWords_);
    LineSplicer splicer(line, out);
    for (const LineWord& lw : lineWords_) {
      const std::string_view word = line.substr(lw.begin, lw.end - lw.begin);
      // SplitAtBlanks is relied on to give non-empty words, as front() is read unchecked.
      if (word.front() == ';') break;  // the rest of the line is comment
      // A word to change starts with its letter or with the I of an increment.
      if (RowOf(word.front()) < 0 && AsciiUpper(static_cast<unsigned char>(word.front())) != 'I')
        continue;
      ConversationalWord w;
      int decimals = 0;
      // One address letter (after an incremental I) in front of the number:
      // "DL+0.5" or "Q200=2" keep their letters whole.
      if (!ReadConversationalWord(word, w, decimals) || w.LetterCount != 1 || !w.LettersFirst)
        continue;
      const int row = RowOf(w.Letter);
      if (row < 0) continue;
      std::string& text = splicer.Replace(lw.begin, lw.end);
      if (w.Incremental) text.push_back('I');
      text.push_back(w.Letter);
      AppendResult(row, w.Value, w.HasDecimalPoint, decimals, text);
    }
    splicer.Finish();
    // A rewritten conversational line ends with a blank after its last word.
    if (splicer.Changed() && out.back() != ' ') out.push_back(' ');
  }

 private:
  // A word of the block that a row would change.
  bool HasRowLetter() const {
    for (int k = 1; k <= words_.WordCount; ++k)
      if (words_.WordLetter[k] != LeadingNumberWord &&
          RowOf(static_cast<char>(words_.WordLetter[k])) >= 0)
        return true;
    return false;
  }

  int RowOf(char letter) const {
    return rowOf_[static_cast<unsigned char>(AsciiUpper(static_cast<unsigned char>(letter)))];
  }

  // The bounds are applied only to multiplication and only with clamp set, minMax[0] low and
  // minMax[1] high: a = 1.5, v = 100 and bounds 0..120 give 150, which is cut to 120. Dividing by
  // 0 leaves v unchanged, and so does an unknown operation.
  double Operate(int row, double v) const {
    const double a = s_.amounts[static_cast<std::size_t>(row)];
    switch (s_.ops[static_cast<std::size_t>(row)]) {
      case TransformAdd:
        return v + a;
      case TransformSubtract:
        return v - a;
      case TransformMultiply: {
        double r = a * v;
        if (s_.clamp) {
          if (r < s_.minMax[0]) r = s_.minMax[0];
          if (r > s_.minMax[1]) r = s_.minMax[1];
        }
        return r;
      }
      case TransformDivide:
        return a != 0.0 ? v / a : v;
      default:
        return v;
    }
  }

  // The new number of a word: `value` as read, `point` whether it had a
  // '.', `wordDecimals` the digits after it.
  void AppendResult(int row, double value, bool point, int wordDecimals, std::string& out) {
    // Every word that reaches here is counted, whatever it is formatted as.
    ++count_;
    if (!point) {
      // With 3 assumed decimals, "X1500" is read as 1.5 before the operation.
      value /= assumedScale_;
      ++assumedRead_;
    }
    const double v = Operate(row, value);
    const int rowDecimals = s_.decimals[static_cast<std::size_t>(row)];
    if (s_.fixed[static_cast<std::size_t>(row)]) {
      if (rowDecimals > 0) {
        AppendFixed(v, rowDecimals, out);
      } else {
        // A fixed row with 0 decimals writes a number without a point in implied units: 1.75 is
        // written as 1750.
        AppendFixed(v * assumedScale_, 0, out);
      }
      return;
    }
    if (point || rowDecimals > 0) {
      // The output keeps the larger of the word's own decimals and the row's decimals: "X1.5" plus
      // 0.5 with row decimals 0 gives "2.0".
      int dec = wordDecimals > rowDecimals ? wordDecimals : rowDecimals;
      if (dec > kMaxTransformDecimals) dec = kMaxTransformDecimals;
      const std::size_t from = out.size();
      AppendFixed(v, dec, out);
      // Only "X2." style words reach here with dec 0; AppendPointIfNone keeps the point so the
      // value is not read with the implied decimals.
      if (dec == 0) AppendPointIfNone(out, from);
      return;
    }
    // Written without a point, the result keeps the program's implied decimals.
    AppendFixed(v * assumedScale_, 0, out);
  }

  const TransformSettings& s_;
  const NcContext& context_;
  // 10 to the power decimalsAssumed: 1000 for 3.
  double assumedScale_;
  std::array<std::int8_t, 256> rowOf_{};
  int count_ = 0;
  int leftAlone_ = 0;
  int assumedRead_ = 0;
  ParsedBlockRecord words_;
  std::vector<LineWord> lineWords_;
};

}  // namespace

TransformSettings PrepareTransform(const std::array<std::string, kTransformRows>& letters,
                                   std::array<double, kTransformRows>& amounts,
                                   const std::array<int, kTransformRows>& ops, int decimalsAssumed,
                                   int fromLine, int toLine,
                                   std::array<int, kTransformRows>& decimals,
                                   const std::array<double, 2>& minMax, bool clamp) {
  TransformSettings s;
  for (std::size_t r = 0; r < kTransformRows; ++r) {
    // -7 becomes 3 exact decimals; -10 becomes 0, and that row's amount is then scaled as well.
    if (decimals[r] < 0) {
      decimals[r] += kFixedDecimalsOffset;
      s.fixed[r] = true;
    }
    // An amount typed without decimals counts in the program's implied units.
    if (decimals[r] == 0) amounts[r] /= PowerOfTen(decimalsAssumed);
    for (const char c : letters[r])
      s.letters[r].push_back(static_cast<char>(AsciiUpper(static_cast<unsigned char>(c))));
  }
  s.amounts = amounts;
  s.ops = ops;
  s.decimals = decimals;
  s.decimalsAssumed = decimalsAssumed;
  s.lines = CalculatorLines(fromLine, toLine);
  s.minMax = minMax;
  s.clamp = clamp;
  return s;
}

int WriteTransformText(int fileType, std::string_view text, const TransformSettings& settings,
                       const NcContext& context, std::string& out, const ProgressCallback& progress,
                       int* leftAlone, int* assumedRead) {
  Transformer transformer(settings, context);
  const bool conversational = fileType == FileTypeConversational;
  // The extra eighth leaves room for numbers that grow longer.
  out.reserve(out.size() + text.size() + text.size() / 8 + 2);
  ForEachNumberedLine(text, progress, [&](const TextLine& line, int number) {
    // The range is 1-based and inclusive at both ends.
    if (number < settings.lines.first || number > settings.lines.last) {
      out.append(line.content);
    } else if (conversational) {
      transformer.ConversationalLine(line.content, out);
    } else {
      transformer.GCodeLine(text, line, out);
    }
    // Each line keeps its own ending, whichever branch wrote it.
    AppendLineEnding(line, out);
  });
  if (leftAlone) *leftAlone = transformer.LeftAlone();
  if (assumedRead) *assumedRead = transformer.AssumedRead();
  return transformer.Count();
}

void WriteTransformWorkfile(WorkfileResult& result, int fileType, std::string_view text,
                            const std::array<std::string, kTransformRows>& letters,
                            std::array<double, kTransformRows>& amounts,
                            const std::array<int, kTransformRows>& ops, const int& decimalsAssumed,
                            int fromLine, int toLine, int& changedCount,
                            std::array<int, kTransformRows>& decimals,
                            const std::array<double, 2>& minMax, bool clamp,
                            const NcContext& context, const CalculatorRun& run, int* leftAlone,
                            int* assumedRead) {
  // The outputs are cleared first, so a failed run leaves them at 0.
  changedCount = 0;
  if (leftAlone) *leftAlone = 0;
  if (assumedRead) *assumedRead = 0;
  const TransformSettings settings = PrepareTransform(letters, amounts, ops, decimalsAssumed,
                                                      fromLine, toLine, decimals, minMax, clamp);
  int count = 0;
  int untouched = 0;
  int withoutPoint = 0;
  result = RunCalculatorWorkfile(
      text,
      [&](std::string_view in, std::string& out) {
        count = WriteTransformText(fileType, in, settings, context, out, run.progress, &untouched,
                                   &withoutPoint);
      },
      run);
  // The counts from the lambda are published only once the new text has replaced the document.
  if (result.Replaced()) {
    changedCount = count;
    if (leftAlone) *leftAlone = untouched;
    if (assumedRead) *assumedRead = withoutPoint;
  }
}

}  // namespace corvelle
