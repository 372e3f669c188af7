// The Edit, Search and Action commands of the main window on the active
// document, the menus' drop-downs, the window list and the file-type list.
#include "shell/main_form_commands.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPointer>

#include "appcore/checkpoint.h"
#include "shell/command_names.h"
#include "shell/edit_shortcuts.h"
#include "shell/mdi_child.h"
#include "shell/settings/reg_data.h"

namespace corvelle {
namespace {

// Parallel tables indexed by change kind, 0 tool, 1 feed, 2 speed; mnuSearchClick passes the same
// index to GetChangeLetter and GetChangeNumber.
const char* const kChangeWords[3] = {"Tool Change", "Feedrate Change", "Spindle Speed Change"};
const char* const kChangeItems[3] = {command::mnuSFTool, command::mnuSFFeed, command::mnuSFSpeed};

// Looks the command up on the frame by name each time it is called.
void Enable(const MainFrame& frame, const char* name, bool on) {
  frame.Command(name)->setEnabled(on);
}

}  // namespace

// --- wiring -------------------------------------------------------------------------
MainFormCommands::MainFormCommands(CommandsServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  setObjectName("MainFormCommands");
  // Name-to-handler table. The Resequence, Blanks and Word Format buttons share their menu items'
  // handlers, so a button and its item act alike.
  const struct {
    const char* name;
    void (MainFormCommands::*handler)();
  } commands[] = {
      {command::mnuEUndo, &MainFormCommands::UndoBtnClick},
      {command::mnuERedo, &MainFormCommands::RedoBtnClick},
      {command::mnuECut, &MainFormCommands::CutBtnClick},
      {command::mnuECopy, &MainFormCommands::CopyBtnClick},
      {command::mnuEPaste, &MainFormCommands::PasteBtnClick},
      {command::mnuEDelete, &MainFormCommands::mnuEDeleteClick},
      {command::mnuEColumns, &MainFormCommands::mnuEColumnsClick},
      {command::mnuESelectAll, &MainFormCommands::mnuESelectAllClick},
      {command::mnuESelectTool, &MainFormCommands::mnuESelectToolClick},
      {command::mnuSFTool, &MainFormCommands::mnuSFToolClick},
      {command::mnuSFSpeed, &MainFormCommands::mnuSFSpeedClick},
      {command::mnuSFFeed, &MainFormCommands::mnuSFFeedClick},
      {command::ButtonFindTchg, &MainFormCommands::ToolBtnClick},
      {command::ButtonFindSchg, &MainFormCommands::SSpeedBtnClick},
      {command::ButtonFindFchg, &MainFormCommands::FeedBtnClick},
      {command::mnuSJTop, &MainFormCommands::mnuSJTopClick},
      {command::mnuSJBot, &MainFormCommands::mnuSJBotClick},
      {command::mnuGReseq, &MainFormCommands::mnuGReseqClick},
      {command::ButtonResequence, &MainFormCommands::mnuGReseqClick},
      {command::mnuGEOB, &MainFormCommands::mnuGEOBClick},
      {command::mnuGBlanks, &MainFormCommands::mnuGBlanksClick},
      {command::buttonGlobalBlanks, &MainFormCommands::mnuGBlanksClick},
      {command::mnuGFormat, &MainFormCommands::mnuGFormatClick},
      {command::buttonGlobalWordFormat, &MainFormCommands::mnuGFormatClick},
      {command::mnuGTransform, &MainFormCommands::mnuGTransformClick},
  };
  // Every command in the table is enabled here; the loop further down then disables the four find
  // buttons again, so that loop must stay after this one.
  for (const auto& c : commands) {
    connect(services_.frame.Command(c.name), &QAction::triggered, this, c.handler);
    Enable(services_.frame, c.name, true);
  }
  // A mark item or button clicked by itself acts on mark 0; its drop-down's
  // entries carry their own mark numbers.
  const struct {
    const char* name;
    void (MainFormCommands::*handler)(int);
  } markCommands[] = {
      {command::mnuESelectToMark, &MainFormCommands::mnuESelectToMarkClick},
      {command::mnuESetMark, &MainFormCommands::mnuESetMarkClick},
      {command::mnuEClearMark, &MainFormCommands::mnuEClearMarkClick},
      {command::mnuSJMark, &MainFormCommands::mnuSJMarkClick},
      {command::buttonFindMark, &MainFormCommands::mnuSJMarkClick},
  };
  // The handler is copied into the lambda, which always passes mark 0; drop-down entries call the
  // handlers with their own numbers elsewhere.
  for (const auto& c : markCommands) {
    const auto handler = c.handler;
    connect(services_.frame.Command(c.name), &QAction::triggered, this,
            [this, handler] { (this->*handler)(0); });
    Enable(services_.frame, c.name, true);
  }
  // The next-change and go-to-mark buttons follow the active document.
  for (const char* name : {command::ButtonFindTchg, command::ButtonFindSchg,
                           command::ButtonFindFchg, command::buttonFindMark})
    Enable(services_.frame, name, false);
  // The Edit items' enabled states are recomputed from the active editor each time the menu is
  // about to open.
  connect(services_.frame.Menu(command::mnuEdit), &QMenu::aboutToShow, this,
          &MainFormCommands::mnuEditClick);
  // The Edit keys act as their items would right now, wherever the focus is
  // in the main window.
  QList<QAction*> editKeys;
  // These seven commands get keys from EditShortcuts; mnuEditClick is passed so the states are
  // refreshed before a key decides whether its item acts.
  for (const char* name :
       {command::mnuEUndo, command::mnuERedo, command::mnuECut, command::mnuECopy,
        command::mnuEPaste, command::mnuEDelete, command::mnuESelectAll})
    editKeys << services_.frame.Command(name);
  new EditShortcuts(services_.frame.Window(), editKeys, [this] { mnuEditClick(); });
  connect(services_.frame.Menu(command::mnuSearch), &QMenu::aboutToShow, this,
          &MainFormCommands::mnuSearchClick);
  connect(services_.frame.Menu(command::mnuGlobal), &QMenu::aboutToShow, this,
          &MainFormCommands::mnuGlobalClick);
  connect(services_.frame.Menu(command::mnuAnalysis), &QMenu::aboutToShow, this,
          &MainFormCommands::mnuAnalysisClick);
  // The window list is rebuilt from the open documents every time the menu opens.
  connect(services_.frame.Menu(command::mnuWList), &QMenu::aboutToShow, this,
          &MainFormCommands::mnuWListGetData);
}

// With no active document the command does nothing; otherwise the document window's own handler
// runs.
void MainFormCommands::Forward(void (TMDIChild::*handler)()) {
  if (TMDIChild* child = services_.documents.Active()) (child->*handler)();
}

void MainFormCommands::Forward(void (TMDIChild::*handler)(int), int mark) {
  if (TMDIChild* child = services_.documents.Active()) (child->*handler)(mark);
}

// --- drop-downs ---------------------------------------------------------------------
void MainFormCommands::mnuEditClick() {
  // With no document, only the listed items and the Insert submenu are turned off; Undo, Redo,
  // Cut, Copy and Delete keep whatever state they last had.
  TMDIChild* child = services_.documents.Active();
  if (!child) {
    for (const char* name : {command::mnuEAscii, command::mnuEPaste, command::mnuELAbsInc,
                             command::mnuOEditor, command::mnuEColumns, command::mnuESelectAll,
                             command::mnuESetMark, command::mnuESelectTool, command::mnuEShowHex}) {
      Enable(services_.frame, name, false);
    }
    services_.frame.Menu(command::mnuEInsert)->setEnabled(false);
    return;
  }
  QsciScintilla* editor = child->Editor();
  // The line count gates several items: Select All, Set Mark and Columns need more than three
  // lines, so a three-line document has them off and a four-line one has them on.
  const int n = editor->lines();
  const bool selection = editor->hasSelectedText();
  Enable(services_.frame, command::mnuEUndo, editor->isUndoAvailable());
  Enable(services_.frame, command::mnuERedo, editor->isRedoAvailable());
  for (const char* name : {command::mnuECut, command::mnuECopy, command::mnuEDelete})
    Enable(services_.frame, name, selection);
  const QMimeData* clip = QApplication::clipboard()->mimeData();
  Enable(services_.frame, command::mnuEPaste, clip && clip->hasText());
  for (const char* name : {command::mnuESelectAll, command::mnuESetMark, command::mnuEColumns})
    Enable(services_.frame, name, n > 3);
  // Select Tool needs a tool-change letter for kind 0 (0 when there are no settings), more than
  // three lines, and not text mode.
  const char toolLetter =
      services_.run.Settings() ? services_.run.Settings()->GetChangeLetter(0, child) : 0;
  Enable(services_.frame, command::mnuESelectTool,
         toolLetter != 0 && n > 3 && !services_.run.TextMode());
  // The mark items mirror the go-to-mark button: they are enabled as it is, and they get a
  // drop-down only when it has a menu.
  QAction* gotoMark = services_.frame.Command(command::buttonFindMark);
  for (const char* name : {command::mnuESelectToMark, command::mnuEClearMark}) {
    Enable(services_.frame, name, gotoMark->isEnabled());
    services_.setMarkDropDown(name, gotoMark->menu() != nullptr);
  }
  Enable(services_.frame, command::mnuELAbsInc, n > 3 && selection);
  Enable(services_.frame, command::mnuEAscii, true);
  services_.frame.Menu(command::mnuEInsert)->setEnabled(true);
  Enable(services_.frame, command::mnuOEditor, true);
  Enable(services_.frame, command::mnuEFilename, !child->IsUntitled());
  // Show Hex stays available while the hex window is open, even for a document of one line.
  Enable(services_.frame, command::mnuEShowHex, services_.tools.HexWindowOpen() || n > 1);
}

// Each change item is first enabled, then disabled again when its letter is 0. While texts are
// untranslated, its label shows the code: letter T with number 6 gives "Tool Change (T6)", and a
// negative number gives "Tool Change (T)".
void MainFormCommands::mnuSearchClick() {
  SetCheckpoint(10035);
  TMDIChild* child = services_.documents.Active();
  QAction* gotoMark = services_.frame.Command(command::buttonFindMark);
  Enable(services_.frame, command::mnuSJMark, gotoMark->isEnabled());
  services_.setMarkDropDown(command::mnuSJMark, gotoMark->menu() != nullptr);
  services_.frame.Menu(command::mnuSFands)->setEnabled(true);
  for (int kind = 0; kind < 3; ++kind) {
    QAction* item = services_.frame.Command(kChangeItems[kind]);
    Enable(services_.frame, kChangeItems[kind], true);
    const char letter =
        services_.run.Settings() ? services_.run.Settings()->GetChangeLetter(kind, child) : 0;
    const int number =
        services_.run.Settings() ? services_.run.Settings()->GetChangeNumber(kind, child) : -1;
    if (letter == 0) {
      item->setEnabled(false);
      continue;
    }
    if (!services_.run.TextsTranslated()) {
      const QString code =
          QString(QChar::fromLatin1(letter)) + (number < 0 ? QString() : QString::number(number));
      item->setText(QString::fromLatin1(kChangeWords[kind]) + " (" + code + ")");
    }
  }
  // Checked last, so a related window turns the Feeds & Speeds submenu off whatever the loop set.
  if (ActiveChildIsRelated()) services_.frame.Menu(command::mnuSFands)->setEnabled(false);
}

// With no document the Action items keep their previous states. The editing items need file type 0
// or 3 and a window that is not related; Convert needs any type but 1.
void MainFormCommands::mnuGlobalClick() {
  TMDIChild* child = services_.documents.Active();
  if (!child) return;
  const bool related = ActiveChildIsRelated();
  const bool editable =
      !related && (child->Document().FileType() == 0 || child->Document().FileType() == 3);
  for (const char* name : {command::mnuGBlanks, command::mnuGEOB, command::mnuGFormat,
                           command::mnuGReseq, command::mnuGTransform, command::mnuGComments}) {
    Enable(services_.frame, name, editable);
  }
  Enable(services_.frame, command::mnuGConvert, !related && child->Document().FileType() != 1);
}

// General starts true and is narrowed only by an active document. So with no documents, General
// Analysis and Backplot are both enabled while Compare is off; Backplot is also enabled for file
// types 2 and 3.
void MainFormCommands::mnuAnalysisClick() {
  TMDIChild* child = services_.documents.Active();
  services_.frame.Menu(command::mnuACompare)->setEnabled(!services_.documents.All().isEmpty());
  bool general = !ActiveChildIsRelated();
  if (general && child)
    general = child->Document().FileType() == 0 || child->Document().FileType() == 3;
  Enable(services_.frame, command::mnuAGeneral, general);
  Enable(services_.frame, command::mnuABPlot,
         general ||
             (child && (child->Document().FileType() == 2 || child->Document().FileType() == 3)));
}

// False when no document is active.
bool MainFormCommands::ActiveChildIsRelated() const {
  SetCheckpoint(10038);
  const TMDIChild* child = services_.documents.Active();
  return child && child->IsRelatedWindow();
}

// --- Edit ---------------------------------------------------------------------------
void MainFormCommands::UndoBtnClick() { Forward(&TMDIChild::mnuEUndoClick); }
void MainFormCommands::RedoBtnClick() { Forward(&TMDIChild::mnuERedoClick); }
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
// Unlike the menu items, the next-change buttons do nothing while the active window is a related
// window.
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
// The list's index is passed unchanged as the file type.
void MainFormCommands::ListFiletypesClick(int index) {
  if (TMDIChild* child = services_.documents.Active()) child->SetFileType(index);
}

// --- window list ------------------------------------------------------------------
namespace {

// A window's entry: its caption; two programs of the same name in different
// folders are told apart by their whole paths, as related files are shown.
QString WindowListText(const TMDIChild* child, const QList<TMDIChild*>& children) {
  // Untitled windows, and captions that do not begin with the file name, show the caption as it
  // is. If another titled window has the same file name under a different path, the native full
  // path replaces the name: for /a/part.nc and /b/part.nc, each entry reads its own path followed
  // by the rest of its caption.
  const QString caption = child->windowTitle();
  if (child->IsUntitled()) return caption;
  const QString path = child->Document().Path();
  const QString name = QFileInfo(path).fileName();
  if (!caption.startsWith(name)) return caption;
  for (const TMDIChild* other : children) {
    if (other == child || other->IsUntitled()) continue;
    const QString otherPath = other->Document().Path();
    if (QFileInfo(otherPath).fileName() == name && otherPath != path)
      return QDir::toNativeSeparators(path) + caption.mid(name.size());
  }
  return caption;
}

}  // namespace

// The menu is cleared and refilled; the active document's entry is checked. Each entry holds a
// QPointer, so choosing the entry of a window closed since does nothing.
void MainFormCommands::mnuWListGetData() {
  QMenu* list = services_.frame.Menu(command::mnuWList);
  list->clear();
  const TMDIChild* active = services_.documents.Active();
  const QList<TMDIChild*> children = services_.documents.All();
  for (TMDIChild* child : children) {
    QAction* entry = list->addAction(WindowListText(child, children));
    entry->setCheckable(true);
    entry->setChecked(child == active);
    const QPointer<TMDIChild> target(child);
    connect(entry, &QAction::triggered, this, [this, target] {
      if (target) mnuWListClick(target);
    });
  }
}

// A minimized window is restored before it is activated and raised; a document not inside a
// subwindow is ignored.
void MainFormCommands::mnuWListClick(TMDIChild* child) {
  auto* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget());
  if (!sub) return;
  if (sub->isMinimized()) sub->showNormal();
  services_.documents.Area()->setActiveSubWindow(sub);
  sub->raise();
}

}  // namespace corvelle
