#pragma once
// File > Send To: up to ten commands of the user's that start a program with
// the document's file, or copy the document into a folder; a single entry is
// one File menu item and one bar button, two or more a submenu of each. The
// window is reached through the services it is given.
#include <QObject>
#include <QString>
#include <functional>

#include "shell/main_form_services.h"

class QMenu;

namespace corvelle {

class NcDocument;
class TMDIChild;

// What Send To uses: the window whose bars hold its buttons, the settings
// and modes, the active document.
struct SendToServices {
  const MainFrame& frame;
  const RunSettings& run;
  const DocumentList& documents;
  // Save As for one window; true when the document was written.
  std::function<bool(TMDIChild* window)> saveFileAs;
  // Writes the document to `path` (every failure shown); with clearModified
  // the document counts as saved afterwards.
  std::function<bool(NcDocument& document, const QString& path, bool clearModified)>
      saveDocumentFile;
};

class MainFormSendTo : public QObject {
  Q_OBJECT
 public:
  MainFormSendTo(SendToServices services, QObject* parent);

  // Start-up: the File menu's submenu of two or more entries.
  void BuildSendToSubmenu();
  // Start-up: which Send To items of the File menu and the bar show, and the
  // bar's drop-down, with the setting "LocalMenu" in `enabled`.
  void BuildSendToMenu(bool enabled);
  // Rebuilds the Send To items from the settings (after Editor Options' OK).
  void RebuildSendTo();
  // Runs Send To entry `entry`: copies the document into the entry's folder,
  // or starts its program with the document's file.
  void mnuFLocalAllClick(int entry);
  void SendToFolder(const QString& folder);
  // The single-copy test of an entry's command.
  bool IsProgramRunning(const QString& command) const;
  // The Send To bar button's drop-down (made on first use).
  QMenu* SendToBarMenu();

 private:
  void FillSendToMenu(QMenu* menu, int count);

  SendToServices services_;
};

}  // namespace corvelle
