// The binding of the macro library.
#include "shell/main_form_macro.h"

#include <Qsci/qsciscintilla.h>
#include <dlfcn.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <new>
#include <string>

#include "appcore/editor_bytes.h"
#include "appcore/window_services.h"
#include "macro/tessaro.h"
#include "platform/library_probe.h"
#include "platform/message_service.h"
#include "shell/command_names.h"
#include "shell/document_text.h"
#include "shell/macro_output_place.h"
#include "shell/mdi_child.h"

namespace corvelle {
namespace {

// The library's file name; it is loaded from the program's folder only.
constexpr char kMacroLibraryName[] = "libtessaro.so";

// The macro dialog and its Process button, off while a macro runs.
constexpr char kMacroDialogName[] = "macroform";
constexpr char kProcessButtonName[] = "cmdProcess";
// How often the end of a run is looked for while it goes on.
constexpr int kRunEndPollMs = 20;
// A run's lines go into the text in pieces of at least this many bytes (and
// of a quarter of what the run wrote before), or when they waited this long.
constexpr std::size_t kOutputPieceBytes = std::size_t{64} << 10;
constexpr qint64 kShowOutputEveryMs = 200;
// Process after the dialog's program was closed.
constexpr char kProgramClosedText[] =
    "The program this macro dialog writes into was closed:\n%1\n\n"
    "Nothing was written. Close the macro dialog and open it over the program "
    "that is to take the output.";
// Asked before Exit stops a run.
constexpr char kExitStopsRunText[] =
    "A macro is writing into\n%1\n\nExiting stops the run, and none of its lines stay in "
    "the program. Exit now?";
// After the program's name in the dialog's title, once it was closed.
constexpr char kClosedSuffix[] = " (closed)";

// The binding that receives the output of the running dialog.
QPointer<MainFormMacro> g_macroHost;

template <typename Fn>
Fn Entry(void* library, const char* name) {
  return library ? reinterpret_cast<Fn>(dlsym(library, name)) : nullptr;
}

// The dialog's program is named by its file's path, or by its caption while
// it has none.
QString ProgramName(const TMDIChild* child) {
  return child->IsUntitled() ? child->windowTitle()
                             : QDir::toNativeSeparators(child->Document().Path());
}

QString LibraryPath() { return QCoreApplication::applicationDirPath() + '/' + kMacroLibraryName; }

}  // namespace

// Called by the library for each line; the text lives only during the call.
extern "C" int MacroOutputCallback(const char* text) {
  if (g_macroHost) g_macroHost->InsertMacroOutput(text);
  return 1;
}

MainFormMacro::MainFormMacro(MacroServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  setObjectName("MainFormMacro");
  QAction* command = services_.frame.Command(command::mnuCTessaro);
  connect(command, &QAction::triggered, this, &MainFormMacro::mnuCTessaroClick);
  command->setEnabled(true);
  connect(services_.frame.Menu(command::mnuCalcs), &QMenu::aboutToShow, this,
          &MainFormMacro::mnuCalcsClick);
}

MainFormMacro::~MainFormMacro() = default;

void MainFormMacro::ProbeLibrary() {
  available_ = platform::ProbeLibrary(LibraryPath(), "InitMacroProcessor", true);
  services_.frame.Command(command::mnuCTessaro)->setVisible(available_);
}

void MainFormMacro::InsertMacroOutput(const char* text) {
  // Called from inside the library: nothing may leave by an exception.
  try {
    QueueMacroLine(text ? text : "");
  } catch (const std::bad_alloc&) {
    pending_.clear();
    if (outputWrite_ && outputWrite_->Ok()) {
      outputWrite_->TakeBack();
      ShowOutOfMemory();
    }
  }
}

bool MainFormMacro::RunWritesInto(const TMDIChild* document, bool* changedBefore) const {
  if (!document || document != outputChild_.data() || !outputWrite_ || !MacroRunning())
    return false;
  if (changedBefore) *changedBefore = outputWrite_->WasModified();
  return true;
}

void MainFormMacro::StopRunInto(TMDIChild* document) {
  if (!RunWritesInto(document, nullptr)) return;
  // As Exit does: none of the run's lines stay in the program, and none of
  // the rest go anywhere else.
  outputWrite_->TakeBack();
  pending_.clear();
  EndOutputStep();
  dropRun_ = true;
  if (auto close = Entry<CloseMacroProcessorFn>(library_, "CloseMacroProcessor")) close(this);
  QTimer::singleShot(kRunEndPollMs, this, [this] { EndOutputStepAfterRun(); });
}

void MainFormMacro::QueueMacroLine(std::string_view line) {
  if (dropRun_) return;
  // A run's lines go into the document it started in, where it started,
  // whatever the user selects or activates meanwhile.
  if (!outputWrite_ || !outputChild_) {
    EndOutputStep();
    // A closed window may stand a moment longer than in the window list.
    if (dialogChild_ && !services_.documents.All().contains(dialogChild_.data()))
      dialogChild_ = nullptr;
    if (dialogHasProgram_ && !dialogChild_) {
      // The program the dialog was opened for is gone: the run's lines go
      // nowhere else.
      dropRun_ = true;
      QTimer::singleShot(kRunEndPollMs, this, [this] { EndOutputStepAfterRun(); });
      services_.frame.Services().ShowMessage(services_.frame.Services().MessageCaption(),
                                             QString(kProgramClosedText).arg(dialogProgramName_),
                                             platform::MessageIcon::Warning);
      return;
    }
    TMDIChild* child = dialogChild_ ? dialogChild_.data() : services_.documents.Active();
    // Lines are never dropped: without a document that can take them they go
    // into a new one.
    if (!child || child->Document().RefusesEdits() || child->Editor()->isReadOnly() ||
        child->Document().Writing()) {
      services_.newDocument();
      child = services_.documents.Active();
      if (!child) return;
    }
    NcDocument& document = child->Document();
    QsciScintilla* editor = child->Editor();
    // The lines are blocks of their own: never glued onto the block at the
    // caret, never behind the closing "%". What was selected stays.
    const MacroOutputPlace place = PlaceMacroOutput(
        document.Bytes(), editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
    editor->SendScintilla(QsciScintillaBase::SCI_SETEMPTYSELECTION,
                          static_cast<unsigned long>(place.position));
    outputChild_ = child;
    outputAt_ = place.position;
    written_ = 0;
    // The run's lines come one call at a time, and the macro dialog lets
    // events run in between: the document takes no keys or clicks until the
    // run is over, and its step closes then.
    outputWrite_ = std::make_unique<NcDocument::Write>(
        document, GuardedEditorWrite::Mode{.oneUndoStep = true, .holdInput = true});
    QTimer::singleShot(0, this, [this] { EndOutputStepAfterRun(); });
    pending_.clear();
    if (place.breakFirst) pending_ = "\r\n";
    sinceWritten_.start();
  }
  // A run that ran out of memory or was cut short takes no more lines; its
  // step is taken back whole when it ends.
  if (!outputWrite_->Ok()) return;
  // Line breaks go into the document's form as the lines are written.
  pending_ += line;
  pending_ += "\r\n";
  if (pending_.size() >= std::max(kOutputPieceBytes, written_ / 4) ||
      sinceWritten_.elapsed() >= kShowOutputEveryMs)
    WritePendingOutput();
}

void MainFormMacro::WritePendingOutput() {
  // The lines gathered since the last piece go in as one change: a run of
  // hundreds of thousands of lines is a few dozen changes of the text (the
  // editor component keeps one step for each, in a list whose growth
  // nothing could survive running out of memory).
  if (!outputWrite_ || !outputChild_ || pending_.empty()) return;
  sinceWritten_.start();
  if (!outputWrite_->Ok()) {
    pending_.clear();
    return;
  }
  NcDocument& document = outputChild_->Document();
  QsciScintilla* editor = outputChild_->Editor();
  // The caret follows the output while it stands at its end.
  const bool caretFollows =
      editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEMPTY) != 0 &&
      editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS) == outputAt_;
  const auto before = static_cast<long>(document.Bytes().size());
  const bool written = outputWrite_->Replace(outputAt_, outputAt_, pending_);
  pending_.clear();
  if (written) {
    const long added = static_cast<long>(document.Bytes().size()) - before;
    outputAt_ += added;
    written_ += static_cast<std::size_t>(added);
    if (caretFollows)
      editor->SendScintilla(QsciScintillaBase::SCI_SETEMPTYSELECTION,
                            static_cast<unsigned long>(outputAt_));
    return;
  }
  ShowOutOfMemory();
}

void MainFormMacro::ShowOutOfMemory() { services_.frame.Services().ShowOutOfMemory(); }

bool MainFormMacro::MacroRunning() const {
  // The dialog lets events run while a macro runs; its Process button is
  // off until the run is over.
  const QWidget* dialog = services_.frame.Window()->findChild<QWidget*>(kMacroDialogName);
  const QWidget* process = dialog ? dialog->findChild<QWidget*>(kProcessButtonName) : nullptr;
  return process != nullptr && !process->isEnabled();
}

void MainFormMacro::EndOutputStepAfterRun() {
  if (!outputWrite_ && !dropRun_) return;
  if (MacroRunning()) {
    // Lines that wait while the macro thinks are shown.
    if (sinceWritten_.elapsed() >= kShowOutputEveryMs) WritePendingOutput();
    QTimer::singleShot(kRunEndPollMs, this, [this] { EndOutputStepAfterRun(); });
    return;
  }
  dropRun_ = false;
  EndOutputStep();
}

void MainFormMacro::EndOutputStep() {
  // Ends the run's step (taken back when memory ran out in it or the run was
  // cut short); the document takes keys and clicks again.
  WritePendingOutput();
  outputWrite_.reset();
  outputChild_ = nullptr;
}

void MainFormMacro::NameDialogProgram() {
  if (dialogChild_) dialogProgramName_ = ProgramName(dialogChild_);
  const QString name = !dialogHasProgram_ ? QString()
                       : dialogChild_     ? dialogProgramName_
                                          : dialogProgramName_ + kClosedSuffix;
  if (auto setTarget = Entry<SetMacroTargetFn>(library_, "SetMacroTarget"))
    setTarget(name.toUtf8().constData());
}

void MainFormMacro::mnuCalcsClick() {
  services_.frame.Command(command::mnuCTessaro)->setEnabled(!services_.documents.All().isEmpty());
}

void MainFormMacro::mnuCTessaroClick() {
  if (library_) {
    if (auto wake = Entry<WakeMacroProcessorFn>(library_, "WakeMacroProcessor")) wake(this);
    return;
  }
  // The library uses Qt: it stays mapped once loaded (RTLD_NODELETE).
  void* library =
      dlopen(QFile::encodeName(LibraryPath()).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  auto init = Entry<InitMacroProcessorFn>(library, "InitMacroProcessor");
  available_ = init != nullptr;
  if (!init) {
    if (library) dlclose(library);
    return;
  }
  library_ = library;
  // The dialog writes into the program it is opened for, named in its title
  // as long as it is open, whichever program is in front at Process.
  dialogChild_ = services_.documents.Active();
  dialogHasProgram_ = dialogChild_ != nullptr;
  if (dialogChild_) {
    connect(dialogChild_, &QWidget::windowTitleChanged, this, &MainFormMacro::NameDialogProgram);
    connect(dialogChild_, &QObject::destroyed, this, [this] {
      if (library_) QTimer::singleShot(0, this, &MainFormMacro::NameDialogProgram);
    });
  }
  NameDialogProgram();
  const QPointer<MainFormMacro> previousHost = g_macroHost;
  g_macroHost = this;
  init(&MacroOutputCallback, static_cast<QWidget*>(services_.frame.Window()));
  g_macroHost = previousHost;
  if (dialogChild_) disconnect(dialogChild_, nullptr, this, nullptr);
  dialogChild_ = nullptr;
  dialogHasProgram_ = false;
  library_ = nullptr;
  dlclose(library);
  if (closePending_) {
    closePending_ = false;
    // After this command has returned: the command may have come from a
    // document's popup menu, which the close destroys.
    QMetaObject::invokeMethod(
        this, [this] { services_.frame.Close(); }, Qt::QueuedConnection);
  }
}

bool MainFormMacro::RefuseCloseForMacro() {
  if (!library_) return false;
  // Closing stops a run half-way: none of its output stays to look whole.
  // The user says so first; otherwise the run goes on.
  if (outputWrite_ && MacroRunning()) {
    const WindowServices& services = services_.frame.Services();
    const QString program = outputChild_ ? ProgramName(outputChild_) : dialogProgramName_;
    if (services.ShowMessage(services.MessageCaption(), QString(kExitStopsRunText).arg(program),
                             platform::MessageIcon::Question, platform::kYes | platform::kNo,
                             platform::kNo) != platform::kYes)
      return true;
    outputWrite_->TakeBack();
  }
  if (auto close = Entry<CloseMacroProcessorFn>(library_, "CloseMacroProcessor")) close(this);
  closePending_ = true;
  return true;
}

}  // namespace corvelle
