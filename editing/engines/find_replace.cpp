#include "editing/engines/find_replace.h"

#include <algorithm>
#include <memory>
#include <optional>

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
    if (!editor.ReplaceSelection(request.replaceText)) {
      // Nothing went in: the match stays selected, and no search runs.
      step.outcome = FindOutcome::Nothing;
      step.writeFailed = true;
      return step;
    }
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

namespace {

// The document as Replace All searches it: the text as it stands, read from
// the editor, with a caret and a selection of its own. A replacement is only
// noted, and the search after it goes on behind it (searching up, in front
// of it), as it would in the written text.
class PlanningEditor : public FindEditor {
 public:
  PlanningEditor(const FindEditor& document, std::vector<ReplaceMatch>& matches)
      : document_(document),
        matches_(matches),
        caret_(document.OffsetOf(document.Caret())),
        anchor_(document.OffsetOf(document.Anchor())) {}

  int LineCount() const override { return document_.LineCount(); }
  std::string LineText(int line) const override { return document_.LineText(line); }
  TextPos Caret() const override { return document_.PosAt(caret_); }
  TextPos Anchor() const override { return document_.PosAt(anchor_); }
  void SetCaret(TextPos pos) override { caret_ = anchor_ = document_.OffsetOf(pos); }
  void Select(TextPos anchor, TextPos caret) override {
    anchor_ = document_.OffsetOf(anchor);
    caret_ = document_.OffsetOf(caret);
  }
  int TopLine() const override { return document_.TopLine(); }
  std::size_t ByteCount() const override { return document_.ByteCount(); }
  std::string_view Bytes(std::size_t from, std::size_t to) const override {
    return document_.Bytes(from, to);
  }
  std::size_t OffsetOf(TextPos pos) const override { return document_.OffsetOf(pos); }
  TextPos PosAt(std::size_t offset) const override { return document_.PosAt(offset); }
  bool ReplaceSelection(std::string_view) override {
    const std::size_t from = std::min(caret_, anchor_);
    const std::size_t to = std::max(caret_, anchor_);
    matches_.push_back({from, to - from});
    caret_ = anchor_ = to;
    return true;
  }

  std::size_t CaretOffset() const { return caret_; }
  void SelectBytes(std::size_t from, std::size_t to, bool up) {
    anchor_ = up ? to : from;
    caret_ = up ? from : to;
  }

 private:
  const FindEditor& document_;
  std::vector<ReplaceMatch>& matches_;
  std::size_t caret_;
  std::size_t anchor_;
};

// The next counted hit of the find text as characters, from the planner's
// caret on (searching up, in front of it), selected; false when there is
// none. One scanner walks the whole run, so the bytes are read once.
bool NextCharacterHit(PlanningEditor& editor, FoldedScanner& scanner, std::string_view bytes,
                      const FindRequest& request) {
  const std::size_t length = request.findText.size();
  std::size_t at = editor.CaretOffset();
  for (;;) {
    const std::size_t hit = request.up ? scanner.Prev(at) : scanner.Next(at);
    if (hit == FoldedScanner::npos) return false;
    if (request.ignoreComments) {
      std::size_t lineStart = hit;
      while (lineStart > 0 && bytes[lineStart - 1] != '\r' && bytes[lineStart - 1] != '\n')
        --lineStart;
      if (InsideComment(request, bytes, lineStart, hit)) {
        at = request.up ? hit : hit + length;
        continue;
      }
    }
    editor.SelectBytes(hit, hit + length, request.up);
    return true;
  }
}

}  // namespace

std::size_t ReplacePlan::Removing() const {
  std::size_t bytes = 0;
  for (const ReplaceMatch& m : matches) bytes += m.length;
  return bytes;
}

ReplacePlan PlanReplaceAll(const FindEditor& document, const FindRequest& request, bool fromHere) {
  ReplacePlan plan;
  if (request.findText.empty()) return plan;
  PlanningEditor editor(document, plan.matches);
  FindRequest run = request;
  run.monitor = nullptr;
  if (!fromHere) {
    run.up = false;
    editor.SetCaret({1, 1});
  }
  const bool wordPath = ReplaceUsesWordPath(run);
  const bool characters = !wordPath && run.findText.find_first_of("\r\n") == std::string::npos;

  // How far the run has come, for the progress: from where it starts to the
  // end of the document (searching up, to its start).
  const std::size_t total = document.ByteCount();
  const std::size_t start = editor.OffsetOf(editor.Caret());
  const std::size_t way = run.up ? start : total - start;
  const auto fraction = [&](std::size_t at) {
    const std::size_t done = run.up ? start - std::min(at, start) : std::max(at, start) - start;
    return way == 0 ? 1.0 : static_cast<double>(done) / static_cast<double>(way);
  };
  // A word search that runs long between two matches reports on its own way.
  SearchMonitor stage;
  const SearchMonitor* monitor = request.monitor;
  if (monitor != nullptr) {
    stage.cancelled = monitor->cancelled;
    stage.progress = [&](double part) {
      if (!monitor->progress) return;
      const double before = fraction(editor.CaretOffset());
      monitor->progress(before + part * (1.0 - before));
    };
  }
  const std::string_view bytes = characters ? document.Bytes(0, total) : std::string_view();
  std::optional<FoldedScanner> scanner;
  if (characters) scanner.emplace(bytes, run.findText);

  bool stopped = false;
  const auto findNext = [&] {
    if (monitor != nullptr) {
      if (monitor->progress) monitor->progress(fraction(editor.CaretOffset()));
      if (monitor->cancelled && monitor->cancelled()) {
        stopped = true;
        return false;
      }
    }
    if (characters) return NextCharacterHit(editor, *scanner, bytes, run);
    if (!wordPath) return false;  // a text with a line break is never found
    const int r = FindAddressWord(editor, run.findText, run.up, true, run.ignoreComments,
                                  run.fileType, run.context, MatchChoice::NearestToCaret,
                                  monitor != nullptr ? &stage : nullptr);
    if (r == kFindCancelled) stopped = true;
    return r > 0;
  };

  bool found = fromHere && SelectionIsMatch(editor, run);
  if (!found) {
    if (editor.HasSelection()) CaretPastSelection(editor, run.up);
    found = findNext();
  }
  while (found) {
    const TextPos matchStart = editor.SelectionStart();
    editor.ReplaceSelection(run.replaceText);
    // The next search starts behind the replaced text, or in front of it
    // searching up, so a replacement that holds the find text is not found
    // again.
    if (run.up) editor.SetCaret(matchStart);
    found = findNext();
  }
  if (stopped) {
    plan.matches.clear();
    plan.cancelled = true;
  }
  // Searching up finds them back to front.
  if (run.up) std::reverse(plan.matches.begin(), plan.matches.end());
  return plan;
}

void ApplyReplacePlan(FindEditor& editor, const ReplacePlan& plan, std::string_view replacement,
                      int topLine, const ProgressCallback* progress) {
  // Matches written between two reports.
  constexpr std::size_t kReportEvery = 256;
  // Each match moves the ones behind it by what it adds or takes out.
  std::size_t added = 0, removed = 0;
  for (std::size_t i = 0; i < plan.matches.size(); ++i) {
    const ReplaceMatch& m = plan.matches[i];
    const std::size_t from = m.offset + added - removed;
    editor.ReplaceRange(from, from + m.length, replacement);
    added += replacement.size();
    removed += m.length;
    if (progress != nullptr && *progress && (i + 1) % kReportEvery == 0)
      (*progress)(static_cast<double>(i + 1) / static_cast<double>(plan.matches.size()));
  }
  editor.SetCaret({std::min(topLine, editor.LineCount()), 1});
}

std::string ReplacedText(std::string_view text, const ReplacePlan& plan,
                         std::string_view replacement, std::size_t textStart,
                         const ProgressCallback* progress) {
  // Matches built between two reports.
  constexpr std::size_t kReportEvery = 4096;
  std::string out;
  out.reserve(text.size() + plan.Adding(replacement) - std::min(plan.Removing(), text.size()));
  std::size_t at = 0;
  for (std::size_t i = 0; i < plan.matches.size(); ++i) {
    const ReplaceMatch& m = plan.matches[i];
    const std::size_t offset = m.offset - textStart;
    out.append(text.substr(at, offset - at));
    out.append(replacement);
    at = offset + m.length;
    if (progress != nullptr && *progress && (i + 1) % kReportEvery == 0)
      (*progress)(static_cast<double>(i + 1) / static_cast<double>(plan.matches.size()));
  }
  out.append(text.substr(std::min(at, text.size())));
  return out;
}

int ReplaceAll(FindEditor& editor, const FindRequest& request, bool fromHere) {
  if (request.findText.empty()) return 0;
  const int topLine = editor.TopLine();
  const ReplacePlan plan = PlanReplaceAll(editor, request, fromHere);
  if (plan.cancelled) return 0;
  ApplyReplacePlan(editor, plan, request.replaceText, topLine);
  return static_cast<int>(plan.matches.size());
}

}  // namespace corvelle
