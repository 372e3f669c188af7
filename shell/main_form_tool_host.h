#pragma once
// What the main window's parts that open tool windows ask of it, declared
// once: each part's own host interface adds only what is its own. Three
// steps, so that a part sees no more than it uses: the windows' owner and
// the program's services; the place the tool windows share and the active
// document; every open document. The bases are virtual: the main window's
// one host object answers each of them once for all its parts.
#include <QList>

class QAction;
class QWidget;

namespace corvelle {

namespace settings {
class RegData;
}
class TMDIChild;
class ToolWindows;
class WindowServices;
struct DialogPlace;

class ToolWindowsHost {
 public:
  virtual ~ToolWindowsHost() = default;
  // The owner of the part's windows and boxes.
  virtual QWidget* Window() = 0;
  virtual const WindowServices& Services() const = 0;
  // nullptr while the program has none.
  virtual settings::RegData* Settings() const = 0;
  virtual ToolWindows& Tools() = 0;
  virtual QAction* Command(const char* name) const = 0;
};

class ActiveDocumentToolsHost : public virtual ToolWindowsHost {
 public:
  // The place the tool windows share; StoreDialogPosition hands it to the settings.
  virtual DialogPlace* SharedDialogPlace() = 0;
  virtual void StoreDialogPosition() = 0;
  virtual TMDIChild* ActiveDocument() const = 0;
};

class DocumentToolsHost : public virtual ActiveDocumentToolsHost {
 public:
  virtual QList<TMDIChild*> Documents() const = 0;
};

}  // namespace corvelle
