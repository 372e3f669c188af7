// The Edit menu's tools on the active document: absolute/incremental
// conversion, Insert ASCII Character, Show Hex, the inserts (date and time,
// file name, block delete) and the marks drop-down of the mark buttons.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>

#include "editing/find_ui/abs_inc_dialog.h"
#include "editing/find_ui/edit_insert_commands.h"
#include "editing/find_ui/frmHexS.h"
#include "editing/find_ui/frmIAscii.h"
#include "platform/cp1252_codec.h"
#include "shell/document_text.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"

namespace corvelle {
namespace {

// Fills the Show Hex window from the mouse moves over the documents' editors.
class HexMouseWatcher : public QObject {
 public:
  explicit HexMouseWatcher(TMainForm* form) : QObject(form), form_(form) {
    setObjectName("HexMouseWatcher");
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    THexSingle* hex = form_->Tools().Get<THexSingle>(ToolWindow::Hex);
    if (event->type() == QEvent::MouseMove && hex) {
      for (TMDIChild* child : form_->Children()) {
        if (child->Editor()->viewport() != watched) continue;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        hex->ShowEditorLineAt(child->Editor(), mouse->position().toPoint(), child->windowTitle());
        break;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  TMainForm* form_;
};

}  // namespace

// --- Edit > Linear Abs<->Inc --------------------------------------------------------
void TMainForm::mnuELAbsIncClick() {
  TMDIChild* child = ActiveChild();
  if (!child || child->LineCount() <= 1 || child->Document().FileType() != FileTypeGCode) return;
  AbsIncEnvironment environment;
  environment.place = &DialogPosition;
  environment.warnInfo = Settings() ? Settings()->GetWarnInfo() : 0;
  const QPointer<TMDIChild> guard(child);
  environment.confirmSave = [guard] { return guard && guard->ConfirmSaveBeforeOperation(); };
  environment.messageCaption = Services().MessageCaption();
  environment.services = &Services();
  TAbsIncL dialog(child->Editor(), DocumentTargetOf(child).Context(), environment, this);
  dialog.exec();
  StoreDialogPosition();
}

// --- Edit > Insert ASCII Character and Show Hex ---------------------------------------
void TMainForm::mnuEAsciiClick() {
  if (tools_.IsOpen(ToolWindow::Ascii)) return;
  auto* ascii = new TASCIIForm(this, Services());
  tools_.Register(ToolWindow::Ascii, ascii);
  ascii->ActiveEditor = [this]() -> QsciScintilla* {
    TMDIChild* child = ActiveChild();
    return child ? child->Editor() : nullptr;
  };
  ascii->EditorFontName = [this] {
    TMDIChild* child = ActiveChild();
    return Settings() && child ? platform::DecodeCp1252(Settings()->GetFontName(child)) : QString();
  };
  ascii->show();
}

// The command shows the hex window, and closes it when it is open: nothing
// else in the program would close it.
void TMainForm::mnuEShowHexClick() {
  if (QWidget* open = tools_.Window(ToolWindow::Hex)) {
    open->close();
    return;
  }
  auto* hex = new THexSingle(this);
  tools_.Register(ToolWindow::Hex, hex);
  // It shows the lines of the document under the mouse: name the active one.
  if (TMDIChild* child = ActiveChild()) hex->setWindowTitle(child->windowTitle());
  MoveToDialogPlace(hex, SharedDialogPlace());
  hex->show();
}

// Every document's editor reports its mouse moves: NewChild hands each new
// document to this as soon as its window exists.
void TMainForm::WatchDocumentsForHex() {
  QObject* watcher = findChild<QObject*>("HexMouseWatcher", Qt::FindDirectChildrenOnly);
  if (!watcher) watcher = new HexMouseWatcher(this);
  // Installing again only moves the filter to the front.
  for (TMDIChild* child : Children()) child->Editor()->viewport()->installEventFilter(watcher);
}

// --- Edit > Insert Comment ----------------------------------------------------------
void TMainForm::mnuEDateTimeClick() {
  if (TMDIChild* child = ActiveChild()) InsertDateTime(child->Editor());
}

void TMainForm::mnuEFilenameClick() {
  TMDIChild* child = ActiveChild();
  if (!child) return;
  const bool upperCase = Settings() && Settings()->GetUpperCase(child);
  InsertFileName(child->Editor(), child->Document().Path(), upperCase);
}

void TMainForm::mnuEOpskipClick() {
  if (TMDIChild* child = ActiveChild()) InsertBlockDeleteChars(child->Editor());
}

// --- marks drop-down ----------------------------------------------------------------
// Each mark button gets its own drop-down, so that the kind of its entries
// follows the button that opened it. Set Mark always drops down; the others
// only while the active document has marks to offer (SetGotoMarkEnabled).
void TMainForm::CreateMarkPopups() {
  for (const char* name :
       {"mnuSJMark", "buttonFindMark", "mnuESelectToMark", "mnuESetMark", "mnuEClearMark"}) {
    QAction* action = Action(name);
    if (!action || markPopups_.contains(name)) continue;
    auto* popup = new QMenu(this);
    popup->setObjectName("markPopup");
    const QString buttonName = QString::fromLatin1(name);
    connect(popup, &QMenu::aboutToShow, this,
            [this, popup, buttonName] { markPopupPopup(popup, buttonName); });
    markPopups_.insert(buttonName, popup);
    // The go-to-mark button jumps to mark 0 and drops the others down.
    for (QToolBar* bar : findChildren<QToolBar*>()) {
      if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action))) {
        button->setPopupMode(QToolButton::MenuButtonPopup);
      }
    }
    SetMarkDropDown(name, QLatin1String(name) == QLatin1String("mnuESetMark"));
  }
}

void TMainForm::SetMarkDropDown(const char* name, bool dropDown) {
  QAction* action = Action(name);
  QMenu* popup = markPopups_.value(QString::fromLatin1(name));
  if (action && popup) action->setMenu(dropDown ? popup : nullptr);
}

void TMainForm::markPopupPopup(QMenu* popup, const QString& buttonName) {
  // With no document the drop-down keeps what it showed last.
  TMDIChild* child = ActiveChild();
  if (!child) return;
  FillMarkPopup(popup, buttonName, child->MarkFlags());
}

void TMainForm::FillMarkPopup(QMenu* popup, const QString& buttonName,
                              const std::array<bool, 10>& marks) {
  // An entry's tag is its mark number (10: all marks), handed to the
  // command of the button that opened the drop-down.
  const MarkMenuKind kind = MarkMenuKindOf(buttonName.toStdString());
  void (TMainForm::*command)(int) = nullptr;
  switch (kind) {
    case MarkMenuKind::Jump:
      command = &TMainForm::mnuSJMarkClick;
      break;
    case MarkMenuKind::SelectTo:
      command = &TMainForm::mnuESelectToMarkClick;
      break;
    case MarkMenuKind::Set:
      command = &TMainForm::mnuESetMarkClick;
      break;
    case MarkMenuKind::Clear:
      command = &TMainForm::mnuEClearMarkClick;
      break;
    case MarkMenuKind::None:
      break;
  }
  FillMarkMenu(popup, kind, marks, [this, command](int tag) {
    if (command) (this->*command)(tag);
  });
}

}  // namespace corvelle
