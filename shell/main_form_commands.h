#pragma once
// The Edit, Search and Action commands that act on the active document, the
// drop-down handlers that set the items' enabled state and the change-word
// captions each time a menu opens, the window list and the file-type list.
// Each command takes the active document afresh and forwards to its window;
// the window is reached through CommandsHost alone.
#include <QList>
#include <QObject>

class QAction;
class QMdiArea;
class QMenu;
class QWidget;

namespace corvelle {

namespace settings {
class RegData;
}
class TMDIChild;

class CommandsHost {
 public:
  virtual ~CommandsHost() = default;
  // The window whose keys the Edit items take.
  virtual QWidget* Window() = 0;
  virtual QAction* Command(const char* name) const = 0;
  virtual QMenu* Menu(const char* name) const = 0;
  // nullptr while the program has none.
  virtual settings::RegData* Settings() const = 0;
  virtual bool TextMode() const = 0;
  // A language file replaced the built-in texts (the change items keep its captions).
  virtual bool TextsTranslated() const = 0;
  // The documents and the area they live in.
  virtual QMdiArea* DocumentArea() const = 0;
  virtual TMDIChild* ActiveDocument() const = 0;
  virtual QList<TMDIChild*> Documents() const = 0;
  // The Show Hex window is open (its item stays enabled to close it).
  virtual bool HexWindowOpen() const = 0;
  // Gives a mark item its drop-down of marks, or takes it away.
  virtual void SetMarkDropDown(const char* name, bool dropDown) = 0;
};

class MainFormCommands : public QObject {
  Q_OBJECT
 public:
  // Connects the commands' items and buttons, and the menus' drop-downs.
  MainFormCommands(CommandsHost& host, QObject* parent);

  // --- drop-downs ---------------------------------------------------------------
  void mnuEditClick();
  void mnuSearchClick();
  void mnuGlobalClick();
  void mnuAnalysisClick();
  bool ActiveChildIsRelated() const;

  // --- Edit -----------------------------------------------------------------------
  void UndoBtnClick();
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

  CommandsHost& host_;
};

}  // namespace corvelle
