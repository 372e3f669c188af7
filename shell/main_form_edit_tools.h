#pragma once
// The editing tools of the Edit and Action menus on the active document:
// absolute/incremental conversion, Insert ASCII Character, Show Hex, the
// inserts (date and time, file name, block delete), Remove Comments, and the
// marks drop-down of the mark items and buttons. The window is reached
// through the services it is given.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>

#include "shell/main_form_services.h"

class QMenu;

namespace corvelle {

class TCommentProc;

// What the tools use: the window, the settings, the tool windows and their
// place, the documents.
struct EditToolsServices {
  const MainFrame& frame;
  const RunSettings& run;
  const ToolPlaces& tools;
  const DocumentList& documents;
};

class MainFormEditTools : public QObject {
  Q_OBJECT
 public:
  // Connects the tools' commands.
  MainFormEditTools(EditToolsServices services, QObject* parent);

  void mnuELAbsIncClick();
  void mnuEAsciiClick();
  // Shows the hex window, and closes it when it is open.
  void mnuEShowHexClick();
  void mnuEDateTimeClick();
  void mnuEFilenameClick();
  void mnuEOpskipClick();
  void mnuGCommentsClick();

  // Every document's editor reports its mouse moves to the hex window; called
  // for each new document as soon as its window exists.
  void WatchDocumentsForHex();

  // Start-up: each mark item and button gets its own drop-down.
  void CreateMarkPopups();
  // Gives a mark item its drop-down back, or takes it away so that a click
  // acts on mark 0.
  void SetMarkDropDown(const char* name, bool dropDown);
  // The marks drop-down of a mark button, rebuilt from the ten marks of the
  // active document each time it opens.
  void markPopupPopup(QMenu* popup, const QString& buttonName);
  void FillMarkPopup(QMenu* popup, const QString& buttonName, const std::array<bool, 10>& marks);

 private:
  EditToolsServices services_;
  QHash<QString, QMenu*> markPopups_;  // the mark items' drop-downs, by item name
  // The Remove Comments window while it exists (one at a time, modeless).
  QPointer<TCommentProc> commentProc_;
};

}  // namespace corvelle
