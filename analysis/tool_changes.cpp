/*
 * Finds the blocks that change the tool and the offsets used under each tool. ScanToolChanges
 * walks a G-code text line by line; AcceptsToolWord decides whether a line's first tool letter is
 * a change, and AddToolEntries records the entries. For conversational programs the records are
 * used instead: ConversationalToolChangeScan opens an entry each time the tool number changes.
 * BlockOffsetValues reads the H and D of a parsed block, and ToolOffsetCursor, fed blocks in text
 * order, appends those offsets to the entry of the tool in use. ToolListLine then turns each entry
 * into the tab-separated line the list shows.
 */
#include "analysis/tool_changes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ncmodel/nc_word_tests.h"

namespace corvelle::analysis {

namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsDigitOrPoint(char c) { return (c >= '0' && c <= '9') || c == '.'; }

// The change-word rule of the document's tool search, for the first tool
// letter outside the line's comments (at `at`): it must carry a number (the
// wanted one when the context names one).
bool AcceptsToolWord(std::string_view line, std::size_t at, const NcContext& context,
                     ParsedBlockRecord& words) {
  // A negative number means any number will do: the character after the letter only has to be a
  // digit or a point.
  const int number = context.ChangeNumber(0);
  if (number < 0) return at + 1 < line.size() && IsDigitOrPoint(line[at + 1]);
  // Otherwise the words are parsed from the letter on, and the first one must sit at that letter,
  // carry a number and equal the wanted number exactly.
  ParseBlockWords(line, at, context, words, WordWork::OnDemand);
  return words.WordCount >= 1 && words.WordOffset[1] == 0 && !(words.Flags(1) & NoNumberFollows) &&
         words.Text(1)[0] != '\0' && words.Value(1) == static_cast<double>(number);
}

// "N" and the value text of the block's last N word when it has a sequence
// number; empty otherwise.
std::string SeqnoOf(const ParsedBlockRecord& words) {
  std::string seqno;
  if (!words.SequenceFlag) return seqno;
  // Words are numbered from 1, and the loop overwrites as it goes, so the last N word of the block
  // wins.
  for (int k = 1; k <= words.WordCount; ++k)
    if (words.WordLetter[k] == 'N' || words.WordLetter[k] == 'n')
      seqno = std::string("N") + words.Text(k);
  return seqno;
}

void AddToolEntries(std::string_view line, int lineNumber, const NcContext& context,
                    ParsedBlockRecord& words, ToolChangeList& list) {
  // Parses the whole line again from its start, replacing what AcceptsToolWord left in `words`.
  ParseBlockWords(line, 0, context, words, WordWork::OnDemand);
  ToolData entry;
  entry.Block = lineNumber;
  entry.Seqno = SeqnoOf(words);
  const char letter = Upper(context.ChangeLetter(0));
  const int number = context.ChangeNumber(0);
  // With a wanted number there is one entry, spelled from the context's letter in upper case and
  // its number (letter 't', number 6 gives "T6"), however the line writes it.
  if (number >= 0) {
    entry.ToolRef = std::string(1, letter) + std::to_string(number);
    list.Entries.push_back(entry);
    return;
  }
  // Any number: every word of the tool letter names a tool.
  for (int k = 1; k <= words.WordCount; ++k) {
    const int l = words.WordLetter[k];
    // Letters outside 0..255 are skipped before the cast to char.
    if (l < 0 || l > 255 || Upper(static_cast<char>(l)) != letter) continue;
    entry.ToolRef = std::string(1, static_cast<char>(l)) + words.Text(k);
    list.Entries.push_back(entry);
  }
}

// How often the scan tells how far it has come (a mask of the line number).
constexpr int kLinesBetweenLooks = 1023;

}  // namespace

ToolChangeList ScanToolChanges(std::string_view text, const NcContext& context,
                               const std::function<void(double share)>& passed) {
  ToolChangeList list;
  const char letter = context.ChangeLetter(0);
  if (letter == 0) return list;
  ParsedBlockRecord words;
  int lineNumber = 0;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    if (passed && (lineNumber & kLinesBetweenLooks) == 0)
      passed(static_cast<double>(pos) / static_cast<double>(std::max<std::size_t>(1, text.size())));
    std::size_t end = pos;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    const std::string_view line = text.substr(pos, end - pos);
    ++lineNumber;
    const std::size_t at = FindLetterOutsideComments(context, line, letter, true);
    if (at != std::string_view::npos && AcceptsToolWord(line, at, context, words)) {
      ++list.Count;
      AddToolEntries(line, lineNumber, context, words, list);
    }
    // The last line ends at the end of the text, with or without a line break.
    if (end >= text.size()) break;
    pos = end + 1;
    // A CR directly followed by LF is stepped over as one break.
    if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
  }
  return list;
}

void ConversationalToolChangeScan::Take(const CorvelleExportRecMemory& r) {
  // last_ starts as UnsetValue, so the first record whose tool differs from it opens the first
  // entry.
  if (r.Tool == last_) return;
  last_ = r.Tool;
  ++list_.Count;
  ToolData entry;
  entry.Block = r.Line;
  char buf[400];
  // Prints the tool number left-aligned with no decimals (3.0 gives "3"). Conversational entries
  // carry no Seqno.
  std::snprintf(buf, sizeof buf, "%-1.0f", r.Tool);
  entry.ToolRef = buf;
  list_.Entries.push_back(entry);
}

ToolChangeList ConversationalToolChanges(std::span<const CorvelleExportRecMemory> records) {
  ConversationalToolChangeScan scan;
  for (const CorvelleExportRecMemory& r : records) scan.Take(r);
  return std::move(scan.List());
}

BlockOffsets BlockOffsetValues(const ParsedBlockRecord& words) {
  double h = -1.0, d = -1.0;
  bool surfaceSpeed = false;
  for (int k = 1; k <= words.WordCount; ++k) {
    const int l = words.WordLetter[k];
    if (l == 'H' || l == 'h') h = words.Value(k);
    if (l == 'D' || l == 'd') d = words.Value(k);
    if ((l == 'G' || l == 'g') && words.Value(k) == 96.0) surfaceSpeed = true;
  }
  // A G96 block's D is dropped whatever its position in the block.
  if (surfaceSpeed) d = -1.0;
  // Truncates towards zero; a value below zero, above the int range or NaN gives -1 (2.7 gives 2,
  // -3 gives -1).
  auto asOffset = [](double v) {
    const double t = std::trunc(v);
    return (t >= 0.0 && t <= 2147483647.0) ? static_cast<int>(t) : -1;
  };
  return {asOffset(h), asOffset(d)};
}

void ToolOffsetCursor::AddBlock(int block, BlockOffsets offsets, bool toolChange) {
  // Advances next_ past every entry whose block is at or above this block, so entries_[next_ - 1]
  // is the last tool named up to here.
  if (offsets.H < 0 && offsets.D < 0 && !toolChange) return;
  while (next_ < entries_.size() && entries_[next_].Block <= block) ++next_;
  // An M6 before any named tool (next_ == 0) is ignored. Otherwise it puts the last named tool in
  // the spindle: with T1 at block 10 and T2 at 20, an M6 at 15 makes H2 at block 25 go to T1 until
  // another M6 follows.
  if (toolChange && next_ > 0) {
    spindle_ = next_ - 1;
    changeSeen_ = true;
  }
  if (offsets.H < 0 && offsets.D < 0) return;
  if (next_ == 0) return;  // before the first tool change
  std::string& text = entries_[changeSeen_ ? spindle_ : next_ - 1].Offsets;
  if (offsets.H >= 0) text += (text.empty() ? "H" : ",H") + std::to_string(offsets.H);
  if (offsets.D >= 0) text += (text.empty() ? "D" : ",D") + std::to_string(offsets.D);
}

std::string ToolListLine(const ToolData& entry) {
  std::string offsets = entry.Offsets;
  // Cuts to 31 characters, then back to just after the last comma:
  // "H1,D1,H12,D12,H13,D13,H14,D14,H15" (33) becomes "H1,D1,H12,D12,H13,D13,H14,D14,..". With no
  // comma left, only ".." remains.
  if (offsets.size() > kMaxShownOffsets) {
    offsets.resize(kMaxShownOffsets);
    const std::size_t comma = offsets.rfind(',');
    offsets.resize(comma == std::string::npos ? 0 : comma + 1);
    offsets += "..";
  }
  return std::to_string(entry.Block) + "\t" + entry.Seqno + "\t" + entry.ToolRef + "\t" + offsets;
}

std::vector<std::string> ToolListLines(const std::vector<ToolData>& entries) {
  std::vector<std::string> lines;
  lines.reserve(entries.size());
  for (const ToolData& e : entries) lines.push_back(ToolListLine(e));
  return lines;
}

}  // namespace corvelle::analysis
