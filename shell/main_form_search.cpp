// Find/Replace and Search for Files from the main window.
#include "shell/main_form_search.h"

#include <QAction>
#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include "appcore/window_services.h"
#include "editing/find_ui/frmFindRep.h"
#include "platform/cp1252_codec.h"
#include "shell/command_names.h"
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

// Makes the delay timer, which stays idle until Find/Replace turns it on, then wires each command
// of the table to its handler and enables it. Command() stops the program on a name the window
// lacks, so every name in the table must exist in the window.
MainFormSearch::MainFormSearch(SearchServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  setObjectName("MainFormSearch");
  delayTimer_ = new QTimer(this);
  delayTimer_->setObjectName("DelayTimer");
  // With kDelayInterval at 3, a running timer fires every 3 ms, and each timeout calls
  // DelayTimerTimer.
  delayTimer_->setInterval(kDelayInterval);
  connect(delayTimer_, &QTimer::timeout, this, &MainFormSearch::DelayTimerTimer);
  // Pairs each command name with the member that handles it; the loop below connects and enables
  // each pair in turn.
  const struct {
    const char* name;
    void (MainFormSearch::*handler)();
  } commands[] = {
      {command::mnuSFind, &MainFormSearch::mnuSFindClick},
      {command::ButtonSearch, &MainFormSearch::SearchBtnClick},
      {command::mnuFSearchInFiles, &MainFormSearch::mnuFSearchInFilesClick},
  };
  for (const auto& c : commands) {
    QAction* command = services_.frame.Command(c.name);
    connect(command, &QAction::triggered, this, c.handler);
    command->setEnabled(true);
  }
}

// Each tick only offers the processor to other threads; no search work happens here.
void MainFormSearch::DelayTimerTimer() { QThread::yieldCurrentThread(); }

// Run once at start-up. Registering the window under ToolWindow::FindReplace is what lets
// FindReplaceWindow, and so every Find command, reach it later.
void MainFormSearch::CreateFindReplace() {
  auto* findReplace = new TfindReplace(services_.frame.Window(), services_.frame.Services());
  services_.tools.Tools().Register(ToolWindow::FindReplace, findReplace);
  // A lambda rather than a value: the target is worked out at each search from whichever document
  // is active then, not fixed now.
  findReplace->SetActiveDocument(
      [this] { return DocumentTargetOf(services_.documents.Active(), services_.run.Settings()); });
  findReplace->SetPlace(services_.tools.SharedDialogPlace());
  findReplace->SetModes(services_.run.Modes().ViewMode, services_.run.Modes().TextMode);
  // Switch -r: the window's 3 ms timer lets other programs run while a long
  // search holds the processor.
  if (services_.run.Modes().UseDelayTimer) {
    // Without UseDelayTimer no callback is given, so the timer is never started.
    findReplace->SetDelayTimer([this](bool on) {
      if (on) {
        delayTimer_->start();
      } else {
        delayTimer_->stop();
      }
    });
  }
  // With no writable settings the stored options are not loaded.
  if (settings::RegData* s = services_.run.WritableSettings()) {
    findReplace->LoadOptions(s->GetCharSearch(), s->GetSearchIgnoreComments());
  }
  // Stored options go into the settings together with the shared dialog position; with no settings
  // neither is kept.
  connect(findReplace, &TfindReplace::OptionsStored, this,
          [this](bool characterSearch, bool ignoreComments) {
            settings::RegData* s = services_.run.WritableSettings();
            if (!s) return;
            s->SetCharSearch(characterSearch);
            s->SetSearchIgnoreComments(ignoreComments);
            services_.tools.StoreDialogPosition();
          });
}

// Callers treat a null result as no window and do nothing.
TfindReplace* MainFormSearch::FindReplaceWindow() const {
  return services_.tools.Tools().Get<TfindReplace>(ToolWindow::FindReplace);
}

// Needs an active document of more than one line; with none, or with a single line, the window is
// left as it is.
void MainFormSearch::mnuSFindClick() {
  TMDIChild* child = services_.documents.Active();
  if (child && child->LineCount() > 1) ShowFindReplace();
}

// Unlike Search > Find, any open document will do, active or not, of any length.
void MainFormSearch::SearchBtnClick() {
  if (!services_.documents.All().isEmpty()) ShowFindReplace();
}

// Show, raise and activate, in that order, bring the window to the front even when it is already
// open.
void MainFormSearch::ShowFindReplace() {
  auto* findReplace = FindReplaceWindow();
  if (!findReplace) return;
  findReplace->show();
  // Asked again while it is open: the keyboard goes back to its search text.
  findReplace->raise();
  findReplace->activateWindow();
  findReplace->FocusFindText();
}

// The child is only checked for null; the search reaches its document through the getter given in
// CreateFindReplace.
void MainFormSearch::FindNextFrom(TMDIChild* child) {
  TfindReplace* findReplace = FindReplaceWindow();
  if (!findReplace || !child) return;
  // The search works on the active document: the one whose key was pressed.
  findReplace->cmdFindNextClick();
}

// One window at a time: while one is open the command does nothing, and the open window is not
// raised.
void MainFormSearch::mnuFSearchInFilesClick() {
  if (services_.tools.Tools().IsOpen(ToolWindow::FileSearch)) return;
  // The first use in a run starts at the run's start folder; later uses start where storeChoices
  // last left searchFolder_.
  if (searchFolder_.isEmpty()) searchFolder_ = services_.run.StartDir();
  FileSearchEnvironment environment;
  environment.startFolder = searchFolder_;
  // Without settings the options and masks stay at their defaults; the masks are stored as CP1252
  // bytes and decoded here.
  if (settings::RegData* s = services_.run.WritableSettings()) {
    environment.options = s->GetFileSearchOptions();
    environment.masks = platform::DecodeCp1252(s->GetFileSearchPatterns());
  }
  environment.previewLibrary = QCoreApplication::applicationDirPath() + '/' + kPreviewLibraryName;
  environment.openFile = [this](const QString& path) { services_.openFoundFile(path); };
  // The folder is remembered for the run even without settings; options and masks are written only
  // with them, the masks encoded back to CP1252.
  environment.storeChoices = [this](const QString& folder, int options, const QString& masks) {
    searchFolder_ = folder;
    settings::RegData* s = services_.run.WritableSettings();
    if (!s) return;
    s->SetFileSearchOptions(options);
    s->SetFileSearchPatterns(platform::EncodeCp1252(masks));
  };
  auto* window = new TsearchInFiles1(services_.frame.Window(), services_.frame.Services(),
                                     std::move(environment));
  // Registering under ToolWindow::FileSearch is what the IsOpen test at the next call sees.
  services_.tools.Tools().Register(ToolWindow::FileSearch, window);
  window->show();
}

// The delay timer stops first; a file search window, if one is registered, is then told to stop
// its search.
void MainFormSearch::Shutdown() {
  delayTimer_->stop();
  if (auto* window = services_.tools.Tools().Get<TsearchInFiles1>(ToolWindow::FileSearch))
    window->cmdStopClick();
}

}  // namespace corvelle
