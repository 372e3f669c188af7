// Find/Replace and Search for Files from the main window.
#include "shell/main_form_search.h"

#include <QAction>
#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include "appcore/window_services.h"
#include "editing/find_ui/frmFindRep.h"
#include "platform/cp1252_codec.h"
#include "shell/document_target.h"
#include "shell/file_preview.h"
#include "shell/frmFileSearch1.h"
#include "shell/mdi_child.h"
#include "shell/settings/reg_data.h"
#include "shell/startup_modes.h"
#include "shell/tool_windows.h"

namespace corvelle {
namespace {

// Long searches let other programs run: every 3 ms the program yields.
constexpr int kDelayInterval = 3;

}  // namespace

MainFormSearch::MainFormSearch(SearchHost& host, QObject* parent) : QObject(parent), host_(host) {
  setObjectName("MainFormSearch");
  delayTimer_ = new QTimer(this);
  delayTimer_->setObjectName("DelayTimer");
  delayTimer_->setInterval(kDelayInterval);
  connect(delayTimer_, &QTimer::timeout, this, &MainFormSearch::DelayTimerTimer);
  const struct {
    const char* name;
    void (MainFormSearch::*handler)();
  } commands[] = {
      {"mnuSFind", &MainFormSearch::mnuSFindClick},
      {"ButtonSearch", &MainFormSearch::SearchBtnClick},
      {"mnuFSearchInFiles", &MainFormSearch::mnuFSearchInFilesClick},
  };
  for (const auto& c : commands) {
    QAction* command = host_.Command(c.name);
    connect(command, &QAction::triggered, this, c.handler);
    command->setEnabled(true);
  }
}

void MainFormSearch::DelayTimerTimer() { QThread::yieldCurrentThread(); }

void MainFormSearch::CreateFindReplace() {
  auto* findReplace = new TfindReplace(host_.Window(), host_.Services());
  host_.Tools().Register(ToolWindow::FindReplace, findReplace);
  findReplace->SetActiveDocument(
      [this] { return DocumentTargetOf(host_.ActiveDocument(), host_.Settings()); });
  findReplace->SetPlace(host_.SharedDialogPlace());
  findReplace->SetModes(host_.Modes().ViewMode, host_.Modes().TextMode);
  // Switch -r: the window's 3 ms timer lets other programs run while a long
  // search holds the processor.
  if (host_.Modes().UseDelayTimer) {
    findReplace->SetDelayTimer([this](bool on) {
      if (on) {
        delayTimer_->start();
      } else {
        delayTimer_->stop();
      }
    });
  }
  if (settings::RegData* s = host_.Settings()) {
    findReplace->LoadOptions(s->GetCharSearch(), s->GetSearchIgnoreComments());
  }
  connect(findReplace, &TfindReplace::OptionsStored, this,
          [this](bool characterSearch, bool ignoreComments) {
            settings::RegData* s = host_.Settings();
            if (!s) return;
            s->SetCharSearch(characterSearch);
            s->SetSearchIgnoreComments(ignoreComments);
            host_.StoreDialogPosition();
          });
}

TfindReplace* MainFormSearch::FindReplaceWindow() const {
  return host_.Tools().Get<TfindReplace>(ToolWindow::FindReplace);
}

void MainFormSearch::mnuSFindClick() {
  TMDIChild* child = host_.ActiveDocument();
  if (child && child->LineCount() > 1) ShowFindReplace();
}

void MainFormSearch::SearchBtnClick() {
  if (!host_.Documents().isEmpty()) ShowFindReplace();
}

void MainFormSearch::ShowFindReplace() {
  auto* findReplace = FindReplaceWindow();
  if (!findReplace) return;
  findReplace->show();
  // Asked again while it is open: the keyboard goes back to its search text.
  findReplace->raise();
  findReplace->activateWindow();
  findReplace->FocusFindText();
}

void MainFormSearch::FindNextFrom(TMDIChild* child) {
  TfindReplace* findReplace = FindReplaceWindow();
  if (!findReplace || !child) return;
  // The search works on the active document: the one whose key was pressed.
  findReplace->cmdFindNextClick();
}

void MainFormSearch::mnuFSearchInFilesClick() {
  if (host_.Tools().IsOpen(ToolWindow::FileSearch)) return;
  if (searchFolder_.isEmpty()) searchFolder_ = host_.StartDir();
  FileSearchEnvironment environment;
  environment.startFolder = searchFolder_;
  if (settings::RegData* s = host_.Settings()) {
    environment.options = s->GetFileSearchOptions();
    environment.masks = platform::DecodeCp1252(s->GetFileSearchPatterns());
  }
  environment.previewLibrary = QCoreApplication::applicationDirPath() + '/' + kPreviewLibraryName;
  environment.openFile = [this](const QString& path) { host_.OpenFoundFile(path); };
  environment.storeChoices = [this](const QString& folder, int options, const QString& masks) {
    searchFolder_ = folder;
    settings::RegData* s = host_.Settings();
    if (!s) return;
    s->SetFileSearchOptions(options);
    s->SetFileSearchPatterns(platform::EncodeCp1252(masks));
  };
  auto* window = new TsearchInFiles1(host_.Window(), host_.Services(), std::move(environment));
  host_.Tools().Register(ToolWindow::FileSearch, window);
  window->show();
}

void MainFormSearch::Shutdown() {
  delayTimer_->stop();
  if (auto* window = host_.Tools().Get<TsearchInFiles1>(ToolWindow::FileSearch))
    window->cmdStopClick();
}

}  // namespace corvelle
