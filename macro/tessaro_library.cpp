// The library's entry points. Only these are exported (see tessaro.map).
//
// The host keeps the library loaded once it has been loaded, so nothing may
// outlive one call of InitMacroProcessor: the dialog and everything it made
// are deleted before the call returns, and what belongs to a fresh start (the
// random sequence) is reset at the next one.
#include <QEventLoop>
#include <QPointer>

#include "macro/bc_random.h"
#include "macro/tessaro.h"
#include "macro/tessaro_form.h"

#define TESSARO_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The dialog of the running InitMacroProcessor; null otherwise. Guarded, as
// the owner deletes it along with itself.
QPointer<Tmacroform> g_dialog;
// The host's program named in the dialog's title, until the dialog closes.
QString g_targetName;

}  // namespace

TESSARO_EXPORT int InitMacroProcessor(MacroOutputCallback callback, void* owner) {
  if (g_dialog) {  // the host never asks twice at once; show the open one
    WakeMacroProcessor(nullptr);
    return 1;
  }
  ResetRandomGenerator();
  auto* dialog = new Tmacroform(static_cast<QWidget*>(owner), callback);
  g_dialog = dialog;
  dialog->SetTargetName(g_targetName);
  {
    // A nested loop rather than polling: the host's typing, timers and
    // serial events are handled the moment they arrive.
    QEventLoop loop;
    QObject::connect(dialog, &Tmacroform::closeRequested, &loop, &QEventLoop::quit);
    QObject::connect(dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
    dialog->show();
    if (g_dialog && !g_dialog->IsClosing()) loop.exec();
  }
  delete g_dialog.data();
  g_dialog.clear();
  g_targetName.clear();
  return 1;
}

TESSARO_EXPORT void WakeMacroProcessor(void*) {
  if (!g_dialog || g_dialog->IsClosing()) return;
  g_dialog->show();
  g_dialog->raise();
  g_dialog->activateWindow();
  g_dialog->setFocus(Qt::ActiveWindowFocusReason);
}

TESSARO_EXPORT void CloseMacroProcessor(void*) {
  if (g_dialog) g_dialog->RequestClose();
}

TESSARO_EXPORT void SetMacroTarget(const char* name) {
  g_targetName = name ? QString::fromUtf8(name) : QString();
  if (g_dialog) g_dialog->SetTargetName(g_targetName);
}
