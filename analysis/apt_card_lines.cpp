#include "analysis/apt_card_lines.h"

#include "ncmodel/nc_chars.h"

namespace corvelle::analysis {
namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kContinued = " $";
constexpr std::string_view kIndent = "    ";

bool KeptWhole(std::string_view line) {
  return line.starts_with("$$") || line.starts_with("PPRINT") || line.starts_with("INSERT");
}

std::size_t BreakAt(std::string_view head) {
  const std::size_t last = head.rfind(',');
  for (std::size_t at = last; at != std::string_view::npos && at > 0;
       at = head.rfind(',', at - 1)) {
    std::size_t next = at + 1;
    while (next < head.size() && head[next] == ' ') ++next;
    if (next < head.size() && IsAsciiAlpha(head[next])) return at;
  }
  return last;
}

// One statement, broken where it must be.
void AppendStatement(std::string& out, std::string_view line) {
  std::string_view rest = line;
  std::string_view indent;
  while (indent.size() + rest.size() > kAptCardColumns) {
    // The last comma that leaves room for the continuation mark after it,
    // before a minor word where one is (a word and its value stay together).
    const std::size_t room = kAptCardColumns - indent.size() - kContinued.size();
    const std::size_t comma = BreakAt(rest.substr(0, room));
    if (comma == std::string_view::npos) break;  // one word longer than a card
    out.append(indent);
    out.append(rest.substr(0, comma + 1));
    out.append(kContinued);
    out.append(kCrLf);
    rest = rest.substr(comma + 1);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    indent = kIndent;
  }
  out.append(indent);
  out.append(rest);
  out.append(kCrLf);
}

}  // namespace

std::string WithinCardColumns(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  while (!text.empty()) {
    const std::size_t end = text.find(kCrLf);
    const std::string_view line = end == std::string_view::npos ? text : text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + kCrLf.size());
    if (line.size() <= kAptCardColumns || KeptWhole(line)) {
      out.append(line);
      if (end != std::string_view::npos) out.append(kCrLf);
      continue;
    }
    AppendStatement(out, line);
  }
  return out;
}

}  // namespace corvelle::analysis
