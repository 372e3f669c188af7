#include "editing/engines/find_replace.h"

#include <algorithm>
#include <memory>

#include "editing/engines/find_address_word.h"
#include "editing/engines/folded_search.h"
#include "ncmodel/nc_chars.h"
#include "ncmodel/parse_block_words.h"

namespace corvelle {

namespace {

// Is the character at `at` of `bytes`, on the line that starts at
// `lineStart`, inside a comment? `bytes` hold the whole line. Where no
// comment can start in front of the character, no; else the whole line
// decides, since where a comment in parentheses ends depends on what follows
// its ')'.
bool InsideComment(const FindRequest& request, std::string_view bytes, std::size_t lineStart,
                   std::size_t at) {
  // Both arms are views: a ";" beside a std::string would make the
  // expression a temporary string, and the view would outlive it.
  const std::string_view starts = request.fileType == FileTypeConversational
                                      ? std::string_view(";")
                                      : std::string_view(request.context.CommentStarters());
  if (bytes.substr(lineStart, at - lineStart).find_first_of(starts) == std::string_view::npos)
    return false;
  const std::size_t lineEnd = std::min(bytes.find_first_of("\r\n", at), bytes.size());
  return InsideCommentAt(request.context.CommentStarters(),
                         bytes.substr(lineStart, lineEnd - lineStart),
                         static_cast<int>(at - lineStart) + 1, request.fileType);
}

bool HitInsideComment(const FindEditor& editor, const FindRequest& request) {
  const TextPos start = editor.SelectionStart();
  return InsideComment(request, editor.LineText(start.line), 0,
                       static_cast<std::size_t>(start.column - 1));
}

bool UsesWordSearch(const FindRequest& request) {
  return !request.characterSearch && request.findText.size() != 1;
}

int SearchByWords(FindEditor& editor, const FindRequest& request, bool noWrap,
                  MatchChoice choice = MatchChoice::LastOnLine) {
  return FindAddressWord(editor, request.findText, request.up, noWrap, request.ignoreComments,
                         request.fileType, request.context, choice,
                         noWrap ? nullptr : request.monitor);
}

// Moves the caret to the far end of the selection in the search direction, so
// that the next search does not find the same characters again.
void CaretPastSelection(FindEditor& editor, bool up) {
  editor.SetCaret(up ? editor.SelectionStart() : editor.SelectionEnd());
}

}  // namespace

bool FindText(FindEditor& editor, const FindRequest& request) {
  if (!request.ignoreComments) return SearchEditorText(editor, request.findText, request.up);
  const std::string_view text = request.findText;
  if (text.empty() || text.find_first_of("\r\n") != std::string_view::npos) return false;
  // Hits inside comments are passed over in one walk through the bytes,
  // each next hit behind the one before (searching up, in front of it).
  // The selection only changes when a hit counts. The bytes are read once
  // and every hit is judged on them alone, since a further read may move
  // them (see FindEditor::Bytes); searching up, they run on to the end of
  // the caret's line, which the comment test needs.
  const TextPos caret = editor.Caret();
  const std::size_t caretOffset = editor.OffsetOf(caret);
  const std::size_t base = request.up ? 0 : editor.LineStartOffset(caret.line);
  const std::size_t end = request.up ? editor.LineEndOffset(caret.line) : editor.ByteCount();
  const std::string_view bytes = editor.Bytes(base, end);
  FoldedScanner scanner(bytes, text);
  std::size_t at = caretOffset - base;
  for (;;) {
    const std::size_t hit = request.up ? scanner.Prev(at) : scanner.Next(at);
    if (hit == FoldedScanner::npos) return false;
    std::size_t lineStart = hit;
    while (lineStart > 0 && bytes[lineStart - 1] != '\r' && bytes[lineStart - 1] != '\n')
      --lineStart;
    if (!InsideComment(request, bytes, lineStart, hit)) {
      const TextPos from = editor.PosAt(base + hit);
      const TextPos to = editor.PosAt(base + hit + text.size());
      if (request.up)
        editor.Select(to, from);
      else
        editor.Select(from, to);
      return true;
    }
    at = request.up ? hit : hit + text.size();
  }
}

FindOutcome FindNext(FindEditor& editor, const FindRequest& request) {
  if (request.findText.empty()) return FindOutcome::Nothing;
  if (UsesWordSearch(request)) {
    const int r = SearchByWords(editor, request, false);
    if (r > 0) {
      return SearchWordsOf(request.findText, request.context).size() == 1 ? FindOutcome::FoundWord
                                                                          : FindOutcome::FoundWords;
    }
    if (r == kFindNotFound) return FindOutcome::NotFound;
    if (r == kFindCancelled) return FindOutcome::Cancelled;
  }
  return FindText(editor, request) ? FindOutcome::FoundText : FindOutcome::NotFound;
}

bool ReplaceUsesWordPath(const FindRequest& request) {
  if (!UsesWordSearch(request)) return false;
  const std::vector<SearchWord> words = SearchWordsOf(request.findText, request.context);
  return words.size() == 1 && IsAsciiAlpha(static_cast<char>(words.front().letter));
}

bool SelectionIsMatch(const FindEditor& editor, const FindRequest& request) {
  if (!editor.HasSelection() || request.findText.empty()) return false;
  const TextPos start = editor.SelectionStart();
  const TextPos end = editor.SelectionEnd();
  if (start.line != end.line) return false;
  const std::string selected = editor.SelectedText();
  if (ReplaceUsesWordPath(request)) {
    // The selection must be exactly the word that the word search selects.
    const std::vector<SearchWord> wanted = SearchWordsOf(request.findText, request.context);
    auto block = std::make_unique<ParsedBlockRecord>();
    ParseBlockWords(selected, 0, request.context, *block);
    if (block->WordCount != 1 || block->WordOffset[1] != 0) return false;
    if (AsciiUpper(block->WordLetter[1]) != AsciiUpper(wanted.front().letter) ||
        block->WordValue[1] != wanted.front().value)
      return false;
    if (selected.size() != 1 + std::string_view(block->WordText[1]).size()) return false;
  } else if (Cp1252Upper(selected) != Cp1252Upper(request.findText)) {
    return false;
  }
  return !request.ignoreComments || !HitInsideComment(editor, request);
}

ReplaceStep ReplaceThenFind(FindEditor& editor, const FindRequest& request) {
  ReplaceStep step;
  if (SelectionIsMatch(editor, request)) {
    const TextPos start = editor.SelectionStart();
    editor.ReplaceSelection(request.replaceText);
    step.replaced = true;
    // Searching up, the next match lies in front of the inserted text.
    if (request.up) editor.SetCaret(start);
  }
  if (ReplaceUsesWordPath(request)) {
    const int r = SearchByWords(editor, request, false);
    step.outcome = r > 0                 ? FindOutcome::FoundWord
                   : r == kFindCancelled ? FindOutcome::Cancelled
                                         : FindOutcome::NotFound;
  } else {
    step.outcome = FindText(editor, request) ? FindOutcome::FoundText : FindOutcome::NotFound;
  }
  return step;
}

int ReplaceAll(FindEditor& editor, const FindRequest& request, bool fromHere) {
  if (request.findText.empty()) return 0;
  const int topLine = editor.TopLine();
  FindRequest run = request;
  if (!fromHere) {
    run.up = false;
    editor.SetCaret({1, 1});
  }
  const bool wordPath = ReplaceUsesWordPath(run);
  const auto findNext = [&] {
    return wordPath ? SearchByWords(editor, run, true, MatchChoice::NearestToCaret) > 0
                    : FindText(editor, run);
  };

  int replaced = 0;
  bool found = fromHere && SelectionIsMatch(editor, run);
  if (!found) {
    if (editor.HasSelection()) CaretPastSelection(editor, run.up);
    found = findNext();
  }
  while (found) {
    const TextPos start = editor.SelectionStart();
    editor.ReplaceSelection(run.replaceText);
    ++replaced;
    // The next search starts behind the inserted text, or in front of it
    // searching up, so a replacement that holds the find text is not found
    // again.
    if (run.up) editor.SetCaret(start);
    found = findNext();
  }
  editor.SetCaret({std::min(topLine, editor.LineCount()), 1});
  return replaced;
}

}  // namespace corvelle
