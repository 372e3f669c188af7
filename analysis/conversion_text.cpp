#include "analysis/conversion_text.h"

#include <algorithm>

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
  if (count_ % kMarkedLineStride == 0) marks_.push_back(static_cast<std::uint32_t>(start));
  ++count_;
  marks_.shrink_to_fit();
}

std::size_t TextSourceLines::NextStart(std::size_t start) const {
  const std::size_t brk = text_.find_first_of("\r\n", start);
  if (brk == std::string_view::npos) return text_.size();
  return brk + (text_[brk] == '\r' && brk + 1 < text_.size() && text_[brk + 1] == '\n' ? 2 : 1);
}

std::string_view TextSourceLines::Line(int number) const {
  if (number < 1 || number > LineCount()) return {};
  const int line = number - 1;
  if (line < cursorLine_ || line - cursorLine_ >= kMarkedLineStride) {
    cursorLine_ = line - line % kMarkedLineStride;
    cursorStart_ = marks_[static_cast<std::size_t>(line / kMarkedLineStride)];
  }
  for (; cursorLine_ < line; ++cursorLine_) cursorStart_ = NextStart(cursorStart_);
  const std::size_t end = std::min(text_.find_first_of("\r\n", cursorStart_), text_.size());
  return text_.substr(cursorStart_, end - cursorStart_);
}

std::string ConversionSourceName(std::string_view filePath, std::string_view caption) {
  if (filePath.substr(0, 3) != "^~^") return std::string(filePath);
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

}  // namespace corvelle::analysis
