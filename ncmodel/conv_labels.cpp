/*
 * Maps each label definition to the 0-based line that holds it, so that calls and repeats can find
 * their target, and answers those lookups. Build scans the lines once and clears both maps first,
 * so it must run before LineOf and may be run again. Quoted names and numbers go into separate
 * maps, so a quoted "7" never matches label 7.
 */
#include "ncmodel/conv_labels.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ncmodel/conv_words.h"
#include "ncmodel/motion_record.h"
#include "ncmodel/nc_chars.h"

namespace corvelle {

namespace {

// Most lines hold no label at all: look for the letters before tokenizing.
bool MayHoldLabel(std::string_view line) {
  // Lines shorter than three characters return false, and the bound cannot underflow.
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

ConversationalLabel ConversationalLabelOf(std::string_view token, bool quoted) {
  ConversationalLabel label;
  if (quoted) {
    label.Named = true;
    label.Name.assign(token);
  } else if (double value = 0.0; ParseFloatDot(token, value)) {
    label.Number = value;
  }
  return label;
}

void ConversationalLabelIndex::Build(const std::vector<std::string_view>& lines) {
  lines_.clear();
  names_.clear();
  std::string buffer;
  std::vector<std::string_view> tokens;
  std::vector<std::size_t> quoted;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view text = StripConversationalComment(lines[i]);
    if (!MayHoldLabel(text)) continue;
    buffer.assign(text);
    SplitConversationalTokens(buffer, tokens, &quoted);
    if (tokens.empty()) continue;
    const std::size_t k = LabelKeywordIndex(tokens.size(), StrToFloatDot(tokens[0]));
    const auto isQuoted = [&quoted](std::size_t t) {
      return std::find(quoted.begin(), quoted.end(), t) != quoted.end();
    };
    // A quoted LBL, a line whose keyword is not LBL, or an LBL with nothing after it defines no
    // label.
    if (isQuoted(k) || !TokenIs(tokens[k], "LBL") || k + 1 >= tokens.size()) continue;
    const ConversationalLabel label = ConversationalLabelOf(tokens[k + 1], isQuoted(k + 1));
    const int line = static_cast<int>(i);
    if (label.Named) {
      // try_emplace keeps the first definition of each label.
      names_.try_emplace(label.Name, line);
      continue;
    }
    // The negated comparison also rejects NaN, and the bound keeps the cast to long long defined.
    if (IsUnset(label.Number) || !(std::fabs(label.Number) < kLargestLabel)) continue;
    const long long number = static_cast<long long>(label.Number);
    // Truncation stores LBL 3.7 under 3. LBL 0, which ends a section, is never stored, and neither
    // is 0.4.
    if (number != 0) lines_.try_emplace(number, line);
  }
}

int ConversationalLabelIndex::LineOf(const ConversationalLabel& label) const {
  if (label.Named) {
    const auto it = names_.find(label.Name);
    return it == names_.end() ? -1 : it->second;
  }
  const double n = label.Number;
  // A number that is not whole gives -1, so a lookup of 3.7 never reaches the entry stored under
  // 3.
  if (IsUnset(n) || !(std::fabs(n) < kLargestLabel) || n != std::trunc(n)) return -1;
  const auto it = lines_.find(static_cast<long long>(n));
  return it == lines_.end() ? -1 : it->second;
}

}  // namespace corvelle
