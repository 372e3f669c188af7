/*
 * Rewrites a block's centre-mode G words into the writer's own form. Replaced parses the block
 * with the shared context, finds each G word that CentreReadingNamedBy names, and splices `own`
 * over its text, copying everything between unchanged.
 */
#include "analysis/centre_mode_words.h"

#include "ncmodel/nc_chars.h"

namespace corvelle::analysis {
namespace {

CentreModeWord ModeOf(int letter, double value) {
  return letter == 'G' ? CentreReadingNamedBy(value) : CentreModeWord::None;
}

}  // namespace

std::optional<std::string> CentreModeWords::Replaced(std::string_view line, std::string_view own,
                                                     CentreModeWord& last) {
  // A block that cannot hold the code ("90.1", "91.1") is not read twice.
  if (line.find("0.1") == std::string_view::npos && line.find("1.1") == std::string_view::npos)
    return std::nullopt;
  ParseBlockWords(line, 0, context_, words_);
  const ParsedBlockRecord& w = words_;
  std::string out;
  std::size_t copied = 0;
  for (int i = 1; i <= w.WordCount; ++i) {
    if (w.WordFlags[i] & (HashValue | HashLetter | NumberTooLong)) continue;
    const CentreModeWord mode = ModeOf(AsciiUpper(w.WordLetter[i]), w.WordValue[i]);
    if (mode == CentreModeWord::None) continue;
    last = mode;
    // The address, any blanks after it and the number.
    const std::size_t from = static_cast<std::size_t>(w.WordOffset[i]);
    // The span starts just after the address letter, so with `own` G90.1 the block "G 91.1 X5"
    // becomes "G90.1 X5", and the blank before the next word is kept.
    std::size_t to = from + 1;
    while (to < line.size() && (line[to] == ' ' || line[to] == '\t')) ++to;
    while (to < line.size() && IsNumberChar(line[to])) ++to;
    out.append(line.substr(copied, from - copied));
    out.append(own);
    copied = to;
  }
  // When no word was replaced, `copied` is still zero, so the block is reported as unchanged.
  if (copied == 0) return std::nullopt;
  out.append(line.substr(copied));
  return out;
}

}  // namespace corvelle::analysis
