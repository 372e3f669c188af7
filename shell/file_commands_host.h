#pragma once
// What the file commands need of the main window: its services and
// settings, the run's modes, the File menu and the documents. The main
// window answers it; the file commands see nothing else of it.
#include <QList>
#include <QString>

class QAction;
class QMdiArea;
class QMenu;
class QWidget;

namespace corvelle {

namespace settings {
class RegData;
}
struct StartupModes;
class TMDIChild;
class WindowServices;

class FileCommandsHost {
 public:
  virtual ~FileCommandsHost() = default;

  // --- services and settings -------------------------------------------------------
  // Texts, message boxes and file dialogs.
  virtual const WindowServices& Services() const = 0;
  // nullptr while the program has none (start-up, tear-down).
  virtual settings::RegData* Settings() const = 0;
  // The modes of this run: view and restricted modes offer no Save As,
  // Insert or recent files; the empty first window may take the next file.
  virtual const StartupModes& Startup() const = 0;
  // The next file opened gets a window of its own.
  virtual void NoLongerReuseFirstWindow() = 0;
  // The folder the Open and Insert dialogs start in: the one the command
  // line's first file came from, else the start folder of the settings.
  virtual QString LastFolder() const = 0;
  virtual QString StartFolder() const = 0;

  // --- the window ----------------------------------------------------------------------
  // The owner of the file dialogs.
  virtual QWidget* Window() = 0;
  // A main-window command or menu by name (null when there is none).
  virtual QAction* Command(const char* name) const = 0;
  virtual QMenu* Menu(const char* name) const = 0;
  virtual void SetApplicationTitle(const QString& title) = 0;
  virtual void SetSaveEnabled(bool on) = 0;
  virtual void ShowFileType(int fileType) = 0;
  // "File not found: " and the name, as every open says it.
  virtual void ShowMissingFile(const QString& name) = 0;

  // --- documents -------------------------------------------------------------------------
  // The area the document windows live in.
  virtual QMdiArea* DocumentArea() const = 0;
  virtual TMDIChild* ActiveDocument() const = 0;
  virtual QList<TMDIChild*> Documents() const = 0;
  // A new document window in the area, not shown yet.
  virtual TMDIChild* NewDocumentWindow() = 0;
  // The editor settings of the document's option set; the window-list and
  // the document's settings description.
  virtual void ApplyEditorSettings(TMDIChild* child) = 0;
  virtual void DescribeDocument(TMDIChild* child) = 0;
};

}  // namespace corvelle
