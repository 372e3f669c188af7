#pragma once
// One open program as data: its bytes, where it lives, what kind of program
// it is and how its lines end. The document reads and writes its file itself
// (line-break form, the final line break the reader takes off, the NUL
// stand-in, the backup copy) and can be made, read, edited and saved without
// a window; a document window shows it in its editor. Commands that read or
// rewrite a program take the document instead of reaching into the window.
#include <QString>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "appcore/editor_bytes.h"
#include "ncmodel/line_break_form.h"

class QsciScintilla;

namespace corvelle {

struct LoadOptions;
namespace platform {
class SaveLock;
}

// How a document is written (see NcDocument::Save).
struct SaveOptions {
  // The character that stands for NUL while the text is edited (8-bit).
  char nullSubstitute = static_cast<char>(172);
  // The file written over is first copied to its ".bak" name.
  bool backup = false;
  // The document counts as saved once written (a copy elsewhere leaves it modified).
  bool clearModified = true;
  // The save's lock on the file, taken before it looked at it (none: the
  // write takes its own).
  platform::SaveLock* lock = nullptr;
};

struct SaveOutcome {
  enum class Status {
    Written,
    // The backup copy could not be made: the file was not replaced.
    BackupFailed,
    // Writing failed: the file at the path is as it was.
    WriteFailed,
    // No memory for the bytes to write: nothing was written.
    OutOfMemory,
  };
  Status status = Status::Written;
  // The system's reason for a failure.
  QString error;
  // The backup copy's name (BackupFailed).
  QString backupPath;
  // How many stand-in characters were written as NUL bytes.
  std::size_t nulsWritten = 0;
  // Written, but the file could not keep its owner or group: says whose it is now.
  QString notice;
  // Not written, and the file, its old text put back, could not be given its
  // modification time back.
  bool timeChanged = false;
  bool Written() const { return status == Status::Written; }
};

class NcDocument {
 public:
  // An empty, unmodified, untitled document with CR LF line breaks.
  NcDocument();
  ~NcDocument();
  NcDocument(const NcDocument&) = delete;
  NcDocument& operator=(const NcDocument&) = delete;

  // Shows the document in `editor`, which from then on edits this text: a
  // key typed there changes the document. Call it before the editor's
  // settings are made (tabs, line ends and word characters go with the text).
  void ShowIn(QsciScintilla* editor);
  // The editor that shows the document, for its caret, selection and view;
  // null when none does. The text itself is read and written here.
  QsciScintilla* View() const { return view_; }

  // --- the bytes (8-bit Windows-1252, lines ending as stored) -------------------
  // Valid until the text changes.
  std::string_view Bytes() const;
  std::string Text() const { return std::string(Bytes()); }
  // The text's length in bytes (asking for Bytes() closes the editor's gap: a
  // pass over a large text).
  long Length() const;
  int LineCount() const;
  // Byte position where 0-based `line` starts, and its bytes without the
  // line break (empty beyond the last line).
  long LineStart(int line) const;
  std::string_view LineBytes(int line) const;

  // --- changing the text -------------------------------------------------------
  // Text goes into a document one way: through a Write, which takes the room
  // a change needs before making it, lifts read-only for its length, and
  // takes back whole a write that memory ran out in (thrown by the editor
  // component or reported only by its status), or that was cut short. Each
  // change below is such a write; false when it ran out of memory (or the
  // text refuses changes since it could not be given room), the text, its
  // undo history and its modified state then as they were. The caller tells
  // the user, in the words of what it was doing.
  class Write;
  // Replaces the whole text; line breaks are written in the document's form.
  // One undo step.
  bool SetText(std::string_view bytes);
  // Puts `bytes` in place of bytes [begin, end), line breaks in the
  // document's form; one undo step.
  bool ReplaceRange(long begin, long end, std::string_view bytes);
  // Puts `bytes` in place of the view's selection (or at its caret), line
  // breaks in the document's form; one undo step.
  bool ReplaceSelection(std::string_view bytes);
  // How a command's new whole text leaves the history: one step to undo, or
  // none left (the document then stays modified until it is saved).
  enum class UndoAfter { OneStep, Cleared };
  // A command's result in place of the whole text, all or nothing. The
  // engines end every line with a break: when the reader took the file's
  // final break off and the text's last line was open, the result's last
  // line stays open too (saving puts the break back), so a command adds no
  // line.
  bool PutCommandResult(std::string result, UndoAfter undo);
  // A write is open in the text (a macro's run): other changes wait.
  bool Writing() const { return writes_ > 0; }
  // The text as its file holds it: the final line break the reader took off
  // put back (in `storage` when one had to be added).
  std::string_view FileText(std::string& storage) const;
  // What the file holds after the text: the final line break the reader took
  // off (saving puts it back behind a text that is not empty), or nothing.
  std::string_view FileEnd() const;

  // --- its file ----------------------------------------------------------------------
  // Reads `path` as the whole text: NULs shown as the stand-in (or removed),
  // LF CR CR lines repaired, a final CR LF taken off a NUL-free file, the
  // line-break form kept. On success the path, extension and line breaks
  // follow the file, the type is decided by the options' rule (see
  // DetermineFileType) and the text is unmodified with no undo history; on a
  // failure the document is as it was. With `readFrom` the bytes come from
  // that file (a copy kept beside `path`) and the document is still `path`.
  struct LoadOutcome {
    bool loaded = false;
    bool foundNul = false;
  };
  LoadOutcome Load(const QString& path, const LoadOptions& options,
                   const QString& readFrom = QString());
  // Inserts a file's text at the view's caret, line breaks in the document's
  // form; NULs always become the stand-in. False when it cannot be read.
  bool InsertFile(const QString& path, const LoadOptions& options);
  // Writes the text to `path` safely (temporary file, flush, rename; the old
  // file stays on every failure): the final line break the reader took off
  // put back, and every stand-in character written as NUL but those the
  // file itself held when it was read.
  SaveOutcome Save(const QString& path, const SaveOptions& options);

  // --- where it lives --------------------------------------------------------------
  // The full path, or "^~^" and a number while untitled.
  const QString& Path() const { return path_; }
  void SetPath(const QString& path) { path_ = path; }
  bool IsUntitled() const { return path_.left(3) == QLatin1String("^~^"); }
  // Without the dot, as the name spells it; "" while untitled.
  const QString& Extension() const { return extension_; }
  void SetExtension(const QString& extension) { extension_ = extension; }

  // --- what it holds ---------------------------------------------------------------
  // 0 G-code, 1 text, 2 APT / CL, 3 conversational.
  int FileType() const { return fileType_; }
  void SetFileType(int fileType) { fileType_ = fileType; }
  // Drawn without NC word colouring.
  bool IsTextFile() const { return textFile_; }
  void SetTextFile(bool textFile) { textFile_ = textFile; }

  // --- how its lines end -------------------------------------------------------------
  // The form the file was read with (CR LF for a new document): typed Enter,
  // engine results, inserts and the saved file all use it.
  LineBreakForm LineBreak() const { return lineBreak_; }
  void SetLineBreak(LineBreakForm form);
  // `text` (engines build results with CR LF) with its line breaks in the
  // document's form; `text` itself when nothing has to change.
  std::string_view InLineBreaks(std::string_view text, std::string& storage) const;
  // The reader took the file's final CR LF off; saving puts it back so an
  // unchanged program is written as it was read.
  bool FinalLineBreakDropped() const { return finalBreakDropped_; }

  // --- state -------------------------------------------------------------------------
  // Changed since it was read or last saved.
  bool IsModified() const;
  void SetModified(bool modified);
  // Forgets the undo history.
  void ClearUndo();
  // How many steps each Undo took back together (a word typed on over a
  // selection is two steps of the editor's history), the last on top: Redo
  // takes them forward together. Emptied whenever nothing is left to redo.
  std::vector<int>& UndoneTogether() { return undoneTogether_; }
  // Where a word typed over a selection or a rectangle goes on: the caret
  // behind its last key (over a rectangle, the corners of the rectangle of
  // no width it left), and how many guarded writes had begun by then (any
  // write since ends the word).
  struct TypedWord {
    unsigned long writes = 0;
    long anchor = -1;
    long caret = -1;
    bool rectangle = false;
    // The word's keys after the first go on from its step.
    bool marked = false;
  };
  TypedWord& Typing() { return typing_; }
  // Opened read-only: the text refuses edits. Save As may lift it.
  bool IsReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly);
  // A view-only run keeps every text locked, whatever the document's own
  // read-only state.
  void SetLocked(bool locked);
  // The text refuses edits (read-only or locked).
  bool RefusesEdits() const { return readOnly_ || locked_; }

 private:
  friend class Write;
  void ApplyEditLock();
  // The editor writes go through: the view when there is one (its input is
  // the one held), else the buffer.
  QsciScintilla* Writer() const;

  // The text lives in an editor component that is never shown: its
  // document is what the view displays and edits.
  std::unique_ptr<QsciScintilla> buffer_;
  QsciScintilla* view_ = nullptr;
  QString path_ = QStringLiteral("^~^");
  QString extension_;
  int fileType_ = 0;
  bool textFile_ = false;
  LineBreakForm lineBreak_ = LineBreakForm::CrLf;
  bool finalBreakDropped_ = false;
  bool readOnly_ = false;
  bool locked_ = false;
  int writes_ = 0;
  std::vector<int> undoneTogether_;
  TypedWord typing_;
};

// One write into a document (see "changing the text"): with `oneUndoStep`
// all its changes are one step for Undo and are taken back whole when memory
// runs out in any of them or the write is cut short; with `holdInput` no key
// or click reaches the document until it ends.
class NcDocument::Write {
 public:
  Write(NcDocument& document, GuardedEditorWrite::Mode mode);
  ~Write();
  Write(const Write&) = delete;
  Write& operator=(const Write&) = delete;

  // `bytes` (line breaks put in the document's form) in place of bytes
  // [begin, end), positions clamped to the text. False once memory ran out.
  bool Replace(long begin, long end, std::string_view bytes);
  // The same in place of the view's selection, the caret then behind it.
  bool ReplaceSelection(std::string_view bytes);
  // `bytes` made from the text's own (its line breaks as they stand) in
  // place of bytes [begin, end); what they replace is made again by
  // `restore` from them, when a text that memory ran out in has to be.
  bool ReplaceOwnBytes(long begin, long end, std::string_view bytes,
                       GuardedEditorWrite::Restore restore);
  // Editor calls (the clipboard's own paste, a cut) that put `adding` bytes in
  // and take `removing` out, run on the editor the document is shown in.
  bool Run(std::size_t adding, std::size_t removing,
           const std::function<void(QsciScintilla*)>& calls);
  // Editor calls that change nothing outside bytes [begin, end) and put at
  // most `adding` bytes in (a key the editor types at its caret).
  bool RunWithin(long begin, long end, std::size_t adding,
                 const std::function<void(QsciScintilla*)>& calls);
  // Editor calls that change no text but need memory (a selection offered
  // to the display): memory running out in them ends the write as failed.
  bool Within(const std::function<void(QsciScintilla*)>& calls);
  // The editor's Undo and Redo (see GuardedEditorWrite::Undo).
  bool Undo(int* steps);
  bool Redo(int steps);
  bool Ok() const { return guard_.Ok(); }
  // The document had been changed when the write began.
  bool WasModified() const { return guard_.WasModified(); }
  // What is written is taken back whole when the write ends.
  void TakeBack() { guard_.TakeBack(); }

 private:
  // `bytes` in the document's line breaks (in `storage` when they change);
  // false, the write cut short, when there is no room for them.
  bool InDocumentBreaks(std::string_view& bytes, std::string& storage);

  NcDocument& document_;
  // A document closed while the write was open (its editors gone) is left
  // alone.
  QPointer<QObject> editorAlive_;
  GuardedEditorWrite guard_;
};

}  // namespace corvelle
