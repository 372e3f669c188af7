// The Send To page of Editor Options: up to ten entries, each a menu text
// with its command, tool tip and single-copy flag, added, removed, moved and
// edited here and stored at OK.
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "appcore/window_services.h"
#include "shell/options/editor_options_dialog.h"
#include "shell/options/send_to_add_dialog.h"

namespace corvelle {
namespace {

// The parts of the selected entry in the working lists, or -1.
int PartsIndex(const QListWidget* list) {
  // An item that is current but no longer selected, as after clearSelection, counts as none. The
  // value is the item's stored index into the three parallel parts lists, not its row.
  const QListWidgetItem* item = list->currentItem();
  return item && item->isSelected() ? item->data(Qt::UserRole).toInt() : -1;
}

}  // namespace

// Each entry's command, tip and flag live in SendToCommands, SendToTips and SendToFlags. The
// handlers below reach them through the index stored in the selected item.
void TeditOptions::BuildSendToPage() {
  auto* page = new QWidget;
  page->setObjectName("TabSheet4");
  pages->addTab(page, "Send To");
  cbLocalMenuItem = new QCheckBox("Enable 'Send To' capability on File menu", page);
  cbLocalMenuItem->setObjectName("cbLocalMenuItem");
  QFont bold = cbLocalMenuItem->font();
  bold.setBold(true);
  cbLocalMenuItem->setFont(bold);
  auto* lblMenuText = new QLabel("Menu item text desired (e.g. Run Notepad):", page);
  lblMenuText->setObjectName("lblMenuText");
  listSendTo = new QListWidget(page);
  listSendTo->setObjectName("listSendTo");
  cmdSendToAdd = new QPushButton("Add Item", page);
  cmdSendToAdd->setObjectName("cmdSendToAdd");
  cmdSendToDelete = new QPushButton("Remove Item", page);
  cmdSendToDelete->setObjectName("cmdSendToDelete");
  cmdSendUp = new QToolButton(page);
  cmdSendUp->setObjectName("cmdSendUp");
  cmdSendUp->setArrowType(Qt::UpArrow);
  cmdSendUp->setAutoRaise(true);
  cmdSendDown = new QToolButton(page);
  cmdSendDown->setObjectName("cmdSendDown");
  cmdSendDown->setArrowType(Qt::DownArrow);
  cmdSendDown->setAutoRaise(true);
  auto* lblCmdLine = new QLabel(
      "Command to be executed (e.g. /usr/bin/gedit &fn ) The  &fn will be replaced by the current "
      "file name when executed:",
      page);
  lblCmdLine->setObjectName("lblCmdLine");
  lblCmdLine->setWordWrap(true);
  txtcmdline = new QLineEdit(page);
  txtcmdline->setObjectName("txtcmdline");
  butSendToBrowse = new QPushButton("...", page);
  butSendToBrowse->setObjectName("butSendToBrowse");
  auto* lblToolTip = new QLabel("Tool tip (e.g. Send to notepad):", page);
  lblToolTip->setObjectName("lblToolTip");
  txtToolTip = new QLineEdit(page);
  txtToolTip->setObjectName("txtToolTip");
  opt1Instance = new QCheckBox("Do not start multiple copies", page);
  opt1Instance->setObjectName("opt1Instance");
  // With auto-default off, pressing Enter in a field does not press one of these buttons.
  for (QPushButton* b : {cmdSendToAdd, cmdSendToDelete, butSendToBrowse}) b->setAutoDefault(false);

  connect(listSendTo, &QListWidget::itemSelectionChanged, this, &TeditOptions::listSendToClick);
  connect(cmdSendToAdd, &QPushButton::clicked, this, &TeditOptions::cmdSendToAddClick);
  connect(cmdSendToDelete, &QPushButton::clicked, this, &TeditOptions::cmdSendToDeleteClick);
  connect(cmdSendUp, &QToolButton::clicked, this, &TeditOptions::cmdSendUpClick);
  connect(cmdSendDown, &QToolButton::clicked, this, &TeditOptions::cmdSendDownClick);
  // Only the user's typing changes an entry, not the fields being filled.
  connect(txtcmdline, &QLineEdit::textEdited, this, &TeditOptions::txtcmdlineChange);
  connect(txtToolTip, &QLineEdit::textEdited, this, &TeditOptions::txtToolTipChange);
  // The checkbox is connected on clicked, not toggled, so the setChecked in listSendToClick writes
  // no flag back.
  connect(opt1Instance, &QCheckBox::clicked, this, &TeditOptions::opt1InstanceClick);
  connect(butSendToBrowse, &QPushButton::clicked, this, &TeditOptions::butSendToBrowseClick);

  auto* grid = new QGridLayout(page);
  grid->addWidget(cbLocalMenuItem, 0, 0, 1, 3);
  grid->addWidget(lblMenuText, 1, 0, 1, 3);
  auto* arrows = new QVBoxLayout;
  arrows->addWidget(cmdSendUp);
  arrows->addWidget(cmdSendDown);
  arrows->addStretch();
  grid->addWidget(listSendTo, 2, 0, 2, 1);
  grid->addLayout(arrows, 2, 1, 2, 1);
  grid->addWidget(cmdSendToAdd, 2, 2);
  grid->addWidget(cmdSendToDelete, 3, 2, Qt::AlignTop);
  grid->addWidget(lblCmdLine, 4, 0, 1, 3);
  grid->addWidget(txtcmdline, 5, 0, 1, 2);
  grid->addWidget(butSendToBrowse, 5, 2);
  grid->addWidget(lblToolTip, 6, 0, 1, 3);
  grid->addWidget(txtToolTip, 7, 0, 1, 3);
  grid->addWidget(opt1Instance, 8, 0, 1, 3);
}

// Refills the fields from the selected entry's parts, or empties them when nothing is selected.
// value() gives an empty string for an index past the end.
void TeditOptions::listSendToClick() {
  const int k = PartsIndex(listSendTo);
  const bool on = k >= 0;
  txtcmdline->setText(on ? SendToCommands.value(k) : QString());
  txtToolTip->setText(on ? SendToTips.value(k) : QString());
  const QString flag = on ? SendToFlags.value(k) : QString();
  // A flag of "T", or any text of two or more characters, checks the box; "F" leaves it clear.
  opt1Instance->setChecked(on && (flag == "T" || flag.size() > 1));
  // Without a selection nothing can be typed: the fields are disabled.
  for (QWidget* w : std::initializer_list<QWidget*>{txtcmdline, txtToolTip, opt1Instance,
                                                    butSendToBrowse, cmdSendToDelete})
    w->setEnabled(on);
}

void TeditOptions::cmdSendToAddClick() {
  // A new entry is refused once the list holds kMaxSendToEntries.
  if (listSendTo->count() >= options::kMaxSendToEntries) return;
  TSendToAdd prompt(services_, host_.languageLoaded, this);
  if (prompt.exec() == QDialog::Accepted) {
    // Each list grows by one so the three stay parallel, and the new item points at the last slot.
    // The lists never shrink, so that index stays valid through moves and deletes.
    SendToCommands << QString();
    SendToTips << QString();
    SendToFlags << QString();
    auto* item = new QListWidgetItem(prompt.MenuText(), listSendTo);
    item->setData(Qt::UserRole, static_cast<int>(SendToCommands.size()) - 1);
    listSendTo->setCurrentItem(item);
    listSendToClick();
  }
  cmdSendToAdd->setEnabled(listSendTo->count() < options::kMaxSendToEntries);
}

// Only the list item is removed. Its parts stay in the lists at their index, where no item reaches
// them. Clearing the current row and the selection makes listSendToClick empty and disable the
// fields.
void TeditOptions::cmdSendToDeleteClick() {
  if (PartsIndex(listSendTo) >= 0) delete listSendTo->takeItem(listSendTo->currentRow());
  listSendTo->setCurrentRow(-1);
  listSendTo->clearSelection();
  listSendToClick();
  cmdSendToAdd->setEnabled(listSendTo->count() < options::kMaxSendToEntries);
}

// The item carries its index with it, so moving it leaves the parts lists unchanged.
void TeditOptions::cmdSendUpClick() {
  const int row = listSendTo->currentRow();
  if (PartsIndex(listSendTo) < 0 || row <= 0) return;
  QListWidgetItem* item = listSendTo->takeItem(row);
  listSendTo->insertItem(row - 1, item);
  listSendTo->setCurrentItem(item);
}

void TeditOptions::cmdSendDownClick() {
  const int row = listSendTo->currentRow();
  // The check row + 1 >= count keeps the last item from moving down.
  if (PartsIndex(listSendTo) < 0 || row < 0 || row + 1 >= listSendTo->count()) return;
  QListWidgetItem* item = listSendTo->takeItem(row);
  listSendTo->insertItem(row + 1, item);
  listSendTo->setCurrentItem(item);
}

// Runs only on typing (textEdited), so filling the field from listSendToClick stores nothing.
void TeditOptions::txtcmdlineChange() {
  const int k = PartsIndex(listSendTo);
  if (k >= 0) SendToCommands[k] = txtcmdline->text();
}

void TeditOptions::txtToolTipChange() {
  const int k = PartsIndex(listSendTo);
  if (k >= 0) SendToTips[k] = txtToolTip->text();
}

void TeditOptions::opt1InstanceClick() {
  const int k = PartsIndex(listSendTo);
  if (k >= 0) SendToFlags[k] = opt1Instance->isChecked() ? QStringLiteral("T") : QString();
}

void TeditOptions::butSendToBrowseClick() {
  const int k = PartsIndex(listSendTo);
  if (k < 0) return;
  FileDialogRequest request;
  request.title = "Locate file";
  request.filter = "Programs|*|All files (*.*)|*.*";
  // A cancelled dialog or an empty selection leaves the command as it was.
  if (!services_.FileDialogs().RunOpen(this, request) || request.files.isEmpty()) return;
  // A path with blanks is quoted, so that it stays one program name.
  QString program = request.files.first();
  if (program.contains(' ')) program = '"' + program + '"';
  txtcmdline->setText(program);
  // setText does not emit textEdited, so the command is stored here directly.
  SendToCommands[k] = program;
}

}  // namespace corvelle
