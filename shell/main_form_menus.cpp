// The main window's menus. Commands whose subsystem is not built yet are
// present but disabled, so the layout users know stays put.
#include "shell/main_form_menus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "shell/command_names.h"
#include "shell/startup_modes.h"

namespace corvelle {

// Adds a titled menu to the bar and files it under `name` in menus_, so Menu() and SetVisible()
// can find it later; a second menu with the same name replaces the first in the table. A hint
// starting with "|" loses that character before it becomes the status tip, so "|Help topics" shows
// as "Help topics".
QMenu* MainFormMenus::AddMenu(const char* name, const QString& caption, const QString& hint) {
  QMenu* menu = bar_->addMenu(caption);
  menu->setObjectName(name);
  // A hint that begins with "|" has no short part: it only shows in the status bar.
  menu->menuAction()->setStatusTip(hint.startsWith('|') ? hint.mid(1) : hint);
  menus_.insert(name, menu);
  return menu;
}

// Creates a command owned by the main window rather than by its menu, and files it under `name` in
// commands_. The hint serves as both status tip and tooltip, and, unlike in AddMenu, no leading
// "|" is stripped. With a null `menu` the action sits in no menu but can still be found with
// Command(). Unless `builtYet` is passed as true, the item starts disabled.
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

// Files the action under whatever object name it already has; an action with no object name goes
// under the empty key, and a name already in use replaces the earlier entry.
void MainFormMenus::Add(QAction* command) { commands_.insert(command->objectName(), command); }

// Looks only in the command table, never in menus_, so a menu name or an unknown name does
// nothing.
void MainFormMenus::SetEnabled(const char* name, bool on) const {
  if (QAction* command = Command(QString::fromLatin1(name))) command->setEnabled(on);
}

// Each name is tried as a command first and only then as a menu, so a name present in both tables
// affects just the command. A menu is hidden through its menuAction, which removes its title from
// the bar or its entry from the parent menu. Names found in neither table are skipped without any
// notice.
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

// bar_ and window_ are set in the initialiser list before the body runs, because every AddMenu and
// AddItem call below uses them. Only New, Open, Close, Exit and the three window-arrangement items
// pass true; every other item starts disabled. A shortcut set on a disabled item does not fire
// until the item is enabled.
MainFormMenus::MainFormMenus(QMenuBar* bar, QWidget* window)
    : QObject(window), bar_(bar), window_(window) {
  setObjectName("MainFormMenus");
  // File
  QMenu* file = AddMenu(command::mnuFile, "&File", "|File related commands");
  QAction* a = AddItem(file, command::mnuFNew, "&New", "Create a new file", true);
  a->setShortcut(QKeySequence("Ctrl+N"));
  a = AddItem(file, command::mnuFOpen, "&Open", "Open an existing file", true);
  a->setShortcut(QKeySequence("Ctrl+O"));
  a = AddItem(file, command::mnuFClose, "&Close", "Close current file", true);
  // The key that closes a document window everywhere else.
  a->setShortcut(QKeySequence("Ctrl+F4"));
  // Save gets its Ctrl+S shortcut here but stays disabled, because no `true` is passed.
  a = AddItem(file, command::mnuFSave, "&Save", "Save current file");
  a->setShortcut(QKeySequence("Ctrl+S"));
  AddItem(file, command::mnuFSaveAs, "Save &As...", "Save current file using another name");
  AddItem(file, command::mnuFSearchInFiles, "Search for &Files...",
          "Search for files based on content and preview CNC programs");
  file->addSeparator();
  // Open Related and Close Related are built and registered but start hidden.
  AddItem(file, command::mnuFOpenRelated, "Open &Related", "Open files related to current file")
      ->setVisible(false);
  AddItem(file, command::mnuFCloseRelated, "Close Relate&d", "Close files related to current file")
      ->setVisible(false);
  file->addSeparator();
  // "Send To" exists twice, as a single command and as the submenu below, and both start hidden.
  // The submenu is created with addMenu instead of AddMenu, so it has to be entered in menus_ by
  // hand, and it gets no status tip.
  AddItem(file, command::mnuFLocal, "Send To", "Send current file")->setVisible(false);
  QMenu* sendTo = file->addMenu("Send To");
  sendTo->setObjectName(command::mnuFLocalMult);
  sendTo->menuAction()->setVisible(false);
  menus_.insert(command::mnuFLocalMult, sendTo);
  file->addSeparator();
  AddItem(file, command::mnuFPrint, "&Print...", "Print current file")
      ->setShortcut(QKeySequence("Ctrl+P"));
  AddItem(file, command::mnuFInsert, "&Insert...", "Insert a file into the current file");
  file->addSeparator();
  AddItem(file, command::mnuFExit, "E&xit", "Exit the application", true);
  // The recent-files section is an action that gets an object name but is not put in commands_, so
  // Command() and SetVisible() never reach it.
  file->addSection("Recent Files")->setObjectName(command::mnuFCatMRU);

  // Edit
  QMenu* edit =
      AddMenu(command::mnuEdit, "&Edit", "|Perform basic editing functions, set and clear marks");
  AddItem(edit, command::mnuEUndo, "&Undo", "Undo previous edit change")
      ->setShortcut(QKeySequence("Ctrl+Z"));
  edit->addSeparator();
  AddItem(edit, command::mnuECut, "Cu&t", "Cut to clipboard")->setShortcut(QKeySequence("Ctrl+X"));
  AddItem(edit, command::mnuECopy, "&Copy", "Copy to clipboard")
      ->setShortcut(QKeySequence("Ctrl+C"));
  AddItem(edit, command::mnuEPaste, "&Paste", "Paste from clipboard")
      ->setShortcut(QKeySequence("Ctrl+V"));
  AddItem(edit, command::mnuEDelete, "&Delete", "Remove selected characters")
      ->setShortcut(QKeySequence(Qt::Key_Delete));
  edit->addSeparator();
  AddItem(edit, command::mnuESelectAll, "Select &All", "Select all blocks")
      ->setShortcut(QKeySequence("Ctrl+A"));
  AddItem(edit, command::mnuESelectToMark, "&Select to Mark",
          "Select all characters from cursor to mark");
  AddItem(edit, command::mnuESetMark, "Set &Mark", "Set a mark at cursor location");
  AddItem(edit, command::mnuEClearMark, "Clea&r Mark", "Clear the Mark");
  AddItem(edit, command::mnuESelectTool, "S&elect Tool Range",
          "Select all blocks between 2 tool changes");
  edit->addSeparator();
  // "Linear Abs<->Inc" has the L: this item takes the N.
  AddItem(edit, command::mnuEColumns, "Delete Colum&ns...", "Delete by column");
  AddItem(edit, command::mnuELAbsInc, "&Linear Abs<->Inc...",
          "Convert between absolute and incremental - G0,G1");
  AddItem(edit, command::mnuEAscii, "&Insert ASCII Character...", "Insert an ASCII character");
  AddItem(edit, command::mnuEShowHex, "Show &Hex ", "Open a window to view hex values");
  // "Insert ASCII Character" has the I: this menu takes the O.
  QMenu* insert = edit->addMenu("Insert C&omment");
  insert->setObjectName(command::mnuEInsert);
  menus_.insert(command::mnuEInsert, insert);
  AddItem(insert, command::mnuEDateTime, "&Date and Time", "Insert current date and time");
  AddItem(insert, command::mnuEFilename, "&File Name", "Insert current file name");
  AddItem(insert, command::mnuEOpskip, "&Block Delete (/)", "Insert a Block Delete (/)");

  // Search
  QMenu* search =
      AddMenu(command::mnuSearch, "&Search",
              "|Find and replace characters, locate changes in feed rates, speeds, and tools");
  AddItem(search, command::mnuSFind, "&Find...", "Find and replace characters")
      ->setShortcut(QKeySequence("Ctrl+F"));
  // Submenus get their status tips set directly, because AddMenu only ever adds to the bar.
  QMenu* fands = search->addMenu("Feeds and &Speeds");
  fands->setObjectName(command::mnuSFands);
  fands->menuAction()->setStatusTip("Locate changes in feed rate, speeds, and tools");
  menus_.insert(command::mnuSFands, fands);
  AddItem(fands, command::mnuSFTool, "Next &Tool Change", "Go to next Tool Change");
  AddItem(fands, command::mnuSFSpeed, "Next &Spindle Speed Change",
          "Go to next spindle speed change");
  AddItem(fands, command::mnuSFFeed, "Next &Feed Rate Change", "Go to next feed rate change");
  QMenu* jump = search->addMenu("&Jump to");
  jump->setObjectName(command::mnuSJump);
  jump->menuAction()->setStatusTip("Jump to start or end of file or a mark if set");
  menus_.insert(command::mnuSJump, jump);
  AddItem(jump, command::mnuSJTop, "&Top", "Go to top of file");
  AddItem(jump, command::mnuSJBot, "&Bottom", "Go to bottom of file");
  AddItem(jump, command::mnuSJMark, "&Mark", "Go to mark");

  // Action (whole-program commands)
  QMenu* global = AddMenu(command::mnuGlobal, "&Action",
                          "|Perform operations that affect the entire NC program");
  AddItem(global, command::mnuGReseq, "&Reseq...", "Manipulate block sequence numbers");
  AddItem(global, command::mnuGEOB, "&End of Block...", "Manipulate End of Block characters");
  AddItem(global, command::mnuGBlanks, "&Blanks...", "Insert and remove spaces");
  AddItem(global, command::mnuGFormat, "&Word Format...", "Change NC word formats");
  AddItem(global, command::mnuGTransform, "&Adjust...",
          "Translate, scale, rotate, feeds and speeds");
  AddItem(global, command::mnuGComments, "&Comments...", "Remove Comments");
  AddItem(global, command::mnuGConvert, "Con&versions...",
          "Helps convert CNC program to new format");
  // These two commands and Feeds and Speeds below are placed in no menu; they exist only in the
  // command table.
  AddItem(nullptr, command::buttonGlobalTranslate, "Translate", "Translate and scale");
  AddItem(nullptr, command::buttonGlobalRotate, "Rotate", "Rotate XY");

  // Analysis (Alt+A opens the Action menu)
  QMenu* analysis = AddMenu(command::mnuAnalysis, "A&nalysis",
                            "|NC Program Information, compare files, backplot");
  AddItem(analysis, command::mnuAGeneral, "&General...", "General Information About Program");
  QMenu* compare = analysis->addMenu("&Compare");
  compare->setObjectName(command::mnuACompare);
  compare->menuAction()->setStatusTip("Compare Two Programs");
  menus_.insert(command::mnuACompare, compare);
  AddItem(compare, command::mnuACompareAuto, "&Automatic...", "Automatic");
  // With an empty hint, this item shows no status tip and no tooltip.
  AddItem(compare, command::mnuACompareManual, "&Manual", "");
  AddItem(analysis, command::mnuABPlot, "&Backplot...", "Graphical toolpath review");
  AddItem(nullptr, command::ButtonFandS, "Feeds and Speeds", "Adjust feeds and speeds");

  // Calcs
  QMenu* calcs = AddMenu(command::mnuCalcs, "&Calcs", "|Use Various Calculators");
  AddItem(calcs, command::mnuCBasic, "&Basic Calculator...", "Arithmetic Calculator ");
  AddItem(calcs, command::mnuCTrig, "&Geometry Calculator...", "Geometry Calculator");
  AddItem(calcs, command::mnuCProg, "&Programming Calculator...", "NC Programming Aids");
  // The macro command starts hidden; according to the macro binding's header, ProbeLibrary shows
  // it only when the library sits beside the program.
  AddItem(calcs, command::mnuCTessaro, "&Tessaro Processor...", "Run a macro")->setVisible(false);
  AddItem(calcs, command::mnuCMTB, "Machinist &ToolBox", "")->setVisible(false);

  // Options
  QMenu* options = AddMenu(command::mnuOptions, "&Options", "|Editor and machine options");
  AddItem(options, command::mnuOEditor, "&Editor Options...",
          "Set editor preferences and CNC program properties");
  AddItem(options, command::mnuOTool, "&Machine Tool...", "Machine Tool Characteristics");

  // DNC
  QMenu* dnc = AddMenu(command::mnuDNC, "&DNC", "|Communicate");
  AddItem(dnc, command::mnuDNCDown, "&Send", "Send to CNC machine");
  AddItem(dnc, command::mnuDNCUp, "&Receive", "Receive from CNC machine");
  AddItem(dnc, command::mnuDNCTerm, "&Port Explorer...", "Comm configuration aid");
  // The DNC Configuration submenu is registered by hand like the other submenus, but with no
  // status tip.
  QMenu* dncConfig = dnc->addMenu("&DNC Configuration");
  dncConfig->setObjectName(command::mnuODNCCfg);
  menus_.insert(command::mnuODNCCfg, dncConfig);
  AddItem(dncConfig, command::mnuODNCMlist, "Machine &List...", "Maintain list of CNC machines");
  AddItem(dncConfig, command::mnuODNCMCfg, "Machine &Configurations...",
          "Specify CNC machine comm parms");

  // Window
  QMenu* windowMenu =
      AddMenu(command::mnuWindow, "&Window", "|Window related commands such as Tile and Cascade");
  AddItem(windowMenu, command::mnuWCascade, "&Cascade", "Cascade windows", true);
  AddItem(windowMenu, command::mnuWTileH, "Tile &Horizontal", "Tile windows horizontally", true);
  AddItem(windowMenu, command::mnuWTileV, "Tile &Vertical", "Tile windows vertically", true);
  windowMenu->addSeparator();
  // The window list submenu is registered here with no items in it.
  QMenu* list = windowMenu->addMenu("&Window list");
  list->setObjectName(command::mnuWList);
  menus_.insert(command::mnuWList, list);

  // Help
  QMenu* help = AddMenu(command::mnuHelp, "&Help", "|Help topics");
  AddItem(help, command::mnuHHelp, "&Help...", "View Help text");
  AddItem(help, command::mnuDNCHelp, "&DNC Help...", "Help for DNC commands");
  AddItem(help, command::mnuHelpReference, "&CNC Reference...", "Show CNC Reference");
  AddItem(help, command::mnuHAbout, "&About...", "About the Editor");
}

// The calls are ordered so that later ones win. The second call hides the Compare submenu, and if
// ViewCompare is set it is shown again with only its Automatic item, Manual staying hidden.
// Backplot ends up visible exactly when ViewBackplot is set. Toolbar names such as ButtonNew are
// only affected if Add() has registered them beforehand; SetVisible skips unknown names, so any
// button added later stays visible.
void MainFormMenus::TrimViewMode(const StartupModes& modes) const {
  SetVisible({command::mnuFNew, command::mnuFOpen, command::mnuFClose, command::mnuFSave,
              command::mnuFSaveAs, command::mnuFInsert, command::mnuFSearchInFiles},
             false);
  SetVisible({command::mnuEdit, command::mnuGlobal, command::mnuWindow, command::mnuCalcs,
              command::mnuACompare},
             false);
  if (modes.ViewCompare) {
    SetVisible({command::mnuACompare}, true);
    SetVisible({command::mnuACompareManual}, false);
  }
  SetVisible({command::mnuABPlot}, modes.ViewBackplot);
  SetVisible({command::ButtonNew, command::ButtonOpen, command::ButtonSave, command::ButtonSaveAs,
              command::ButtonCut, command::ButtonCopy, command::ButtonPaste, command::ButtonUndo,
              command::buttonFindMark, command::ButtonWindowsCascade,
              command::ButtonWindowsTileHorizontal, command::ButtonWindowsTileVertical},
             false);
}

// Hides commands and does nothing else. Save and the Edit menu stay visible while Save As is
// hidden. As in TrimViewMode, the buttons must be registered with Add() first or they stay
// visible.
void MainFormMenus::TrimRestrictedMode() const {
  SetVisible({command::mnuFNew, command::mnuFOpen, command::mnuFClose, command::mnuFSearchInFiles,
              command::mnuFSaveAs, command::mnuFInsert, command::ButtonNew, command::ButtonOpen,
              command::ButtonSaveAs, command::mnuACompare},
             false);
}

}  // namespace corvelle
