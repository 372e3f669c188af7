/*
 * Runs the open and save dialogs through a replaceable FileDialogService. FileDialogs hands out
 * the installed service or a built-in Qt one, whose Run builds the dialog with MakeFileDialog,
 * executes it, and writes the chosen files and the 1-based filter index back into the request.
 * MakeFileDialog picks the start folder, sizes the dialog and applies the "description|patterns"
 * filter through QtNameFilters. It can also add a Default Directory button that calls
 * NavigateFileDialog.
 */
#include "appcore/file_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <algorithm>
#include <memory>

#include "appcore/language_table.h"

namespace corvelle {
namespace {

class QtFileDialogs : public FileDialogService {
 public:
  bool RunOpen(QWidget* parent, FileDialogRequest& request) override {
    return Run(parent, request, QFileDialog::AcceptOpen);
  }
  bool RunSave(QWidget* parent, FileDialogRequest& request) override {
    return Run(parent, request, QFileDialog::AcceptSave);
  }

 private:
  static bool Run(QWidget* parent, FileDialogRequest& request, QFileDialog::AcceptMode mode) {
    std::unique_ptr<QFileDialog> dialog(
        MakeFileDialog(parent, request, mode == QFileDialog::AcceptSave));
    // The unique_ptr deletes the dialog on every return path, cancelled or not.
    if (dialog->exec() != QDialog::Accepted) return false;
    request.files = dialog->selectedFiles();
    const QStringList filters = QtNameFilters(request.filter);
    // indexOf gives -1 when the chosen filter is not in the list, which becomes 0 and is raised to
    // 1 below; with filters "A (*.a *.b)" and "B (*)", choosing B gives 2.
    request.filterIndex = static_cast<int>(filters.indexOf(dialog->selectedNameFilter())) + 1;
    if (request.filterIndex < 1) request.filterIndex = 1;
    // An accepted dialog with no file selected still counts as cancelled.
    return !request.files.isEmpty();
  }
};

FileDialogService* g_service = nullptr;

}  // namespace

FileDialogService& FileDialogs() {
  static QtFileDialogs qtDialogs;
  // The Qt service is a function-local static built on first use; an installed service is not
  // owned and must outlive its use here.
  return g_service ? *g_service : qtDialogs;
}

void SetFileDialogService(FileDialogService* service) { g_service = service; }

namespace {

// The first size of a file dialog.
constexpr int kFileDialogWidth = 820;
constexpr int kFileDialogHeight = 500;

}  // namespace

QFileDialog* MakeFileDialog(QWidget* parent, const FileDialogRequest& request, bool save) {
  // Never the folder the process was started in: the folder asked for, else
  // the one of the file named, else the user's own.
  QString start = request.folder;
  // Only an absolute file name supplies its folder; with a relative one and no folder, the home
  // folder is taken.
  if (start.isEmpty() && QFileInfo(request.fileName).isAbsolute())
    start = QFileInfo(request.fileName).absolutePath();
  if (start.isEmpty()) start = QDir::homePath();
  auto* dialog = new QFileDialog(parent, request.title, start);
  // Wide enough for the names and the whole size and date columns.
  dialog->resize(dialog->sizeHint().expandedTo(QSize(kFileDialogWidth, kFileDialogHeight)));
  // The column setup applies only when a tree view named "treeView" is a child of the dialog;
  // otherwise it is skipped.
  if (auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
    QHeaderView* header = list->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column)
      header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  }
  dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (!save) {
    dialog->setFileMode(request.multiSelect ? QFileDialog::ExistingFiles
                                            : QFileDialog::ExistingFile);
  } else {
    // The caller completes the extension and asks before overwriting.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
  }
  const QStringList filters = QtNameFilters(request.filter);
  if (!filters.isEmpty()) {
    dialog->setNameFilters(filters);
    // An index out of range is clamped: 0 gives the first filter, and 5 with two filters gives the
    // second.
    const int index = std::clamp(request.filterIndex, 1, static_cast<int>(filters.size()));
    dialog->selectNameFilter(filters[index - 1]);
  }
  if (!request.fileName.isEmpty()) dialog->selectFile(request.fileName);
  if (!request.defaultFolderButton) return dialog;
  // The platform's own dialog takes no extra widgets, so this one is Qt's.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  auto* grid = qobject_cast<QGridLayout*>(dialog->layout());
  // Without a grid layout there is nowhere to place the panel, so the dialog comes back without
  // the button.
  if (!grid) return dialog;
  auto* panel = new QWidget(dialog);
  panel->setObjectName(save ? QStringLiteral("PanelSaveBottom")
                            : QStringLiteral("PanelOpenBottom"));
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(0, 0, 0, 0);
  auto* button = new QPushButton(TextOr(797, "Default Directory"), panel);
  button->setObjectName(save ? QStringLiteral("cmdSaveDefault") : QStringLiteral("cmdOpenDefault"));
  button->setAutoDefault(false);
  button->setEnabled(!request.defaultFolder.isEmpty());
  row->addWidget(button);
  row->addStretch();
  const QString folder = request.defaultFolder;
  // The folder is copied into the lambda, so the button still works after the request is gone.
  QObject::connect(button, &QPushButton::clicked, dialog,
                   [dialog, folder] { NavigateFileDialog(dialog, folder); });
  grid->addWidget(panel, grid->rowCount(), 0, 1, -1);
  return dialog;
}

void NavigateFileDialog(QFileDialog* dialog, const QString& folder) {
  auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  // The typed name is read before the move and written back after it, so it survives the change of
  // folder.
  const QString typed = field ? field->text() : QString();
  dialog->setDirectory(folder);
  if (field) field->setText(typed);
}

QStringList QtNameFilters(const QString& filter) {
  const QStringList fields = filter.split('|');
  QStringList result;
  // Fields are taken as description/pattern pairs, and a trailing description without patterns is
  // dropped: "A|*.a|B" gives only "A (*.a)".
  for (qsizetype i = 0; i + 1 < fields.size(); i += 2) {
    QStringList patterns = fields[i + 1].split(';', Qt::SkipEmptyParts);
    // "*.*" means every file, also those without a dot.
    for (QString& p : patterns) {
      if (p.trimmed() == "*.*") p = "*";
    }
    result << fields[i] + " (" + patterns.join(' ') + ")";
  }
  return result;
}

}  // namespace corvelle
