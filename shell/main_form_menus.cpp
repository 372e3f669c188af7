// The main window's menus, bars and status bar. Commands whose subsystem is not
// built yet are present but disabled, so the layout users know stays put.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include "shell/bar_images.h"
#include "shell/main_form.h"

namespace corvelle {

QMenu* TMainForm::AddMenu(const char* name, const QString& caption, const QString& hint) {
  QMenu* menu = menuBar()->addMenu(caption);
  menu->setObjectName(name);
  // A hint that begins with "|" has no short part: it only shows in the status bar.
  menu->menuAction()->setStatusTip(hint.startsWith('|') ? hint.mid(1) : hint);
  menus_.insert(name, menu);
  return menu;
}

QAction* TMainForm::AddItem(QMenu* menu, const char* name, const QString& caption,
                            const QString& hint, bool builtYet) {
  auto* action = new QAction(caption, this);
  action->setObjectName(name);
  action->setStatusTip(hint);
  action->setToolTip(hint);
  action->setEnabled(builtYet);
  if (menu) menu->addAction(action);
  actions_.insert(name, action);
  return action;
}

void TMainForm::CreateMenus() {
  // File
  QMenu* file = AddMenu("mnuFile", "&File", "|File related commands");
  QAction* a = AddItem(file, "mnuFNew", "&New", "Create a new file", true);
  a->setShortcut(QKeySequence("Ctrl+N"));
  connect(a, &QAction::triggered, this, &TMainForm::mnuFNewClick);
  a = AddItem(file, "mnuFOpen", "&Open", "Open an existing file", true);
  a->setShortcut(QKeySequence("Ctrl+O"));
  connect(a, &QAction::triggered, this, &TMainForm::mnuFOpenClick);
  a = AddItem(file, "mnuFClose", "&Close", "Close current file", true);
  // The key that closes a document window everywhere else.
  a->setShortcut(QKeySequence("Ctrl+F4"));
  connect(a, &QAction::triggered, this, &TMainForm::mnuFCloseClick);
  connect(file, &QMenu::aboutToShow, this, &TMainForm::mnuFileClick);
  a = AddItem(file, "mnuFSave", "&Save", "Save current file");
  a->setShortcut(QKeySequence("Ctrl+S"));
  connect(a, &QAction::triggered, this, &TMainForm::mnuFSaveClick);
  a = AddItem(file, "mnuFSaveAs", "Save &As...", "Save current file using another name");
  connect(a, &QAction::triggered, this, &TMainForm::mnuFSaveAsClick);
  AddItem(file, "mnuFSearchInFiles", "Search for &Files...",
          "Search for files based on content and preview CNC programs");
  file->addSeparator();
  AddItem(file, "mnuFOpenRelated", "Open &Related", "Open files related to current file")
      ->setVisible(false);
  AddItem(file, "mnuFCloseRelated", "Close Relate&d", "Close files related to current file")
      ->setVisible(false);
  file->addSeparator();
  AddItem(file, "mnuFLocal", "Send To", "Send current file")->setVisible(false);
  QMenu* sendTo = file->addMenu("Send To");
  sendTo->setObjectName("mnuFLocalMult");
  sendTo->menuAction()->setVisible(false);
  menus_.insert("mnuFLocalMult", sendTo);
  file->addSeparator();
  AddItem(file, "mnuFPrint", "&Print...", "Print current file")
      ->setShortcut(QKeySequence("Ctrl+P"));
  a = AddItem(file, "mnuFInsert", "&Insert...", "Insert a file into the current file");
  connect(a, &QAction::triggered, this, &TMainForm::mnuFInsertClick);
  file->addSeparator();
  a = AddItem(file, "mnuFExit", "E&xit", "Exit the application", true);
  connect(a, &QAction::triggered, this, &TMainForm::mnuFExitClick);
  file->addSection("Recent Files")->setObjectName("mnuFCatMRU");

  // Edit
  QMenu* edit =
      AddMenu("mnuEdit", "&Edit", "|Perform basic editing functions, set and clear marks");
  AddItem(edit, "mnuEUndo", "&Undo", "Undo previous edit change")
      ->setShortcut(QKeySequence("Ctrl+Z"));
  edit->addSeparator();
  AddItem(edit, "mnuECut", "Cu&t", "Cut to clipboard")->setShortcut(QKeySequence("Ctrl+X"));
  AddItem(edit, "mnuECopy", "&Copy", "Copy to clipboard")->setShortcut(QKeySequence("Ctrl+C"));
  AddItem(edit, "mnuEPaste", "&Paste", "Paste from clipboard")->setShortcut(QKeySequence("Ctrl+V"));
  AddItem(edit, "mnuEDelete", "&Delete", "Remove selected characters")
      ->setShortcut(QKeySequence(Qt::Key_Delete));
  edit->addSeparator();
  AddItem(edit, "mnuESelectAll", "Select &All", "Select all blocks")
      ->setShortcut(QKeySequence("Ctrl+A"));
  AddItem(edit, "mnuESelectToMark", "&Select to Mark", "Select all characters from cursor to mark");
  AddItem(edit, "mnuESetMark", "Set &Mark", "Set a mark at cursor location");
  AddItem(edit, "mnuEClearMark", "Clea&r Mark", "Clear the Mark");
  AddItem(edit, "mnuESelectTool", "S&elect Tool Range", "Select all blocks between 2 tool changes");
  edit->addSeparator();
  AddItem(edit, "mnuEColumns", "De&lete Columns...", "Delete by column");
  AddItem(edit, "mnuELAbsInc", "&Linear Abs<->Inc...",
          "Convert between absolute and incremental - G0,G1");
  AddItem(edit, "mnuEAscii", "&Insert ASCII Character...", "Insert an ASCII character");
  AddItem(edit, "mnuEShowHex", "Show &Hex ", "Open a window to view hex values");
  QMenu* insert = edit->addMenu("&Insert Comment");
  insert->setObjectName("mnuEInsert");
  menus_.insert("mnuEInsert", insert);
  AddItem(insert, "mnuEDateTime", "&Date and Time", "Insert current date and time");
  AddItem(insert, "mnuEFilename", "&File Name", "Insert current file name");
  AddItem(insert, "mnuEOpskip", "&Block Delete (/)", "Insert a Block Delete (/)");

  // Search
  QMenu* search =
      AddMenu("mnuSearch", "&Search",
              "|Find and replace characters, locate changes in feed rates, speeds, and tools");
  AddItem(search, "mnuSFind", "&Find...", "Find and replace characters")
      ->setShortcut(QKeySequence("Ctrl+F"));
  QMenu* fands = search->addMenu("Feeds and &Speeds");
  fands->setObjectName("mnuSFands");
  fands->menuAction()->setStatusTip("Locate changes in feed rate, speeds, and tools");
  menus_.insert("mnuSFands", fands);
  AddItem(fands, "mnuSFTool", "Next &Tool Change", "Go to next Tool Change");
  AddItem(fands, "mnuSFSpeed", "Next &Spindle Speed Change", "Go to next spindle speed change");
  AddItem(fands, "mnuSFFeed", "Next &Feed Rate Change", "Go to next feed rate change");
  QMenu* jump = search->addMenu("&Jump to");
  jump->setObjectName("mnuSJump");
  jump->menuAction()->setStatusTip("Jump to start or end of file or a mark if set");
  menus_.insert("mnuSJump", jump);
  AddItem(jump, "mnuSJTop", "&Top", "Go to top of file");
  AddItem(jump, "mnuSJBot", "&Bottom", "Go to bottom of file");
  AddItem(jump, "mnuSJMark", "&Mark", "Go to mark");

  // Action (whole-program commands)
  QMenu* global =
      AddMenu("mnuGlobal", "&Action", "|Perform operations that affect the entire NC program");
  AddItem(global, "mnuGReseq", "&Reseq...", "Manipulate block sequence numbers");
  AddItem(global, "mnuGEOB", "&End of Block...", "Manipulate End of Block characters");
  AddItem(global, "mnuGBlanks", "&Blanks...", "Insert and remove spaces");
  AddItem(global, "mnuGFormat", "&Word Format...", "Change NC word formats");
  AddItem(global, "mnuGTransform", "&Adjust...", "Translate, scale, rotate, feeds and speeds");
  AddItem(global, "mnuGComments", "&Comments...", "Remove Comments");
  AddItem(global, "mnuGConvert", "Con&versions...", "Helps convert CNC program to new format");
  AddItem(nullptr, "buttonGlobalTranslate", "Translate", "Translate and scale");
  AddItem(nullptr, "buttonGlobalRotate", "Rotate", "Rotate XY");

  // Analysis (Alt+A opens the Action menu)
  QMenu* analysis =
      AddMenu("mnuAnalysis", "A&nalysis", "|NC Program Information, compare files, backplot");
  AddItem(analysis, "mnuAGeneral", "&General...", "General Information About Program");
  QMenu* compare = analysis->addMenu("&Compare");
  compare->setObjectName("mnuACompare");
  compare->menuAction()->setStatusTip("Compare Two Programs");
  menus_.insert("mnuACompare", compare);
  AddItem(compare, "mnuACompareAuto", "&Automatic...", "Automatic");
  AddItem(compare, "mnuACompareManual", "&Manual", "");
  AddItem(analysis, "mnuABPlot", "&Backplot...", "Graphical toolpath review");
  AddItem(nullptr, "ButtonFandS", "Feeds and Speeds", "Adjust feeds and speeds");

  // Calcs
  QMenu* calcs = AddMenu("mnuCalcs", "&Calcs", "|Use Various Calculators");
  AddItem(calcs, "mnuCBasic", "&Basic Calculator...", "Arithmetic Calculator ");
  AddItem(calcs, "mnuCTrig", "&Geometry Calculator...", "Geometry Calculator");
  AddItem(calcs, "mnuCProg", "&Programming Calculator...", "NC Programming Aids");
  AddItem(calcs, "mnuCTessaro", "&Tessaro Processor...", "Run a macro")->setVisible(false);
  AddItem(calcs, "mnuCMTB", "Machinist &ToolBox", "")->setVisible(false);

  // Options
  QMenu* options = AddMenu("mnuOptions", "&Options", "|Editor and machine options");
  AddItem(options, "mnuOEditor", "&Editor Options...",
          "Set editor preferences and CNC program properties");
  AddItem(options, "mnuOTool", "&Machine Tool...", "Machine Tool Characteristics");

  // DNC
  QMenu* dnc = AddMenu("mnuDNC", "&DNC", "|Communicate");
  AddItem(dnc, "mnuDNCDown", "&Send", "Send to CNC machine");
  AddItem(dnc, "mnuDNCUp", "&Receive", "Receive from CNC machine");
  AddItem(dnc, "mnuDNCTerm", "&Port Explorer...", "Comm configuration aid");
  QMenu* dncConfig = dnc->addMenu("&DNC Configuration");
  dncConfig->setObjectName("mnuODNCCfg");
  menus_.insert("mnuODNCCfg", dncConfig);
  AddItem(dncConfig, "mnuODNCMlist", "Machine &List...", "Maintain list of CNC machines");
  AddItem(dncConfig, "mnuODNCMCfg", "Machine &Configurations...", "Specify CNC machine comm parms");

  // Window
  QMenu* window =
      AddMenu("mnuWindow", "&Window", "|Window related commands such as Tile and Cascade");
  a = AddItem(window, "mnuWCascade", "&Cascade", "Cascade windows", true);
  connect(a, &QAction::triggered, this, &TMainForm::mnuWCascadeClick);
  a = AddItem(window, "mnuWTileH", "Tile &Horizontal", "Tile windows horizontally", true);
  connect(a, &QAction::triggered, this, &TMainForm::mnuWTileHClick);
  a = AddItem(window, "mnuWTileV", "Tile &Vertical", "Tile windows vertically", true);
  connect(a, &QAction::triggered, this, &TMainForm::mnuWTileVClick);
  window->addSeparator();
  QMenu* list = window->addMenu("Window list");
  list->setObjectName("mnuWList");
  menus_.insert("mnuWList", list);
  connect(list, &QMenu::aboutToShow, this, &TMainForm::mnuWListGetData);

  // Help
  QMenu* help = AddMenu("mnuHelp", "&Help", "|Help topics");
  AddItem(help, "mnuHHelp", "&Help...", "View Help text");
  AddItem(help, "mnuDNCHelp", "&DNC Help...", "Help for DNC commands");
  AddItem(help, "mnuHelpReference", "&CNC Reference...", "Show CNC Reference");
  AddItem(help, "mnuHAbout", "&About...", "About the Editor");
}

QAction* TMainForm::AddButton(QToolBar* bar, const char* menuItem, const char* buttonName,
                              bool followsItem) {
  QAction* item = Action(menuItem);
  if (!item) item = menus_.value(menuItem) ? menus_.value(menuItem)->menuAction() : nullptr;
  // The picture goes on the menu item, so that the menu shows it as well.
  if (const QIcon image = BarImage(menuItem); !image.isNull()) item->setIcon(image);
  if (QLatin1String(menuItem) == QLatin1String(buttonName)) {
    // A button without a menu twin is its own action.
    bar->addAction(item);
    if (QWidget* button = bar->widgetForAction(item)) button->setObjectName(buttonName);
    return item;
  }
  // A button has an action of its own, so that it can be hidden on the bar
  // while its menu twin stays; it shows the twin's texts and picture, and,
  // unless it has a handler of its own, follows its enabled state and runs it.
  auto* button = new QAction(this);
  button->setObjectName(buttonName);
  auto sync = [item, button, followsItem] {
    button->setText(item->text());
    button->setIcon(item->icon());
    button->setStatusTip(item->statusTip());
    if (!button->property("ownHint").toBool()) button->setToolTip(item->toolTip());
    if (followsItem) button->setEnabled(item->isEnabled());
  };
  sync();
  connect(item, &QAction::changed, button, sync);
  if (followsItem) connect(button, &QAction::triggered, item, &QAction::trigger);
  bar->addAction(button);
  if (QWidget* widget = bar->widgetForAction(button)) widget->setObjectName(buttonName);
  actions_.insert(buttonName, button);
  return button;
}

void TMainForm::CreateBars() {
  // The item order is part of the saved layout ("1HIDE" counts items from 0):
  // Undo is item 8, the two Send To buttons items 15 and 16, the three window
  // arrangement buttons items 19 to 21.
  bars_.Main = addToolBar("Main Toolbar");
  bars_.Main->setObjectName("barManagerBar2");
  // Pictures only: the texts stay as tool tips and in the menus, so a text
  // that follows the state never changes the bar's width.
  bars_.Main->setToolButtonStyle(Qt::ToolButtonIconOnly);
  const struct {
    const char* item;
    const char* button;
    bool followsItem;
  } mainButtons[] = {
      {"mnuFNew", "ButtonNew", true},
      {"mnuFOpen", "ButtonOpen", true},
      {"mnuFSave", "ButtonSave", true},
      {"mnuFSaveAs", "ButtonSaveAs", true},
      {"mnuFPrint", "ButtonPrint", true},
      {"mnuECut", "ButtonCut", true},
      {"mnuECopy", "ButtonCopy", true},
      {"mnuEPaste", "ButtonPaste", true},
      {"mnuEUndo", "ButtonUndo", true},
      {"mnuSFind", "ButtonSearch", false},
      {"mnuSJTop", "ButtonGotoTop", true},
      {"mnuSJBot", "ButtonGotoBottom", true},
      {"mnuSFTool", "ButtonFindTchg", false},
      {"mnuSFSpeed", "ButtonFindSchg", false},
      {"mnuSFFeed", "ButtonFindFchg", false},
      {"mnuFLocal", "ButtonSingleSendTo", true},
      {"mnuFLocalMult", "ButtonSendToMult", true},
      {"mnuSJMark", "buttonFindMark", false},
      {"ButtonFandS", "ButtonFandS", true},
      {"mnuWCascade", "ButtonWindowsCascade", true},
      {"mnuWTileH", "ButtonWindowsTileHorizontal", true},
      {"mnuWTileV", "ButtonWindowsTileVertical", true},
      {"mnuGReseq", "ButtonResequence", false},
      {"mnuFExit", "ButtonExit", true},
      {"mnuHHelp", "ButtonHelp", true},
  };
  for (const auto& b : mainButtons) {
    bars_.Items[0] << AddButton(bars_.Main, b.item, b.button, b.followsItem);
  }
  // The Send To menu decides when these two show.
  Action("ButtonSingleSendTo")->setVisible(false);
  Action("ButtonSendToMult")->setVisible(false);
  const struct {
    const char* button;
    const char* hint;
  } ownHints[] = {{"ButtonWindowsTileHorizontal", "Windows - Tile horizontal"},
                  {"ButtonWindowsTileVertical", "Windows - Tile vertical"},
                  {"ButtonResequence", "Sequence Numbers"},
                  {"ButtonFindTchg", "Go to next tool change"},
                  {"ButtonFindSchg", "Go to next speed change"},
                  {"ButtonFindFchg", "Go to next feedrate change"}};
  for (const auto& h : ownHints) {
    Action(h.button)->setProperty("ownHint", true);
    Action(h.button)->setToolTip(h.hint);
  }

  ListFiletypes = new QComboBox(bars_.Main);
  ListFiletypes->setObjectName("ListFiletypes");
  ListFiletypes->addItems({"CNC Program", "Text File", "APT / CL File", "Conversational Program"});
  ListFiletypes->setToolTip("Set the type of data contained in the file");
  bars_.Main->addWidget(ListFiletypes);

  bars_.Action = addToolBar("Action Toolbar");
  bars_.Action->setObjectName("barManagerBar3");
  bars_.Action->setToolButtonStyle(Qt::ToolButtonIconOnly);
  const struct {
    const char* item;
    const char* button;
    bool followsItem;
  } actionButtons[] = {
      {"mnuGBlanks", "buttonGlobalBlanks", false},
      {"mnuGFormat", "buttonGlobalWordFormat", false},
      {"buttonGlobalTranslate", "buttonGlobalTranslate", true},
      {"buttonGlobalRotate", "buttonGlobalRotate", true},
      {"mnuAGeneral", "buttonAnalysis", true},
      {"mnuABPlot", "buttonBPlot", true},
  };
  for (const auto& b : actionButtons) {
    bars_.Items[1] << AddButton(bars_.Action, b.item, b.button, b.followsItem);
  }
  for (const auto& h : {std::pair{"buttonGlobalBlanks", "Add and remove blanks"},
                        std::pair{"buttonGlobalWordFormat", "Change word formats"}}) {
    Action(h.first)->setProperty("ownHint", true);
    Action(h.first)->setToolTip(h.second);
  }
}

void TMainForm::ApplyBarOptions(int options) {
  const bool noBars = options & 0x4;
  bars_.Main->setVisible(!noBars);
  bars_.Action->setVisible(!noBars && (options & 0x20) && !startup_.ViewMode);
  const int size = (options & 0x2) && !(options & 0x1) ? 24 : 16;
  const bool customize = options & 0x8;
  for (QToolBar* bar : {bars_.Main, bars_.Action}) {
    bar->setIconSize(QSize(size, size));
    // Without customizing, bars stay where they are (a floating bar may stay floating).
    bar->setMovable(customize || bar->isFloating());
    bar->setFloatable(customize);
    bar->setAllowedAreas(customize ? Qt::AllToolBarAreas : Qt::TopToolBarArea);
  }
}

void TMainForm::CreateStatusBar() {
  const int widths[3] = {370, 150, 80};
  for (int i = 0; i < 3; ++i) {
    statusPanels_[i] = new QLabel(this);
    statusPanels_[i]->setObjectName(QString("StatusPanel%1").arg(i));
    statusPanels_[i]->setMinimumWidth(widths[i]);
    statusBar()->addWidget(statusPanels_[i], i == 0 ? 1 : 0);
  }
  statusBar()->setObjectName("StatusBar1");
  statusPanels_[1]->setFixedWidth(widths[1]);
  statusPanels_[2]->setFixedWidth(widths[2]);
  // The progress bar sits over the last panel while a long command runs.
  PBar = new QProgressBar(statusPanels_[2]);
  PBar->setObjectName("PBar");
  PBar->setRange(0, 100);
  PBar->setTextVisible(false);
  PBar->setFixedWidth(widths[2] - 14);
  PBar->setStyleSheet(
      "QProgressBar::chunk { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
      "stop:0 silver, stop:1 navy); }");
  PBar->move(1, 0);
  PBar->hide();
}

}  // namespace corvelle
