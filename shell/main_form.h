#pragma once

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "appcore/window_services.h"
#include "editing/find_ui/find_ui_support.h"
#include "shell/settings_wiring.h"
#include "shell/startup_modes.h"
#include "shell/tool_windows.h"

class QAction;
class QComboBox;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QProgressBar;
class QTimer;
class QToolBar;
class QsciScintilla;

namespace corvelle {

class FileCommands;

namespace platform {
class RegistryStore;
class SingleInstanceChannel;
}  // namespace platform

class TMDIChild;
class DocumentHost;
class MainFormHost;
struct MainFormParts;
struct MainFormServices;
namespace testing {
struct MainFormAccess;
}

// The editor's MDI frame: it builds the menus and bars, runs the start-up,
// the first show and the shut-down, and wires the parts that own the
// commands (each a small class in main_form_<part>.h that is given only the
// services it uses, main_form_services.h). The document windows see it
// through MainFormHost.
class MainFormDnc;
class TMainForm : public QMainWindow {
  Q_OBJECT

 public:
  explicit TMainForm(QWidget* parent = nullptr);
  ~TMainForm() override;

  // Start-up, run once right after the constructor, before the window shows.
  void FormCreate();
  // The first show: tables, help, placement, the first window and the
  // command line's files by mode, view and restricted trimming, the notice of
  // a new release (main_form_show.cpp).
  void FormShow();
  // The first paint: the saved bar layout, or the backplot-only window.
  void FormPaint();

  // --- shut-down (main_form_close.cpp) ------------------------------------------
  // The main window's own close question (after every document agreed).
  bool FormCloseQuery();
  // Placements, bar layouts, settings and the per-file-type file, each write
  // guarded; the document windows are destroyed before the settings go.
  void FormClose();
  // Non-zero when the run ended in a failure that the exit code must tell
  // (a command-line print that could not be done).
  int ExitCode() const { return exitCode_; }

 signals:
  // The close went through: the program's loop ends with it.
  void Closed();

 public:
  // Shows the help folder `folder` (the macro library's help) at its contents
  // in the program's help window; false when it is not there. The macro
  // dialog asks for it by name (TESSARO_HOST_HELP_METHOD).
  Q_INVOKABLE bool ShowHelpFolder(const QString& folder);

 public:
  // Opens `path` in a document window: the empty first window while
  // ReuseFirstWindow is set, else a new one. Read failures are reported by
  // the window's loader. PlainText opens it as a text file whatever the run's mode.
  // False when the file did not open.
  enum class DocumentReading { ByType, PlainText };
  bool OpenFileInChild(const QString& path, bool readOnly,
                       DocumentReading reading = DocumentReading::ByType);
  // True when a document window shows exactly `path` (file names are case
  // sensitive here).
  bool IsFileOpenInChild(const QString& path) const;
  // A file opens read-only when its owner may not write it (the read-only
  // attribute of this system) or this user cannot write it.
  static bool HasReadOnlyAttribute(const QString& path);

  // --- saving, recent files and Insert File (the file commands) ---------------------
  static QString FilterDefaultExtension(const QString& filter, int index);
  void mnuFSaveClick();
  void mnuFSaveAsClick();
  void UpdateRecentFilesMenu(const QString& name);
  void mnuFmruClick(int position);
  void mnuFInsertClick();
  QList<QAction*> RecentFileItems() const;
  // The File menu's commands on documents and their files (saving included).
  FileCommands& Files() const { return *files_; }

  // --- progress, status and buttons ----------------------------------------------
  // < 0 hides the bar, 0 shows it at 0, above 0 moves it; 0 and above let
  // pending events run so the window stays alive during long work.
  void ShowProgress(double value);
  QLabel* StatusPanel(int n) const { return n >= 0 && n < 3 ? statusPanels_[n] : nullptr; }
  void SetStatusPanelText(int n, const QString& text);
  void SetSaveEnabled(bool on);
  void SetNextChangeButtonsEnabled(bool on);
  // The go-to-mark button: enabled once the active document had a mark set,
  // with its drop-down while one of marks 1..9 is set (the Edit and Search
  // menus' mark items follow it when they drop down).
  void SetGotoMarkEnabled(bool on, bool dropDown);
  void ShowFileType(int fileType);
  // The application title (task-bar text) that follows the active document.
  void SetApplicationTitle(const QString& title) { ApplicationTitle = title; }
  void mnuFileClick();

  // The names a second start handed over ("name," per file): opens each,
  // reports the missing ones, brings the window to the front.
  void WMCopyData(const QByteArray& text);

  // Document commands.
  void mnuFNewClick();
  void mnuFOpenClick();
  void mnuFCloseClick();
  void mnuFExitClick();
  void mnuWCascadeClick();
  void mnuWTileHClick();
  void mnuWTileVClick();

  // Services the document windows call (main_form_documents.cpp, main_form_show.cpp).
  void ApplyEditorSettings(TMDIChild* child);
  // Every document window, in the order of the window list.
  void ApplyEditorSettingsToAll();
  void DescribeDocument(TMDIChild* child) { settings_.DescribeDocument(child); }

  TMDIChild* ActiveChild() const;
  QList<TMDIChild*> Children() const;
  // A new document window in the area, not shown yet.
  TMDIChild* NewChild();
  // "File not found: " and the name, with the program's caption (kept as the
  // last message).
  void ShowMissingFile(const QString& name);
  // The DNC side; null while DNC is off.
  MainFormDnc* Dnc() const { return dnc_; }
  QMdiArea* MdiArea() const { return mdiArea_; }
  // A menu item or bar button by name.
  QAction* Action(const QString& name) const;
  // Texts, message boxes and file dialogs.
  const WindowServices& Services() const;
  // The settings record; nullptr before the start-up read it and after the close.
  settings::RegData* DocumentSettings() const { return settings_.get(); }

  // A start-up step asked the program to end (forbidden switches, a missing
  // second file): main then leaves with a non-zero code instead of running.
  bool TerminateRequested() const { return terminateRequested_; }
  bool InstanceListening() const;

  // --- the classes that own the main window's state ---------------------------
  // The modes of this run (command-line switches and what follows from them),
  // read-only: they change only through the operations below.
  const StartupModes& Startup() const { return startup_; }
  // The empty first window takes the next file opened (as after the start).
  void LetFirstWindowTakeNextFile() { startup_.ReuseFirstWindow = true; }
  // The next file opened gets a window of its own.
  void NoLongerReuseFirstWindow() { startup_.ReuseFirstWindow = false; }
  // The tool windows (find/replace, ASCII table, hex view, ...).
  const ToolWindows& Tools() const { return tools_; }
  // The window as the documents see it.
  MainFormHost& Host() const { return *host_; }
  // The folder the last Open or Insert chose.
  const QString& LastOpenFolder() const { return LastFolder; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The tests read what the program itself never asks of the window.
  friend struct testing::MainFormAccess;
  // Opens one named file as the command line and a later start do: a missing
  // one is reported (false); read-only when not writable or already open.
  bool OpenNamedFile(const QString& fileName, int index);
  bool OpenFirstWindowFile(TMDIChild* first, const QString& file);
  void PlaceMainWindow();
  void SetupDnc();
  // Makes the file commands and the parts that own the other commands, each
  // with the services it uses (main_form_part_wiring.cpp).
  void MakeParts();

  void TranslateCaptions(int pass);
  void ChildActivated(QMdiSubWindow* sub);

  // The settings record of the run (its own class keeps it; this reads it).
  settings::RegData* Settings() const { return settings_.get(); }

  SettingsWiring settings_;
  StartupModes startup_;
  ToolWindows tools_;

  // The application title (task-bar text) that follows the active document.
  QString ApplicationTitle;
  QString LastFolder;
  QString MessageText;
  // Tables the document windows read while drawing APT / CL programs.
  QStringList AptCommentWords, AptMajorWords, AptMinorWords;
  QColor AptMajorColor, AptMinorColor;
  // "MainPos" (left, top, width, height; left -1 maximized, -2 the system's
  // placement).
  std::array<int, 4> MainPlacement{-2, 0, 0, 0};
  // The shared place of the tool windows and dialogs, read from "DialogPos"
  // at start-up and written back at close.
  DialogPlace DialogPosition;
  bool LanguageLoaded = false;
  bool PreviewAvailable = false;

  QMdiArea* mdiArea_ = nullptr;
  QComboBox* ListFiletypes = nullptr;
  QLabel* statusPanels_[3] = {};
  QProgressBar* PBar = nullptr;
  QTimer* SecTrigger = nullptr;
  platform::SingleInstanceChannel* instanceChannel_ = nullptr;
  bool terminateRequested_ = false;
  int exitCode_ = 0;
  bool closing_ = false;
  bool painted_ = false;
  bool firstPaintDone_ = false;
  bool shownOnce_ = false;
  QString perFileTypeSettingsPath_;
  QPointer<TMDIChild> activeChild_;
  MainFormDnc* dnc_ = nullptr;  // DNC on: the machines, the panel and the port
  // What the parts are given (the frame, the run's settings, the tool
  // windows' place, the documents); it outlives the parts.
  std::unique_ptr<MainFormServices> partServices_;
  // What the documents see of the window.
  std::unique_ptr<MainFormHost> host_;
  // The parts that own the commands (main_form_parts.h).
  std::unique_ptr<MainFormParts> parts_;
  // The File menu's commands on documents and their files.
  std::unique_ptr<FileCommands> files_;
};

}  // namespace corvelle
