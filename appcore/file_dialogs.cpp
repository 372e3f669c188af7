#include "appcore/file_dialogs.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QPushButton>
#include <algorithm>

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
    QFileDialog dialog(parent, request.title, request.folder);
    dialog.setAcceptMode(mode);
    if (mode == QFileDialog::AcceptOpen) {
      dialog.setFileMode(request.multiSelect ? QFileDialog::ExistingFiles
                                             : QFileDialog::ExistingFile);
    } else {
      // The caller completes the extension and asks before overwriting.
      dialog.setOption(QFileDialog::DontConfirmOverwrite);
    }
    if (request.defaultFolderButton) AddDefaultFolderButton(dialog, request.folder);
    const QStringList filters = QtNameFilters(request.filter);
    if (!filters.isEmpty()) {
      dialog.setNameFilters(filters);
      const int index = std::clamp(request.filterIndex, 1, static_cast<int>(filters.size()));
      dialog.selectNameFilter(filters[index - 1]);
    }
    if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted) return false;
    request.files = dialog.selectedFiles();
    request.filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    if (request.filterIndex < 1) request.filterIndex = 1;
    return !request.files.isEmpty();
  }

  // The platform's own dialog takes no extra widgets, so this one is Qt's.
  static void AddDefaultFolderButton(QFileDialog& dialog, const QString& folder) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (!grid) return;
    auto* button = new QPushButton(QStringLiteral("Default Directory"), &dialog);
    button->setObjectName(QStringLiteral("cmdSaveDefault"));
    button->setAutoDefault(false);
    button->setEnabled(!folder.isEmpty());
    QObject::connect(button, &QPushButton::clicked, &dialog,
                     [&dialog, folder] { dialog.setDirectory(folder); });
    grid->addWidget(button, grid->rowCount(), 0, 1, -1, Qt::AlignLeft);
  }
};

FileDialogService* g_service = nullptr;

}  // namespace

FileDialogService& FileDialogs() {
  static QtFileDialogs qtDialogs;
  return g_service ? *g_service : qtDialogs;
}

void SetFileDialogService(FileDialogService* service) { g_service = service; }

QStringList QtNameFilters(const QString& filter) {
  const QStringList fields = filter.split('|');
  QStringList result;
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
