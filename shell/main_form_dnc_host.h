#pragma once
// What the DNC side needs of the main window: its services and settings, the
// DNC commands and menus, the place of the panel, the status line and the
// documents. The main window answers it; the DNC side sees nothing else of it.
#include <QByteArray>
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
class TMDIChild;
class WindowServices;
struct DialogPlace;

class DncWindowHost {
 public:
  virtual ~DncWindowHost() = default;

  // --- services and settings -------------------------------------------------------
  virtual const WindowServices& Services() const = 0;
  // nullptr while the program has none (start-up, tear-down).
  virtual settings::RegData* Settings() const = 0;
  // The place the dialogs share.
  virtual DialogPlace* SharedDialogPlace() = 0;
  // -x: the program closes after a successful send.
  virtual bool CloseAfterSend() const = 0;

  // --- the window ----------------------------------------------------------------------
  // The owner of the DNC dialogs and menus; closing it ends the program.
  virtual QWidget* Window() = 0;
  // A main-window command or menu by name (null when there is none).
  virtual QAction* Command(const char* name) const = 0;
  virtual QMenu* Menu(const char* name) const = 0;
  // The area the documents live in (it reports which one is active).
  virtual QMdiArea* DocumentArea() const = 0;
  // Puts `panel` under the document area, across the window's width.
  virtual void PlaceUnderDocuments(QWidget* panel) = 0;
  virtual void SetStatusText(const QString& text) = 0;
  // Save dialogs start on the filter last chosen in Open; a name chosen
  // without an extension takes the filter's.
  virtual int OpenFilterIndex() const = 0;
  virtual QString FilterExtension(const QString& filter, int index) const = 0;

  // --- documents -------------------------------------------------------------------------
  virtual TMDIChild* ActiveDocument() const = 0;
  virtual QList<TMDIChild*> Documents() const = 0;
  // A received program becomes a new modified document, made as File > New
  // makes one; with `saveAs` it is saved there and takes that name. False
  // when that save failed (already shown): the document stays untitled.
  // `captionNote` follows the caption (a warning that it may not be whole).
  virtual bool OpenReceivedDocument(const QByteArray& text, const QString& saveAs,
                                    const QString& captionNote) = 0;
  // Opens `path` read-only as plain text, whatever mode the run is in.
  virtual void OpenReadOnlyText(const QString& path) = 0;
};

}  // namespace corvelle
