#pragma once
// Searching from the main window: the Find/Replace tool window (made hidden at
// start-up, shown by the Find commands, and reused by the documents' find-next
// key whether shown or not), the delay timer of "-r", and File > Search for
// Files (one window at a time, started on the folder chosen last in this
// run). The window is reached through the services it is given.
#include <QObject>
#include <QString>
#include <functional>

#include "shell/main_form_services.h"

class QTimer;

namespace corvelle {

class TMDIChild;
class TfindReplace;

// What searching uses: the window, the run's settings and modes (the start
// folder of Search for Files), the tool windows and their place, the documents.
struct SearchServices {
  const MainFrame& frame;
  const RunSettings& run;
  const ToolPlaces& tools;
  const DocumentList& documents;
  // A file the search found goes into a document window, read-only when it
  // is so or already open, and onto the recent files.
  std::function<void(const QString& path)> openFoundFile;
};

class MainFormSearch : public QObject {
  Q_OBJECT
 public:
  // Connects the Find and Search for Files commands.
  MainFormSearch(SearchServices services, QObject* parent);

  // Start-up: the Find/Replace window, hidden, with the stored options.
  void CreateFindReplace();
  TfindReplace* FindReplaceWindow() const;

  // Search > Find and the bar's search button.
  void mnuSFindClick();
  void SearchBtnClick();
  void ShowFindReplace();
  // A document's find-next key: the search works on the active document.
  void FindNextFrom(TMDIChild* child);

  // File > Search for Files.
  void mnuFSearchInFilesClick();
  // The program closes: a file search still running ends with it, and the
  // delay timer stops.
  void Shutdown();

 private:
  void DelayTimerTimer();

  SearchServices services_;
  // -r: runs while a search holds the processor, so that other programs run too.
  QTimer* delayTimer_ = nullptr;
  // The starting folder of Search for Files, kept for the run.
  QString searchFolder_;
};

}  // namespace corvelle
