#include "editing/compare_ui/compare_chooser.h"

#include <QListWidget>
#include <QPushButton>

namespace corvelle {

TCompareSelect::TCompareSelect(QWidget* owner, const QStringList& documentNames,
                               const QString& leftName, CompareUiServices services)
    : QDialog(owner, Qt::Tool), services_(CompleteCompareUiServices(std::move(services))) {
  setObjectName(QStringLiteral("CompareSelect"));
  // The title bar pads its caption itself: a blank in the text would show.
  setWindowTitle(CompareText(services_, 74, QStringLiteral("Select file to compare")).trimmed());
  setFixedSize(426, 178);
  listFiles = Named(new QListWidget(this), "listFiles");
  listFiles->setGeometry(6, 8, 409, 129);
  cmdFile = Named(new QPushButton(CompareText(services_, 319, QStringLiteral("Get a File")), this),
                  "cmdFile");
  cmdFile->setGeometry(248, 144, 81, 25);
  cmdFile->setAutoDefault(false);
  cmdCancel = Named(new QPushButton(CompareText(services_, 326, QStringLiteral("Cancel")), this),
                    "cmdCancel");
  cmdCancel->setGeometry(335, 144, 81, 25);
  cmdCancel->setAutoDefault(false);
  for (int i = 0; i < documentNames.size(); ++i) {
    if (documentNames[i] == leftName) continue;
    listFiles->addItem(documentNames[i]);
    windowIndexes_.push_back(i);
  }
  connect(listFiles, &QListWidget::itemDoubleClicked, this, [this] { listFilesDblClick(); });
  connect(cmdFile, &QPushButton::clicked, this, &TCompareSelect::cmdFileClick);
  connect(cmdCancel, &QPushButton::clicked, this, &TCompareSelect::cmdCancelClick);
}

void TCompareSelect::listFilesDblClick() {
  const int row = listFiles->currentRow();
  if (row < 0 || row >= static_cast<int>(windowIndexes_.size())) return;
  selectedName_ = listFiles->item(row)->text();
  compareWindowIndex_ = windowIndexes_[static_cast<std::size_t>(row)];
  compareRightIsFile_ = false;
  accept();
}

void TCompareSelect::cmdFileClick() {
  // The file dialog (and any box it shows) belongs to the chooser, above
  // it: one owned by the main window would open beneath the chooser, which
  // would then cover its file list and take no click while it is open.
  CompareUiServices own = services_;
  own.DialogParent = [this] { return static_cast<QWidget*>(this); };
  const QString path = own.ChooseOpenFile(
      fileTitle_.isEmpty()
          ? CompareText(services_, 74, QStringLiteral("Select File to Compare Against"))
          : fileTitle_);
  if (path.isEmpty()) return;  // the chooser stays open
  selectedName_ = path;
  compareRightIsFile_ = true;
  accept();
}

void TCompareSelect::cmdCancelClick() { reject(); }

}  // namespace corvelle
