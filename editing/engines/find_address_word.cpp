#include "editing/engines/find_address_word.h"

#include <memory>

#include "ncmodel/nc_chars.h"
#include "ncmodel/parse_block_words.h"

namespace corvelle {

bool InsideCommentAt(std::string_view commentStarters, std::string_view line, int column,
                     int fileType) {
  const int before = std::min<int>(column - 1, static_cast<int>(line.size()));
  if (fileType == FileTypeGCode) {
    for (int i = before - 1; i >= 0; --i) {
      const char c = line[static_cast<std::size_t>(i)];
      if (commentStarters.find(c) != std::string_view::npos) return true;
      if (c == ')') return false;
    }
    return false;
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
    if (block->WordLetter[i] == LeadingNumberWord || block->WordText[i][0] == '\0') return {};
    words.push_back({block->WordLetter[i], block->WordValue[i], block->WordText[i]});
  }
  return words;
}

namespace {

bool SameLetter(int a, int b) { return AsciiUpper(a) == AsciiUpper(b); }

}  // namespace

int FindAddressWord(FindEditor& editor, std::string_view searchText, bool up, bool noWrap,
                    bool ignoreComments, int fileType, const NcContext& context,
                    MatchChoice choice) {
  const std::vector<SearchWord> words = SearchWordsOf(searchText, context);
  if (words.empty()) return kFindNotWords;

  const int startLine = editor.Caret().line;
  const int topLine = editor.TopLine();
  const std::string letter(1, static_cast<char>(words.front().letter));
  auto block = std::make_unique<ParsedBlockRecord>();
  bool haveFirstHit = false;
  TextPos firstHit;
  bool wrapped = false;
  const auto notFound = [&] {
    editor.SetCaret({topLine, 1});
    return kFindNotFound;
  };

  for (;;) {
    if (!SearchEditorText(editor, letter, up)) {
      if (noWrap || wrapped) return notFound();
      wrapped = true;
      // Go on once from the other end of the document.
      if (up) {
        const int last = editor.LineCount();
        editor.SetCaret({last, static_cast<int>(editor.LineText(last).size()) + 1});
      } else {
        editor.SetCaret({1, 1});
      }
      if (!SearchEditorText(editor, letter, up)) return notFound();
    }
    const TextPos hit = editor.SelectionStart();
    const std::string line = editor.LineText(hit.line);
    // Searching down, the words from the hit on are candidates. Searching up,
    // the whole line is, except on the line the search started from: there
    // the word at the hit and everything after it were passed already.
    std::size_t offset = 0;
    std::string_view part = line;
    if (!up) {
      offset = static_cast<std::size_t>(hit.column - 1);
    } else if (hit.line == startLine && !wrapped) {
      part = part.substr(0, static_cast<std::size_t>(hit.column - 1));
    }
    ParseBlockWords(part, offset, context, *block);

    std::size_t count = 0;
    int candidate = 0;
    for (const SearchWord& word : words) {
      for (int i = 1; i <= block->WordCount; ++i) {
        if (!SameLetter(block->WordLetter[i], word.letter) || block->WordValue[i] != word.value)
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
      if (words.size() == 1) {
        const int column = block->WordOffset[candidate] + static_cast<int>(offset) + 1;
        const int length =
            1 + static_cast<int>(std::string_view(block->WordText[candidate]).size());
        editor.Select({hit.line, column}, {hit.line, column + length});
      } else {
        editor.Select({hit.line, 1}, {hit.line, static_cast<int>(line.size()) + 1});
      }
      return hit.line;
    }
    if (haveFirstHit && hit == firstHit) return notFound();
    if (!haveFirstHit) {
      haveFirstHit = true;
      firstHit = hit;
    }
  }
}

}  // namespace corvelle
