// The main window as the document windows' host.
#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>

#include "appcore/window_services.h"
#include "shell/main_form.h"

namespace corvelle {

const WindowServices& TMainForm::Services() const { return ProgramServices(); }
settings::RegData* TMainForm::DocumentSettings() const { return Settings(); }
bool TMainForm::TextsTranslated() const { return LanguageLoaded; }
bool TMainForm::ViewOnly() const { return startup_.ViewMode; }
bool TMainForm::TextOnly() const { return startup_.TextMode; }
bool TMainForm::NumberEveryBlock() const { return ReseqSerialize; }
void TMainForm::SetNumberEveryBlock(bool on) { ReseqSerialize = on; }
DialogPlace* TMainForm::SharedDialogPlace() { return &DialogPosition; }

QFont TMainForm::StatusFont() const { return statusBar()->font(); }

int TMainForm::PathPanelWidth() const {
  const QLabel* panel = StatusPanel(0);
  return panel ? panel->width() : statusBar()->width();
}

QString TMainForm::CommandCaption(const char* name) const {
  const QAction* action = Action(QString::fromLatin1(name));
  return action ? action->text() : QString();
}

QSize TMainForm::DocumentAreaSize() const {
  return mdiArea_ ? mdiArea_->viewport()->size() : QSize();
}

void TMainForm::RunMacroCommand() { mnuCTessaroClick(); }

}  // namespace corvelle
