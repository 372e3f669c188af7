// Undo and Redo as guarded writes. The editor component tells what each
// change of a step will do just before it makes it (where, how many bytes):
// the bytes a change takes out are copied then, and a step that memory ran
// out in half-way is taken back from those notes. A small step costs what
// it changes, never a copy of the whole program made first.
#include <Qsci/qsciscintilla.h>

#include <new>
#include <string>
#include <vector>

#include "appcore/editor_bytes.h"

namespace corvelle {

using Sci = QsciScintillaBase;

// One change of a step, as the editor announced it.
struct GuardedEditorWrite::HistoryChange {
  // Puts `length` bytes in at `position`; else takes them out.
  bool insert = false;
  long position = 0;
  long length = 0;
  // For a change that takes bytes out: those bytes, read as it is
  // announced (the notice carries no text).
  std::string taken;
  long lengthBefore = 0;
};

namespace {

// What a step's changes announce before each is made, and the marks of its
// steps.
constexpr unsigned long kHistoryNotices =
    Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE | Sci::SC_MOD_CONTAINER;
// Changes most steps have (a typed word, a paste, a piece of Replace All):
// room for them is taken before the step, not while the editor changes.
constexpr std::size_t kUsualChanges = 64;

}  // namespace

bool GuardedEditorWrite::Undo(int* steps) { return StepHistory(true, 0, steps); }

bool GuardedEditorWrite::Redo(int steps) {
  int taken = 0;
  return StepHistory(false, steps, &taken);
}

bool GuardedEditorWrite::StepHistory(bool undo, int count, int* steps) {
  *steps = 0;
  if (!editor_ || !ok_) return false;
  std::vector<HistoryChange> changes;
  try {
    changes.reserve(kUsualChanges);
  } catch (const std::bad_alloc&) {
    ok_ = false;
    return false;
  }
  bool goesOn = false;
  bool finished = false;
  QsciScintilla* const editor = editor_;
  const auto mask = static_cast<unsigned long>(editor->SendScintilla(Sci::SCI_GETMODEVENTMASK));
  editor->SendScintilla(Sci::SCI_SETMODEVENTMASK, mask | kHistoryNotices);
  const QMetaObject::Connection followed = QObject::connect(
      editor, &QsciScintillaBase::SCN_MODIFIED, editor,
      [&changes, &goesOn, editor](int position, int type, const char*, int length, int, int, int,
                                  int, int token, int) {
        if (type & Sci::SC_MOD_CONTAINER) {
          if (token == kStepGoesOn) goesOn = true;
          return;
        }
        if (!(type & (Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE))) return;
        // Memory running out here stops the step before this change: what a
        // step takes out is copied (the cost of the step, never of the text).
        const bool insert = (type & Sci::SC_MOD_BEFOREINSERT) != 0;
        HistoryChange& change = changes.emplace_back();
        change.insert = insert;
        change.position = position;
        change.length = length;
        change.lengthBefore = editor->SendScintilla(Sci::SCI_GETLENGTH);
        if (!insert) change.taken.assign(EditorRangeBytes(editor, position, position + length));
      });
  inPart_ = true;
  ok_ = WithinMemory(editor, [&] {
    for (;;) {
      goesOn = false;
      editor->SendScintilla(undo ? Sci::SCI_UNDO : Sci::SCI_REDO);
      ++*steps;
      const bool more = undo ? goesOn && editor->SendScintilla(Sci::SCI_CANUNDO) != 0
                             : *steps < count && editor->SendScintilla(Sci::SCI_CANREDO) != 0;
      if (!more) break;
    }
    finished = true;
  });
  inPart_ = false;
  QObject::disconnect(followed);
  editor->SendScintilla(Sci::SCI_SETMODEVENTMASK, mask);
  if (ok_) return true;
  // A text the component still takes changes in was left by memory running
  // out outside its own changes: before the first (nothing changed), or
  // after the last, each step whole.
  if (!TextBroken()) {
    if (changes.empty()) return false;
    if (finished) {
      ok_ = true;
      return true;
    }
  }
  return RestoreBeforeChanges(changes);
}

bool GuardedEditorWrite::RestoreBeforeChanges(const std::vector<HistoryChange>& changes) {
  ok_ = false;
  std::string text;
  try {
    text.assign(EditorRangeBytes(editor_, 0, editor_->SendScintilla(Sci::SCI_GETLENGTH)));
    for (std::size_t i = changes.size(); i-- > 0;) {
      const HistoryChange& change = changes[i];
      // The last change announced may not have been made.
      if (i + 1 == changes.size() && static_cast<long>(text.size()) == change.lengthBefore)
        continue;
      const auto at = static_cast<std::size_t>(change.position);
      const auto length = static_cast<std::size_t>(change.length);
      if (change.insert)
        text.erase(at, length);
      else
        text.insert(at, change.taken);
    }
  } catch (const std::exception&) {
    // No room to make the text before: it stays as it is, to be read and
    // saved.
    return false;
  }
  RestoreText(text);
  return false;
}

}  // namespace corvelle
