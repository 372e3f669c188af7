#pragma once
// File > Send To: up to ten commands of the user's that start a program with
// the document's file, or copy the document into a folder; a single entry is
// one File menu item and one bar button, two or more a submenu of each. The
// window is reached through SendToHost alone.
#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QWidget;

namespace corvelle {

namespace settings {
class RegData;
}
class NcDocument;
struct StartupModes;
class TMDIChild;
class WindowServices;

class SendToHost {
 public:
  virtual ~SendToHost() = default;
  // The window whose bars hold the Send To buttons.
  virtual QWidget* Window() = 0;
  virtual const WindowServices& Services() const = 0;
  // nullptr while the program has none.
  virtual settings::RegData* Settings() const = 0;
  virtual const StartupModes& Modes() const = 0;
  virtual QAction* Command(const char* name) const = 0;
  virtual QMenu* Menu(const char* name) const = 0;
  virtual TMDIChild* ActiveDocument() const = 0;
  // Save As for one window; true when the document was written.
  virtual bool SaveFileAs(TMDIChild* window) = 0;
  // Writes the document to `path` (every failure shown); with clearModified
  // the document counts as saved afterwards.
  virtual bool SaveDocumentFile(NcDocument& document, const QString& path, bool clearModified) = 0;
};

class MainFormSendTo : public QObject {
  Q_OBJECT
 public:
  MainFormSendTo(SendToHost& host, QObject* parent);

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

  SendToHost& host_;
};

}  // namespace corvelle
