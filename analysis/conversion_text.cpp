#include "analysis/conversion_text.h"

namespace corvelle::analysis {

TextSourceLines::TextSourceLines(std::string_view text) : text_(text) {
  std::size_t start = 0;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') continue;
    starts_.push_back(static_cast<std::uint32_t>(start));
    if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  starts_.push_back(static_cast<std::uint32_t>(start));
  // Grown by doubling, the block may be twice the offsets.
  starts_.shrink_to_fit();
}

std::string_view TextSourceLines::Line(int number) const {
  if (number < 1 || number > LineCount()) return {};
  const std::size_t i = static_cast<std::size_t>(number - 1);
  const std::size_t begin = starts_[i];
  if (i + 1 == starts_.size()) return text_.substr(begin);
  // The byte before the next line is the break's last: a LF after a CR of
  // this line is a CR LF pair (a CR on its own would have ended the line).
  std::size_t end = starts_[i + 1] - 1;
  if (text_[end] == '\n' && end > begin && text_[end - 1] == '\r') --end;
  return text_.substr(begin, end - begin);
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
