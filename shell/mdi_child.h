#pragma once

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <string>

#include "shell/disk_stamp.h"
#include "shell/ncdoc/nc_document.h"

class QAction;
class QDropEvent;
class QInputMethodEvent;
class QMouseEvent;
class QMenu;
class QsciScintilla;

namespace corvelle {

namespace settings {
class RegData;
}

class DocumentHost;
class WindowServices;
class NcContext;
struct ResequenceOptions;
struct RemoveCommentsOptions;
struct WordFormatOptions;
enum class EobMode;
enum class BlanksCommand;
class EditingRun;
struct AdjustRunResult;
struct LoadOptions;
struct RotateArguments;
struct TransformArguments;

// One document window: it shows an NcDocument (a file's bytes, 8-bit
// Windows-1252 with NUL and 0x80-0xFF kept, its path, extension, file type,
// line-break form and read-only state) in the editor `text1`. It keeps its
// caption (" *" while modified) and the main window's Save button in step with
// the document and asks before a modified document is closed. Other windows
// reach the document through Document() of TMainForm::ActiveChild().
class TMDIChild : public QWidget {
  Q_OBJECT
 public:
  explicit TMDIChild(DocumentHost* host);
  ~TMDIChild() override;

  DocumentHost* Host() const { return host_; }

  // Reads the whole document (NUL stand-in, null notice); the document
  // decides its type as it reads (text with `plainText`), and the window
  // draws it and shows it in the main window's list. On a read failure
  // reports "Unable to read file" and keeps text, path and type. With
  // `readFrom` the text is that file's (a copy kept beside `path`).
  bool LoadFile(const QString& path, bool readOnly, bool plainText = false,
                const QString& readFrom = QString());
  // Inserts a file's text at the caret (File > Insert).
  void InsertFile(const QString& path);
  // True while a file is being read into the editor: commands that change or
  // write the document wait until it is done.
  bool IsLoading() const { return loading_ > 0; }

  // Saves as the close question's Yes does: Save As for a read-only or
  // untitled document, else a save under FilePath. True when written.
  bool SaveDocument();
  // The file as this window last read or wrote it (nothing for a document
  // that never had its file): a save asks before writing over another.
  const DiskStamp& FileStamp() const { return fileStamp_; }
  void SetFileStamp(const DiskStamp& stamp) { fileStamp_ = stamp; }
  // The copies a cut save kept beside the file that the user was asked
  // about when it was opened: this window's save clears them unasked.
  const QList<DiskStamp>& KeptCopiesAnswered() const { return keptCopiesAnswered_; }
  void SetKeptCopiesAnswered(const QList<DiskStamp>& copies) { keptCopiesAnswered_ = copies; }
  // The program an untitled conversion output was made from ("" for any
  // other document): Save As offers its name with the output's extension.
  const QString& ConvertedFrom() const { return convertedFrom_; }
  // The file type the conversion wrote (a later change of type keeps it).
  int ConvertedFileType() const { return convertedType_; }
  void SetConvertedFrom(const QString& source, int fileType) {
    convertedFrom_ = source;
    convertedType_ = fileType;
  }
  // Asks to save a modified document before a file-wide change. True for Yes
  // (saved) and No, false for Cancel or a save that did not succeed.
  bool ConfirmSaveBeforeOperation();

  std::string GetEditorText() const;
  // Replaces the whole text; false (the text as it was, the user told) when
  // memory ran out.
  bool SetEditorText(const std::string& bytes);
  bool IsModified() const;
  void SetModified(bool modified);
  void ResetUndoBuffer();
  int LineCount() const;
  bool IsUntitled() const { return document_.IsUntitled(); }

  // Handlers of the window's events; the main window's commands call the
  // editing ones for the active document.
  void FormShow();
  void FormActivate();
  void FormDeactivate();
  void FormResize();
  // How a close question is asked: alone; as one of several changed
  // documents asked in a row, with "No to All"; or answered already by a
  // "No to All" given for an earlier one.
  enum class CloseAsking { Alone, OneOfSeveral, NoToAllGiven };
  bool FormCloseQuery(CloseAsking asking = CloseAsking::Alone, bool* noToAll = nullptr);
  void FormClose();
  // The main window's close asks every document before any closes: the
  // answer given here stands for this window's next close, which then closes
  // without asking again. WithdrawCloseAnswer forgets it (another document
  // refused). `noToAll` is set when the user chose "No to All".
  bool AskToClose(CloseAsking asking = CloseAsking::Alone, bool* noToAll = nullptr);
  void WithdrawCloseAnswer();
  void text1ShowStatus();
  void text1KeyDown(int key);
  void text1UserCommand(int command);
  void text1DblClick(int line, int column);
  void PopupMenu1Popup();
  void TranslatePopupMenu();
  void mnuECopyClick();
  void mnuPopupCutClick();
  void mnuPopupPasteClick();
  void mnuEDeleteClick();
  void mnuESelectAllClick();
  void mnuEUndoClick();
  // Edit > Redo (Ctrl+Y, Ctrl+Shift+Z): what the last Undo took back.
  void mnuERedoClick();
  void mnuSJTopClick();
  void mnuSJBotClick();
  void mnuSFindClick();
  void mnuPopupAuxfunClick();
  void mnuGReseqClick();
  void mnuGEOBClick();
  void mnuGBlanksClick();
  void mnuGFormatClick();
  void mnuGTransformClick();
  void mnuEColumnsClick();
  void UpdateWindowListCaption();
  void UpdatePathHint();
  // File > Open Related: opens this program's related files (mdi_child_related.cpp).
  void OpenRelatedFiles();

  // --- the NC text commands on this document (mdi_child_editing.cpp) -------------
  // Each takes the whole text, runs its engine with the progress bar, and puts
  // the result back in one step: the document is then marked modified and its
  // undo history emptied (Resequence: the run is one undo step). A workfile
  // that cannot be created is reported once and changes nothing. None of them
  // touches a read-only document or one that is still loading.
  NcContext EditingContext() const;
  bool CanRewriteText() const;
  void RunEndOfBlock(char eobChar, EobMode mode);
  void RunBlanks(BlanksCommand command, bool selectedBlocksOnly);
  void RunWordFormat(const std::string& letters, const WordFormatOptions& options);
  void RunDeleteColumns(int startColumn, int endColumn, bool selectedBlocksOnly);
  // Resequence; `asker` is the Resequence window, over which the question
  // about a program that jumps to a computed label stands.
  void RunResequence(ResequenceOptions options, bool startAtCursor, bool selectedBlocksOnly,
                     QWidget* asker = nullptr);
  void RunRemoveComments(RemoveCommentsOptions options, bool selectedBlocksOnly);
  // The Adjust dialog's engines (transform, feeds and speeds; rotate XY). The
  // top line stays; the undo history is emptied only when a result was loaded.
  AdjustRunResult RunAdjustTransform(const TransformArguments& args);
  AdjustRunResult RunAdjustRotate(const RotateArguments& args);

  // --- NC documents (mdi_child_ncdoc.cpp) -----------------------------------------
  // The file-type list chose `fileType` (0..3): recolours at once.
  void SetFileType(int fileType);
  // The next (or previous) change block of `kind` (0 tool, 1 feed, 2 speed),
  // selected: its line; -1 when there is none, -99 when no change letter is
  // set for the kind. The conversational search gives 0 instead of -1.
  int FindChangeWord(int kind, bool backwards);
  int FindConversationalChangeWord(int kind, bool backwards);
  // Search > Next Tool / Feed Rate / Spindle Speed Change (backwards while
  // Shift is held) and Edit > Select Tool Range.
  void mnuSFToolClick();
  void mnuSFFeedClick();
  void mnuSFSpeedClick();
  void mnuESelectToolClick();
  // Marks 0..9; Clear Mark takes 10 for all of them.
  void mnuESetMarkClick(int mark);
  void mnuEClearMarkClick(int mark);
  void mnuSJMarkClick(int mark);
  void mnuESelectToMarkClick(int mark);
  bool MarkIsSet(int mark) const;
  std::array<bool, 10> MarkFlags() const;
  // The backplot marks a block: the arrow in the margin of `line` (1-based).
  void SetMarginArrow(bool visible, int line);

  // --- the document and the window's state ---------------------------------------
  NcDocument& Document() { return document_; }
  const NcDocument& Document() const { return document_; }
  // The editor that shows the document (caret, selection, view).
  QsciScintilla* Editor() const { return text1; }
  // "line/count  : column" of status panel 1.
  const QString& StatusText() const { return statusText_; }
  // The text of the window's last message box.
  const QString& LastMessage() const { return msgText_; }
  // Opened by Open Related for `RelatedOwner` (which may be gone since).
  bool IsRelatedWindow() const { return relatedWindow_; }
  TMDIChild* RelatedOwner() const { return relatedOwner_; }
  void SetRelated(bool related, TMDIChild* owner = nullptr);
  // The margin arrow the backplot set (1-based editor line).
  bool ArrowVisible() const { return arrowVisible_; }
  int ArrowLine() const { return arrowLine_; }
  // A mark was set in this window since it opened.
  bool MarkWasSet() const { return (tag_ & 1) != 0; }
  // DNC: this window's text is the one in the current send file, and its text
  // or a mark changed since that file was prepared.
  bool DncPrepared() const { return dncPrepared_; }
  void SetDncPrepared(bool prepared) { dncPrepared_ = prepared; }
  bool DncChanged() const { return dncChanged_; }
  void SetDncChanged(bool changed) { dncChanged_ = changed; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  QSize sizeHint() const override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreatePopupMenu();
  void PrepareNcEditor();
  void FillMarkMenus();
  void UpdateMarkButtons();
  void GoToNextChange(int kind);
  // The bytes a typed key puts in: Enter a line break, Tab a tab, else the
  // key's text, in capitals while the upper-case option is on.
  std::string FormKeyPress(const QKeyEvent& event) const;
  // A key that changes the text runs its guarded command (see
  // ncdoc/editor_keys.h): true when the key was such a command.
  bool EditKeyPress(QKeyEvent* event);
  // Runs an edit of the document: false from it, or memory running out
  // around it, leaves the text as it was, and the user is told.
  void EditWithinMemory(const std::function<bool()>& edit);
  void SetApplicationTitleFromCaption();
  // The settings' reading options, progress on the main window.
  LoadOptions CurrentLoadOptions(bool plainText = false);
  // Draws the type the document decided on reading and shows it in the list.
  void ShowLoadedFileType();
  // A key's bytes in place of the selection, one step for Undo.
  void TypeOverSelection(const std::string& bytes);
  // An edit that ran out of memory left the text as it was: says so.
  void ShowOutOfMemoryForEdit();
  // A drop of whole program lines (a calculator's list of points): they go
  // in as lines of their own before or after the block under the mouse,
  // never into it. False for any other drop, which the editor takes.
  bool DropWholeLines(QDropEvent* drop);
  // The mouse's other writes (mdi_child_drop.cpp), each the guarded write of
  // its menu command. A text dropped in, at the drop point; the editor's own
  // selection dropped back into it is moved there (copied with Ctrl).
  bool DropText(QDropEvent* drop);
  // X11's middle-click paste of the primary selection at the click point.
  bool PasteSelectionAt(const QMouseEvent* press);
  // A press in the selection may start a drag of it: the window runs that
  // drag (the editor's own would take the text out past the guard).
  void NoteDragPress(const QMouseEvent* press);
  bool DragSelection(const QMouseEvent* move);
  // An input method's committed text goes in as typed keys do; what it is
  // still composing stays out of the text.
  bool InputMethodInput(QInputMethodEvent* input);

  // --- components ---------------------------------------------------------------
  QPixmap gutterArrow;
  QsciScintilla* text1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction *mnuPopupCut = nullptr, *mnuPopupCopy = nullptr, *mnuPopupPaste = nullptr, *N5 = nullptr;
  QMenu *mnuPopupSetMark = nullptr, *mnuPopupGotoMark = nullptr, *mnuPopupSelectToMark = nullptr;
  QAction *N6 = nullptr, *mnuPopupTop = nullptr, *mnuPopupBottom = nullptr, *N1 = nullptr,
          *mnuPopupAuxfun = nullptr;

  friend class EditingRun;  // holds the document busy while a text command runs

  // The host's settings record and message caption (none without a host).
  settings::RegData* Settings() const;
  QString Caption() const;
  // The host's texts and message boxes (the program's without a host).
  const WindowServices& Services() const;

  DocumentHost* host_ = nullptr;
  NcDocument document_;
  DiskStamp fileStamp_;
  QList<DiskStamp> keptCopiesAnswered_;
  QString convertedFrom_;
  int convertedType_ = 0;
  QString msgText_;
  QString statusText_;
  QString savedWordDelimiters_;
  bool relatedWindow_ = false;
  QPointer<TMDIChild> relatedOwner_;
  bool arrowVisible_ = false;
  int arrowLine_ = 0;
  int tag_ = 0;  // bit 0: a mark was set in this window
  bool dncPrepared_ = false;
  bool dncChanged_ = false;
  // A left press in the selection, where it was: the next moves past the
  // drag distance drag the selection.
  bool dragArmed_ = false;
  QPoint dragPress_;
  // When the last double-click came: a third click selects the line.
  qint64 lastDoubleClick_ = 0;
  int loading_ = 0;
  bool closeAgreed_ = false;              // AskToClose was answered yes for the next close
  bool modifiedClearedForClose_ = false;  // "No" cleared the flag for that close
};

}  // namespace corvelle
