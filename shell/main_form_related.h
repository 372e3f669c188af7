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

struct OpenHow;

// What the related files use: the File menu's items, "RFOptions" (how
// related files open), the documents, and the one way a file becomes a
// document in a window.
struct RelatedServices {
  const MainFrame& frame;
  const RunSettings& run;
  const DocumentList& documents;
  std::function<void(const QString& path, const OpenHow& how)> openDocument;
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
