#pragma once
// The program compare from the main window: the compare request, the three
// ways of opening the compare window (-c, -ec and Analysis > Compare >
// Automatic), and the manual compare with its panel along the left edge of
// the documents. The window is reached through the services it is given.
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "shell/compare_launcher.h"
#include "shell/main_form_services.h"

class QWidget;

namespace corvelle {

class TCompare;
class TMDIChild;
struct CompareSide;
struct CompareUiServices;
struct CompareWindowSettings;
struct LoadedProgram;

// What the compare uses: the window (the owner of the compare windows and
// the panel, and while shown of their file dialogs), the settings and modes,
// the dialogs' place, the documents.
struct CompareLaunchServices {
  const MainFrame& frame;
  const RunSettings& run;
  const ToolPlaces& tools;
  const DocumentList& documents;
  // The folder the last Open chose (empty when none).
  std::function<QString()> lastFolder;
  // Opens `path` in a document window of its own (read-only when it cannot
  // be written or is open already), puts it on the recent files and returns
  // the active document then.
  std::function<TMDIChild*(const QString& path)> openToCompare;
};

class MainFormCompare : public QObject {
  Q_OBJECT
 public:
  // Connects the compare commands.
  MainFormCompare(CompareLaunchServices services, QObject* parent);

  // What the compare commands keep: the next compare's programs, the windows.
  const CompareLauncher& State() const { return compare_; }

  // Start-up: the manual compare's panel, hidden until a compare starts.
  void CreateComparePanel();
  // -c: the compare window over the first two file arguments. False when a
  // name was missing: the error has been shown, and the program ends.
  bool StartCommandLineCompare();
  // -ec: the compare window over the two documents the start-up opened.
  void ShowCompareWindow(const QString& rightName, const QString& leftName);
  void mnuACompareAutoClick();
  void mnuACompareManualClick();
  // The document is closing: a manual compare it takes part in ends.
  void EndManualCompareForChild(TMDIChild* child);

  // The file dialog of a program to compare against, or with `title` for
  // another use of the same choice (the backplot's overplot).
  // The dialog stands above `owner` (the main window when none is given) and
  // starts in the folder of the program in front when no folder is set.
  QString ChooseCompareFile(const QString& title = QString(), QWidget* owner = nullptr);
  // What the compare windows need of the program.
  CompareUiServices CompareServices();

 private:
  // The folder of the active document's file; empty for an untitled one.
  QString ProgramFolder() const;
  QWidget* DialogParent();
  CompareWindowSettings CompareSettings() const;
  CompareSide CompareSideOf(const QString& name, bool isFile);
  void AdoptCompareWindow(TCompare* window);
  void OpenCompareWindow();
  void ShowManualCompare(TMDIChild* left, TMDIChild* right);
  void ManualCompareEnded();
  // A file to compare, read as a document window reads it (text and type);
  // nullopt when it cannot be read.
  std::optional<LoadedProgram> ReadProgram(const QString& path);

  CompareLaunchServices services_;
  CompareLauncher compare_;
};

}  // namespace corvelle
