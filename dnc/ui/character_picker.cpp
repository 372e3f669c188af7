/*
 * Builds a small always-on-top tool dialog listing kPickerLines character lines, where each list
 * row maps to a code through PickerCode. OK or a double-click writes that row's code into the
 * caller's byte and accepts the dialog. Cancel rejects the dialog and leaves the byte untouched.
 * The caller reads the byte after exec() returns Accepted.
 */
#include "dnc/ui/character_picker.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "appcore/window_services.h"
#include "dnc/machine_parameters.h"
#include "platform/cp1252_codec.h"

namespace corvelle::dnc {

TFrmInsertChar::TFrmInsertChar(uint8_t* picked, const WindowServices& services, QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::WindowStaysOnTopHint), picked_(picked) {
  setObjectName("FrmInsertChar");
  setWindowTitle(services.Text(1131, "Character"));
  srchlistChar = new QListWidget(this);
  srchlistChar->setObjectName("srchlistChar");
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  // Courier New is tried first, then the system fixed font, so the hex, decimal and name columns
  // of each line stay aligned.
  fixed.setFamilies({"Courier New", fixed.family()});
  srchlistChar->setFont(fixed);
  // Each line's text is built as bytes and decoded as Windows-1252, so codes above 127 appear as
  // their CP1252 glyphs.
  for (int line = 0; line < kPickerLines; ++line)
    srchlistChar->addItem(platform::DecodeCp1252(PickerLineText(PickerCode(line))));
  cmdOk = new QPushButton(services.Text(306, "OK"), this);
  cmdOk->setObjectName("cmdOk");
  cmdCancel = new QPushButton(services.Text(326, "Cancel"), this);
  cmdCancel->setObjectName("cmdCancel");
  // As the default button, OK is pressed by Enter from the list, so type-ahead followed by Enter
  // picks a line.
  cmdOk->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdOk);
  buttons->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(srchlistChar, 1);
  layout->addLayout(buttons);
  resize(260, 360);
  connect(cmdOk, &QPushButton::clicked, this, &TFrmInsertChar::cmdOkClick);
  connect(cmdCancel, &QPushButton::clicked, this, &TFrmInsertChar::cmdCancelClick);
  connect(srchlistChar, &QListWidget::itemDoubleClicked, this,
          &TFrmInsertChar::srchlistCharDblClick);
}

// With no selection, 0 is written. The byte is written through picked_ unchecked, so it must stay
// valid until the dialog closes.
void TFrmInsertChar::cmdOkClick() {
  const QList<QListWidgetItem*> selected = srchlistChar->selectedItems();
  *picked_ = static_cast<uint8_t>(
      selected.isEmpty() ? 0 : PickerCode(srchlistChar->row(selected.first())));
  accept();
}

void TFrmInsertChar::srchlistCharDblClick() { cmdOkClick(); }

void TFrmInsertChar::cmdCancelClick() { reject(); }

}  // namespace corvelle::dnc
