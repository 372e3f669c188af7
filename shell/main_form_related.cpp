// File > Open Related and Close Related, and the windows of related files.
#include "shell/main_form_related.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "appcore/checkpoint.h"
#include "appcore/language_table.h"
#include "shell/command_names.h"
#include "shell/mdi_child.h"
#include "shell/related_files.h"

namespace corvelle {

MainFormRelated::MainFormRelated(RelatedServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  setObjectName("MainFormRelated");
  connect(services_.frame.Command(command::mnuFOpenRelated), &QAction::triggered, this,
          &MainFormRelated::mnuFOpenRelatedClick);
  connect(services_.frame.Command(command::mnuFCloseRelated), &QAction::triggered, this,
          &MainFormRelated::mnuFCloseRelatedClick);
}

void MainFormRelated::mnuFOpenRelatedClick() {
  SetCheckpoint(10036);
  if (TMDIChild* child = services_.documents.Active()) child->OpenRelatedFiles();
}

void MainFormRelated::mnuFCloseRelatedClick() {
  SetCheckpoint(10037);
  TMDIChild* owner = services_.documents.Active();
  if (!owner) return;
  for (TMDIChild* child : services_.documents.All()) {
    if (child->IsRelatedWindow() && child->RelatedOwner() == owner) {
      // The window's own close: a changed related file still asks to be saved.
      if (auto* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget())) sub->close();
    }
  }
}

void MainFormRelated::OpenRelatedFileWindow(TMDIChild* owner, const QString& path) {
  const bool readOnly = (services_.run.RelatedOptions() & kRelatedReadOnly) != 0;
  TMDIChild* child = services_.newDocumentWindow();
  auto* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget());
  child->SetRelated(true, owner);
  QString caption = path;
  if (readOnly) caption += TextOr(127, " (Read Only)");
  child->setWindowTitle(caption);
  services_.applyEditorSettings(child);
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
