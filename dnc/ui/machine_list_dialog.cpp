/*
 * Shows a MachineListModel over the machine table as a one-column grid in which the user adds,
 * deletes, renames and reorders machines. Each button handler first gives the model the grid's
 * current row, calls one model operation, then redraws through ShowRows and ShowButtons, so the
 * model alone holds the rows, the selection and which buttons are enabled. Typed names return
 * through itemChanged to gridSetEditText, and the showing_ flag keeps ShowRows' own item writes
 * from counting as edits. Text is decoded from CP1252 for the grid and encoded back for the model.
 * OK copies the model into the machine table through ApplyTo; Cancel only rejects.
 */
#include "dnc/ui/machine_list_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "appcore/window_services.h"
#include "dnc/ui/dnc_help_context.h"
#include "dnc/ui/port_choice.h"
#include "platform/cp1252_codec.h"

namespace corvelle::dnc {

namespace {
constexpr int kRowHeight = 24;
constexpr int kGridFontPixels = 13;
// Text number looked up through services_.Text, with kEmptyText as the fallback English.
constexpr int kEmptyTextNumber = 1049;
constexpr char kEmptyText[] = "Machine list is empty. Click Add Entry to enter a machine name.";
// Passed to the model as it stands, without a text lookup.
constexpr char kEmptyAfterDelete[] = "Machine list is empty";
}  // namespace

TMNameForm::TMNameForm(DncMachines& machines, const WindowServices& services, QWidget* owner)
    : QDialog(owner), machines_(machines), services_(services) {
  setObjectName("MNameForm");
  setProperty(dnc::kHelpContextProperty, dnc::kDncHelpContext);
  setWindowTitle("Machine List Maintenance");
  // The model is given the machine table, the encoded empty-list message and the after-delete
  // message.
  model_ = std::make_unique<MachineListModel>(
      machines_, platform::EncodeCp1252(services_.Text(kEmptyTextNumber, kEmptyText)),
      kEmptyAfterDelete);
  // Set once here, before any Add can run.
  model_->SetNewMachinePort(NewMachinePort());

  grid = new QTableWidget(this);
  grid->setObjectName("grid");
  grid->setColumnCount(1);
  grid->horizontalHeader()->hide();
  grid->verticalHeader()->hide();
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Any edit trigger opens the editor, so typing on a row starts a rename; the result comes back
  // through itemChanged.
  grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
  grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid->horizontalHeader()->setStretchLastSection(true);
  QFont font = grid->font();
  font.setPixelSize(kGridFontPixels);
  grid->setFont(font);
  grid->setWordWrap(true);

  cmdAdd = new QPushButton("Add Entry", this);
  cmdAdd->setObjectName("cmdAdd");
  cmdDelete = new QPushButton("Delete Entry", this);
  cmdDelete->setObjectName("cmdDelete");
  butUp = new QToolButton(this);
  butUp->setObjectName("butUp");
  butUp->setArrowType(Qt::UpArrow);
  butDown = new QToolButton(this);
  butDown->setObjectName("butDown");
  butDown->setArrowType(Qt::DownArrow);
  cmdCancel = new QPushButton("Cancel", this);
  cmdCancel->setObjectName("cmdCancel");
  cmdOk = new QPushButton("OK", this);
  cmdOk->setObjectName("cmdOk");
  // With auto-default off, none of these buttons becomes the default button on focus, so Enter
  // pressed while editing a name does not click one of them.
  for (QPushButton* b : {cmdAdd, cmdDelete, cmdCancel, cmdOk}) b->setAutoDefault(false);

  auto* side = new QVBoxLayout;
  side->addWidget(cmdAdd);
  side->addWidget(cmdDelete);
  auto* arrows = new QHBoxLayout;
  arrows->addWidget(butUp);
  arrows->addWidget(butDown);
  side->addLayout(arrows);
  side->addStretch(1);
  side->addWidget(cmdOk);
  side->addWidget(cmdCancel);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(grid, 1);
  layout->addLayout(side);
  resize(420, 300);

  connect(cmdAdd, &QPushButton::clicked, this, &TMNameForm::cmdAddClick);
  connect(cmdDelete, &QPushButton::clicked, this, &TMNameForm::cmdDeleteClick);
  connect(butUp, &QToolButton::clicked, this, &TMNameForm::butUpClick);
  connect(butDown, &QToolButton::clicked, this, &TMNameForm::butDownClick);
  connect(cmdOk, &QPushButton::clicked, this, &TMNameForm::cmdOkClick);
  connect(cmdCancel, &QPushButton::clicked, this, &TMNameForm::cmdCancelClick);
  // itemChanged also fires for the setText, setItem and setFlags calls in ShowRows; showing_ drops
  // those so that only user edits reach the model.
  connect(grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (!showing_) gridSetEditText(item->row(), item->text());
  });
  // The first argument is the new current row, which is -1 when there is no current cell; that
  // case is not passed to the model.
  connect(grid, &QTableWidget::currentCellChanged, this, [this](int row) {
    if (!showing_ && row >= 0) model_->Select(row);
  });
  ShowRows();
  ShowButtons();
}

TMNameForm::~TMNameForm() = default;

// Rebuilds the grid from the model. setRowCount drops surplus rows, and existing items are reused
// rather than recreated.
void TMNameForm::ShowRows() {
  showing_ = true;
  grid->setRowCount(model_->RowCount());
  for (int r = 0; r < model_->RowCount(); ++r) {
    const QString text = platform::DecodeCp1252(model_->RowText(r));
    if (QTableWidgetItem* item = grid->item(r, 0))
      item->setText(text);
    else
      grid->setItem(r, 0, new QTableWidgetItem(text));
  }
  // The message row is no machine: it is neither chosen nor drawn as chosen.
  const Qt::ItemFlags message = Qt::ItemIsEnabled;
  const Qt::ItemFlags machine = message | Qt::ItemIsSelectable | Qt::ItemIsEditable;
  for (int r = 0; r < model_->RowCount(); ++r)
    grid->item(r, 0)->setFlags(model_->ShowsEmptyMessage() ? message : machine);
  if (model_->ShowsEmptyMessage()) {
    // The message fills the grid.
    grid->setRowHeight(0, std::max(kRowHeight, grid->viewport()->height()));
  } else {
    for (int r = 0; r < model_->RowCount(); ++r) grid->setRowHeight(r, kRowHeight);
  }
  // Runs while showing_ is still set, so the resulting currentCellChanged does not call Select
  // again; a selection of -1 leaves the grid with no current cell.
  grid->setCurrentCell(model_->Selected(), 0);
  showing_ = false;
}

void TMNameForm::ShowButtons() {
  const MachineListModel::Buttons& b = model_->Enabled();
  cmdAdd->setEnabled(b.add);
  cmdDelete->setEnabled(b.del);
  butUp->setEnabled(b.up);
  butDown->setEnabled(b.down);
  cmdOk->setEnabled(b.ok);
}

void TMNameForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

// Keeps the message row filling the viewport as the dialog is resized.
void TMNameForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (model_->ShowsEmptyMessage())
    grid->setRowHeight(0, std::max(kRowHeight, grid->viewport()->height()));
}

// Replaces the English captions with translated text, looked up by number each time the dialog is
// shown.
void TMNameForm::FormShow() {
  services_.Translate(this, "Machine List Maintenance", 1045);
  services_.Translate(cmdAdd, "Add Entry", 1046);
  services_.Translate(cmdDelete, "Delete Entry", 1047);
  services_.Translate(cmdCancel, "Cancel", 326);
  services_.Translate(cmdOk, "OK", 306);
  // Repeated here because the viewport only has its final height once the dialog is shown.
  if (model_->ShowsEmptyMessage())
    grid->setRowHeight(0, std::max(kRowHeight, grid->viewport()->height()));
}

void TMNameForm::cmdAddClick() {
  // When Add fails, nothing is redrawn.
  if (!model_->Add()) return;
  ShowRows();
  ShowButtons();
  // Brings the new row into view and opens its editor, so the user can type the name at once.
  grid->scrollToItem(grid->item(model_->Selected(), 0), QAbstractItemView::PositionAtBottom);
  grid->setFocus();
  grid->editItem(grid->item(model_->Selected(), 0));
}

void TMNameForm::gridSetEditText(int row, const QString& text) {
  // Stores the typed name, then refreshes the buttons, because which buttons are enabled comes
  // from the model.
  model_->SetRowText(row, platform::EncodeCp1252(text));
  ShowButtons();
}

void TMNameForm::cmdDeleteClick() {
  // Passes the highlighted row to the model before the operation; a current row of -1 is passed
  // through unchanged.
  model_->Select(grid->currentRow());
  model_->Delete();
  ShowRows();
  ShowButtons();
  grid->setFocus();
}

void TMNameForm::butUpClick() {
  model_->Select(grid->currentRow());
  // Unlike Add and Delete, the button states are not refreshed after a move.
  model_->Up();
  ShowRows();
  grid->scrollToItem(grid->item(model_->Selected(), 0));
}

void TMNameForm::butDownClick() {
  model_->Select(grid->currentRow());
  model_->Down();
  ShowRows();
  grid->scrollToItem(grid->item(model_->Selected(), 0));
}

void TMNameForm::cmdOkClick() {
  // A name still being typed counts.
  for (auto* editor : grid->viewport()->findChildren<QLineEdit*>()) {
    // Only a visible line edit in the viewport is an open editor, and its text is applied to the
    // current row.
    if (editor->isVisible() && grid->currentRow() >= 0)
      model_->SetRowText(grid->currentRow(), platform::EncodeCp1252(editor->text()));
  }
  // Only at this point does the working copy reach the machine table.
  model_->ApplyTo(machines_);
  accept();
}

void TMNameForm::cmdCancelClick() { reject(); }

}  // namespace corvelle::dnc
