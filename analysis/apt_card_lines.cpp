#include "analysis/apt_card_lines.h"

#include <algorithm>
#include <vector>

#include "ncmodel/apt_cl_reader.h"
#include "ncmodel/nc_chars.h"

namespace corvelle::analysis {
namespace {

constexpr std::string_view kContinued = " $";
constexpr std::string_view kIndent = "    ";

// Texts that stand on their cards as they are: the heads of their kind.
constexpr std::string_view kTextHeads[] = {"$$", "PPRINT", "PARTNO"};
constexpr std::string_view kInsertHead = "INSERT";

std::string_view TextHead(std::string_view line) {
  for (const std::string_view head : kTextHeads)
    if (line.starts_with(head)) return head;
  return {};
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

// The length of the first piece of `text` that fits in `room` columns: up to
// the last blank inside it; where it has none (a path), after the last
// separator of its names, so that no name is cut in two; the whole room
// where it has neither.
std::size_t PieceLength(std::string_view text, std::size_t room) {
  if (text.size() <= room) return text.size();
  const std::size_t blank = text.substr(0, room + 1).rfind(' ');
  if (blank != std::string_view::npos && blank != 0) return blank;
  const std::size_t separator = text.substr(0, room).find_last_of("/\\_-.,:;");
  return separator == std::string_view::npos ? room : separator + 1;
}

// Where a block written without blanks (G65P9810X123.456Y-234.567) may
// break: before the last address letter that starts a word within `room`
// columns, past `after`; npos where none does.
std::size_t WordStart(std::string_view text, std::size_t room, std::size_t after) {
  for (std::size_t at = std::min(room, text.size() - 1); at > after; --at)
    if (IsAsciiAlpha(text[at]) && !IsAsciiAlpha(text[at - 1])) return at;
  return std::string_view::npos;
}

// An INSERT block continued between its words: the control takes the joined
// text as one block, as its words must stay together. Where a card has no
// blank to break at, it breaks before an address letter, the mark right
// after the number before it (the reader joins the cards without a
// separator); a run of no letter longer than a card breaks where the card
// ends. Every card stays within the columns a reader keeps.
void AppendInsert(std::string& out, std::string_view line) {
  std::string_view rest = line;
  std::string_view indent;
  while (indent.size() + rest.size() > kAptCardColumns) {
    const std::size_t room = kAptCardColumns - indent.size() - kContinued.size();
    const std::size_t after = indent.empty() ? kInsertHead.size() : 0;
    const std::size_t blank = rest.substr(0, room + 1).rfind(' ');
    out.append(indent);
    if (blank != std::string_view::npos && blank > after) {
      // The blank stays before the mark: the joined block keeps its words
      // apart.
      out.append(rest.substr(0, blank));
      out.append(kContinued);
      rest = rest.substr(blank + 1);
    } else {
      const std::size_t word = WordStart(rest, room, after);
      const std::size_t at = word != std::string_view::npos ? word : room;
      out.append(rest.substr(0, at));
      out += kContinued.back();
      rest = rest.substr(at);
    }
    out.append(kCrLf);
    indent = kIndent;
  }
  out.append(indent);
  out.append(rest);
  out.append(kCrLf);
}

// A text on as many lines of its own kind as it needs.
void AppendText(std::string& out, std::string_view head, std::string_view line) {
  std::string_view text = line.substr(head.size());
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  // A comment "( ... )" is closed on every line, so that each reads as one.
  const bool comment = text.size() >= 2 && text.front() == '(' && text.back() == ')' &&
                       text.find_first_of("()", 1) == text.size() - 1;
  if (comment) text = text.substr(1, text.size() - 2);
  const std::size_t room = kAptCardColumns - head.size() - 1 - (comment ? 2 : 0);
  while (!text.empty()) {
    const std::size_t length = PieceLength(text, room);
    out.append(head);
    out += ' ';
    if (comment) out += '(';
    out.append(text.substr(0, length));
    if (comment) out += ')';
    out.append(kCrLf);
    text.remove_prefix(length);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
}

}  // namespace

std::string WithinCardColumns(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  while (!text.empty()) {
    const std::size_t end = text.find(kCrLf);
    const std::string_view line = end == std::string_view::npos ? text : text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + kCrLf.size());
    if (line.size() <= kAptCardColumns) {
      out.append(line);
      if (end != std::string_view::npos) out.append(kCrLf);
    } else if (const std::string_view head = TextHead(line); !head.empty()) {
      AppendText(out, head, line);
    } else if (line.starts_with(kInsertHead)) {
      AppendInsert(out, line);
    } else {
      AppendStatement(out, line);
    }
  }
  return out;
}

std::string AptStatementEndingAt(const SourceLines& source, int line) {
  int first = line;
  while (first > 1 && AptCardContinues(AptCardText(source.Line(first - 1)))) --first;
  // A statement on one card is read as it stands (a comment keeps what its
  // card holds past column 72).
  if (first == line) return std::string(source.Line(line));
  std::string statement;
  for (int n = first; n <= line; ++n) {
    std::string_view card = AptCardText(source.Line(n));
    if (n < line) card.remove_suffix(1);  // its "$"
    statement.append(card);
  }
  return statement;
}

}  // namespace corvelle::analysis
