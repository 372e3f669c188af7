/*
 * Renumbers the blocks of a line range, or only strips their sequence words. ResequenceText first
 * collects the labels that calls name, and holds the whole run when the program jumps to a
 * computed label the user has not confirmed. Otherwise it hands each line in range that is not a
 * frame line to a LineRenumberer. The renumberer finds the block's old word, leaves a called label
 * untouched, and else cuts the word out and, unless the block is skipped, writes the next number
 * from a counter. Stats gathered along the way feed ResequenceStatisticsText and
 * ResequenceComputedJumpQuestion.
 */
#include "editing/engines/resequence.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "editing/engines/called_labels.h"
#include "ncmodel/comment_end.h"
#include "ncmodel/nc_chars.h"
#include "ncmodel/nc_word_tests.h"

namespace corvelle {

namespace {

// The sequence word a block starts with: an N (either case) that is its first
// character apart from blanks and '/', with the digits after it; with Number
// Blocks, the digits at the very start (only blanks in front of them).
struct OldWord {
  std::size_t start = 0;   // 0-based
  std::size_t length = 0;  // 0: the block has none
  bool slashAfterNumber = false;
};

// Scans the whole line. An N opens the word only while nothing but blanks and slashes stand before
// it and no digits were seen yet. A digit extends the word only when the character before it was
// part of the word, so "N 10" yields the bare "N" (length 1). "/N10 G1" yields start 1 and length
// 3.
OldWord FindOldWord(std::string_view line, const NcContext& context, bool numberBlocks) {
  OldWord w;
  bool nonBlank = false;
  bool nonBlankNonSlash = false;
  bool digitsSeen = false;
  bool previousInWord = false;
  std::size_t commentEnd = 0;  // past the comment the walk is in
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    bool inWord = false;
    // A new comment is looked for only once the walk is past the previous one; characters inside
    // it neither start nor extend the word.
    if (i >= commentEnd && context.IsCommentStart(static_cast<unsigned char>(c)))
      commentEnd = CommentEnd(line, i);
    const bool inComment = i < commentEnd;
    if (!inComment && !numberBlocks && (c == 'N' || c == 'n') && !nonBlankNonSlash && !digitsSeen) {
      w.start = i;
      w.length = 1;
      inWord = true;
    } else if (!inComment && IsAsciiDigit(c)) {
      if (previousInWord) {
        ++w.length;
        digitsSeen = true;
        inWord = true;
      } else if (numberBlocks && !nonBlank) {
        w.start = i;
        w.length = 1;
        inWord = true;
      }
    }
    previousInWord = inWord;
    if (c != ' ') {
      nonBlank = true;
      if (c != '/') nonBlankNonSlash = true;
    }
    // Set by any later '/', comments included, once the word has digits: "N10/G1" sets it.
    if (c == '/' && digitsSeen) w.slashAfterNumber = true;
  }
  return w;
}

class LineRenumberer {
 public:
  LineRenumberer(const ResequenceOptions& options, const NcContext& context,
                 const CalledLabels& called, ResequenceStats& stats)
      : o_(options),
        context_(context),
        called_(called),
        stats_(stats),
        current_(options.startNumber) {
    // highest_ is 10^digits - 1, for example 9999 for 4 digits. The clamp keeps the power within
    // long long. Zero digits gives 0, so every Advance wraps to the start number.
    const int digits = std::clamp(options.digits, 0, 18);
    highest_ = 1;
    for (int i = 0; i < digits; ++i) highest_ *= 10;
    highest_ -= 1;
  }

  // Appends the line (without its line break) as renumbered.
  void Process(std::string_view line, std::string& out) {
    // Tests on the block as it stood.
    const bool toolChange = o_.toolChangesOnly && IsToolChangeBlock(context_, line);
    const bool startsWithComment = o_.skipComments && BlockStartsWithOneOf(context_, line, " ");

    // The tool-change and comment tests above look at the line before its old word is cut out.
    const OldWord old = FindOldWord(line, context_, o_.numberBlocks);
    // A label a call jumps to stays as it is, number and all.
    if (const long long label = LabelOf(line, old); label >= 0 && called_.numbers.count(label)) {
      stats_.keptLabels.insert(label);
      out.append(line);
      return;
    }
    // The old word goes together with one blank right after it, so "N10 G1" leaves "G1" rather
    // than " G1".
    std::size_t removed = old.length;
    if (removed > 0 && old.start + removed < line.size() && line[old.start + removed] == ' ')
      ++removed;
    work_.assign(line.substr(0, old.start));
    work_.append(line.substr(old.start + removed));
    if (o_.removeOnly || Skipped(toolChange, startsWithComment)) {
      out.append(work_);
      return;
    }

    // The new word takes the old word's place when that word had digits or a blank after it;
    // otherwise it goes at the front. For "/G1", at becomes 1, giving "/N0010G1". For "N10/G1",
    // the slash stays after the number: "N0010/G1".
    std::size_t at = old.length > 0 && removed > 1 ? old.start : 0;
    if (!work_.empty() && work_[0] == '/') {
      if (at == 0 && !old.slashAfterNumber) {
        at = 1;  // the number goes after the block-delete slash
      } else if (old.slashAfterNumber && at > 0) {
        --at;
      }
    }
    out.append(work_, 0, at);
    // Runs before writing, so a number a call names is stepped over rather than given to this
    // block.
    PassCalledNumbers();
    AppendSequenceWord(out, current_, o_.digits, o_.suppressLeadingZeros, o_.numberBlocks);
    ++stats_.numbered;
    if (o_.blankAfter && (work_.empty() || work_[0] != ' ')) out.push_back(' ');
    out.append(work_, at, std::string::npos);
    // Only a block that gets a number uses one up; skipped and kept blocks leave the counter where
    // it was.
    Advance();
  }

 private:
  void Advance() {
    current_ += o_.increment;
    // With start 10, increment 10 and 2 digits, the number after 90 would be 100, which is above
    // 99, so it wraps back to 10.
    if (current_ > highest_) current_ = o_.startNumber;
  }

  // A number a call names is never given to another block (the call would
  // jump there, or to whichever of the two the control finds first).
  void PassCalledNumbers() {
    // At most size+1 steps are taken, so the loop ends even when every number it reaches is a
    // called one.
    for (std::size_t tries = 0; tries <= called_.numbers.size() && called_.numbers.count(current_);
         ++tries)
      Advance();
  }

  // The number of the block's old sequence word; -1 when it has none.
  long long LabelOf(std::string_view line, const OldWord& old) const {
    // An N word's digits follow its letter, while a number-block word is all digits. A word with
    // no digits gives -1. Digits after the value reaches 10^12 are ignored, which keeps the value
    // within range.
    const std::size_t digits = o_.numberBlocks ? 0 : 1;
    if (old.length <= digits) return -1;
    long long value = 0;
    for (std::size_t i = old.start + digits; i < old.start + old.length; ++i)
      if (value < 1000000000000LL) value = value * 10 + (line[i] - '0');
    return value;
  }

  // The sequenceEvery counter sees only blocks that passed the earlier tests. With n=3, the first
  // such block is numbered, then the fourth, the seventh, and so on.
  bool Skipped(bool toolChange, bool startsWithComment) {
    if (o_.skipEmptyBlocks && work_.empty()) return true;
    if (startsWithComment) return true;
    if (o_.toolChangesOnly && !toolChange) return true;
    if (o_.skipBlocksStartingWith && FirstNonBlankIsOneOf(work_, o_.skipCharacters)) return true;
    if (o_.sequenceEvery > 1) {
      ++everyCounter_;
      if (everyCounter_ < o_.sequenceEvery && numberedBefore_) return true;
      everyCounter_ = 0;
      numberedBefore_ = true;
    }
    return false;
  }

  const ResequenceOptions& o_;
  const NcContext& context_;
  const CalledLabels& called_;
  ResequenceStats& stats_;
  long long current_;
  long long highest_;
  int everyCounter_ = 0;
  bool numberedBefore_ = false;
  std::string work_;
};

}  // namespace

// The number 10 with 4 digits gives "N0010". With -5 and 4 digits, the zeros go after the sign to
// give "N-005". Suppress Leading Zeros gives width 0, so no zeros are added.
void AppendSequenceWord(std::string& out, long long number, int digits, bool suppressLeadingZeros,
                        bool numberBlocks) {
  if (!numberBlocks) out.push_back('N');
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, number);
  std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
  const std::size_t width =
      suppressLeadingZeros ? 0 : static_cast<std::size_t>(std::clamp(digits, 0, 18));
  if (text.size() < width) {
    // As "%0*d": the sign counts in the width and stands before the zeros.
    if (number < 0) {
      out.push_back('-');
      text.remove_prefix(1);
      out.append(width - text.size() - 1, '0');
    } else {
      out.append(width - text.size(), '0');
    }
  }
  out.append(text);
}

std::string ResequenceStatisticsText(const ResequenceStats& stats, bool removeOnly) {
  std::string text = removeOnly ? "Resequence removed the sequence numbers."
                                : "Resequence numbered " + std::to_string(stats.numbered) +
                                      (stats.numbered == 1 ? " block." : " blocks.");
  if (!stats.keptLabels.empty()) {
    text +=
        "\nKept as they were, because a call in the program (M97 P, M98 P, M99 P or GOTO) "
        "jumps to them:";
    for (long long label : stats.keptLabels) text += " N" + std::to_string(label);
  }
  return text;
}

std::string ResequenceComputedJumpQuestion(const ResequenceStats& stats, bool removeOnly) {
  std::string text = "The program jumps to a computed sequence number (GOTO #, M97 P#, M99 P#)";
  if (stats.computedJumpLine > 0) text += " on line " + std::to_string(stats.computedJumpLine);
  text +=
      ": any block's number may be where it jumps to, and a changed or removed number sends "
      "the jump to another block or to none.\n\n";
  text += removeOnly ? "Remove the sequence numbers anyway?" : "Renumber the program anyway?";
  return text;
}

LineRange ResequenceLineRange(int startAtBlock, bool startAtCursor, int caretLine,
                              const EditorSelection* selectedOnly) {
  // A selection decides alone; otherwise only range.first is set, and the caret line is taken as
  // given.
  if (selectedOnly != nullptr)
    return SelectedLineRange(selectedOnly->line1, selectedOnly->col1, selectedOnly->line2,
                             selectedOnly->col2);
  LineRange range;
  range.first = startAtCursor ? caretLine : (startAtBlock < 2 ? 1 : startAtBlock);
  return range;
}

bool ResequenceText(std::string_view text, const ResequenceOptions& options,
                    const NcContext& context, std::string& out, const ProgressCallback& progress,
                    ResequenceStats* stats) {
  if (text.size() < 2) return false;
  ResequenceStats own;
  // With no stats asked for, a local record takes the results so the code below needs no null
  // checks.
  ResequenceStats& said = stats ? *stats : own;
  // Cleared so a reused record does not carry the counts or labels of an earlier run.
  said = ResequenceStats();
  const CalledLabels called = FindCalledLabels(text, context, options.m98JumpsToNWord);
  said.computedJump = called.computedJump;
  said.computedJumpLine = called.computedJumpLine;
  // Held before anything is appended, so the caller can ask and run again with
  // computedJumpsConfirmed.
  if (called.computedJump && !options.computedJumpsConfirmed) {
    said.heldForComputedJump = true;
    return false;
  }
  // Extra room for the longer numbers and the CR LF endings that may replace bare CRs or LFs.
  out.reserve(out.size() + text.size() + text.size() / 8 + 2);
  LineRenumberer renumberer(options, context, called, said);
  ProgressReporter reporter(progress, text.size());
  int number = 0;
  ForEachLine(text, [&](const TextLine& line) {
    // The piece after a final line break is no line.
    if (line.ending.empty() && line.content.empty()) return true;
    // Every line counts toward the 1-based line number, whether it falls in range or not, so the
    // range matches the editor's lines.
    ++number;
    if (number >= options.lines.first && number <= options.lines.last &&
        !IsProgramFrameLine(line.content)) {
      renumberer.Process(line.content, out);
    } else {
      out.append(line.content);
    }
    // CR LF replaces whatever ending the line had, and a last line without a break gets one.
    out.append("\r\n");
    reporter.Update(line.offset + line.content.size());
    return true;
  });
  return true;
}

WorkfileResult ResequenceDocument(std::string_view text, const ResequenceOptions& options,
                                  const NcContext& context, const ProgressCallback& progress,
                                  const std::string& tempFolder, ResequenceStats* stats) {
  return RunWorkfileCommand(
      text,
      [&](std::string_view in, std::string& out) {
        return ResequenceText(in, options, context, out, progress, stats);
      },
      tempFolder);
}

}  // namespace corvelle
