// File > Search for Files: one window at a time, started on the folder chosen
// last in this run; its options and masks go back into the settings when it
// closes.
#include <QCoreApplication>

#include "platform/cp1252_codec.h"
#include "shell/file_preview.h"
#include "shell/frmFileSearch1.h"
#include "shell/main_form.h"

namespace corvelle {

void TMainForm::mnuFSearchInFilesClick() {
  if (tools_.IsOpen(ToolWindow::FileSearch)) return;
  if (SearchFolder.isEmpty()) SearchFolder = settings_.StartDir();
  FileSearchEnvironment environment;
  environment.startFolder = SearchFolder;
  if (Settings()) {
    environment.options = Settings()->GetFileSearchOptions();
    environment.masks = platform::DecodeCp1252(Settings()->GetFileSearchPatterns());
  }
  environment.previewLibrary = QCoreApplication::applicationDirPath() + '/' + kPreviewLibraryName;
  environment.openFile = [this](const QString& path) {
    const bool readOnly = HasReadOnlyAttribute(path) || IsFileOpenInChild(path);
    OpenFileInChild(path, readOnly);
    UpdateRecentFilesMenu(path);
  };
  environment.storeChoices = [this](const QString& folder, int options, const QString& masks) {
    SearchFolder = folder;
    if (!Settings()) return;
    Settings()->SetFileSearchOptions(options);
    Settings()->SetFileSearchPatterns(platform::EncodeCp1252(masks));
  };
  auto* window = new TsearchInFiles1(this, Services(), std::move(environment));
  tools_.Register(ToolWindow::FileSearch, window);
  // A search still running when the editor closes ends with it.
  connect(this, &TMainForm::Closed, window, &TsearchInFiles1::cmdStopClick);
  window->show();
}

}  // namespace corvelle
