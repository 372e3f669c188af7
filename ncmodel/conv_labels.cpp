#include "ncmodel/conv_labels.h"

#include <cmath>
#include <string>

#include "ncmodel/conv_words.h"
#include "ncmodel/motion_record.h"
#include "ncmodel/nc_chars.h"

namespace corvelle {

namespace {

// Most lines hold no label at all: look for the letters before tokenizing.
bool MayHoldLabel(std::string_view line) {
  for (std::size_t i = 0; i + 3 <= line.size(); ++i) {
    if (AsciiUpper(static_cast<unsigned char>(line[i])) == 'L' &&
        AsciiUpper(static_cast<unsigned char>(line[i + 1])) == 'B' &&
        AsciiUpper(static_cast<unsigned char>(line[i + 2])) == 'L')
      return true;
  }
  return false;
}

// Labels are whole numbers far below this; anything beyond is no label.
constexpr double kLargestLabel = 1e15;

}  // namespace

std::size_t LabelKeywordIndex(const std::vector<std::string_view>& tokens) {
  return tokens.size() > 1 && StrToFloatDot(tokens[0]) ? 1 : 0;
}

double ConversationalLabelNumber(std::string_view token) {
  double value = UnsetValue;
  return ParseFloatDot(token, value) ? value : UnsetValue;
}

void ConversationalLabelIndex::Build(const std::vector<std::string_view>& lines) {
  lines_.clear();
  std::string buffer;
  std::vector<std::string_view> tokens;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view text = StripConversationalComment(lines[i]);
    if (!MayHoldLabel(text)) continue;
    buffer.assign(text);
    SplitConversationalTokens(buffer, tokens);
    if (tokens.empty()) continue;
    const std::size_t k = LabelKeywordIndex(tokens);
    if (!TokenIs(tokens[k], "LBL") || k + 1 >= tokens.size()) continue;
    const double value = ConversationalLabelNumber(tokens[k + 1]);
    if (IsUnset(value) || !(std::fabs(value) < kLargestLabel)) continue;
    const long long label = static_cast<long long>(value);
    if (label != 0) lines_.try_emplace(label, static_cast<int>(i));
  }
}

int ConversationalLabelIndex::LineOf(double label) const {
  if (IsUnset(label) || !(std::fabs(label) < kLargestLabel) || label != std::trunc(label))
    return -1;
  const auto it = lines_.find(static_cast<long long>(label));
  return it == lines_.end() ? -1 : it->second;
}

}  // namespace corvelle
