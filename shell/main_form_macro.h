#pragma once
// The binding of the macro library: its dialog runs inside the menu command
// (the library's own event loop keeps the editor working), every line it
// produces goes into the active document, and closing the editor closes the
// dialog first. The window is reached through the services it is given.
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "shell/main_form_services.h"
#include "shell/ncdoc/nc_document.h"

class QsciScintilla;

namespace corvelle {

class TMDIChild;

// What the macro binding uses: the window (the owner of the macro dialog,
// which the library asks to show its help, and closed as the user closes it)
// and the documents.
struct MacroServices {
  const MainFrame& frame;
  const DocumentList& documents;
  // File > New: the document becomes the active one.
  std::function<void()> newDocument;
};

class MainFormMacro : public QObject {
  Q_OBJECT
 public:
  // Connects the macro command and the Calcs menu's drop-down.
  MainFormMacro(MacroServices services, QObject* parent);
  ~MainFormMacro() override;

  // Start-up: the command shows only when the library is beside the program.
  void ProbeLibrary();
  // Opens the macro dialog, or brings the open one to the front.
  void mnuCTessaroClick();
  // The Calcs menu drops down: the macro item needs a document window.
  void mnuCalcsClick();
  // One line of macro output in the document the dialog was opened for (the
  // active one then; its title names it), followed by a line break: a new
  // document when that one cannot take it, nowhere (and the user is told)
  // when it was closed. A run's lines go in as
  // blocks of their own: at the caret when it stands at a line's start, else
  // at the start of the next line, and before a closing "%". A selection
  // stays in the text. The lines of one run go into the document and place
  // it started at, whatever is selected or activated meanwhile, and the
  // document takes no keys, clicks or edits until the run is over. They are
  // one step for Undo; a run that runs out of memory says so once and is
  // taken back whole, as is one cut short by closing the main window.
  void InsertMacroOutput(const char* text);
  bool MacroLibraryLoaded() const { return library_ != nullptr; }
  // While the macro dialog is open a close of the main window asks the
  // library to close it first and is refused; the window closes once the
  // dialog has gone. A run writing into a program is asked about first
  // (closing stops it): No refuses the close and the run goes on. True when
  // the close was refused.
  bool RefuseCloseForMacro();
  // A run writes into `document`; `changedBefore`: the document was changed
  // before the run began.
  bool RunWritesInto(const TMDIChild* document, bool* changedBefore) const;
  // The document is closing: the run into it stops, none of its lines stay
  // (the document's close question is about the text without them), and
  // none of the rest go anywhere else.
  void StopRunInto(TMDIChild* document);

 private:
  MacroServices services_;
  // The library while its dialog is open; null otherwise.
  void* library_ = nullptr;
  bool available_ = false;
  // A close of the main window waits for the dialog's end.
  bool closePending_ = false;
  // The document whose write gathers the lines of the running macro, until
  // the run is over (the dialog lets events run while it runs), and where
  // its next line goes.
  bool MacroRunning() const;
  void EndOutputStepAfterRun();
  void EndOutputStep();
  // One line into the run's pending lines, which go into the text in pieces.
  void QueueMacroLine(std::string_view line);
  void WritePendingOutput();
  void ShowOutOfMemory();
  QPointer<TMDIChild> outputChild_;
  // The document the open dialog writes into, and whether there was one.
  QPointer<TMDIChild> dialogChild_;
  bool dialogHasProgram_ = false;
  QString dialogProgramName_;
  // The dialog's title names that document (or that it was closed).
  void NameDialogProgram();
  std::unique_ptr<NcDocument::Write> outputWrite_;
  long outputAt_ = 0;
  // Lines not yet in the text (line breaks CR LF), what the run wrote so
  // far, and the time since its last piece.
  std::string pending_;
  std::size_t written_ = 0;
  QElapsedTimer sinceWritten_;
  // The document the run wrote into was closed: the rest of the run's lines
  // go nowhere (never into a new document) until the run is over.
  bool dropRun_ = false;
};

}  // namespace corvelle
