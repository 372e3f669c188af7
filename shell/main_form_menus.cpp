// The main window's menus. Commands whose subsystem is not built yet are
// present but disabled, so the layout users know stays put.
#include "shell/main_form_menus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "shell/startup_modes.h"

namespace corvelle {

QMenu* MainFormMenus::AddMenu(const char* name, const QString& caption, const QString& hint) {
  QMenu* menu = bar_->addMenu(caption);
  menu->setObjectName(name);
  // A hint that begins with "|" has no short part: it only shows in the status bar.
  menu->menuAction()->setStatusTip(hint.startsWith('|') ? hint.mid(1) : hint);
  menus_.insert(name, menu);
  return menu;
}

QAction* MainFormMenus::AddItem(QMenu* menu, const char* name, const QString& caption,
                                const QString& hint, bool builtYet) {
  auto* action = new QAction(caption, window_);
  action->setObjectName(name);
  action->setStatusTip(hint);
  action->setToolTip(hint);
  action->setEnabled(builtYet);
  if (menu) menu->addAction(action);
  commands_.insert(name, action);
  return action;
}

void MainFormMenus::Add(QAction* command) { commands_.insert(command->objectName(), command); }

void MainFormMenus::SetEnabled(const char* name, bool on) const {
  if (QAction* command = Command(QString::fromLatin1(name))) command->setEnabled(on);
}

void MainFormMenus::SetVisible(std::initializer_list<const char*> names, bool on) const {
  for (const char* name : names) {
    const QString key = QString::fromLatin1(name);
    if (QAction* command = Command(key)) {
      command->setVisible(on);
    } else if (QMenu* menu = Menu(key)) {
      menu->menuAction()->setVisible(on);
    }
  }
}

MainFormMenus::MainFormMenus(QMenuBar* bar, QWidget* window)
    : QObject(window), bar_(bar), window_(window) {
  setObjectName("MainFormMenus");
  // File
  QMenu* file = AddMenu("mnuFile", "&File", "|File related commands");
  QAction* a = AddItem(file, "mnuFNew", "&New", "Create a new file", true);
  a->setShortcut(QKeySequence("Ctrl+N"));
  a = AddItem(file, "mnuFOpen", "&Open", "Open an existing file", true);
  a->setShortcut(QKeySequence("Ctrl+O"));
  a = AddItem(file, "mnuFClose", "&Close", "Close current file", true);
  // The key that closes a document window everywhere else.
  a->setShortcut(QKeySequence("Ctrl+F4"));
  a = AddItem(file, "mnuFSave", "&Save", "Save current file");
  a->setShortcut(QKeySequence("Ctrl+S"));
  AddItem(file, "mnuFSaveAs", "Save &As...", "Save current file using another name");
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
  AddItem(file, "mnuFInsert", "&Insert...", "Insert a file into the current file");
  file->addSeparator();
  AddItem(file, "mnuFExit", "E&xit", "Exit the application", true);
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
  // "Linear Abs<->Inc" has the L: this item takes the N.
  AddItem(edit, "mnuEColumns", "Delete Colum&ns...", "Delete by column");
  AddItem(edit, "mnuELAbsInc", "&Linear Abs<->Inc...",
          "Convert between absolute and incremental - G0,G1");
  AddItem(edit, "mnuEAscii", "&Insert ASCII Character...", "Insert an ASCII character");
  AddItem(edit, "mnuEShowHex", "Show &Hex ", "Open a window to view hex values");
  // "Insert ASCII Character" has the I: this menu takes the O.
  QMenu* insert = edit->addMenu("Insert C&omment");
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
  QMenu* windowMenu =
      AddMenu("mnuWindow", "&Window", "|Window related commands such as Tile and Cascade");
  AddItem(windowMenu, "mnuWCascade", "&Cascade", "Cascade windows", true);
  AddItem(windowMenu, "mnuWTileH", "Tile &Horizontal", "Tile windows horizontally", true);
  AddItem(windowMenu, "mnuWTileV", "Tile &Vertical", "Tile windows vertically", true);
  windowMenu->addSeparator();
  QMenu* list = windowMenu->addMenu("Window list");
  list->setObjectName("mnuWList");
  menus_.insert("mnuWList", list);

  // Help
  QMenu* help = AddMenu("mnuHelp", "&Help", "|Help topics");
  AddItem(help, "mnuHHelp", "&Help...", "View Help text");
  AddItem(help, "mnuDNCHelp", "&DNC Help...", "Help for DNC commands");
  AddItem(help, "mnuHelpReference", "&CNC Reference...", "Show CNC Reference");
  AddItem(help, "mnuHAbout", "&About...", "About the Editor");
}

void MainFormMenus::TrimViewMode(const StartupModes& modes) const {
  SetVisible({"mnuFNew", "mnuFOpen", "mnuFClose", "mnuFSave", "mnuFSaveAs", "mnuFInsert",
              "mnuFSearchInFiles"},
             false);
  SetVisible({"mnuEdit", "mnuGlobal", "mnuWindow", "mnuCalcs", "mnuACompare"}, false);
  if (modes.ViewCompare) {
    SetVisible({"mnuACompare"}, true);
    SetVisible({"mnuACompareManual"}, false);
  }
  SetVisible({"mnuABPlot"}, modes.ViewBackplot);
  SetVisible({"ButtonNew", "ButtonOpen", "ButtonSave", "ButtonSaveAs", "ButtonCut", "ButtonCopy",
              "ButtonPaste", "ButtonUndo", "buttonFindMark", "ButtonWindowsCascade",
              "ButtonWindowsTileHorizontal", "ButtonWindowsTileVertical"},
             false);
}

void MainFormMenus::TrimRestrictedMode() const {
  SetVisible({"mnuFNew", "mnuFOpen", "mnuFClose", "mnuFSearchInFiles", "mnuFSaveAs", "mnuFInsert",
              "ButtonNew", "ButtonOpen", "ButtonSaveAs", "mnuACompare"},
             false);
}

}  // namespace corvelle
