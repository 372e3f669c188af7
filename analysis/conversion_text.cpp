/*
 * Serves the converter's writers with the source document's lines, the name its header lines
 * quote, parenthesis-safe quoted text and the source line of a subprogram call the reading could
 * not follow. TextSourceLines scans the text once, storing only every 64th line's start offset.
 * Line then walks forward from that mark or from the line asked for last, held in a cursor it
 * shares with PutCursor. UnfollowedCallLine relies on IsExpansionMarker and CallsAProgram to find
 * the call's line and to leave out calls of programs the file lacks.
 */
#include "analysis/conversion_text.h"

#include "ncmodel/nc_chars.h"
#include "ncmodel/parse_block_words.h"
#include "ncmodel/subprogram_expansion.h"

namespace corvelle::analysis {

TextSourceLines::TextSourceLines(std::string_view text) : text_(text) {
  std::size_t start = 0;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') continue;
    if (count_ % kMarkedLineStride == 0) marks_.push_back(static_cast<std::uint32_t>(start));
    ++count_;
    if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // The text after the last break is a line even when it is empty, so a text ending in a break has
  // an empty last line.
  if (count_ % kMarkedLineStride == 0) marks_.push_back(static_cast<std::uint32_t>(start));
  ++count_;
  marks_.shrink_to_fit();
  PutCursor(0, 0);
}

std::size_t TextSourceLines::BreakFrom(std::size_t from) const {
  const char* const text = text_.data();
  const std::size_t n = text_.size();
  while (from < n && text[from] != '\r' && text[from] != '\n') ++from;
  return from;
}

void TextSourceLines::PutCursor(int line, std::size_t start) const {
  cursorLine_ = line;
  cursorStart_ = start;
  cursorEnd_ = BreakFrom(start);
}

std::string_view TextSourceLines::Line(int number) const {
  if (number < 1 || number > LineCount()) return {};
  const int line = number - 1;
  if (line < cursorLine_ || line - cursorLine_ >= kMarkedLineStride)
    PutCursor(line - line % kMarkedLineStride,
              marks_[static_cast<std::size_t>(line / kMarkedLineStride)]);
  while (cursorLine_ < line) {
    // The next line starts after the cursor line's break, CR LF as one.
    const std::size_t e = cursorEnd_;
    const bool pair = text_[e] == '\r' && e + 1 < text_.size() && text_[e + 1] == '\n';
    PutCursor(cursorLine_ + 1, e + (pair ? 2 : 1));
  }
  return text_.substr(cursorStart_, cursorEnd_ - cursorStart_);
}

std::string ConversionSourceName(std::string_view filePath, std::string_view caption) {
  if (filePath.substr(0, 3) != "^~^") return std::string(filePath);
  // Drops the two characters " *" when the caption ends in '*', or the whole caption when it is
  // that one character.
  if (!caption.empty() && caption.back() == '*')
    caption.remove_suffix(caption.size() >= 2 ? 2 : caption.size());
  return std::string(caption);
}

std::string BracketParentheses(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '(')
      c = '[';
    else if (c == ')')
      c = ']';
  }
  return out;
}

std::string_view UnfollowedCallLine(const WriterInput& input, const CorvelleExportRecMemory& r) {
  constexpr std::uint32_t kUnfollowed = ErrorBits::SubprogramCallsItself |
                                        ErrorBits::SubprogramNotFound |
                                        ErrorBits::SubprogramMaxLevel;
  // A record with none of these errors is no failed call, so it gets an empty result.
  if (!(r.Errors & kUnfollowed)) return {};
  const std::string_view line = input.Source->Line(r.Line);
  const bool marker = IsExpansionMarker(line);
  // The expansion puts its marker right after the call, so the call is the line before.
  const std::string_view call = marker ? input.Source->Line(r.Line - 1) : line;
  // A program call (M98, M198) of a subprogram the file does not hold runs
  // one the control holds: each writer says that call where it stands. A
  // label the file lacks (M97) stops the control.
  if (marker && (r.Errors & kUnfollowed) == ErrorBits::SubprogramNotFound && CallsAProgram(call))
    return {};
  return call;
}

bool IsExpansionMarker(std::string_view line) {
  // "(xRecErr", which every marker line opens with.
  constexpr std::size_t kMarkerHead = 8;
  return line.starts_with(kMarkerCallsItself.substr(0, kMarkerHead));
}

bool CallsAProgram(std::string_view block) {
  ParsedBlockRecord words;
  ParseBlockWords(block, 0, NcContext(), words);
  bool program = false;
  // The parsed words are numbered from 1.
  for (int i = 1; i <= words.WordCount; ++i) {
    if (AsciiUpper(words.WordLetter[i]) != 'M' || (words.WordFlags[i] & NoNumberFollows)) continue;
    const double v = words.WordValue[i];
    // An M97 anywhere in the block makes it a label call, even beside an M98.
    if (v == 97) return false;
    program = program || v == 98 || v == 198;
  }
  return program;
}

}  // namespace corvelle::analysis
