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

#include "macro/tessaro.h"
#include "platform/library_probe.h"
#include "shell/command_names.h"
#include "shell/document_text.h"
#include "shell/mdi_child.h"

namespace corvelle {
namespace {

// The library's file name; it is loaded from the program's folder only.
constexpr char kMacroLibraryName[] = "libtessaro.so";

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
  if (outputStep_ != editor) {
    EndOutputStep();
    // The run's lines come one call at a time; the step closes once the run
    // has handed control back to the event loop.
    outputStep_ = editor;
    editor->SendScintilla(QsciScintillaBase::SCI_BEGINUNDOACTION);
    QTimer::singleShot(0, this, [this] { EndOutputStep(); });
    // At the caret: what was selected stays.
    editor->SendScintilla(
        QsciScintillaBase::SCI_SETEMPTYSELECTION,
        static_cast<unsigned long>(editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS)));
  }
  document.ReplaceSelection(line + std::string(LineBreakText(document.LineBreak())));
}

void MainFormMacro::EndOutputStep() {
  if (QsciScintilla* editor = outputStep_.data())
    editor->SendScintilla(QsciScintillaBase::SCI_ENDUNDOACTION);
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
