#include "editing/engines/find_address_word.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

#include "editing/engines/folded_search.h"
#include "ncmodel/comment_end.h"
#include "ncmodel/nc_chars.h"
#include "ncmodel/parse_block_words.h"

namespace corvelle {

bool InsideCommentAt(std::string_view commentStarters, std::string_view line, int column,
                     int fileType) {
  const int before = std::min<int>(column - 1, static_cast<int>(line.size()));
  if (fileType == FileTypeGCode) {
    // Where a comment ends is the rule every engine reads a block by.
    return before > 0 && CommentRunsOnTo(line, static_cast<std::size_t>(before), [&](char c) {
             return commentStarters.find(c) != std::string_view::npos;
           });
  }
  if (fileType == FileTypeConversational)
    return before > 0 &&
           line.substr(0, static_cast<std::size_t>(before)).find(';') != std::string_view::npos;
  return false;
}

std::vector<SearchWord> SearchWordsOf(std::string_view searchText, const NcContext& context) {
  auto block = std::make_unique<ParsedBlockRecord>();
  ParseBlockWords(searchText, 0, context, *block);
  std::vector<SearchWord> words;
  for (int i = 1; i <= block->WordCount; ++i) {
    if (block->WordLetter[i] == LeadingNumberWord || block->Text(i)[0] == '\0') return {};
    words.push_back({block->WordLetter[i], block->Value(i), block->Text(i)});
  }
  return words;
}

namespace {

bool SameLetter(int a, int b) { return AsciiUpper(a) == AsciiUpper(b); }

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// Reports how far a search got and asks whether to stop, now and then.
class SearchPacer {
 public:
  SearchPacer(const SearchMonitor* monitor, std::size_t way)
      : monitor_(monitor), way_(way), step_(way / 100 + 1), next_(step_) {}

  // False when the search is to stop. `done`: bytes of the way passed;
  // `work`: bytes read since the last step (a long line read again for each
  // of its candidates takes long while the way barely grows).
  bool Step(std::size_t done, std::size_t work) {
    if (monitor_ == nullptr) return true;
    work_ += work + kWorkPerCandidate;
    if (work_ < kWorkPerCheck && done < next_) return true;
    work_ = 0;
    next_ = done + step_;
    if (monitor_->progress)
      monitor_->progress(std::min(1.0, static_cast<double>(done) / static_cast<double>(way_ + 1)));
    return !(monitor_->cancelled && monitor_->cancelled());
  }

 private:
  // About a millisecond of tokenizing between two questions, so that lines
  // of thousands of candidates still let the user stop the search at once.
  static constexpr std::size_t kWorkPerCheck = 256 * 1024;
  static constexpr std::size_t kWorkPerCandidate = 64;

  const SearchMonitor* monitor_;
  std::size_t way_;
  std::size_t step_;
  std::size_t next_;
  std::size_t work_ = 0;
};

}  // namespace

int FindAddressWord(FindEditor& editor, std::string_view searchText, bool up, bool noWrap,
                    bool ignoreComments, int fileType, const NcContext& context, MatchChoice choice,
                    const SearchMonitor* monitor) {
  const std::vector<SearchWord> words = SearchWordsOf(searchText, context);
  if (words.empty()) return kFindNotWords;

  const TextPos caret = editor.Caret();
  const TextPos anchor = editor.Anchor();
  const int topLine = editor.TopLine();
  const std::size_t total = editor.ByteCount();
  const std::size_t caretOffset = editor.OffsetOf(caret);
  const std::size_t startLineBegin = editor.LineStartOffset(caret.line);
  const std::size_t startLineEnd = editor.LineEndOffset(caret.line);

  // The bytes the search may read. Without wrapping it needs no more than
  // the way from the caret's line on (up: from the start to the caret), which
  // keeps a search repeated after each replacement cheap.
  std::size_t base = 0;
  std::string_view bytes;
  if (!noWrap) {
    bytes = editor.Bytes(0, total);
  } else if (!up) {
    base = startLineBegin;
    bytes = editor.Bytes(base, total);
  } else {
    bytes = editor.Bytes(0, caretOffset);
  }
  const std::size_t caretAt = caretOffset - base;
  const std::string letter(1, static_cast<char>(words.front().letter));
  std::optional<FoldedScanner> scanner(std::in_place, bytes, letter);
  SearchPacer pacer(monitor, noWrap ? (up ? caretOffset : total - caretOffset) : total);

  auto block = std::make_unique<ParsedBlockRecord>();
  bool haveFirstHit = false;
  std::size_t firstHit = 0;
  bool wrapped = false;
  // Next search from here: forward, the first hit at or after it; backward,
  // the last hit in front of it.
  std::size_t from = caretAt;
  // The line of the hit before, found by looking for its line breaks.
  std::size_t lineBegin = 1;
  std::size_t lineEnd = 0;
  const auto notFound = [&] {
    editor.SetCaret({topLine, 1});
    return kFindNotFound;
  };

  for (;;) {
    std::size_t hit = up ? scanner->Prev(from) : scanner->Next(from);
    if (hit == FoldedScanner::npos) {
      if (noWrap || wrapped) return notFound();
      wrapped = true;
      // Go on once from the other end of the document.
      scanner.emplace(bytes, letter);
      hit = up ? scanner->Prev(bytes.size()) : scanner->Next(0);
      if (hit == FoldedScanner::npos) return notFound();
    }
    from = up ? hit : hit + 1;
    const std::size_t way = up ? (wrapped ? caretAt + (bytes.size() - hit) : caretAt - hit)
                               : (wrapped ? (bytes.size() - caretAt) + hit : hit - caretAt);

    if (hit < lineBegin || hit > lineEnd) {
      lineBegin = hit;
      while (lineBegin > 0 && !IsLineBreak(bytes[lineBegin - 1])) --lineBegin;
      lineEnd = hit;
      while (lineEnd < bytes.size() && !IsLineBreak(bytes[lineEnd])) ++lineEnd;
    }
    const std::string_view line = bytes.substr(lineBegin, lineEnd - lineBegin);
    const std::size_t hitColumn = hit - lineBegin;  // 0-based
    const bool onStartLine = base + hit >= startLineBegin && base + hit <= startLineEnd;
    // Searching down, the words from the hit on are candidates. Searching up,
    // the whole line is, except on the line the search started from: there
    // the word at the hit and everything after it were passed already.
    std::size_t offset = 0;
    std::string_view part = line;
    if (!up) {
      offset = hitColumn;
    } else if (onStartLine && !wrapped) {
      part = part.substr(0, hitColumn);
    }
    if (!pacer.Step(way, part.size() - std::min(offset, part.size()))) {
      editor.Select(anchor, caret);
      return kFindCancelled;
    }
    ParseBlockWords(part, offset, context, *block, WordWork::OnDemand);

    std::size_t count = 0;
    int candidate = 0;
    for (const SearchWord& word : words) {
      for (int i = 1; i <= block->WordCount; ++i) {
        if (!SameLetter(block->WordLetter[i], word.letter) || block->Value(i) != word.value)
          continue;
        const int column = block->WordOffset[i] + static_cast<int>(offset) + 1;
        if (ignoreComments && InsideCommentAt(context.CommentStarters(), line, column, fileType))
          continue;
        ++count;
        // Searching down, the nearest match is the first on the line.
        const bool keepFirst = choice == MatchChoice::NearestToCaret && !up && candidate != 0;
        if (!keepFirst) candidate = i;
      }
    }
    if (count >= words.size()) {
      const int lineNumber = editor.PosAt(base + hit).line;
      if (words.size() == 1) {
        const std::size_t start =
            base + lineBegin + static_cast<std::size_t>(block->WordOffset[candidate]) + offset;
        const std::size_t length = 1 + std::string_view(block->Text(candidate)).size();
        editor.Select(editor.PosAt(start), editor.PosAt(start + length));
      } else {
        editor.Select({lineNumber, 1}, {lineNumber, std::numeric_limits<int>::max()});
      }
      return lineNumber;
    }
    if (haveFirstHit && hit == firstHit) return notFound();
    if (!haveFirstHit) {
      haveFirstHit = true;
      firstHit = hit;
    }
  }
}

}  // namespace corvelle
