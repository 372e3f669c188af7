// File > Send To.
#include "shell/main_form_send_to.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "appcore/checkpoint.h"
#include "appcore/language_table.h"
#include "appcore/window_services.h"
#include "platform/cp1252_codec.h"
#include "platform/message_service.h"
#include "shell/mdi_child.h"
#include "shell/options/send_to_entries.h"
#include "shell/settings/reg_data.h"
#include "shell/startup_modes.h"

namespace corvelle {
namespace {

constexpr char kStartErrorCaption[] = "Windows error message:";
constexpr char kStartErrorFallback[] = "Error attempting to execute - review specified exe name";

QString Field(const settings::RegData& s, int n, int part) {
  return platform::DecodeCp1252(s.LocalMenuField(n, part));
}

}  // namespace

MainFormSendTo::MainFormSendTo(SendToHost& host, QObject* parent) : QObject(parent), host_(host) {
  setObjectName("MainFormSendTo");
}

// Fills `menu` with one item per entry, after freeing the items made before.
void MainFormSendTo::FillSendToMenu(QMenu* menu, int count) {
  for (QAction* made : menu->actions()) {
    menu->removeAction(made);
    delete made;
  }
  for (int i = 0; i < count; ++i) {
    QAction* item = menu->addAction(Field(*host_.Settings(), i, 0));
    item->setObjectName(QStringLiteral("mnuFLocalItem%1").arg(i));
    item->setStatusTip(Field(*host_.Settings(), i, 2));
    item->setToolTip(Field(*host_.Settings(), i, 2));
    connect(item, &QAction::triggered, this, [this, i] { mnuFLocalAllClick(i); });
  }
}

QMenu* MainFormSendTo::SendToBarMenu() {
  QAction* button = host_.Command("ButtonSendToMult");
  if (!button->menu()) {
    auto* menu = new QMenu(host_.Window());
    menu->setObjectName("ButtonSendToMultMenu");
    button->setMenu(menu);
    for (QToolBar* bar : host_.Window()->findChildren<QToolBar*>()) {
      if (auto* tool = qobject_cast<QToolButton*>(bar->widgetForAction(button)))
        tool->setPopupMode(QToolButton::InstantPopup);
    }
  }
  return button->menu();
}

void MainFormSendTo::BuildSendToMenu(bool enabled) {
  SetCheckpoint(10049);
  QAction* single = host_.Command("mnuFLocal");
  QAction* singleButton = host_.Command("ButtonSingleSendTo");
  QMenu* fileMenu = host_.Menu("mnuFLocalMult");
  QAction* multButton = host_.Command("ButtonSendToMult");
  const int count = host_.Settings() ? host_.Settings()->LocalMenuCount() : 0;
  if (count == 0 || !enabled) {
    for (QAction* a : {single, singleButton, fileMenu->menuAction(), multButton})
      a->setVisible(false);
    return;
  }
  if (count == 1) {
    fileMenu->menuAction()->setVisible(false);
    multButton->setVisible(false);
    single->setText(Field(*host_.Settings(), 0, 0));
    single->setStatusTip(Field(*host_.Settings(), 0, 2));
    single->setToolTip(Field(*host_.Settings(), 0, 2));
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

void MainFormSendTo::BuildSendToSubmenu() {
  QMenu* fileMenu = host_.Menu("mnuFLocalMult");
  fileMenu->menuAction()->setVisible(false);
  if (!host_.Settings() || !host_.Settings()->GetLocalMenu()) return;
  const int count = host_.Settings()->LocalMenuCount();
  // Items of an earlier build go even when none replaces them.
  FillSendToMenu(fileMenu, count < 2 ? 0 : count);
  if (count >= 2) fileMenu->menuAction()->setVisible(true);
}

void MainFormSendTo::RebuildSendTo() {
  BuildSendToMenu(host_.Settings() && host_.Settings()->GetLocalMenu());
  BuildSendToSubmenu();
}

void MainFormSendTo::mnuFLocalAllClick(int entry) {
  SetCheckpoint(10032);
  settings::RegData* s = host_.Settings();
  if (!s || entry < 0 || entry >= s->LocalMenuCount()) return;
  const bool singleCopy =
      !host_.Modes().OldWindows && options::SingleCopyFlagOn(s->LocalMenuField(entry, 3));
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
    if (TMDIChild* child = host_.ActiveDocument()) {
      if (child->IsUntitled()) {
        // An untitled document has no file to hand over: it is saved first,
        // or nothing is sent.
        const QString text =
            TextOr(796, "New file - must be saved before it can be sent. Do you want to save it?");
        if (host_.Services().ShowMessage(
                host_.Services().MessageCaption(), text, platform::MessageIcon::Warning,
                platform::kYes | platform::kNo, platform::kYes) != platform::kYes)
          return;
        if (!host_.SaveFileAs(child) || child->IsUntitled()) return;
        QApplication::processEvents();
      } else if (child->IsModified()) {
        const QString text = child->Document().Path() + "\n\n" +
                             TextOr(91, "File has been changed. Do you want to save it?");
        const platform::MessageButton answer = host_.Services().ShowMessage(
            host_.Services().MessageCaption(), text, platform::MessageIcon::Warning,
            platform::kYes | platform::kNo | platform::kCancel, platform::kCancel);
        if (answer == platform::kCancel) return;
        // A failed save is reported by the save; the file on disk goes.
        if (answer == platform::kYes && !child->Document().IsReadOnly()) {
          host_.SaveDocumentFile(child->Document(), child->Document().Path(), true);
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
    const QString text = error.isEmpty() ? QString(kStartErrorFallback) : error.left(200);
    host_.Services().ShowMessage(kStartErrorCaption, text, platform::MessageIcon::Error);
  }
}

void MainFormSendTo::SendToFolder(const QString& folder) {
  SetCheckpoint(10050);
  TMDIChild* child = host_.ActiveDocument();
  if (!child) return;
  const QString name = child->IsUntitled() ? TextOr(132, "Untitled")
                                           : QFileInfo(child->Document().Path()).fileName();
  QString dir = folder;
  while (dir.size() > 1 && (dir.endsWith('/') || dir.endsWith('\\'))) dir.chop(1);
  const QString target = QDir(dir).filePath(name);
  if (QFileInfo::exists(target)) {
    const QString text = target + "\n\nThis file already exists. Do you want to replace it?";
    if (host_.Services().ShowMessage(host_.Services().MessageCaption(), text,
                                     platform::MessageIcon::Warning, platform::kYes | platform::kNo,
                                     platform::kNo) != platform::kYes)
      return;
  }
  // The copy holds the editor's text as it stands; the document keeps its
  // name and its modified state.
  host_.SaveDocumentFile(child->Document(), target, false);
}

bool MainFormSendTo::IsProgramRunning(const QString& command) const {
  if (host_.Modes().OldWindows) return false;
  return options::ProgramIsRunning(options::SendToProgram(command));
}

}  // namespace corvelle
