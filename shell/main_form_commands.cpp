// The Edit, Search and Action commands of the main window on the active
// document, the menus' drop-downs, the window list and the file-type list.
#include "shell/main_form_commands.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPointer>

#include "appcore/checkpoint.h"
#include "shell/edit_shortcuts.h"
#include "shell/mdi_child.h"
#include "shell/settings/reg_data.h"

namespace corvelle {
namespace {

const char* const kChangeWords[3] = {"Tool Change", "Feedrate Change", "Spindle Speed Change"};
const char* const kChangeItems[3] = {"mnuSFTool", "mnuSFFeed", "mnuSFSpeed"};

void Enable(const CommandsHost& host, const char* name, bool on) {
  if (QAction* command = host.Command(name)) command->setEnabled(on);
}

}  // namespace

// --- wiring -------------------------------------------------------------------------
MainFormCommands::MainFormCommands(CommandsHost& host, QObject* parent)
    : QObject(parent), host_(host) {
  setObjectName("MainFormCommands");
  const struct {
    const char* name;
    void (MainFormCommands::*handler)();
  } commands[] = {
      {"mnuEUndo", &MainFormCommands::UndoBtnClick},
      {"mnuECut", &MainFormCommands::CutBtnClick},
      {"mnuECopy", &MainFormCommands::CopyBtnClick},
      {"mnuEPaste", &MainFormCommands::PasteBtnClick},
      {"mnuEDelete", &MainFormCommands::mnuEDeleteClick},
      {"mnuEColumns", &MainFormCommands::mnuEColumnsClick},
      {"mnuESelectAll", &MainFormCommands::mnuESelectAllClick},
      {"mnuESelectTool", &MainFormCommands::mnuESelectToolClick},
      {"mnuSFTool", &MainFormCommands::mnuSFToolClick},
      {"mnuSFSpeed", &MainFormCommands::mnuSFSpeedClick},
      {"mnuSFFeed", &MainFormCommands::mnuSFFeedClick},
      {"ButtonFindTchg", &MainFormCommands::ToolBtnClick},
      {"ButtonFindSchg", &MainFormCommands::SSpeedBtnClick},
      {"ButtonFindFchg", &MainFormCommands::FeedBtnClick},
      {"mnuSJTop", &MainFormCommands::mnuSJTopClick},
      {"mnuSJBot", &MainFormCommands::mnuSJBotClick},
      {"mnuGReseq", &MainFormCommands::mnuGReseqClick},
      {"ButtonResequence", &MainFormCommands::mnuGReseqClick},
      {"mnuGEOB", &MainFormCommands::mnuGEOBClick},
      {"mnuGBlanks", &MainFormCommands::mnuGBlanksClick},
      {"buttonGlobalBlanks", &MainFormCommands::mnuGBlanksClick},
      {"mnuGFormat", &MainFormCommands::mnuGFormatClick},
      {"buttonGlobalWordFormat", &MainFormCommands::mnuGFormatClick},
      {"mnuGTransform", &MainFormCommands::mnuGTransformClick},
  };
  for (const auto& c : commands) {
    connect(host_.Command(c.name), &QAction::triggered, this, c.handler);
    Enable(host_, c.name, true);
  }
  // A mark item or button clicked by itself acts on mark 0; its drop-down's
  // entries carry their own mark numbers.
  const struct {
    const char* name;
    void (MainFormCommands::*handler)(int);
  } markCommands[] = {
      {"mnuESelectToMark", &MainFormCommands::mnuESelectToMarkClick},
      {"mnuESetMark", &MainFormCommands::mnuESetMarkClick},
      {"mnuEClearMark", &MainFormCommands::mnuEClearMarkClick},
      {"mnuSJMark", &MainFormCommands::mnuSJMarkClick},
      {"buttonFindMark", &MainFormCommands::mnuSJMarkClick},
  };
  for (const auto& c : markCommands) {
    const auto handler = c.handler;
    connect(host_.Command(c.name), &QAction::triggered, this,
            [this, handler] { (this->*handler)(0); });
    Enable(host_, c.name, true);
  }
  // The next-change and go-to-mark buttons follow the active document.
  for (const char* name : {"ButtonFindTchg", "ButtonFindSchg", "ButtonFindFchg", "buttonFindMark"})
    Enable(host_, name, false);
  connect(host_.Menu("mnuEdit"), &QMenu::aboutToShow, this, &MainFormCommands::mnuEditClick);
  // The Edit keys act as their items would right now, wherever the focus is
  // in the main window.
  QList<QAction*> editKeys;
  for (const char* name :
       {"mnuEUndo", "mnuECut", "mnuECopy", "mnuEPaste", "mnuEDelete", "mnuESelectAll"})
    editKeys << host_.Command(name);
  new EditShortcuts(host_.Window(), editKeys, [this] { mnuEditClick(); });
  connect(host_.Menu("mnuSearch"), &QMenu::aboutToShow, this, &MainFormCommands::mnuSearchClick);
  connect(host_.Menu("mnuGlobal"), &QMenu::aboutToShow, this, &MainFormCommands::mnuGlobalClick);
  connect(host_.Menu("mnuAnalysis"), &QMenu::aboutToShow, this,
          &MainFormCommands::mnuAnalysisClick);
  connect(host_.Menu("mnuWList"), &QMenu::aboutToShow, this, &MainFormCommands::mnuWListGetData);
}

void MainFormCommands::Forward(void (TMDIChild::*handler)()) {
  if (TMDIChild* child = host_.ActiveDocument()) (child->*handler)();
}

void MainFormCommands::Forward(void (TMDIChild::*handler)(int), int mark) {
  if (TMDIChild* child = host_.ActiveDocument()) (child->*handler)(mark);
}

// --- drop-downs ---------------------------------------------------------------------
void MainFormCommands::mnuEditClick() {
  TMDIChild* child = host_.ActiveDocument();
  if (!child) {
    for (const char* name : {"mnuEAscii", "mnuEPaste", "mnuELAbsInc", "mnuOEditor", "mnuEColumns",
                             "mnuESelectAll", "mnuESetMark", "mnuESelectTool", "mnuEShowHex"}) {
      Enable(host_, name, false);
    }
    host_.Menu("mnuEInsert")->setEnabled(false);
    return;
  }
  QsciScintilla* editor = child->Editor();
  const int n = editor->lines();
  const bool selection = editor->hasSelectedText();
  Enable(host_, "mnuEUndo", editor->isUndoAvailable());
  for (const char* name : {"mnuECut", "mnuECopy", "mnuEDelete"}) Enable(host_, name, selection);
  const QMimeData* clip = QApplication::clipboard()->mimeData();
  Enable(host_, "mnuEPaste", clip && clip->hasText());
  for (const char* name : {"mnuESelectAll", "mnuESetMark", "mnuEColumns"})
    Enable(host_, name, n > 3);
  const char toolLetter = host_.Settings() ? host_.Settings()->GetChangeLetter(0, child) : 0;
  Enable(host_, "mnuESelectTool", toolLetter != 0 && n > 3 && !host_.TextMode());
  QAction* gotoMark = host_.Command("buttonFindMark");
  for (const char* name : {"mnuESelectToMark", "mnuEClearMark"}) {
    Enable(host_, name, gotoMark->isEnabled());
    host_.SetMarkDropDown(name, gotoMark->menu() != nullptr);
  }
  Enable(host_, "mnuELAbsInc", n > 3 && selection);
  Enable(host_, "mnuEAscii", true);
  host_.Menu("mnuEInsert")->setEnabled(true);
  Enable(host_, "mnuOEditor", true);
  Enable(host_, "mnuEFilename", !child->IsUntitled());
  Enable(host_, "mnuEShowHex", host_.HexWindowOpen() || n > 1);
}

void MainFormCommands::mnuSearchClick() {
  SetCheckpoint(10035);
  TMDIChild* child = host_.ActiveDocument();
  QAction* gotoMark = host_.Command("buttonFindMark");
  Enable(host_, "mnuSJMark", gotoMark->isEnabled());
  host_.SetMarkDropDown("mnuSJMark", gotoMark->menu() != nullptr);
  host_.Menu("mnuSFands")->setEnabled(true);
  for (int kind = 0; kind < 3; ++kind) {
    QAction* item = host_.Command(kChangeItems[kind]);
    Enable(host_, kChangeItems[kind], true);
    const char letter = host_.Settings() ? host_.Settings()->GetChangeLetter(kind, child) : 0;
    const int number = host_.Settings() ? host_.Settings()->GetChangeNumber(kind, child) : -1;
    if (letter == 0) {
      item->setEnabled(false);
      continue;
    }
    if (!host_.TextsTranslated()) {
      const QString code =
          QString(QChar::fromLatin1(letter)) + (number < 0 ? QString() : QString::number(number));
      item->setText(QString::fromLatin1(kChangeWords[kind]) + " (" + code + ")");
    }
  }
  if (ActiveChildIsRelated()) host_.Menu("mnuSFands")->setEnabled(false);
}

void MainFormCommands::mnuGlobalClick() {
  TMDIChild* child = host_.ActiveDocument();
  if (!child) return;
  const bool related = ActiveChildIsRelated();
  const bool editable =
      !related && (child->Document().FileType() == 0 || child->Document().FileType() == 3);
  for (const char* name :
       {"mnuGBlanks", "mnuGEOB", "mnuGFormat", "mnuGReseq", "mnuGTransform", "mnuGComments"}) {
    Enable(host_, name, editable);
  }
  Enable(host_, "mnuGConvert", !related && child->Document().FileType() != 1);
}

void MainFormCommands::mnuAnalysisClick() {
  TMDIChild* child = host_.ActiveDocument();
  host_.Menu("mnuACompare")->setEnabled(!host_.Documents().isEmpty());
  bool general = !ActiveChildIsRelated();
  if (general && child)
    general = child->Document().FileType() == 0 || child->Document().FileType() == 3;
  Enable(host_, "mnuAGeneral", general);
  Enable(host_, "mnuABPlot",
         general ||
             (child && (child->Document().FileType() == 2 || child->Document().FileType() == 3)));
}

bool MainFormCommands::ActiveChildIsRelated() const {
  SetCheckpoint(10038);
  const TMDIChild* child = host_.ActiveDocument();
  return child && child->IsRelatedWindow();
}

// --- Edit ---------------------------------------------------------------------------
void MainFormCommands::UndoBtnClick() { Forward(&TMDIChild::mnuEUndoClick); }
void MainFormCommands::CutBtnClick() { Forward(&TMDIChild::mnuPopupCutClick); }
void MainFormCommands::CopyBtnClick() { Forward(&TMDIChild::mnuECopyClick); }
void MainFormCommands::PasteBtnClick() { Forward(&TMDIChild::mnuPopupPasteClick); }
void MainFormCommands::mnuEDeleteClick() { Forward(&TMDIChild::mnuEDeleteClick); }
void MainFormCommands::mnuEColumnsClick() { Forward(&TMDIChild::mnuEColumnsClick); }
void MainFormCommands::mnuESelectAllClick() { Forward(&TMDIChild::mnuESelectAllClick); }
void MainFormCommands::mnuESelectToolClick() { Forward(&TMDIChild::mnuESelectToolClick); }
void MainFormCommands::mnuESelectToMarkClick(int mark) {
  Forward(&TMDIChild::mnuESelectToMarkClick, mark);
}
void MainFormCommands::mnuESetMarkClick(int mark) { Forward(&TMDIChild::mnuESetMarkClick, mark); }
void MainFormCommands::mnuEClearMarkClick(int mark) {
  Forward(&TMDIChild::mnuEClearMarkClick, mark);
}

// --- Search -------------------------------------------------------------------------
void MainFormCommands::mnuSFToolClick() { Forward(&TMDIChild::mnuSFToolClick); }
void MainFormCommands::mnuSFSpeedClick() { Forward(&TMDIChild::mnuSFSpeedClick); }
void MainFormCommands::mnuSFFeedClick() { Forward(&TMDIChild::mnuSFFeedClick); }
void MainFormCommands::ToolBtnClick() {
  if (!ActiveChildIsRelated()) mnuSFToolClick();
}
void MainFormCommands::SSpeedBtnClick() {
  if (!ActiveChildIsRelated()) mnuSFSpeedClick();
}
void MainFormCommands::FeedBtnClick() {
  if (!ActiveChildIsRelated()) mnuSFFeedClick();
}
void MainFormCommands::mnuSJTopClick() { Forward(&TMDIChild::mnuSJTopClick); }
void MainFormCommands::mnuSJBotClick() { Forward(&TMDIChild::mnuSJBotClick); }
void MainFormCommands::mnuSJMarkClick(int mark) { Forward(&TMDIChild::mnuSJMarkClick, mark); }

// --- Action -------------------------------------------------------------------------
// The Action buttons forward whenever a document is active, whatever the menu
// items say; the document window's handler tests the file type itself.
void MainFormCommands::mnuGReseqClick() { Forward(&TMDIChild::mnuGReseqClick); }
void MainFormCommands::mnuGEOBClick() { Forward(&TMDIChild::mnuGEOBClick); }
void MainFormCommands::mnuGBlanksClick() { Forward(&TMDIChild::mnuGBlanksClick); }
void MainFormCommands::mnuGFormatClick() { Forward(&TMDIChild::mnuGFormatClick); }
void MainFormCommands::mnuGTransformClick() { Forward(&TMDIChild::mnuGTransformClick); }
void MainFormCommands::ListFiletypesClick(int index) {
  if (TMDIChild* child = host_.ActiveDocument()) child->SetFileType(index);
}

// --- window list ------------------------------------------------------------------
void MainFormCommands::mnuWListGetData() {
  QMenu* list = host_.Menu("mnuWList");
  list->clear();
  const TMDIChild* active = host_.ActiveDocument();
  for (TMDIChild* child : host_.Documents()) {
    QAction* entry = list->addAction(child->windowTitle());
    entry->setCheckable(true);
    entry->setChecked(child == active);
    const QPointer<TMDIChild> target(child);
    connect(entry, &QAction::triggered, this, [this, target] {
      if (target) mnuWListClick(target);
    });
  }
}

void MainFormCommands::mnuWListClick(TMDIChild* child) {
  auto* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget());
  if (!sub) return;
  if (sub->isMinimized()) sub->showNormal();
  host_.DocumentArea()->setActiveSubWindow(sub);
  sub->raise();
}

}  // namespace corvelle
