#pragma once
// The one adapter over a QScintilla editor's bytes. Documents are 8-bit
// Windows-1252 text, so they go in and out of the editor as bytes, never
// through a QString; nothing else reads or writes the editor's buffer.
#include <QPointer>
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ncmodel/line_break_form.h"

class QsciScintilla;
class QsciScintillaBase;

namespace corvelle {

// Puts the editor in 8-bit mode (no UTF-8, no code page).
void SetEightBitMode(QsciScintilla* editor);

// The editor's whole text (lines end as stored) without a copy; valid until
// the editor changes. Asking for the pointer closes the buffer's gap, so the
// text is one block.
std::string_view EditorBytes(const QsciScintilla* editor);

// The editor's whole text as the two blocks it is stored in, on either side
// of its buffer's gap, without closing the gap (no pass over a large text);
// either may be empty. Valid until the editor changes.
std::array<std::string_view, 2> EditorParts(const QsciScintilla* editor);

// Bytes [begin, end) of the text without closing the whole gap (only when it
// lies inside the range); valid until the editor changes.
std::string_view EditorRangeBytes(const QsciScintilla* editor, long begin, long end);

// Makes typed Enter end lines in `form`. The form itself belongs to the
// document (or to the window that owns the editor), never to the widget:
// every function below that writes line breaks is told the form.
void SetEditorEndOfLine(QsciScintilla* editor, LineBreakForm form);

// `text` with its line breaks in `form`: engines build their results with
// CR LF. Returns `text` itself when nothing has to change (a CR LF form takes
// every text as it is).
std::string_view InLineBreakForm(std::string_view text, LineBreakForm form, std::string& storage);

// The settings the editor component keeps with a document rather than with
// the editor: a new document starts with the component's defaults.
struct DocumentSettings {
  long CodePage = 0, EolMode = 0, TabWidth = 0, Indent = 0, UseTabs = 0, TabIndents = 0,
       BackspaceUnindents = 0, ReadOnly = 0;
  std::string WordChars, WhitespaceChars, PunctuationChars;
};

// A whole new text built in a new document of `buffer` (the editor that
// holds a document's text, shown or not), which then takes the old one's
// place: no editor that shows the old text sees an edit while the text comes
// in and no undo is collected, so a large program goes in at the speed of a
// copy. Until Attach the old document stays where it was shown; a builder
// that is not attached gives the buffer its old document back.
class EditorDocumentBuilder {
 public:
  // Room for `capacity` bytes is taken at once; Ok() is false when it cannot
  // be had. Memory running out in any step leaves the old document in place,
  // also in `view` (the editor that shows it, when there is one besides the
  // buffer), which then hears of its changes after the buffer as before.
  EditorDocumentBuilder(QsciScintilla* buffer, std::size_t capacity, QsciScintilla* view = nullptr);
  ~EditorDocumentBuilder();
  EditorDocumentBuilder(const EditorDocumentBuilder&) = delete;
  EditorDocumentBuilder& operator=(const EditorDocumentBuilder&) = delete;

  bool Ok() const { return ok_; }
  // Adds bytes at the end; false (and no longer Ok) when memory ran out.
  bool Append(std::string_view bytes);
  // Puts the new text in place of the old in the buffer and in `view` (the
  // editor that showed the old text; null when the buffer is the only one).
  // The new text keeps the old one's document settings (8-bit mode, line
  // breaks, tabs, word characters, read-only), has no undo history and is
  // not modified. False when memory ran out: both show the old text again.
  bool Attach(QsciScintilla* view = nullptr);

 private:
  QsciScintilla* buffer_;
  QsciScintilla* view_;
  DocumentSettings settings_;
  // The buffer's document before, held until the new one is attached.
  void* previous_ = nullptr;
  unsigned long eventMask_ = 0;
  bool ok_ = false;
  bool attached_ = false;
};

// A write of a large text into an editor (a file read or inserted, a
// macro's lines, a received program). The editor component throws
// std::bad_alloc out of its calls when memory runs out, and reports some
// failures only as its status; either ends the write as out of memory
// instead of leaving the program. For the write's length the editor takes
// the text whatever its read-only state, sends only the notifications the
// windows follow, and (with `holdInput`) lets no key or click in while
// progress reports let events run; however the write ends, the editor gets
// each of these back. With `oneUndoStep` the write is one step for Undo,
// and a write that ran out of memory is taken back whole: no part of the
// text stays behind to look like all of it. The caller tells the user, in
// the words of what it was doing.
class GuardedEditorWrite {
 public:
  struct Mode {
    bool oneUndoStep = false;
    bool holdInput = false;
    // With `oneUndoStep`: the mark the step carries in the undo history
    // (kStepGoesOn, or none).
    int undoMark = 0;
  };
  // A step marked so goes on from the step before it: a word typed on over
  // a rectangle, or typed on after its first key replaced a selection. Undo
  // takes the two back together (see Undo).
  static constexpr int kStepGoesOn = 0x4b57;
  GuardedEditorWrite(QsciScintilla* editor, Mode mode);
  ~GuardedEditorWrite();
  GuardedEditorWrite(const GuardedEditorWrite&) = delete;
  GuardedEditorWrite& operator=(const GuardedEditorWrite&) = delete;

  // Runs `part` (calls that write into the editor), which puts `adding`
  // bytes in and takes `removing` out. False when memory ran out in it or in
  // an earlier part; parts after that are not run. The memory the part needs
  // (room for the text, and the undo history's copies) is taken or tried
  // first: the editor component counts a change it is in, and one that
  // memory ran out in is never counted out, which leaves its text refusing
  // every later change.
  bool Write(std::size_t adding, std::size_t removing, const std::function<void()>& part);
  // `bytes` in place of bytes [begin, end) (positions clamped to the text),
  // as one part of the write. What each part takes out is kept until the
  // write ends: a text that memory ran out in and that then refuses every
  // change, Undo too, is made again as it was before the write, in new
  // buffers. False once memory ran out.
  bool Replace(long begin, long end, std::string_view bytes);
  // The same in place of the selection (or at the caret), the caret then
  // behind what went in.
  bool ReplaceSelection(std::string_view bytes);
  // Editor calls (the clipboard's own paste, a cut) that put `adding` bytes
  // in and take `removing` out, as one part: they change the selection (or,
  // with none, what `removing` says follows the caret).
  bool Run(std::size_t adding, std::size_t removing,
           const std::function<void(QsciScintilla*)>& calls);
  // The same for a part whose removed bytes are not kept: `restore` makes
  // them again from the bytes the part put in (Replace All's pieces, whose
  // old bytes differ from the new ones only where a match was replaced), if
  // a text that memory ran out in has to be made again.
  using Restore = std::function<std::string(std::string_view inserted)>;
  bool Replace(long begin, long end, std::string_view bytes, Restore restore);
  // Editor calls that change nothing outside bytes [begin, end) and put at
  // most `adding` bytes in (a key the editor types at its caret), as one
  // part.
  bool RunWithin(long begin, long end, std::size_t adding,
                 const std::function<void(QsciScintilla*)>& calls);
  // Room in the text for `growth` bytes more, taken at once before the
  // parts that add them (each part takes what it needs anyway; this spares
  // a long write moving the text more than once). False when there is none:
  // the write is over.
  bool MakeRoom(std::size_t growth);
  // Editor calls that change no text but need memory (a selection that is
  // offered to the display as its primary selection, a copy of it made at
  // once): memory running out in them ends the write as failed, so that
  // the text is taken back whole with `oneUndoStep`.
  bool Within(const std::function<void(QsciScintilla*)>& calls);
  // The editor's own Undo: the last step goes back, and with it the step
  // before while the one taken back was marked kStepGoesOn; `*steps` says
  // how many went back. Each change of the steps is followed as the editor
  // announces it, the bytes it takes out copied (what the step changes,
  // never a copy of the whole text): when memory runs out half-way the text
  // is made again as it was before the Undo, in new buffers. Redo takes
  // `steps` steps forward the same way.
  bool Undo(int* steps);
  bool Redo(int steps);
  // A part of this write is running: its room is taken, and calls made from
  // inside it write straight into the editor.
  bool InPart() const { return inPart_; }
  // From inside a part (InPart): `bytes` in place of bytes [begin, end),
  // into the room the part took, kept like a part of its own so that a text
  // that memory ran out in can be made again as it was.
  void ReplaceInPart(long begin, long end, std::string_view bytes);
  bool Ok() const { return ok_; }
  // The text had been changed since it was saved when the write began.
  bool WasModified() const { return wasModified_; }
  // Ends the write as cut short: with `oneUndoStep` what it wrote is taken
  // back whole when it ends, as after memory running out.
  void TakeBack() { ok_ = false; }

 private:
  // One part of the write: what it took out, where, and how much it put in.
  struct Part {
    long begin = 0;
    long lengthBefore = 0;
    long removedLength = 0;
    // What it took out, or (with `restore`) made from what it put in.
    std::string removed;
    Restore restore;
    // While the part runs: the bytes it puts in.
    std::string_view putting;
    long inserted = -1;  // unknown until the change is made
  };
  // The bytes `part` took out; `inserted` the bytes it put in, as the text
  // holds them.
  std::string RemovedBy(const Part& part, std::string_view inserted) const;
  // Room for the part's growth in the text, then for the undo history's copies.
  bool Reserve(std::size_t adding, std::size_t removing);
  bool ReserveText(std::size_t growth);
  // Undo or Redo by steps (see Undo), with what the changes did followed.
  bool StepHistory(bool undo, int count, int* steps);
  // Makes the text again as it was before the changes `changes` made
  // (the last one perhaps not made), in new buffers.
  struct HistoryChange;
  bool RestoreBeforeChanges(const std::vector<HistoryChange>& changes);
  // Memory that ran out inside the editor component's own change can leave
  // its text refusing every later change, Undo too (it counts the change it
  // was in, and never counts it out), or its buffers writing past their end.
  // True when the text is in such a state (this write then takes nothing
  // back by Undo).
  bool TextBroken();
  // Puts `text` in new buffers in place of a broken one, in every editor of
  // the text: the text's undo history goes with the old buffers. False when
  // there was no memory for them either: the text then refuses changes.
  bool RestoreText(std::string_view text);
  // Runs `calls` as the part [begin, end) of the write.
  bool Change(long begin, long end, std::size_t adding, const std::function<void()>& calls,
              Restore restore = nullptr);
  // Keeps what [begin, end) holds as the next part, before it changes
  // (with `restore`, only where it is and how long).
  void KeepPart(long begin, long end, Restore restore = nullptr);
  // `bytes` in place of [begin, end), straight into the editor.
  void ReplaceTarget(long begin, long end, std::string_view bytes);
  // Ends the write as failed (false): a text that memory ran out in and
  // that now refuses every change is made whole again.
  bool CutShort();
  // After memory ran out: when the text refuses changes from then on (Undo
  // too), the text before the write is made from what it holds now and the
  // parts, and put in new buffers.
  void TakeBackBroken();
  // `text` (moved from) as it was before the first `count` parts, all whole.
  std::string TextBeforeParts(std::string& text, std::size_t count) const;

  // An editor closed while the write was open is left alone.
  QPointer<QsciScintilla> editor_;
  Mode mode_;
  bool wasReadOnly_ = false;
  bool wasEnabled_ = true;
  bool wasModified_ = false;
  unsigned long eventMask_ = 0;
  bool ok_ = true;
  // The text was moved to new buffers: there is nothing of this write to undo.
  bool rescued_ = false;
  // The text refuses changes (see TextBroken) or its buffers are damaged.
  bool broken_ = false;
  bool inPart_ = false;
  long lengthAtStart_ = 0;
  long caretAtStart_ = 0;
  int exceptionsAtStart_ = 0;
  std::vector<Part> parts_;
};

// How many guarded writes were begun in this process: a command that goes
// on from the one before (a word typed on) knows that nothing was written
// in between.
unsigned long GuardedWritesBegun();

// Runs `calls` on `editor`: false when memory ran out in them (std::bad_alloc
// thrown, or the status of the editor or of another editor of its text says
// so; the status is then cleared).
bool WithinMemory(QsciScintilla* editor, const std::function<void()>& calls);

// Empties the undo history and leaves the text modified (until it is saved).
void EmptyUndoKeepModified(QsciScintilla* editor);

// Makes `view` show the text of `buffer` (both edit the same document). The
// two are remembered as a pair: a write through either hears of a failure
// reported to the other, and a text whose buffers failed to grow is moved
// to new ones in both.
void ShowBufferIn(QsciScintilla* buffer, QsciScintilla* view);

// The editor's change notifications without the per-insert and per-delete
// ones. Those make the editor control count the characters from the start of
// the text on every keystroke (for its accessibility report): about a second
// per key at the end of a 100 MB program. Returns the mask in force before.
// Windows follow changes through SCN_UPDATEUI and modificationChanged instead.
unsigned long QuietEditNotifications(QsciScintilla* editor);

// The two below write straight into an editor that holds no document (a
// compare pane, the port terminal): text goes into a document only through
// GuardedEditorWrite.
// Replaces the whole text (line breaks written in `form`).
void SetEditorBytes(QsciScintilla* editor, std::string_view text, LineBreakForm form);

// A copy of the editor's text with one view per editor line (line ends left out).
struct EditorSnapshot {
  std::string Text;
  std::vector<std::string_view> Lines;
};
EditorSnapshot TakeEditorSnapshot(const QsciScintilla* editor);

// The selected bytes (empty without a selection).
std::string SelectedBytes(const QsciScintilla* editor);

// Inserts bytes in place of the selection (or at the caret), line breaks
// written in `form`.
void ReplaceSelectionBytes(QsciScintilla* editor, std::string_view text, LineBreakForm form);

// Selects the first `columns` characters of 0-based line `line` (the whole
// line when it is shorter or `columns` is negative), caret at the line's start.
void SelectLineStart(QsciScintilla* editor, int line, int columns = -1);

}  // namespace corvelle
