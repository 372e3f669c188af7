#pragma once
// The open and save dialogs of the document commands, behind one replaceable
// service so that window tests can pick the files.
#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

namespace corvelle {

struct FileDialogRequest {
  QString title;
  QString folder;       // initial folder
  QString fileName;     // initial file name
  QString filter;       // "description|patterns|description|patterns..."
  int filterIndex = 1;  // 1-based, in and out
  bool multiSelect = false;
  bool showReadOnlyBox = false;
  // A "Default Directory" button under the dialog that moves it into
  // `defaultFolder` (the configured start or save folder) and keeps the name
  // typed so far; enabled only when `defaultFolder` is not empty.
  bool defaultFolderButton = false;
  QString defaultFolder;
  // Results.
  QStringList files;
  bool readOnlyTicked = false;
};

class FileDialogService {
 public:
  virtual ~FileDialogService() = default;
  // False when the user cancelled.
  virtual bool RunOpen(QWidget* parent, FileDialogRequest& request) = 0;
  virtual bool RunSave(QWidget* parent, FileDialogRequest& request) = 0;
};

// The service in use (Qt's file dialogs until another is installed).
FileDialogService& FileDialogs();
// Installs a service (not owned); nullptr restores Qt's dialogs.
void SetFileDialogService(FileDialogService* service);

// Qt's own file dialog (never the platform's: the button needs a place) with
// the "Default Directory" button of `request`, set up but not run. Tests and
// the service's Run share it.
QFileDialog* MakeFileDialog(QWidget* parent, const FileDialogRequest& request, bool save);
// Moves an open dialog into `folder` and puts back the file name typed so far.
void NavigateFileDialog(QFileDialog* dialog, const QString& folder);

// "A|*.a;*.b|B|*.*" as Qt's name filters: "A (*.a *.b)", "B (*)".
QStringList QtNameFilters(const QString& filter);

}  // namespace corvelle
