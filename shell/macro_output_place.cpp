#include "shell/macro_output_place.h"

#include <algorithm>

namespace corvelle {
namespace {

bool IsBreak(char c) { return c == '\r' || c == '\n'; }

// The start of the line holding byte `at` (CR LF, LF and CR end lines).
std::size_t LineStartOf(std::string_view text, std::size_t at) {
  while (at > 0 && !IsBreak(text[at - 1])) --at;
  return at;
}

// Past the end of the line holding byte `at` and its line break; npos when
// that line has no break.
std::size_t NextLineStart(std::string_view text, std::size_t at) {
  const std::size_t end = text.find_first_of("\r\n", at);
  if (end == std::string_view::npos) return end;
  if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') return end + 2;
  return end + 1;
}

// The start of a closing "%" line, npos when the program has none.
std::size_t ClosingPercentLine(std::string_view text) {
  constexpr std::string_view kBlank = " \t\r\n";
  const std::size_t last = text.find_last_not_of(kBlank);
  if (last == std::string_view::npos || text[last] != '%') return std::string_view::npos;
  const std::size_t start = LineStartOf(text, last);
  if (text.substr(start, last - start).find_first_not_of(" \t") != std::string_view::npos)
    return std::string_view::npos;
  // A "%" that is the program's only line opens it.
  if (LineStartOf(text, text.find_first_not_of(kBlank)) == start) return std::string_view::npos;
  return start;
}

}  // namespace

MacroOutputPlace PlaceMacroOutput(std::string_view text, long caret) {
  const std::size_t at = static_cast<std::size_t>(std::clamp(caret, 0L, long(text.size())));
  MacroOutputPlace place;
  std::size_t position = at;
  if (LineStartOf(text, at) != at) {
    position = NextLineStart(text, at);
    if (position == std::string_view::npos) {
      position = text.size();
      place.breakFirst = true;
    }
  }
  const std::size_t percent = ClosingPercentLine(text);
  if (percent != std::string_view::npos && position > percent) {
    position = percent;
    place.breakFirst = false;
  }
  place.position = static_cast<long>(position);
  return place;
}

}  // namespace corvelle
