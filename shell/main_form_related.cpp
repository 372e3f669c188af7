// File > Open Related and Close Related, and the windows of related files.
#include "shell/main_form_related.h"

#include <QAction>
#include <QMdiSubWindow>

#include "appcore/checkpoint.h"
#include "shell/command_names.h"
#include "shell/file_commands.h"
#include "shell/mdi_child.h"
#include "shell/related_files.h"

namespace corvelle {

// Connects Open Related and Close Related. Open Related asks the active document to open its
// related files. Close Related closes each window whose related owner is the active document.
// OpenRelatedFileWindow opens a path through the openDocument service, records the owner, and
// takes read-only from the kRelatedReadOnly bit of the related-files options.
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
  // With no active document there is no owner, so nothing is closed.
  if (!owner) return;
  for (TMDIChild* child : services_.documents.All()) {
    // Related windows belonging to other documents, and ordinary windows, stay open.
    if (child->IsRelatedWindow() && child->RelatedOwner() == owner) {
      // The window's own close: a changed related file still asks to be saved.
      if (auto* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget())) sub->close();
    }
  }
}

void MainFormRelated::OpenRelatedFileWindow(TMDIChild* owner, const QString& path) {
  OpenHow how;
  // The related-files options are read at each open, so a change applies to the next window that
  // opens.
  how.readOnly = (services_.run.RelatedOptions() & kRelatedReadOnly) != 0;
  how.relatedTo = owner;
  services_.openDocument(path, how);
}

}  // namespace corvelle
