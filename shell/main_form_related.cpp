// File > Open Related and Close Related, and the windows of related files.
#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "appcore/checkpoint.h"
#include "appcore/language_table.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"
#include "shell/related_files.h"

namespace corvelle {

void TMainForm::WireRelatedCommands() {
  connect(Action("mnuFOpenRelated"), &QAction::triggered, this, &TMainForm::mnuFOpenRelatedClick);
  connect(Action("mnuFCloseRelated"), &QAction::triggered, this, &TMainForm::mnuFCloseRelatedClick);
}

void TMainForm::mnuFOpenRelatedClick() {
  SetCheckpoint(10036);
  if (TMDIChild* child = ActiveChild()) child->OpenRelatedFiles();
}

void TMainForm::mnuFCloseRelatedClick() {
  SetCheckpoint(10037);
  TMDIChild* owner = ActiveChild();
  if (!owner) return;
  for (TMDIChild* child : Children()) {
    if (child->IsRelatedWindow() && child->RelatedOwner() == owner) {
      // The window's own close: a changed related file still asks to be saved.
      if (auto* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget())) sub->close();
    }
  }
}

void TMainForm::OpenRelatedFileWindow(TMDIChild* owner, const QString& path) {
  const bool readOnly = (settings_.RelatedOptions() & kRelatedReadOnly) != 0;
  TMDIChild* child = NewChild();
  auto* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget());
  child->SetRelated(true, owner);
  QString caption = path;
  if (readOnly) caption += TextOr(127, " (Read Only)");
  child->setWindowTitle(caption);
  ApplyEditorSettings(child);
  sub->show();
  const QPointer<TMDIChild> guard(child);
  child->LoadFile(path, readOnly);
  if (!guard) return;
  child->Document().SetTextFile(child->Document().FileType() == 1);
  child->SetModified(false);
  child->UpdateWindowListCaption();
  QCoreApplication::processEvents();
}

}  // namespace corvelle
