/*
 * A small tool window that shows a file name and a Cancel Print button while printing runs. A
 * click emits CancelRequested and then closes the window, and WA_DeleteOnClose makes that close
 * delete it. The signal therefore goes out while the window still exists.
 */
#include "shell/printing_window.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvelle {

TKillCmdLinePrt::TKillCmdLinePrt(QWidget* owner) : QWidget(owner, Qt::Tool) {
  setObjectName("KillCmdLinePrt");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Printing...");
  auto* layout = new QVBoxLayout(this);
  lblPrtFileInfo = new QLabel("Filename", this);
  lblPrtFileInfo->setObjectName("lblPrtFileInfo");
  lblPrtFileInfo->setWordWrap(true);
  lblPrtFileInfo->setMinimumWidth(246);
  layout->addWidget(lblPrtFileInfo);
  cmdKillPrt = new QPushButton("Cancel Print", this);
  cmdKillPrt->setObjectName("cmdKillPrt");
  layout->addWidget(cmdKillPrt, 0, Qt::AlignHCenter);
  connect(cmdKillPrt, &QPushButton::clicked, this, &TKillCmdLinePrt::cmdKillPrtClick);
  resize(258, 55);
}

void TKillCmdLinePrt::SetFileName(const QString& name) { lblPrtFileInfo->setText(name); }

void TKillCmdLinePrt::cmdKillPrtClick() {
  emit CancelRequested();
  close();
}

}  // namespace corvelle
