/*
 * A tool dialog listing every open document except the left one. listedWindows_ records the child
 * index behind each list row, because skipping the left entry shifts rows against indices. A
 * double click maps the current row back to its index and accepts. Cancel rejects and leaves
 * SelectedWindow at -1.
 */
#include "editing/compare_ui/manual_compare_chooser.h"

#include <QListWidget>
#include <QPushButton>

namespace corvelle {

TCompareMSelect::TCompareMSelect(QWidget* owner, const QStringList& documentNames, int leftIndex,
                                 CompareUiServices services)
    : QDialog(owner, Qt::Tool) {
  setProperty("HelpContext", 80);  // F1: the comparing programs help page
  const CompareUiServices s = CompleteCompareUiServices(std::move(services));
  setObjectName(QStringLiteral("CompareMSelect"));
  setWindowTitle(QStringLiteral(" "));
  setFixedSize(426, 178);
  listFiles = Named(new QListWidget(this), "listFiles");
  listFiles->setGeometry(7, 8, 409, 129);
  cmdCancel =
      Named(new QPushButton(CompareText(s, 326, QStringLiteral("Cancel")), this), "cmdCancel");
  cmdCancel->setGeometry(336, 144, 81, 25);
  cmdCancel->setAutoDefault(false);
  // Example: names A, B, C with leftIndex 1 list A and C, and listedWindows_ holds {0, 2}, so row
  // 1 chooses index 2.
  for (int i = 0; i < documentNames.size(); ++i) {
    if (i == leftIndex) continue;
    listFiles->addItem(documentNames[i]);
    listedWindows_.push_back(i);
  }
  connect(listFiles, &QListWidget::itemDoubleClicked, this, [this] { listFilesDblClick(); });
  connect(cmdCancel, &QPushButton::clicked, this, &TCompareMSelect::cmdCancelClick);
}

void TCompareMSelect::listFilesDblClick() {
  const int row = listFiles->currentRow();
  if (row < 0 || row >= static_cast<int>(listedWindows_.size())) return;
  selectedWindow_ = listedWindows_[static_cast<std::size_t>(row)];
  accept();
}

void TCompareMSelect::cmdCancelClick() { reject(); }

}  // namespace corvelle
