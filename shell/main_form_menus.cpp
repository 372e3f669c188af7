// The main window's menus, bars and status bar. Commands whose subsystem is not
// built yet are present but disabled, so the layout users know stays put.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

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
  AddItem(edit, "mnuEUndo", "&Undo", "Undo previous edit change");
  edit->addSeparator();
  AddItem(edit, "mnuECut", "Cu&t", "Cut to clipboard");
  AddItem(edit, "mnuECopy", "&Copy", "Copy to clipboard");
  AddItem(edit, "mnuEPaste", "&Paste", "Paste from clipboard");
  AddItem(edit, "mnuEDelete", "&Delete", "Remove selected characters");
  edit->addSeparator();
  AddItem(edit, "mnuESelectAll", "Select &All", "Select all blocks");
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
  AddItem(nullptr, "buttonGlobalTranslate", "Translate", "Translate");
  AddItem(nullptr, "buttonGlobalRotate", "Rotate", "Rotate");

  // Analysis
  QMenu* analysis =
      AddMenu("mnuAnalysis", "&Analysis", "|NC Program Information, compare files, backplot");
  AddItem(analysis, "mnuAGeneral", "&General...", "General Information About Program");
  QMenu* compare = analysis->addMenu("&Compare");
  compare->setObjectName("mnuACompare");
  compare->menuAction()->setStatusTip("Compare Two Programs");
  menus_.insert("mnuACompare", compare);
  AddItem(compare, "mnuACompareAuto", "&Automatic...", "Automatic");
  AddItem(compare, "mnuACompareManual", "&Manual", "");
  AddItem(analysis, "mnuABPlot", "&Backplot...", "Graphical toolpath review");
  AddItem(nullptr, "ButtonFandS", "Feeds and Speeds", "Feeds and Speeds");

  // Calcs
  QMenu* calcs = AddMenu("mnuCalcs", "&Calcs", "|Use Various Calculators");
  AddItem(calcs, "mnuCBasic", "&Basic Calculator...", "Arithmetic Calculator ");
  AddItem(calcs, "mnuCTrig", "&Geometry Calculator...", "Geometry Calculator");
  AddItem(calcs, "mnuCProg", "&Programming Calculator...", "NC Programming Aids");
  AddItem(calcs, "mnuCTessaro", "&Macro...", "Run a macro")->setVisible(false);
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
  AddItem(dnc, "mnuODNCMlist", "Machine &List...", "Maintain list of CNC machines");
  AddItem(dnc, "mnuODNCMCfg", "Machine &Configurations...", "Specify CNC machine comm parms");

  // Window
  QMenu* window =
      AddMenu("mnuWindow", "&Window", "|Window related commands such as Tile and Cascade");
  a = AddItem(window, "mnuWCascade", "&Cascade", "Cascade windows", true);
  connect(a, &QAction::triggered, this, &TMainForm::mnuWCascadeClick);
  a = AddItem(window, "mnuWTileH", "Tile &Horizontal", "Tile windows horizontally", true);
  connect(a, &QAction::triggered, this, &TMainForm::mnuWTileHClick);
  a = AddItem(window, "mnuWTileV", "Tile &Vertical", "Tile windows vertically", true);
  connect(a, &QAction::triggered, this, &TMainForm::mnuWTileVClick);

  // Help
  QMenu* help = AddMenu("mnuHelp", "&Help", "|Help topics");
  AddItem(help, "mnuHHelp", "&Help...", "View Help text");
  AddItem(help, "mnuDNCHelp", "&DNC Help...", "Help for DNC commands");
  AddItem(help, "mnuHelpReference", "&CNC Reference...", "Show CNC Reference");
  AddItem(help, "mnuHAbout", "&About...", "About the Editor");
}

void TMainForm::AddButton(QToolBar* bar, const char* menuItem, const char* buttonName) {
  QAction* action = Action(menuItem);
  bar->addAction(action);
  // The button shares its menu twin's action, and so its hint and state.
  if (QWidget* button = bar->widgetForAction(action)) button->setObjectName(buttonName);
}

void TMainForm::CreateBars() {
  QStyle* s = style();
  Action("mnuFNew")->setIcon(s->standardIcon(QStyle::SP_FileIcon));
  Action("mnuFOpen")->setIcon(s->standardIcon(QStyle::SP_DialogOpenButton));
  Action("mnuFSave")->setIcon(s->standardIcon(QStyle::SP_DialogSaveButton));
  Action("mnuFExit")->setIcon(s->standardIcon(QStyle::SP_DialogCloseButton));
  Action("mnuSJTop")->setIcon(s->standardIcon(QStyle::SP_ArrowUp));
  Action("mnuSJBot")->setIcon(s->standardIcon(QStyle::SP_ArrowDown));
  Action("mnuEUndo")->setIcon(s->standardIcon(QStyle::SP_ArrowBack));

  barManagerBar2 = addToolBar("Main Toolbar");
  barManagerBar2->setObjectName("barManagerBar2");
  const struct {
    const char* item;
    const char* button;
  } mainButtons[] = {
      {"mnuFNew", "ButtonNew"},
      {"mnuFOpen", "ButtonOpen"},
      {"mnuFSave", "ButtonSave"},
      {"mnuFSaveAs", "ButtonSaveAs"},
      {"mnuFPrint", "ButtonPrint"},
      {"mnuECut", "ButtonCut"},
      {"mnuECopy", "ButtonCopy"},
      {"mnuEPaste", "ButtonPaste"},
      {"mnuEUndo", "ButtonUndo"},
      {"mnuSFind", "ButtonSearch"},
      {"mnuSJTop", "ButtonGotoTop"},
      {"mnuSJBot", "ButtonGotoBottom"},
      {"mnuSJMark", "buttonFindMark"},
      {"mnuSFTool", "ButtonFindTchg"},
      {"mnuSFSpeed", "ButtonFindSchg"},
      {"mnuSFFeed", "ButtonFindFchg"},
      {"ButtonFandS", "ButtonFandS"},
      {"mnuGReseq", "ButtonResequence"},
      {"mnuWCascade", "ButtonWindowsCascade"},
      {"mnuWTileH", "ButtonWindowsTileHorizontal"},
      {"mnuWTileV", "ButtonWindowsTileVertical"},
      {"mnuFExit", "ButtonExit"},
  };
  for (const auto& b : mainButtons) AddButton(barManagerBar2, b.item, b.button);
  Action("mnuWTileH")->setToolTip("Windows - Tile horizontal");

  ListFiletypes = new QComboBox(barManagerBar2);
  ListFiletypes->setObjectName("ListFiletypes");
  ListFiletypes->addItems({"CNC Program", "Text File", "APT / CL File", "Conversational Program"});
  ListFiletypes->setEnabled(false);  // follows the active document once documents have types
  barManagerBar2->addWidget(ListFiletypes);

  barManagerBar3 = addToolBar("Action Toolbar");
  barManagerBar3->setObjectName("barManagerBar3");
  const struct {
    const char* item;
    const char* button;
  } actionButtons[] = {
      {"mnuGBlanks", "buttonGlobalBlanks"},
      {"mnuGFormat", "buttonGlobalWordFormat"},
      {"buttonGlobalTranslate", "buttonGlobalTranslate"},
      {"buttonGlobalRotate", "buttonGlobalRotate"},
      {"mnuAGeneral", "buttonAnalysis"},
      {"mnuABPlot", "buttonBPlot"},
  };
  for (const auto& b : actionButtons) AddButton(barManagerBar3, b.item, b.button);
}

void TMainForm::ApplyBarOptions(int options) {
  const bool noBars = options & 0x4;
  barManagerBar2->setVisible(!noBars);
  barManagerBar3->setVisible(!noBars && (options & 0x20) && !ViewMode);
  const int size = (options & 0x2) && !(options & 0x1) ? 24 : 16;
  const bool customize = options & 0x8;
  for (QToolBar* bar : {barManagerBar2, barManagerBar3}) {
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
  // The progress bar sits over the last panel while a long command runs.
  PBar = new QProgressBar(statusBar());
  PBar->setObjectName("PBar");
  PBar->setMaximumWidth(widths[2] + 70 - 14);
  statusBar()->addPermanentWidget(PBar);
  PBar->hide();
}

}  // namespace corvelle
