#pragma once
// The Edit, Search and Action commands that act on the active document, the
// drop-down handlers that set the items' enabled state and the change-word
// captions each time a menu opens, the window list and the file-type list.
// Each command takes the active document afresh and forwards to its window;
// the window is reached through the services it is given.
#include <QList>
#include <QObject>
#include <functional>

#include "shell/main_form_services.h"

namespace corvelle {

class TMDIChild;

// What the commands use: the window whose keys the Edit items take, with its
// items and menus; the settings, text mode and texts; the documents; the
// tool windows (the Show Hex item stays enabled to close its window).
struct CommandsServices {
  const MainFrame& frame;
  const RunSettings& run;
  const ToolPlaces& tools;
  const DocumentList& documents;
  // Gives a mark item its drop-down of marks, or takes it away.
  std::function<void(const char* name, bool dropDown)> setMarkDropDown;
};

class MainFormCommands : public QObject {
  Q_OBJECT
 public:
  // Connects the commands' items and buttons, and the menus' drop-downs.
  MainFormCommands(CommandsServices services, QObject* parent);

  // --- drop-downs ---------------------------------------------------------------
  void mnuEditClick();
  void mnuSearchClick();
  void mnuGlobalClick();
  void mnuAnalysisClick();
  bool ActiveChildIsRelated() const;

  // --- Edit -----------------------------------------------------------------------
  void UndoBtnClick();
  void RedoBtnClick();
  void CutBtnClick();
  void CopyBtnClick();
  void PasteBtnClick();
  void mnuEDeleteClick();
  void mnuEColumnsClick();
  void mnuESelectAllClick();
  void mnuESelectToolClick();
  // The mark commands act on mark 0..9 of the active document (Clear: 10 for all).
  void mnuESelectToMarkClick(int mark);
  void mnuESetMarkClick(int mark);
  void mnuEClearMarkClick(int mark);

  // --- Search ---------------------------------------------------------------------
  void mnuSFToolClick();
  void mnuSFSpeedClick();
  void mnuSFFeedClick();
  void ToolBtnClick();
  void SSpeedBtnClick();
  void FeedBtnClick();
  void mnuSJTopClick();
  void mnuSJBotClick();
  void mnuSJMarkClick(int mark);

  // --- Action ---------------------------------------------------------------------
  void mnuGReseqClick();
  void mnuGEOBClick();
  void mnuGBlanksClick();
  void mnuGFormatClick();
  void mnuGTransformClick();

  // --- the window list and the file-type list ------------------------------------
  void mnuWListGetData();
  void mnuWListClick(TMDIChild* child);
  void ListFiletypesClick(int index);

 private:
  void Forward(void (TMDIChild::*handler)());
  void Forward(void (TMDIChild::*handler)(int), int mark);

  CommandsServices services_;
};

}  // namespace corvelle
