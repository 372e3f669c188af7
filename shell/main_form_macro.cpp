// The binding of the macro library: its dialog runs inside the menu command
// (the library's own event loop keeps the editor working), every line it
// produces goes into the active document, and closing the editor closes the
// dialog first.
#include <Qsci/qsciscintilla.h>
#include <dlfcn.h>

#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <string>

#include "appcore/editor_bytes.h"
#include "macro/tessaro.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"

namespace corvelle {
namespace {

// The library's file name; it is loaded from the program's folder only.
constexpr char kMacroLibraryName[] = "libtessaro.so";

// The window that receives the output of the running dialog.
QPointer<TMainForm> g_macroHost;

template <typename Fn>
Fn Entry(void* library, const char* name) {
  return library ? reinterpret_cast<Fn>(dlsym(library, name)) : nullptr;
}

}  // namespace

// Called by the library for each line; the text lives only during the call.
extern "C" int MacroOutputCallback(const char* text) {
  if (g_macroHost) g_macroHost->InsertMacroOutput(text);
  return 1;
}

void TMainForm::InsertMacroOutput(const char* text) {
  const std::string line(text ? text : "");
  TMDIChild* child = ActiveChild();
  // Lines are never dropped: without a document that can take them they go
  // into a new one.
  if (!child || child->Document().IsReadOnly() || child->Editor()->isReadOnly()) {
    mnuFNewClick();
    child = ActiveChild();
    if (!child) return;
  }
  NcDocument& document = child->Document();
  document.ReplaceSelection(line);
  document.ReplaceSelection(LineBreakText(document.LineBreak()));
}

void TMainForm::mnuCalcsClick() { Action("mnuCTessaro")->setEnabled(!Children().isEmpty()); }

void TMainForm::mnuCTessaroClick() {
  if (MacroLibrary) {
    if (auto wake = Entry<WakeMacroProcessorFn>(MacroLibrary, "WakeMacroProcessor")) wake(this);
    return;
  }
  const QString path = QCoreApplication::applicationDirPath() + '/' + kMacroLibraryName;
  // The library uses Qt: it stays mapped once loaded (RTLD_NODELETE).
  void* library =
      dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  auto init = Entry<InitMacroProcessorFn>(library, "InitMacroProcessor");
  MacroAvailable = init != nullptr;
  if (!init) {
    if (library) dlclose(library);
    return;
  }
  MacroLibrary = library;
  const QPointer<TMainForm> previousHost = g_macroHost;
  g_macroHost = this;
  init(&MacroOutputCallback, static_cast<QWidget*>(this));
  g_macroHost = previousHost;
  MacroLibrary = nullptr;
  dlclose(library);
  if (startup_.ClosePending) {
    startup_.ClosePending = false;
    // After this command has returned: the command may have come from a
    // document's popup menu, which the close destroys.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
  }
}

bool TMainForm::RefuseCloseForMacro() {
  if (!MacroLibrary) return false;
  if (auto close = Entry<CloseMacroProcessorFn>(MacroLibrary, "CloseMacroProcessor")) close(this);
  startup_.ClosePending = true;
  return true;
}

}  // namespace corvelle
