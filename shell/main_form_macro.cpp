// The binding of the macro library.
#include "shell/main_form_macro.h"

#include <Qsci/qsciscintilla.h>
#include <dlfcn.h>

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QTimer>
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

// The binding that receives the output of the running dialog.
QPointer<MainFormMacro> g_macroHost;

template <typename Fn>
Fn Entry(void* library, const char* name) {
  return library ? reinterpret_cast<Fn>(dlsym(library, name)) : nullptr;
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
  const std::string line(text ? text : "");
  TMDIChild* child = services_.documents.Active();
  // Lines are never dropped: without a document that can take them they go
  // into a new one.
  if (!child || child->Document().IsReadOnly() || child->Editor()->isReadOnly()) {
    services_.newDocument();
    child = services_.documents.Active();
    if (!child) return;
  }
  NcDocument& document = child->Document();
  QsciScintilla* editor = child->Editor();
  const std::string_view lineBreak = LineBreakText(document.LineBreak());
  std::string bytes;
  if (outputStep_ != editor) {
    EndOutputStep();
    // The run's lines come one call at a time; the step closes once the run
    // has handed control back to the event loop.
    outputStep_ = editor;
    outputWrite_ =
        std::make_unique<GuardedEditorWrite>(editor, GuardedEditorWrite::Mode{.oneUndoStep = true});
    QTimer::singleShot(0, this, [this] { EndOutputStepAfterRun(); });
    // The lines are blocks of their own: never glued onto the block at the
    // caret, never behind the closing "%". What was selected stays.
    const MacroOutputPlace place = PlaceMacroOutput(
        document.Bytes(), editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
    editor->SendScintilla(QsciScintillaBase::SCI_SETEMPTYSELECTION,
                          static_cast<unsigned long>(place.position));
    if (place.breakFirst) bytes.assign(lineBreak);
  }
  // A run that ran out of memory takes no more lines; its step is taken back
  // whole when it ends.
  if (!outputWrite_->Ok()) return;
  bytes += line;
  bytes += lineBreak;
  if (outputWrite_->Write(bytes.size(), 0, [&] { document.ReplaceSelection(bytes); })) return;
  services_.frame.Services().ShowMessage(
      services_.frame.Services().MessageCaption(),
      services_.frame.Services().Text(73, "Insufficient memory to perform this operation"),
      platform::MessageIcon::None);
}

bool MainFormMacro::MacroRunning() const {
  // The dialog lets events run while a macro runs; its Process button is
  // off until the run is over.
  const QWidget* dialog = services_.frame.Window()->findChild<QWidget*>(kMacroDialogName);
  const QWidget* process = dialog ? dialog->findChild<QWidget*>(kProcessButtonName) : nullptr;
  return process != nullptr && !process->isEnabled();
}

void MainFormMacro::EndOutputStepAfterRun() {
  if (!outputStep_) return;
  if (MacroRunning()) {
    QTimer::singleShot(kRunEndPollMs, this, [this] { EndOutputStepAfterRun(); });
    return;
  }
  EndOutputStep();
}

void MainFormMacro::EndOutputStep() {
  // Ends the run's step (taken back when memory ran out in it).
  outputWrite_.reset();
  outputStep_ = nullptr;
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
  const QPointer<MainFormMacro> previousHost = g_macroHost;
  g_macroHost = this;
  init(&MacroOutputCallback, static_cast<QWidget*>(services_.frame.Window()));
  g_macroHost = previousHost;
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
  if (auto close = Entry<CloseMacroProcessorFn>(library_, "CloseMacroProcessor")) close(this);
  closePending_ = true;
  return true;
}

}  // namespace corvelle
