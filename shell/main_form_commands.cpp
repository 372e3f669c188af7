// The Edit, Search, Action, Calcs and Analysis commands of the main window:
// each takes the active document afresh, tests its condition and forwards to
// the document window or opens the tool window. The drop-down handlers set the
// items' enabled state and the change-word captions each time a menu opens.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QSet>
#include <QTimer>

#include "appcore/checkpoint.h"
#include "backplot/ui/backplot_window.h"
#include "shell/backplot_wiring.h"
#include "shell/edit_shortcuts.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"

namespace corvelle {
namespace {

const char* const kChangeWords[3] = {"Tool Change", "Feedrate Change", "Spindle Speed Change"};
const char* const kChangeItems[3] = {"mnuSFTool", "mnuSFFeed", "mnuSFSpeed"};

}  // namespace

// --- wiring -------------------------------------------------------------------------
void TMainForm::ConnectCommands() {
  const struct {
    const char* name;
    void (TMainForm::*handler)();
  } commands[] = {
      {"mnuEUndo", &TMainForm::UndoBtnClick},
      {"mnuECut", &TMainForm::CutBtnClick},
      {"mnuECopy", &TMainForm::CopyBtnClick},
      {"mnuEPaste", &TMainForm::PasteBtnClick},
      {"mnuEDelete", &TMainForm::mnuEDeleteClick},
      {"mnuEColumns", &TMainForm::mnuEColumnsClick},
      {"mnuESelectAll", &TMainForm::mnuESelectAllClick},
      {"mnuESelectTool", &TMainForm::mnuESelectToolClick},
      {"mnuELAbsInc", &TMainForm::mnuELAbsIncClick},
      {"mnuEAscii", &TMainForm::mnuEAsciiClick},
      {"mnuEShowHex", &TMainForm::mnuEShowHexClick},
      {"mnuEDateTime", &TMainForm::mnuEDateTimeClick},
      {"mnuEFilename", &TMainForm::mnuEFilenameClick},
      {"mnuEOpskip", &TMainForm::mnuEOpskipClick},
      {"mnuOEditor", &TMainForm::mnuOEditorClick},
      {"mnuSFind", &TMainForm::mnuSFindClick},
      {"ButtonSearch", &TMainForm::SearchBtnClick},
      {"mnuSFTool", &TMainForm::mnuSFToolClick},
      {"mnuSFSpeed", &TMainForm::mnuSFSpeedClick},
      {"mnuSFFeed", &TMainForm::mnuSFFeedClick},
      {"ButtonFindTchg", &TMainForm::ToolBtnClick},
      {"ButtonFindSchg", &TMainForm::SSpeedBtnClick},
      {"ButtonFindFchg", &TMainForm::FeedBtnClick},
      {"mnuSJTop", &TMainForm::mnuSJTopClick},
      {"mnuSJBot", &TMainForm::mnuSJBotClick},
      {"mnuGReseq", &TMainForm::mnuGReseqClick},
      {"ButtonResequence", &TMainForm::mnuGReseqClick},
      {"mnuGEOB", &TMainForm::mnuGEOBClick},
      {"mnuGBlanks", &TMainForm::mnuGBlanksClick},
      {"buttonGlobalBlanks", &TMainForm::mnuGBlanksClick},
      {"mnuGFormat", &TMainForm::mnuGFormatClick},
      {"buttonGlobalWordFormat", &TMainForm::mnuGFormatClick},
      {"mnuGTransform", &TMainForm::mnuGTransformClick},
      {"buttonGlobalTranslate", &TMainForm::buttonGlobalTranslateClick},
      {"buttonGlobalRotate", &TMainForm::buttonGlobalRotateClick},
      {"ButtonFandS", &TMainForm::ButtonFandSClick},
      {"mnuGComments", &TMainForm::mnuGCommentsClick},
      {"mnuGConvert", &TMainForm::mnuGConvertClick},
      {"mnuCBasic", &TMainForm::mnuCBasicClick},
      {"mnuCTrig", &TMainForm::mnuCTrigClick},
      {"mnuCProg", &TMainForm::mnuCProgClick},
      {"mnuCTessaro", &TMainForm::mnuCTessaroClick},
      {"mnuAGeneral", &TMainForm::mnuAGeneralClick},
      {"mnuACompareAuto", &TMainForm::mnuACompareAutoClick},
      {"mnuACompareManual", &TMainForm::mnuACompareManualClick},
      {"mnuABPlot", &TMainForm::mnuABPlotClick},
      {"mnuHAbout", &TMainForm::mnuHAboutClick},
      {"mnuFSearchInFiles", &TMainForm::mnuFSearchInFilesClick},
      {"mnuFPrint", &TMainForm::mnuFPrintClick},
  };
  // Items disabled at design wait for their menu's drop-down.
  const auto enableAtStart = [this](const char* name) {
    const bool disabledAtDesign = QLatin1String(name) == QLatin1String("mnuELAbsInc") ||
                                  QLatin1String(name) == QLatin1String("mnuEAscii") ||
                                  QLatin1String(name) == QLatin1String("mnuEShowHex");
    Action(name)->setEnabled(!disabledAtDesign);
  };
  for (const auto& c : commands) {
    connect(Action(c.name), &QAction::triggered, this, c.handler);
    enableAtStart(c.name);
  }
  // A mark item or button clicked by itself acts on mark 0; its drop-down's
  // entries carry their own mark numbers (CreateMarkPopups).
  const struct {
    const char* name;
    void (TMainForm::*handler)(int);
  } markCommands[] = {
      {"mnuESelectToMark", &TMainForm::mnuESelectToMarkClick},
      {"mnuESetMark", &TMainForm::mnuESetMarkClick},
      {"mnuEClearMark", &TMainForm::mnuEClearMarkClick},
      {"mnuSJMark", &TMainForm::mnuSJMarkClick},
      {"buttonFindMark", &TMainForm::mnuSJMarkClick},
  };
  for (const auto& c : markCommands) {
    const auto handler = c.handler;
    connect(Action(c.name), &QAction::triggered, this, [this, handler] { (this->*handler)(0); });
    enableAtStart(c.name);
  }
  // Print follows the documents (the File menu's refresh): none exists yet.
  SetItemEnabled("mnuFPrint", false);
  // DNC shows when it is enabled (FormShow).
  menus_.value("mnuDNC")->menuAction()->setVisible(false);
  Action("mnuDNCHelp")->setVisible(false);
  // The next-change and go-to-mark buttons follow the active document.
  for (const char* name : {"ButtonFindTchg", "ButtonFindSchg", "ButtonFindFchg", "buttonFindMark"})
    Action(name)->setEnabled(false);
  connect(menus_.value("mnuEdit"), &QMenu::aboutToShow, this, &TMainForm::mnuEditClick);
  // The Edit keys act as their items would right now, wherever the focus is
  // in the main window.
  QList<QAction*> editKeys;
  for (const char* name :
       {"mnuEUndo", "mnuECut", "mnuECopy", "mnuEPaste", "mnuEDelete", "mnuESelectAll"})
    editKeys << Action(name);
  new EditShortcuts(this, editKeys, [this] { mnuEditClick(); });
  connect(menus_.value("mnuSearch"), &QMenu::aboutToShow, this, &TMainForm::mnuSearchClick);
  connect(menus_.value("mnuCalcs"), &QMenu::aboutToShow, this, &TMainForm::mnuCalcsClick);
  connect(menus_.value("mnuGlobal"), &QMenu::aboutToShow, this, &TMainForm::mnuGlobalClick);
  connect(menus_.value("mnuAnalysis"), &QMenu::aboutToShow, this, &TMainForm::mnuAnalysisClick);
  connect(ListFiletypes, qOverload<int>(&QComboBox::activated), this,
          &TMainForm::ListFiletypesClick);
}

void TMainForm::SetItemEnabled(const char* name, bool on) {
  if (QAction* action = Action(name)) action->setEnabled(on);
}

void TMainForm::ForwardToActive(void (TMDIChild::*handler)()) {
  if (TMDIChild* child = ActiveChild()) (child->*handler)();
}

void TMainForm::ForwardToActive(void (TMDIChild::*handler)(int), int mark) {
  if (TMDIChild* child = ActiveChild()) (child->*handler)(mark);
}

// --- drop-downs ---------------------------------------------------------------------
void TMainForm::mnuEditClick() {
  TMDIChild* child = ActiveChild();
  if (!child) {
    for (const char* name : {"mnuEAscii", "mnuEPaste", "mnuELAbsInc", "mnuOEditor", "mnuEColumns",
                             "mnuESelectAll", "mnuESetMark", "mnuESelectTool", "mnuEShowHex"}) {
      SetItemEnabled(name, false);
    }
    menus_.value("mnuEInsert")->setEnabled(false);
    return;
  }
  QsciScintilla* editor = child->Editor();
  const int n = editor->lines();
  const bool selection = editor->hasSelectedText();
  SetItemEnabled("mnuEUndo", editor->isUndoAvailable());
  for (const char* name : {"mnuECut", "mnuECopy", "mnuEDelete"}) SetItemEnabled(name, selection);
  const QMimeData* clip = QApplication::clipboard()->mimeData();
  SetItemEnabled("mnuEPaste", clip && clip->hasText());
  for (const char* name : {"mnuESelectAll", "mnuESetMark", "mnuEColumns"})
    SetItemEnabled(name, n > 3);
  const char toolLetter = Settings() ? Settings()->GetChangeLetter(0, child) : 0;
  SetItemEnabled("mnuESelectTool", toolLetter != 0 && n > 3 && !startup_.TextMode);
  QAction* gotoMark = Action("buttonFindMark");
  for (const char* name : {"mnuESelectToMark", "mnuEClearMark"}) {
    SetItemEnabled(name, gotoMark->isEnabled());
    SetMarkDropDown(name, gotoMark->menu() != nullptr);
  }
  SetItemEnabled("mnuELAbsInc", n > 3 && selection);
  SetItemEnabled("mnuEAscii", true);
  menus_.value("mnuEInsert")->setEnabled(true);
  SetItemEnabled("mnuOEditor", true);
  SetItemEnabled("mnuEFilename", !child->IsUntitled());
  SetItemEnabled("mnuEShowHex", tools_.IsOpen(ToolWindow::Hex) || n > 1);
}

void TMainForm::mnuSearchClick() {
  SetCheckpoint(10035);
  TMDIChild* child = ActiveChild();
  QAction* gotoMark = Action("buttonFindMark");
  SetItemEnabled("mnuSJMark", gotoMark->isEnabled());
  SetMarkDropDown("mnuSJMark", gotoMark->menu() != nullptr);
  menus_.value("mnuSFands")->setEnabled(true);
  for (int kind = 0; kind < 3; ++kind) {
    QAction* item = Action(kChangeItems[kind]);
    SetItemEnabled(kChangeItems[kind], true);
    const char letter = Settings() ? Settings()->GetChangeLetter(kind, child) : 0;
    const int number = Settings() ? Settings()->GetChangeNumber(kind, child) : -1;
    if (letter == 0) {
      item->setEnabled(false);
      continue;
    }
    if (!LanguageLoaded) {
      const QString code =
          QString(QChar::fromLatin1(letter)) + (number < 0 ? QString() : QString::number(number));
      item->setText(QString::fromLatin1(kChangeWords[kind]) + " (" + code + ")");
    }
  }
  if (ActiveChildIsRelated()) menus_.value("mnuSFands")->setEnabled(false);
}

void TMainForm::mnuGlobalClick() {
  TMDIChild* child = ActiveChild();
  if (!child) return;
  const bool related = ActiveChildIsRelated();
  const bool editable =
      !related && (child->Document().FileType() == 0 || child->Document().FileType() == 3);
  for (const char* name :
       {"mnuGBlanks", "mnuGEOB", "mnuGFormat", "mnuGReseq", "mnuGTransform", "mnuGComments"}) {
    SetItemEnabled(name, editable);
  }
  SetItemEnabled("mnuGConvert", !related && child->Document().FileType() != 1);
}

void TMainForm::mnuAnalysisClick() {
  TMDIChild* child = ActiveChild();
  menus_.value("mnuACompare")->setEnabled(!Children().isEmpty());
  bool general = !ActiveChildIsRelated();
  if (general && child)
    general = child->Document().FileType() == 0 || child->Document().FileType() == 3;
  SetItemEnabled("mnuAGeneral", general);
  SetItemEnabled("mnuABPlot", general || (child && (child->Document().FileType() == 2 ||
                                                    child->Document().FileType() == 3)));
}

bool TMainForm::ActiveChildIsRelated() const {
  SetCheckpoint(10038);
  const TMDIChild* child = ActiveChild();
  return child && child->IsRelatedWindow();
}

// --- Edit ---------------------------------------------------------------------------
void TMainForm::UndoBtnClick() { ForwardToActive(&TMDIChild::mnuEUndoClick); }
void TMainForm::CutBtnClick() { ForwardToActive(&TMDIChild::mnuPopupCutClick); }
void TMainForm::CopyBtnClick() { ForwardToActive(&TMDIChild::mnuECopyClick); }
void TMainForm::PasteBtnClick() { ForwardToActive(&TMDIChild::mnuPopupPasteClick); }
void TMainForm::mnuEDeleteClick() { ForwardToActive(&TMDIChild::mnuEDeleteClick); }
void TMainForm::mnuEColumnsClick() { ForwardToActive(&TMDIChild::mnuEColumnsClick); }
void TMainForm::mnuESelectAllClick() { ForwardToActive(&TMDIChild::mnuESelectAllClick); }
void TMainForm::mnuESelectToolClick() { ForwardToActive(&TMDIChild::mnuESelectToolClick); }
void TMainForm::mnuESelectToMarkClick(int mark) {
  ForwardToActive(&TMDIChild::mnuESelectToMarkClick, mark);
}
void TMainForm::mnuESetMarkClick(int mark) { ForwardToActive(&TMDIChild::mnuESetMarkClick, mark); }
void TMainForm::mnuEClearMarkClick(int mark) {
  ForwardToActive(&TMDIChild::mnuEClearMarkClick, mark);
}

// --- Search -------------------------------------------------------------------------
void TMainForm::mnuSFindClick() {
  TMDIChild* child = ActiveChild();
  if (child && child->LineCount() > 1) ShowFindReplace();
}
void TMainForm::SearchBtnClick() {
  if (!Children().isEmpty()) ShowFindReplace();
}
void TMainForm::mnuSFToolClick() { ForwardToActive(&TMDIChild::mnuSFToolClick); }
void TMainForm::mnuSFSpeedClick() { ForwardToActive(&TMDIChild::mnuSFSpeedClick); }
void TMainForm::mnuSFFeedClick() { ForwardToActive(&TMDIChild::mnuSFFeedClick); }
void TMainForm::ToolBtnClick() {
  if (!ActiveChildIsRelated()) mnuSFToolClick();
}
void TMainForm::SSpeedBtnClick() {
  if (!ActiveChildIsRelated()) mnuSFSpeedClick();
}
void TMainForm::FeedBtnClick() {
  if (!ActiveChildIsRelated()) mnuSFFeedClick();
}
void TMainForm::mnuSJTopClick() { ForwardToActive(&TMDIChild::mnuSJTopClick); }
void TMainForm::mnuSJBotClick() { ForwardToActive(&TMDIChild::mnuSJBotClick); }
void TMainForm::mnuSJMarkClick(int mark) { ForwardToActive(&TMDIChild::mnuSJMarkClick, mark); }

// --- Action -------------------------------------------------------------------------
// The Action buttons forward whenever a document is active, whatever the menu
// items say; the document window's handler tests the file type itself.
void TMainForm::mnuGReseqClick() { ForwardToActive(&TMDIChild::mnuGReseqClick); }
void TMainForm::mnuGEOBClick() { ForwardToActive(&TMDIChild::mnuGEOBClick); }
void TMainForm::mnuGBlanksClick() { ForwardToActive(&TMDIChild::mnuGBlanksClick); }
void TMainForm::mnuGFormatClick() { ForwardToActive(&TMDIChild::mnuGFormatClick); }
void TMainForm::mnuGTransformClick() { ForwardToActive(&TMDIChild::mnuGTransformClick); }
void TMainForm::buttonGlobalTranslateClick() {
  AdjustStartPage = 1;
  mnuGTransformClick();
}
void TMainForm::buttonGlobalRotateClick() {
  AdjustStartPage = 2;
  mnuGTransformClick();
}
void TMainForm::ButtonFandSClick() {
  AdjustStartPage = 3;
  mnuGTransformClick();
}

// --- Backplot --------------------------------------------------------------------------
void TMainForm::mnuABPlotClick() {
  SetCheckpoint(10103);
  TMDIChild* child = ActiveChild();
  if (!child || child->LineCount() <= 1) return;
  OpenBackplot();
}

void TMainForm::OpenBackplot() {
  if (tools_.IsOpen(ToolWindow::Backplot)) return;
  if (!backplot_) {
    BackplotWiring::Access access;
    access.ActiveChild = [this] { return ActiveChild(); };
    access.Children = [this] { return Children(); };
    access.Settings = [this] { return Settings(); };
    access.Services = &Services();
    access.Destroyed = [this] {
      tools_.Register(ToolWindow::Backplot, nullptr);
      // A backplot-only run ends with its window.
      if (startup_.BackplotOnly) QTimer::singleShot(0, this, [this] { mnuFExitClick(); });
    };
    access.ChooseProgramFile = [this](const QString& title) { return ChooseCompareFile(title); };
    access.CompareLeftName = [this] { return compare_.LeftName; };
    access.CompareServices = [this] { return CompareServices(); };
    access.OpenReadOnly = [this](const QString& path) -> TMDIChild* {
      // The chosen file goes into a window of its own, never into the base one.
      startup_.ReuseFirstWindow = false;
      const QList<TMDIChild*> before = Children();
      OpenFileInChild(path, true);
      TMDIChild* opened = ActiveChild();
      if (opened == nullptr || before.contains(opened)) return nullptr;
      UpdateRecentFilesMenu(path);
      return opened;
    };
    access.Activate = [this](TMDIChild* child) { mnuWListClick(child); };
    backplot_ = std::make_unique<BackplotWiring>(std::move(access));
  }
  backplot::TBPlot* window = backplot_->Create(this);
  tools_.Register(ToolWindow::Backplot, window);
  window->show();
}

void TMainForm::ListFiletypesClick(int index) {
  if (TMDIChild* child = ActiveChild()) child->SetFileType(index);
}

// --- window list ------------------------------------------------------------------
void TMainForm::mnuWListGetData() {
  QMenu* list = WindowListMenu();
  list->clear();
  const TMDIChild* active = ActiveChild();
  for (TMDIChild* child : Children()) {
    QAction* entry = list->addAction(child->windowTitle());
    entry->setCheckable(true);
    entry->setChecked(child == active);
    const QPointer<TMDIChild> target(child);
    connect(entry, &QAction::triggered, this, [this, target] {
      if (target) mnuWListClick(target);
    });
  }
}

void TMainForm::mnuWListClick(TMDIChild* child) {
  auto* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget());
  if (!sub) return;
  if (sub->isMinimized()) sub->showNormal();
  mdiArea_->setActiveSubWindow(sub);
  sub->raise();
}

}  // namespace corvelle
