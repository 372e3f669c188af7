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
#include "shell/command_names.h"
#include "shell/mdi_child.h"
#include "shell/options/send_to_entries.h"
#include "shell/settings/reg_data.h"
#include "shell/startup_modes.h"

namespace corvelle {
namespace {

// English only: unlike the other texts here these do not pass through TextOr.
constexpr char kStartErrorCaption[] = "Windows error message:";
constexpr char kStartErrorFallback[] = "Error attempting to execute - review specified exe name";

// Reads part `part` of entry n, decoded from CP1252. The parts used here are 0 for the item's
// text, 1 for the command, 2 for its status and tool tip, and 3 for the flags holding the
// single-copy setting.
QString Field(const settings::RegData& s, int n, int part) {
  return platform::DecodeCp1252(s.LocalMenuField(n, part));
}

}  // namespace

MainFormSendTo::MainFormSendTo(SendToServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  setObjectName("MainFormSendTo");
}

// Fills `menu` with one item per entry, after freeing the items made before.
void MainFormSendTo::FillSendToMenu(QMenu* menu, int count) {
  // Every action of the menu is removed and deleted, so the menu must hold nothing but Send To
  // items.
  for (QAction* made : menu->actions()) {
    menu->removeAction(made);
    delete made;
  }
  // Item i captures only its number; the click reads entry i from the settings as they are then,
  // and mnuFLocalAllClick rejects a number past the current count.
  for (int i = 0; i < count; ++i) {
    QAction* item = menu->addAction(Field(*services_.run.Settings(), i, 0));
    item->setObjectName(QStringLiteral("mnuFLocalItem%1").arg(i));
    item->setStatusTip(Field(*services_.run.Settings(), i, 2));
    item->setToolTip(Field(*services_.run.Settings(), i, 2));
    connect(item, &QAction::triggered, this, [this, i] { mnuFLocalAllClick(i); });
  }
}

// Made once and kept on the command. Every tool button showing that command in any toolbar opens
// the drop-down on press (InstantPopup) instead of triggering the command.
QMenu* MainFormSendTo::SendToBarMenu() {
  QAction* button = services_.frame.Command(command::ButtonSendToMult);
  if (!button->menu()) {
    auto* menu = new QMenu(services_.frame.Window());
    menu->setObjectName(command::ButtonSendToMultMenu);
    button->setMenu(menu);
    for (QToolBar* bar : services_.frame.Window()->findChildren<QToolBar*>()) {
      if (auto* tool = qobject_cast<QToolButton*>(bar->widgetForAction(button)))
        tool->setPopupMode(QToolButton::InstantPopup);
    }
  }
  return button->menu();
}

void MainFormSendTo::BuildSendToMenu(bool enabled) {
  SetCheckpoint(10049);
  QAction* single = services_.frame.Command(command::mnuFLocal);
  QAction* singleButton = services_.frame.Command(command::ButtonSingleSendTo);
  QMenu* fileMenu = services_.frame.Menu(command::mnuFLocalMult);
  QAction* multButton = services_.frame.Command(command::ButtonSendToMult);
  // No settings counts as zero entries.
  const int count = services_.run.Settings() ? services_.run.Settings()->LocalMenuCount() : 0;
  // Zero entries or the setting off hide all four, both single and multiple variants.
  if (count == 0 || !enabled) {
    for (QAction* a : {single, singleButton, fileMenu->menuAction(), multButton})
      a->setVisible(false);
    return;
  }
  // One entry: the single File item and the single bar button carry entry 0's text and tips, and
  // the multiple-entry variants hide.
  if (count == 1) {
    fileMenu->menuAction()->setVisible(false);
    multButton->setVisible(false);
    single->setText(Field(*services_.run.Settings(), 0, 0));
    single->setStatusTip(Field(*services_.run.Settings(), 0, 2));
    single->setToolTip(Field(*services_.run.Settings(), 0, 2));
    single->setEnabled(true);
    // The property keeps a second connect away: RebuildSendTo runs this again, and each extra
    // connection would run entry 0 once more per click.
    if (!single->property("sendToWired").toBool()) {
      connect(single, &QAction::triggered, this, [this] { mnuFLocalAllClick(0); });
      single->setProperty("sendToWired", true);
    }
    single->setVisible(true);
    singleButton->setVisible(true);
    return;
  }
  // Two or more entries: the submenu's item and the drop-down button show, with language-table
  // texts and English fallbacks.
  single->setVisible(false);
  singleButton->setVisible(false);
  fileMenu->menuAction()->setText(TextOr(369, "Send To"));
  fileMenu->menuAction()->setStatusTip(TextOr(289, "Start a program or copy a file"));
  fileMenu->menuAction()->setVisible(true);
  multButton->setVisible(true);
  // Only the bar's drop-down is filled here; the File menu's submenu is filled by
  // BuildSendToSubmenu.
  FillSendToMenu(SendToBarMenu(), count);
}

// The submenu hides first and shows again only when LocalMenu is on and there are at least two
// entries.
void MainFormSendTo::BuildSendToSubmenu() {
  QMenu* fileMenu = services_.frame.Menu(command::mnuFLocalMult);
  fileMenu->menuAction()->setVisible(false);
  if (!services_.run.Settings() || !services_.run.Settings()->GetLocalMenu()) return;
  const int count = services_.run.Settings()->LocalMenuCount();
  // Items of an earlier build go even when none replaces them.
  FillSendToMenu(fileMenu, count < 2 ? 0 : count);
  if (count >= 2) fileMenu->menuAction()->setVisible(true);
}

// Order matters: BuildSendToMenu may show the submenu's item for two or more entries, and
// BuildSendToSubmenu then hides it, refills the submenu and shows it again only under the same
// rule.
void MainFormSendTo::RebuildSendTo() {
  BuildSendToMenu(services_.run.Settings() && services_.run.Settings()->GetLocalMenu());
  BuildSendToSubmenu();
}

// The entry number is checked against the current count because menu items may predate a change of
// the settings.
void MainFormSendTo::mnuFLocalAllClick(int entry) {
  SetCheckpoint(10032);
  settings::RegData* s = services_.run.WritableSettings();
  if (!s || entry < 0 || entry >= s->LocalMenuCount()) return;
  // Single-copy applies only outside OldWindows and with the entry's flag on.
  const bool singleCopy =
      !services_.run.Modes().OldWindows && options::SingleCopyFlagOn(s->LocalMenuField(entry, 3));
  const QString command = Field(*s, entry, 1);
  // An entry without a command has nothing to run.
  if (command.trimmed().isEmpty()) return;
  // A folder entry copies the document instead: no single-copy test and no save question.
  if (options::IsFolderCommand(command)) {
    SendToFolder(command);
    return;
  }
  // Tested before any question, so no one is asked to save for a program that will not be started.
  if (singleCopy && IsProgramRunning(command)) return;

  QString path;
  // Only a command holding the file-name marker needs the document's file; otherwise path stays
  // empty and nothing is saved.
  if (command.contains(QLatin1String(options::kFileNameMarker))) {
    if (TMDIChild* child = services_.documents.Active()) {
      if (child->IsUntitled()) {
        // An untitled document has no file to hand over: it is saved first,
        // or nothing is sent.
        const QString text =
            TextOr(796, "New file - must be saved before it can be sent. Do you want to save it?");
        if (services_.frame.Services().ShowMessage(
                services_.frame.Services().MessageCaption(), text, platform::MessageIcon::Warning,
                platform::kYes | platform::kNo, platform::kYes) != platform::kYes)
          return;
        // A cancelled or failed Save As, or a document still untitled after it, ends the send.
        // processEvents lets pending events run before the program starts.
        if (!services_.saveFileAs(child) || child->IsUntitled()) return;
        QApplication::processEvents();
      } else if (child->IsModified()) {
        const QString text = child->Document().Path() + "\n\n" +
                             TextOr(91, "File has been changed. Do you want to save it?");
        const platform::MessageButton answer = services_.frame.Services().ShowMessage(
            services_.frame.Services().MessageCaption(), text, platform::MessageIcon::Warning,
            platform::kYes | platform::kNo | platform::kCancel, platform::kCancel);
        // Cancel, the default button, ends the send; No sends the file as it is on disk.
        if (answer == platform::kCancel) return;
        // A failed save is reported by the save; the file on disk goes.
        if (answer == platform::kYes && !child->Document().IsReadOnly()) {
          services_.saveDocumentFile(child->Document(), child->Document().Path(), true);
          QApplication::processEvents();
        }
      }
      // With no active document path stays empty.
      if (!child->IsUntitled()) path = child->Document().Path();
    }
  }
  // The program may have started while the question was open.
  if (singleCopy && IsProgramRunning(command)) return;

  // Program and arguments come from the command and the path; an empty result starts nothing.
  const options::SendToLaunch launch = options::SendToLaunchOf(command, path);
  if (launch.empty()) return;
  QString error;
  if (!options::StartProgram(launch.program, launch.arguments, &error)) {
    // The platform's error text is cut to 200 characters; an empty one gives the fallback.
    const QString text = error.isEmpty() ? QString(kStartErrorFallback) : error.left(200);
    services_.frame.Services().ShowMessage(kStartErrorCaption, text, platform::MessageIcon::Error);
  }
}

// Uses the active document's file name, or the language table's "Untitled" for an untitled one;
// with no active document nothing is copied.
void MainFormSendTo::SendToFolder(const QString& folder) {
  SetCheckpoint(10050);
  TMDIChild* child = services_.documents.Active();
  if (!child) return;
  const QString name = child->IsUntitled() ? TextOr(132, "Untitled")
                                           : QFileInfo(child->Document().Path()).fileName();
  QString dir = folder;
  while (dir.size() > 1 && (dir.endsWith('/') || dir.endsWith('\\'))) dir.chop(1);
  const QString target = QDir(dir).filePath(name);
  // The default answer is No, so Enter keeps the existing file.
  if (QFileInfo::exists(target)) {
    const QString text = target + "\n\nThis file already exists. Do you want to replace it?";
    if (services_.frame.Services().ShowMessage(
            services_.frame.Services().MessageCaption(), text, platform::MessageIcon::Warning,
            platform::kYes | platform::kNo, platform::kNo) != platform::kYes)
      return;
  }
  // The copy holds the editor's text as it stands; the document keeps its
  // name and its modified state.
  services_.saveDocumentFile(child->Document(), target, false);
}

// Under OldWindows nothing counts as running, so single-copy never blocks there.
bool MainFormSendTo::IsProgramRunning(const QString& command) const {
  if (services_.run.Modes().OldWindows) return false;
  return options::ProgramIsRunning(options::SendToProgram(command));
}

}  // namespace corvelle
