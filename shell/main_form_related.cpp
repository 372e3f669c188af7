// File > Open Related and Close Related, and the windows of related files.
#include "shell/main_form_related.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "appcore/checkpoint.h"
#include "appcore/language_table.h"
#include "shell/mdi_child.h"
#include "shell/related_files.h"

namespace corvelle {

MainFormRelated::MainFormRelated(RelatedHost& host, QObject* parent)
    : QObject(parent), host_(host) {
  setObjectName("MainFormRelated");
  connect(host_.Command("mnuFOpenRelated"), &QAction::triggered, this,
          &MainFormRelated::mnuFOpenRelatedClick);
  connect(host_.Command("mnuFCloseRelated"), &QAction::triggered, this,
          &MainFormRelated::mnuFCloseRelatedClick);
}

void MainFormRelated::mnuFOpenRelatedClick() {
  SetCheckpoint(10036);
  if (TMDIChild* child = host_.ActiveDocument()) child->OpenRelatedFiles();
}

void MainFormRelated::mnuFCloseRelatedClick() {
  SetCheckpoint(10037);
  TMDIChild* owner = host_.ActiveDocument();
  if (!owner) return;
  for (TMDIChild* child : host_.Documents()) {
    if (child->IsRelatedWindow() && child->RelatedOwner() == owner) {
      // The window's own close: a changed related file still asks to be saved.
      if (auto* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget())) sub->close();
    }
  }
}

void MainFormRelated::OpenRelatedFileWindow(TMDIChild* owner, const QString& path) {
  const bool readOnly = (host_.RelatedOptions() & kRelatedReadOnly) != 0;
  TMDIChild* child = host_.NewDocumentWindow();
  auto* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget());
  child->SetRelated(true, owner);
  QString caption = path;
  if (readOnly) caption += TextOr(127, " (Read Only)");
  child->setWindowTitle(caption);
  host_.ApplyEditorSettings(child);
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
