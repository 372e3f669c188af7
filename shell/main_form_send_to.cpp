// File > Send To: up to ten commands of the user's that start a program with
// the document's file, or copy the document into a folder; a single entry is
// one File menu item and one bar button, two or more a submenu of each.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "appcore/checkpoint.h"
#include "appcore/language_table.h"
#include "platform/cp1252_codec.h"
#include "platform/message_service.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"
#include "shell/options/send_to_entries.h"

namespace corvelle {
namespace {

constexpr char kStartErrorCaption[] = "Windows error message:";
constexpr char kStartErrorFallback[] = "Error attempting to execute - review specified exe name";

QString Field(const settings::RegData& s, int n, int part) {
  return platform::DecodeCp1252(s.LocalMenuField(n, part));
}

}  // namespace

// Fills `menu` with one item per entry, after freeing the items made before.
void TMainForm::FillSendToMenu(QMenu* menu, int count) {
  for (QAction* made : menu->actions()) {
    menu->removeAction(made);
    delete made;
  }
  for (int i = 0; i < count; ++i) {
    QAction* item = menu->addAction(Field(*Settings(), i, 0));
    item->setObjectName(QStringLiteral("mnuFLocalItem%1").arg(i));
    item->setStatusTip(Field(*Settings(), i, 2));
    item->setToolTip(Field(*Settings(), i, 2));
    connect(item, &QAction::triggered, this, [this, i] { mnuFLocalAllClick(i); });
  }
}

QMenu* TMainForm::SendToBarMenu() {
  QAction* button = Action("ButtonSendToMult");
  if (!button->menu()) {
    auto* menu = new QMenu(this);
    menu->setObjectName("ButtonSendToMultMenu");
    button->setMenu(menu);
    if (auto* tool = qobject_cast<QToolButton*>(bars_.Main->widgetForAction(button)))
      tool->setPopupMode(QToolButton::InstantPopup);
  }
  return button->menu();
}

void TMainForm::BuildSendToMenu(bool enabled) {
  SetCheckpoint(10049);
  QAction* single = Action("mnuFLocal");
  QAction* singleButton = Action("ButtonSingleSendTo");
  QMenu* fileMenu = menus_.value("mnuFLocalMult");
  QAction* multButton = Action("ButtonSendToMult");
  const int count = Settings() ? Settings()->LocalMenuCount() : 0;
  if (count == 0 || !enabled) {
    for (QAction* a : {single, singleButton, fileMenu->menuAction(), multButton})
      a->setVisible(false);
    return;
  }
  if (count == 1) {
    fileMenu->menuAction()->setVisible(false);
    multButton->setVisible(false);
    single->setText(Field(*Settings(), 0, 0));
    single->setStatusTip(Field(*Settings(), 0, 2));
    single->setToolTip(Field(*Settings(), 0, 2));
    single->setEnabled(true);
    if (!single->property("sendToWired").toBool()) {
      connect(single, &QAction::triggered, this, [this] { mnuFLocalAllClick(0); });
      single->setProperty("sendToWired", true);
    }
    single->setVisible(true);
    singleButton->setVisible(true);
    return;
  }
  single->setVisible(false);
  singleButton->setVisible(false);
  fileMenu->menuAction()->setText(TextOr(369, "Send To"));
  fileMenu->menuAction()->setStatusTip(TextOr(289, "Start a program or copy a file"));
  fileMenu->menuAction()->setVisible(true);
  multButton->setVisible(true);
  FillSendToMenu(SendToBarMenu(), count);
}

void TMainForm::BuildSendToSubmenu() {
  QMenu* fileMenu = menus_.value("mnuFLocalMult");
  fileMenu->menuAction()->setVisible(false);
  if (!Settings() || !Settings()->GetLocalMenu()) return;
  const int count = Settings()->LocalMenuCount();
  // Items of an earlier build go even when none replaces them.
  FillSendToMenu(fileMenu, count < 2 ? 0 : count);
  if (count >= 2) fileMenu->menuAction()->setVisible(true);
}

void TMainForm::RebuildSendTo() {
  BuildSendToMenu(Settings() && Settings()->GetLocalMenu());
  BuildSendToSubmenu();
}

void TMainForm::mnuFLocalAllClick(int entry) {
  SetCheckpoint(10032);
  settings::RegData* s = Settings();
  if (!s || entry < 0 || entry >= s->LocalMenuCount()) return;
  const bool singleCopy =
      !startup_.OldWindows && options::SingleCopyFlagOn(s->LocalMenuField(entry, 3));
  const QString command = Field(*s, entry, 1);
  // An entry without a command has nothing to run.
  if (command.trimmed().isEmpty()) return;
  if (options::IsFolderCommand(command)) {
    SendToFolder(command);
    return;
  }
  if (singleCopy && IsProgramRunning(command)) return;

  QString path;
  if (command.contains(QLatin1String(options::kFileNameMarker))) {
    if (TMDIChild* child = ActiveChild()) {
      if (child->IsUntitled()) {
        // An untitled document has no file to hand over: it is saved first,
        // or nothing is sent.
        MessageText =
            TextOr(796, "New file - must be saved before it can be sent. Do you want to save it?");
        if (Services().ShowMessage(Services().MessageCaption(), MessageText,
                                   platform::MessageIcon::Warning, platform::kYes | platform::kNo,
                                   platform::kYes) != platform::kYes)
          return;
        if (!SaveFileAs(child) || child->IsUntitled()) return;
        QApplication::processEvents();
      } else if (child->IsModified()) {
        MessageText = child->Document().Path() + "\n\n" +
                      TextOr(91, "File has been changed. Do you want to save it?");
        const platform::MessageButton answer = Services().ShowMessage(
            Services().MessageCaption(), MessageText, platform::MessageIcon::Warning,
            platform::kYes | platform::kNo | platform::kCancel, platform::kCancel);
        if (answer == platform::kCancel) return;
        // A failed save is reported by the save; the file on disk goes.
        if (answer == platform::kYes && !child->Document().IsReadOnly()) {
          SaveDocumentFile(child->Document(), child->Document().Path(), true);
          QApplication::processEvents();
        }
      }
      if (!child->IsUntitled()) path = child->Document().Path();
    }
  }
  // The program may have started while the question was open.
  if (singleCopy && IsProgramRunning(command)) return;

  const options::SendToLaunch launch = options::SendToLaunchOf(command, path);
  if (launch.empty()) return;
  QString error;
  if (!options::StartProgram(launch.program, launch.arguments, &error)) {
    MessageText = error.isEmpty() ? QString(kStartErrorFallback) : error.left(200);
    Services().ShowMessage(kStartErrorCaption, MessageText, platform::MessageIcon::Error);
  }
}

void TMainForm::SendToFolder(const QString& folder) {
  SetCheckpoint(10050);
  TMDIChild* child = ActiveChild();
  if (!child) return;
  const QString name = child->IsUntitled() ? TextOr(132, "Untitled")
                                           : QFileInfo(child->Document().Path()).fileName();
  QString dir = folder;
  while (dir.size() > 1 && (dir.endsWith('/') || dir.endsWith('\\'))) dir.chop(1);
  const QString target = QDir(dir).filePath(name);
  if (QFileInfo::exists(target)) {
    MessageText = target + "\n\nThis file already exists. Do you want to replace it?";
    if (Services().ShowMessage(Services().MessageCaption(), MessageText,
                               platform::MessageIcon::Warning, platform::kYes | platform::kNo,
                               platform::kNo) != platform::kYes)
      return;
  }
  // The copy holds the editor's text as it stands; the document keeps its
  // name and its modified state.
  SaveDocumentFile(child->Document(), target, false);
}

bool TMainForm::IsProgramRunning(const QString& command) const {
  if (startup_.OldWindows) return false;
  return options::ProgramIsRunning(options::SendToProgram(command));
}

}  // namespace corvelle
