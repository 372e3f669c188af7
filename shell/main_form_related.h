#pragma once
// File > Open Related and Close Related, and the windows of related files
// beside their program. The window is reached through RelatedHost alone.
#include <QList>
#include <QObject>
#include <QString>

class QAction;

namespace corvelle {

class TMDIChild;

class RelatedHost {
 public:
  virtual ~RelatedHost() = default;
  virtual QAction* Command(const char* name) const = 0;
  virtual TMDIChild* ActiveDocument() const = 0;
  virtual QList<TMDIChild*> Documents() const = 0;
  // "RFOptions": how related files open (kRelatedReadOnly ...).
  virtual int RelatedOptions() const = 0;
  // A new, empty document window (not shown yet), and the editor settings of
  // its option set.
  virtual TMDIChild* NewDocumentWindow() = 0;
  virtual void ApplyEditorSettings(TMDIChild* child) = 0;
};

class MainFormRelated : public QObject {
  Q_OBJECT
 public:
  // Connects Open Related and Close Related.
  MainFormRelated(RelatedHost& host, QObject* parent);

  void mnuFOpenRelatedClick();
  void mnuFCloseRelatedClick();
  // Opens `path` in a new window as a related file of `owner`.
  void OpenRelatedFileWindow(TMDIChild* owner, const QString& path);

 private:
  RelatedHost& host_;
};

}  // namespace corvelle
