// Start-up and shut-down steps of the main window that belong to subsystems
// not built yet. Each one does nothing until its subsystem fills it in; the
// callers in main_form.cpp already run them at their place in the start-up
// order. (The settings wiring lives in settings_wiring.cpp.)
#include <Qsci/qsciscintilla.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include "appcore/exception_handler.h"
#include "appcore/language_table.h"
#include "platform/cp1252_codec.h"
#include "platform/message_service.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"
#include "shell/not_built.h"

namespace corvelle {

void TMainForm::DescribeDocument(TMDIChild* child) { settings_.DescribeDocument(child); }

// --- outside toolbox ------------------------------------------------------------
// There is no automation toolbox on this platform: its menu item stays hidden.
bool TMainForm::ProbeOutsideToolbox() { return false; }

// --- block tokenizer: its shared word tables start empty ------------------------
void TMainForm::ResetBlockTokenizer() {}

// --- the compare window of "-ec" ---------------------------------------------------

// A switch asked for a command of the list of those not built yet.
void TMainForm::ShowNotAvailable(const char* command) {
  MessageText = NotAvailableMessage(QLatin1String(command));
  platform::ShowMessage(Services().MessageCaption(), MessageText, platform::MessageIcon::Warning);
}

}  // namespace corvelle
