#pragma once
// The program compare from the main window: the compare request, the three
// ways of opening the compare window (-c, -ec and Analysis > Compare >
// Automatic), and the manual compare with its panel along the left edge of
// the documents. The window is reached through CompareHost alone.
#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "shell/compare_launcher.h"

class QAction;
class QMdiArea;
class QWidget;

namespace corvelle {

namespace settings {
class RegData;
}
struct StartupModes;
class TCompare;
class TMDIChild;
class WindowServices;
struct CompareSide;
struct CompareUiServices;
struct CompareWindowSettings;
struct DialogPlace;
struct LoadedProgram;

class CompareHost {
 public:
  virtual ~CompareHost() = default;
  // The main window: the owner of the compare windows and the panel, and
  // (while it is shown) of their file dialogs.
  virtual QWidget* Window() = 0;
  virtual const WindowServices& Services() const = 0;
  // nullptr while the program has none; the record is shared so that a
  // compare window closing late sees it is gone.
  virtual settings::RegData* Settings() const = 0;
  virtual std::shared_ptr<settings::RegData> SettingsRecord() const = 0;
  virtual const StartupModes& Modes() const = 0;
  virtual DialogPlace* SharedDialogPlace() = 0;
  virtual QAction* Command(const char* name) const = 0;
  // The folders the file dialogs start in: the settings' start folder, and
  // the folder the last Open chose (empty when none).
  virtual QString StartDir() const = 0;
  virtual QString LastFolder() const = 0;
  virtual QMdiArea* DocumentArea() const = 0;
  virtual TMDIChild* ActiveDocument() const = 0;
  virtual QList<TMDIChild*> Documents() const = 0;
  // Opens `path` in a document window of its own (read-only when it cannot
  // be written or is open already), puts it on the recent files and returns
  // the active document then.
  virtual TMDIChild* OpenToCompare(const QString& path) = 0;
  // Puts `panel` along the left edge, beside the documents.
  virtual void PlaceBesideDocuments(QWidget* panel) = 0;
  virtual void TileVertically() = 0;
  // Ends the program (a compare run: the compare window was the program).
  virtual void ExitProgram() = 0;
};

class MainFormCompare : public QObject {
  Q_OBJECT
 public:
  // Connects the compare commands.
  MainFormCompare(CompareHost& host, QObject* parent);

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
  QString ChooseCompareFile(const QString& title = QString());
  // What the compare windows need of the program.
  CompareUiServices CompareServices();

 private:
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

  CompareHost& host_;
  CompareLauncher compare_;
};

}  // namespace corvelle
