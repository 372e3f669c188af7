// The Edit and Action menus' tools on the active document, and the marks
// drop-down of the mark buttons.
#include "shell/main_form_edit_tools.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QDialog>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>

#include "appcore/window_services.h"
#include "editing/dialogs/frmComments.h"
#include "editing/engines/remove_comments.h"
#include "editing/find_ui/abs_inc_dialog.h"
#include "editing/find_ui/edit_insert_commands.h"
#include "editing/find_ui/frmHexS.h"
#include "editing/find_ui/frmIAscii.h"
#include "platform/cp1252_codec.h"
#include "shell/command_names.h"
#include "shell/document_target.h"
#include "shell/kept_document.h"
#include "shell/main_form_analysis.h"
#include "shell/mdi_child.h"
#include "shell/settings/reg_data.h"
#include "shell/tool_windows.h"

namespace corvelle {
namespace {

// Fills the Show Hex window from the mouse moves over the documents' editors.
class HexMouseWatcher : public QObject {
 public:
  HexMouseWatcher(const ToolPlaces& tools, const DocumentList& documents, QObject* parent)
      : QObject(parent), tools_(tools), documents_(documents) {
    setObjectName("HexMouseWatcher");
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    THexSingle* hex = tools_.Tools().Get<THexSingle>(ToolWindow::Hex);
    if (event->type() == QEvent::MouseMove && hex) {
      for (TMDIChild* child : documents_.All()) {
        if (child->Editor()->viewport() != watched) continue;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        hex->ShowEditorLineAt(child->Editor(), mouse->position().toPoint(), child->windowTitle());
        break;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  const ToolPlaces& tools_;
  const DocumentList& documents_;
};

RemoveCommentsOptions StoredCommentOptions(const settings::RegData* s, const TMDIChild* doc) {
  RemoveCommentsOptions options;
  if (!s) return options;
  options.flags = (s->GetRemCmtStrings(doc) ? RemoveEmbeddedComments : 0) |
                  (s->GetRemCmtLines(doc) ? RemoveCommentBlocks : 0) |
                  (s->GetRemTabCmnts(doc) ? TabStartsComment : 0);
  options.commentChars = s->GetRemComments(doc);
  if (options.commentChars.empty()) options.commentChars = std::string(kDefaultRemoveCommentChars);
  return options;
}

}  // namespace

MainFormEditTools::MainFormEditTools(EditToolsServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  setObjectName("MainFormEditTools");
  const struct {
    const char* name;
    void (MainFormEditTools::*handler)();
    bool enabled;  // the others wait for the Edit menu's drop-down
  } commands[] = {
      {command::mnuELAbsInc, &MainFormEditTools::mnuELAbsIncClick, false},
      {command::mnuEAscii, &MainFormEditTools::mnuEAsciiClick, false},
      {command::mnuEShowHex, &MainFormEditTools::mnuEShowHexClick, false},
      {command::mnuEDateTime, &MainFormEditTools::mnuEDateTimeClick, true},
      {command::mnuEFilename, &MainFormEditTools::mnuEFilenameClick, true},
      {command::mnuEOpskip, &MainFormEditTools::mnuEOpskipClick, true},
      {command::mnuGComments, &MainFormEditTools::mnuGCommentsClick, true},
  };
  for (const auto& c : commands) {
    QAction* command = services_.frame.Command(c.name);
    connect(command, &QAction::triggered, this, c.handler);
    command->setEnabled(c.enabled);
  }
}

// --- Edit > Linear Abs<->Inc --------------------------------------------------------
void MainFormEditTools::mnuELAbsIncClick() {
  TMDIChild* child = services_.documents.Active();
  if (!child || child->LineCount() <= 1 || child->Document().FileType() != FileTypeGCode) return;
  AbsIncEnvironment environment;
  environment.place = services_.tools.SharedDialogPlace();
  environment.warnInfo = services_.run.Settings() ? services_.run.Settings()->GetWarnInfo() : 0;
  const QPointer<TMDIChild> guard(child);
  environment.confirmSave = [guard] { return guard && guard->ConfirmSaveBeforeOperation(); };
  environment.messageCaption = services_.frame.Services().MessageCaption();
  environment.services = &services_.frame.Services();
  TAbsIncL dialog(child->Editor(), DocumentTargetOf(child, services_.run.Settings()).Context(),
                  environment, services_.frame.Window());
  dialog.exec();
  services_.tools.StoreDialogPosition();
}

// --- Edit > Insert ASCII Character and Show Hex ---------------------------------------
void MainFormEditTools::mnuEAsciiClick() {
  if (services_.tools.Tools().IsOpen(ToolWindow::Ascii)) return;
  auto* ascii = new TASCIIForm(services_.frame.Window(), services_.frame.Services());
  services_.tools.Tools().Register(ToolWindow::Ascii, ascii);
  ascii->SetActiveEditor([this]() -> QsciScintilla* {
    TMDIChild* child = services_.documents.Active();
    return child ? child->Editor() : nullptr;
  });
  ascii->SetEditorFontName([this] {
    TMDIChild* child = services_.documents.Active();
    return services_.run.Settings() && child
               ? platform::DecodeCp1252(services_.run.Settings()->GetFontName(child))
               : QString();
  });
  ascii->show();
}

// The command shows the hex window, and closes it when it is open: nothing
// else in the program would close it.
void MainFormEditTools::mnuEShowHexClick() {
  if (QWidget* open = services_.tools.Tools().Window(ToolWindow::Hex)) {
    open->close();
    return;
  }
  auto* hex = new THexSingle(services_.frame.Window());
  services_.tools.Tools().Register(ToolWindow::Hex, hex);
  // It shows the lines of the document under the mouse: name the active one.
  if (TMDIChild* child = services_.documents.Active()) hex->setWindowTitle(child->windowTitle());
  MoveToDialogPlace(hex, services_.tools.SharedDialogPlace());
  hex->show();
}

void MainFormEditTools::WatchDocumentsForHex() {
  QObject* watcher = findChild<QObject*>("HexMouseWatcher", Qt::FindDirectChildrenOnly);
  if (!watcher) watcher = new HexMouseWatcher(services_.tools, services_.documents, this);
  // Installing again only moves the filter to the front.
  for (TMDIChild* child : services_.documents.All())
    child->Editor()->viewport()->installEventFilter(watcher);
}

// --- Edit > Insert Comment ----------------------------------------------------------
// An insert that memory ran out in left the document as it was.
void MainFormEditTools::mnuEDateTimeClick() {
  TMDIChild* child = services_.documents.Active();
  if (child && InsertDateTime(child->Editor()) == InsertOutcome::OutOfMemory)
    ShowInsufficientMemory(services_.frame.Services());
}

void MainFormEditTools::mnuEFilenameClick() {
  TMDIChild* child = services_.documents.Active();
  if (!child) return;
  const bool upperCase = services_.run.Settings() && services_.run.Settings()->GetUpperCase(child);
  if (InsertFileName(child->Editor(), child->Document().Path(), upperCase) ==
      InsertOutcome::OutOfMemory)
    ShowInsufficientMemory(services_.frame.Services());
}

void MainFormEditTools::mnuEOpskipClick() {
  TMDIChild* child = services_.documents.Active();
  if (child && InsertBlockDeleteChars(child->Editor()) < 0)
    ShowInsufficientMemory(services_.frame.Services());
}

// --- marks drop-down ----------------------------------------------------------------
// Each mark button gets its own drop-down, so that the kind of its entries
// follows the button that opened it. Set Mark always drops down; the others
// only while the active document has marks to offer (SetGotoMarkEnabled).
void MainFormEditTools::CreateMarkPopups() {
  for (const char* name : {command::mnuSJMark, command::buttonFindMark, command::mnuESelectToMark,
                           command::mnuESetMark, command::mnuEClearMark}) {
    QAction* action = services_.frame.Command(name);
    if (!action || markPopups_.contains(name)) continue;
    auto* popup = new QMenu(services_.frame.Window());
    popup->setObjectName("markPopup");
    const QString buttonName = QString::fromLatin1(name);
    connect(popup, &QMenu::aboutToShow, this,
            [this, popup, buttonName] { markPopupPopup(popup, buttonName); });
    markPopups_.insert(buttonName, popup);
    // The go-to-mark button jumps to mark 0 and drops the others down.
    for (QToolBar* bar : services_.frame.Window()->findChildren<QToolBar*>()) {
      if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action))) {
        button->setPopupMode(QToolButton::MenuButtonPopup);
      }
    }
    SetMarkDropDown(name, QLatin1String(name) == QLatin1String(command::mnuESetMark));
  }
}

void MainFormEditTools::SetMarkDropDown(const char* name, bool dropDown) {
  QAction* action = services_.frame.Command(name);
  QMenu* popup = markPopups_.value(QString::fromLatin1(name));
  if (action && popup) action->setMenu(dropDown ? popup : nullptr);
}

void MainFormEditTools::markPopupPopup(QMenu* popup, const QString& buttonName) {
  // With no document the drop-down keeps what it showed last.
  TMDIChild* child = services_.documents.Active();
  if (!child) return;
  FillMarkPopup(popup, buttonName, child->MarkFlags());
}

void MainFormEditTools::FillMarkPopup(QMenu* popup, const QString& buttonName,
                                      const std::array<bool, 10>& marks) {
  // An entry's tag is its mark number (10: all marks), handed to the command
  // of the button that opened the drop-down, on the document active then.
  const MarkMenuKind kind = MarkMenuKindOf(buttonName.toStdString());
  void (TMDIChild::*command)(int) = nullptr;
  switch (kind) {
    case MarkMenuKind::Jump:
      command = &TMDIChild::mnuSJMarkClick;
      break;
    case MarkMenuKind::SelectTo:
      command = &TMDIChild::mnuESelectToMarkClick;
      break;
    case MarkMenuKind::Set:
      command = &TMDIChild::mnuESetMarkClick;
      break;
    case MarkMenuKind::Clear:
      command = &TMDIChild::mnuEClearMarkClick;
      break;
    case MarkMenuKind::None:
      break;
  }
  FillMarkMenu(popup, kind, marks, [this, command](int tag) {
    TMDIChild* child = services_.documents.Active();
    if (command && child) (child->*command)(tag);
  });
}

void MainFormEditTools::mnuGCommentsClick() {
  TMDIChild* doc = services_.documents.Active();
  if (!doc || doc->LineCount() <= 1 ||
      (doc->Document().FileType() != 0 && doc->Document().FileType() != 3) || commentProc_)
    return;
  auto* window = new TCommentProc(StoredCommentOptions(services_.run.Settings(), doc),
                                  doc->Document().FileType() == 3, services_.frame.Window(),
                                  services_.frame.Services());
  window->setAttribute(Qt::WA_DeleteOnClose);
  commentProc_ = window;

  // It works on this program, whichever the user puts in front meanwhile.
  const QPointer<TMDIChild> kept = KeepToolWindowOn(window, doc);
  connect(window, &TCommentProc::startRequested, this, [window, kept] {
    TMDIChild* active = kept.data();
    if (!active) return;
    RemoveCommentsOptions options = window->Options();
    if (active->Document().FileType() == 3) options.flags |= ConversationalProgram;
    active->RunRemoveComments(options, window->SelectedBlocksOnly());
  });
  // Every way of closing stores the options (Esc closes without a close event).
  connect(window, &QDialog::finished, this, [this, window, kept] {
    StoreDialogPlace(window, services_.tools.SharedDialogPlace());
    services_.tools.StoreDialogPosition();
    TMDIChild* active = kept.data();
    if (!active || !services_.run.Settings()) return;
    const RemoveCommentsOptions options = window->Options();
    services_.run.WritableSettings()->SetRemCmtStrings(
        (options.flags & RemoveEmbeddedComments) != 0, active);
    services_.run.WritableSettings()->SetRemCmtLines((options.flags & RemoveCommentBlocks) != 0,
                                                     active);
    services_.run.WritableSettings()->SetRemTabCmnts((options.flags & TabStartsComment) != 0,
                                                     active);
    services_.run.WritableSettings()->SetRemComments(options.commentChars, active);
  });

  window->SetDocumentHasSelection(doc->Editor()->hasSelectedText());
  MoveToDialogPlace(window, services_.tools.SharedDialogPlace());
  window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace corvelle
