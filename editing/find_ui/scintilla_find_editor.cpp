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
  // Stop (or Esc) while the replacements are built takes the run back whole:
  // nothing of it is in the text until the one change at the end.
  struct Stopped {};
  const auto stopAsked = [monitor] {
    return monitor != nullptr && monitor->cancelled && monitor->cancelled();
  };
  const ProgressCallback building = [monitor, &stopAsked](double fraction) {
    if (monitor != nullptr && monitor->progress) monitor->progress(fraction);
    if (stopAsked()) throw Stopped{};
  };
  const ProgressCallback* progress = &building;
  if (monitor != nullptr && monitor->progress) monitor->progress(0.0);
  // The span from the first match to the end of the last is built beside
  // the text and put in its place as one change: however many matches, the
  // editor component makes one step of it (its list of steps grows where
  // memory running out would end the program), and its room is taken first.
  const std::size_t begin = plan.SpanBegin();
  const std::size_t end = plan.SpanEnd();
  bool written = false;
  try {
    // No key or click reaches the text while its bytes are read.
    GuardedEditorWrite write(editor, {.oneUndoStep = true, .holdInput = true});
    const std::string span =
        ReplacedText(view.Bytes(begin, end), plan, request.replaceText, begin, progress);
    if (stopAsked()) throw Stopped{};
    written = write.Replace(static_cast<long>(begin), static_cast<long>(end), span);
  } catch (const std::bad_alloc&) {
    written = false;
  } catch (const Stopped&) {
    // The write ended by the stop: its mark was taken back as it ended.
    run.outcome = ReplaceAllRun::Outcome::Stopped;
    return run;
  }
  if (!written) {
    run.outcome = ReplaceAllRun::Outcome::OutOfMemory;
    return run;
  }
  view.SetCaret({std::min(topLine, view.LineCount()), 1});
  run.replaced = static_cast<int>(plan.matches.size());
  return run;
}

}  // namespace corvelle
