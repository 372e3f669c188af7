/*
 * A small tool dialog, a child of the compare window, that writes that window's comparison to
 * disk. Create proposes a folder and name from the left program's full name, lets the user choose
 * a path, adds .dif when no extension was typed, then builds the difference text from the window's
 * aligned rows and both programs' lines and writes it. The dialog reads all of this through the
 * compare_ pointer it keeps. A failed write shows the error and leaves the dialog open for another
 * name, while Cancel only rejects.
 */
#include "editing/compare_ui/difference_file_dialog.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "editing/compare_ui/compare_window.h"
#include "editing/engines/difference_file.h"

namespace corvelle {

// Captions come from CompareText by text number, with English fallbacks. Create is the default
// button, so Enter starts the save.
TDiffs::TDiffs(TCompare* owner) : QDialog(owner, Qt::Tool), compare_(owner) {
  setProperty("HelpContext", 80);  // F1: the comparing programs help page
  setObjectName(QStringLiteral("Diffs"));
  const CompareUiServices& services = compare_->Services();
  setWindowTitle(CompareText(services, 124, QStringLiteral("Differences File")));
  cbDiffOnly =
      Named(new QCheckBox(CompareText(services, 197, QStringLiteral("Different Lines Only")), this),
            "cbDiffOnly");
  cmdCreateDiff = Named(new QPushButton(CompareText(services, 329, QStringLiteral("Create")), this),
                        "cmdCreateDiff");
  cmdCreateDiff->setDefault(true);
  cmdClose = Named(new QPushButton(CompareText(services, 326, QStringLiteral("Cancel")), this),
                   "cmdClose");
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdCreateDiff);
  buttons->addWidget(cmdClose);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(cbDiffOnly);
  layout->addLayout(buttons);
  resize(212, 88);
  connect(cmdCreateDiff, &QPushButton::clicked, this, &TDiffs::cmdCreateDiffClick);
  connect(cmdClose, &QPushButton::clicked, this, &TDiffs::cmdCloseClick);
}

void TDiffs::cmdCreateDiffClick() {
  const CompareUiServices& services = compare_->Services();
  // The full name, not the shortened label text, so the folder is real.
  const ProposedDifferenceName proposed =
      ProposeDifferenceFileName(compare_->LeftName().toLocal8Bit().toStdString());
  const QString filter =
      CompareText(services, 124, QStringLiteral("Difference File")) + QStringLiteral(" (*.dif)");
  QString path = services.ChooseSaveFile(QString::fromLocal8Bit(proposed.Folder.c_str()),
                                         QString::fromLocal8Bit(proposed.FileName.c_str()), filter);
  if (path.isEmpty()) return;  // the dialog stays open
  // A name typed without extension becomes a .dif file, never a program's
  // extension that could overwrite the program itself.
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".dif");
  // accept closes the dialog only after a successful write. On failure WriteDifferenceFile has
  // already shown the reason, and the dialog stays open.
  if (WriteDifferenceFile(path)) accept();
}

void TDiffs::cmdCloseClick() { reject(); }

// The whole text is built before the disk is touched, with the Different Lines Only box passed to
// the builder. The corvelle:: qualification reaches the engine's free function rather than this
// member of the same name.
bool TDiffs::WriteDifferenceFile(const QString& path) {
  const std::string text = BuildDifferenceText(compare_->Rows(), compare_->LeftLines(),
                                               compare_->RightLines(), cbDiffOnly->isChecked());
  const DifferenceFileResult result =
      corvelle::WriteDifferenceFile(path.toLocal8Bit().toStdString(), text);
  if (result.Written) return true;
  // The message is plain English built from the path and the engine's error text, not a numbered
  // caption.
  compare_->Services().ShowMessage(QStringLiteral("Could not write the difference file ") + path +
                                       QStringLiteral("\n") +
                                       QString::fromLocal8Bit(result.Error.c_str()),
                                   platform::MessageIcon::Warning);
  return false;
}

}  // namespace corvelle
