#include "editing/find_ui/scintilla_find_editor.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <new>

#include "appcore/editor_bytes.h"

namespace corvelle {

namespace {

using Sci = QsciScintillaBase;

long Send(QsciScintilla* editor, unsigned int message, unsigned long wParam = 0, long lParam = 0) {
  return editor->SendScintilla(message, wParam, lParam);
}

}  // namespace

int ScintillaFindEditor::LineCount() const {
  return static_cast<int>(Send(editor_, Sci::SCI_GETLINECOUNT));
}

std::string ScintillaFindEditor::LineText(int line) const {
  if (line < 1 || line > LineCount()) return {};
  const auto index = static_cast<unsigned long>(line - 1);
  const long start = Send(editor_, Sci::SCI_POSITIONFROMLINE, index);
  const long end = Send(editor_, Sci::SCI_GETLINEENDPOSITION, index);
  const long withBreak = Send(editor_, Sci::SCI_LINELENGTH, index);
  std::string text(static_cast<std::size_t>(withBreak) + 1, '\0');
  editor_->SendScintilla(Sci::SCI_GETLINE, index, text.data());
  text.resize(static_cast<std::size_t>(end - start));
  return text;
}

std::size_t ScintillaFindEditor::ByteCount() const {
  return static_cast<std::size_t>(Send(editor_, Sci::SCI_GETLENGTH));
}

std::string_view ScintillaFindEditor::Bytes(std::size_t from, std::size_t to) const {
  to = std::min(to, ByteCount());
  from = std::min(from, to);
  if (from == to) return {};
  const auto* data = reinterpret_cast<const char*>(Send(editor_, Sci::SCI_GETRANGEPOINTER,
                                                        static_cast<unsigned long>(from),
                                                        static_cast<long>(to - from)));
  return data == nullptr ? std::string_view() : std::string_view(data, to - from);
}

long ScintillaFindEditor::PositionOf(TextPos pos) const {
  const int line = std::clamp(pos.line, 1, LineCount());
  const long start = Send(editor_, Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line - 1));
  const long end = Send(editor_, Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line - 1));
  return std::clamp(start + pos.column - 1, start, end);
}

TextPos ScintillaFindEditor::PosOf(long position) const {
  const long line = Send(editor_, Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
  const long start = Send(editor_, Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
  return {static_cast<int>(line) + 1, static_cast<int>(position - start) + 1};
}

TextPos ScintillaFindEditor::Caret() const { return PosOf(Send(editor_, Sci::SCI_GETCURRENTPOS)); }
TextPos ScintillaFindEditor::Anchor() const { return PosOf(Send(editor_, Sci::SCI_GETANCHOR)); }

void ScintillaFindEditor::SetCaret(TextPos pos) {
  Send(editor_, Sci::SCI_GOTOPOS, static_cast<unsigned long>(PositionOf(pos)));
}

void ScintillaFindEditor::Select(TextPos anchor, TextPos caret) {
  Send(editor_, Sci::SCI_SETSEL, static_cast<unsigned long>(PositionOf(anchor)), PositionOf(caret));
}

int ScintillaFindEditor::TopLine() const {
  const long visible = Send(editor_, Sci::SCI_GETFIRSTVISIBLELINE);
  return static_cast<int>(
             Send(editor_, Sci::SCI_DOCLINEFROMVISIBLE, static_cast<unsigned long>(visible))) +
         1;
}

bool ScintillaFindEditor::ReplaceSelection(std::string_view text) {
  const long from = Send(editor_, Sci::SCI_GETSELECTIONSTART);
  const long to = Send(editor_, Sci::SCI_GETSELECTIONEND);
  const long anchor = Send(editor_, Sci::SCI_GETANCHOR);
  const long caret = Send(editor_, Sci::SCI_GETCURRENTPOS);
  if (!ReplaceRange(static_cast<std::size_t>(from), static_cast<std::size_t>(to), text)) {
    // A write of its own was taken back: the text is as it was, and so is
    // the selection.
    if (write_ == nullptr)
      Send(editor_, Sci::SCI_SETSEL, static_cast<unsigned long>(anchor), caret);
    return false;
  }
  // The text went in: a caret that memory ran out in moving stays where
  // the write left it.
  static_cast<void>(WithinMemory(editor_, [this, from, text] {
    Send(editor_, Sci::SCI_GOTOPOS,
         static_cast<unsigned long>(from + static_cast<long>(text.size())));
  }));
  return true;
}

bool ScintillaFindEditor::ReplaceRange(std::size_t from, std::size_t to, std::string_view text) {
  const auto begin = static_cast<long>(from);
  const auto end = static_cast<long>(to);
  if (write_ != nullptr && write_->InPart()) {
    // The part took the room.
    write_->ReplaceInPart(begin, end, text);
    return true;
  }
  if (write_ != nullptr) return write_->Replace(begin, end, text);
  if (writes_ == Writes::Refused || editor_->isReadOnly()) return false;
  GuardedEditorWrite write(editor_, {.oneUndoStep = true});
  return write.Replace(begin, end, text);
}

int FindAddressWord(QsciScintilla* editor, std::string_view searchText, bool up, bool noWrap,
                    bool ignoreComments, int fileType, const NcContext& context) {
  ScintillaFindEditor view(editor);
  return FindAddressWord(view, searchText, up, noWrap, ignoreComments, fileType, context);
}

namespace {

// The span of Replace All goes into the text in pieces, at most a few
// megabytes each: the bar moves between them, and no copy of the whole span
// is made. A piece is at least kLeastPieceBytes and about a kPiecesOfSpan-th
// of the span: each piece lets the window paint, a few dozen times a run.
constexpr std::size_t kLeastPieceBytes = std::size_t{1} << 20;
constexpr std::size_t kPiecesOfSpan = 32;

// One piece of the span: matches [first, last) of the plan.
struct SpanPiece {
  std::size_t first = 0;
  std::size_t last = 0;
  std::size_t Begin(const ReplacePlan& plan) const { return plan.matches[first].offset; }
  std::size_t End(const ReplacePlan& plan) const {
    return plan.matches[last - 1].offset + plan.matches[last - 1].length;
  }
};

// The next piece from match `first` on: at least one match, and further
// matches while the piece stays within `most` bytes.
SpanPiece NextPiece(const ReplacePlan& plan, std::size_t first, std::size_t most) {
  SpanPiece piece{first, first + 1};
  const std::size_t begin = plan.matches[first].offset;
  while (piece.last < plan.matches.size() &&
         plan.matches[piece.last].offset + plan.matches[piece.last].length - begin <= most)
    ++piece.last;
  return piece;
}

// `old` (the piece's bytes as they stand) with its matches replaced; the
// matches' own bytes are kept in `matched`.
std::string ReplacedPiece(std::string_view old, const ReplacePlan& plan, const SpanPiece& piece,
                          std::string_view replacement, std::string& matched) {
  std::string out;
  out.reserve(old.size() + (piece.last - piece.first) * replacement.size());
  const std::size_t begin = piece.Begin(plan);
  std::size_t at = 0;
  for (std::size_t i = piece.first; i < piece.last; ++i) {
    const ReplaceMatch& m = plan.matches[i];
    const std::size_t offset = m.offset - begin;
    out.append(old.substr(at, offset - at)).append(replacement);
    matched.append(old.substr(offset, m.length));
    at = offset + m.length;
  }
  return out;
}

// The bytes a piece replaced, made again from what it put in (`now`) and
// its matches' own bytes: only a text that memory ran out in needs them.
std::string PieceBefore(std::string_view now, const ReplacePlan& plan, const SpanPiece& piece,
                        std::size_t replacementLength, std::string_view matched) {
  std::string out;
  out.reserve(now.size() + matched.size());
  std::size_t at = 0, matchedAt = 0;
  for (std::size_t i = piece.first; i < piece.last; ++i) {
    const ReplaceMatch& m = plan.matches[i];
    if (i > piece.first) {
      const ReplaceMatch& previous = plan.matches[i - 1];
      const std::size_t unchanged = m.offset - (previous.offset + previous.length);
      out.append(now.substr(at, unchanged));
      at += unchanged;
    }
    out.append(matched.substr(matchedAt, m.length));
    matchedAt += m.length;
    at += replacementLength;
  }
  return out;
}

}  // namespace

ReplaceAllRun ReplaceAllIn(QsciScintilla* editor, const FindRequest& request, bool fromHere) {
  ReplaceAllRun run;
  ScintillaFindEditor view(editor);
  const int topLine = view.TopLine();
  ReplacePlan plan;
  try {
    plan = PlanReplaceAll(view, request, fromHere);
  } catch (const std::bad_alloc&) {
    run.outcome = ReplaceAllRun::Outcome::OutOfMemory;
    return run;
  }
  if (plan.cancelled) {
    run.outcome = ReplaceAllRun::Outcome::Stopped;
    return run;
  }
  if (plan.matches.empty()) {
    view.SetCaret({topLine, 1});
    return run;
  }
  const SearchMonitor* monitor = request.monitor;
  if (monitor != nullptr && monitor->writing) monitor->writing();
  const auto progress = [monitor](double fraction) {
    if (monitor != nullptr && monitor->progress) monitor->progress(fraction);
  };
  // Stop (or Esc) while the pieces go in takes the run back whole.
  const auto stopAsked = [monitor] {
    return monitor != nullptr && monitor->cancelled && monitor->cancelled();
  };
  progress(0.0);
  const std::string_view replacement = request.replaceText;
  const std::size_t count = plan.matches.size();
  bool written = true;
  bool stopped = false;
  try {
    // One step for Undo however many pieces; no key or click reaches the
    // text meanwhile. The text grows once, before the first piece.
    GuardedEditorWrite write(editor, {.oneUndoStep = true, .holdInput = true});
    const std::size_t adding = plan.Adding(replacement);
    const std::size_t removing = plan.Removing();
    written = write.MakeRoom(adding > removing ? adding - removing : 0);
    const std::size_t pieceBytes =
        std::max(kLeastPieceBytes, (plan.SpanEnd() - plan.SpanBegin()) / kPiecesOfSpan);
    long moved = 0;  // how far the pieces written so far moved the text behind them
    for (std::size_t first = 0; written && first < count;) {
      const SpanPiece piece = NextPiece(plan, first, pieceBytes);
      const long begin = static_cast<long>(piece.Begin(plan)) + moved;
      const long end = static_cast<long>(piece.End(plan)) + moved;
      std::string matched;
      const std::string bytes =
          ReplacedPiece(view.Bytes(static_cast<std::size_t>(begin), static_cast<std::size_t>(end)),
                        plan, piece, replacement, matched);
      written = write.Replace(
          begin, end, bytes,
          [&plan, piece, length = replacement.size(), matched = std::move(matched)](
              std::string_view now) { return PieceBefore(now, plan, piece, length, matched); });
      moved += static_cast<long>(bytes.size()) - (end - begin);
      first = piece.last;
      progress(static_cast<double>(first) / static_cast<double>(count));
      if (written && stopAsked()) {
        // Ended by the stop: the pieces written are taken back as it ends.
        write.TakeBack();
        stopped = true;
      }
      if (stopped) break;
    }
  } catch (const std::bad_alloc&) {
    written = false;
  }
  if (stopped) {
    run.outcome = ReplaceAllRun::Outcome::Stopped;
    return run;
  }
  if (!written) {
    run.outcome = ReplaceAllRun::Outcome::OutOfMemory;
    return run;
  }
  view.SetCaret({std::min(topLine, view.LineCount()), 1});
  run.replaced = static_cast<int>(count);
  return run;
}

}  // namespace corvelle
