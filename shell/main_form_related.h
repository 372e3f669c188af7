#pragma once
// File > Open Related and Close Related, and the windows of related files
// beside their program. The window is reached through the services it is given.
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

#include "shell/main_form_services.h"

namespace corvelle {

class TMDIChild;

// What the related files use: the File menu's items, "RFOptions" (how
// related files open), the documents.
struct RelatedServices {
  const MainFrame& frame;
  const RunSettings& run;
  const DocumentList& documents;
  // A new, empty document window (not shown yet), and the editor settings of
  // its option set.
  std::function<TMDIChild*()> newDocumentWindow;
  std::function<void(TMDIChild* child)> applyEditorSettings;
};

class MainFormRelated : public QObject {
  Q_OBJECT
 public:
  // Connects Open Related and Close Related.
  MainFormRelated(RelatedServices services, QObject* parent);

  void mnuFOpenRelatedClick();
  void mnuFCloseRelatedClick();
  // Opens `path` in a new window as a related file of `owner`.
  void OpenRelatedFileWindow(TMDIChild* owner, const QString& path);

 private:
  RelatedServices services_;
};

}  // namespace corvelle
