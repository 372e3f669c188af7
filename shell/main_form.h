#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

#include "shell/appcore/command_line.h"
#include "shell/settings/reg_data.h"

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

struct CorvelleExportRecMemory;
struct OffsetMatchTable;

namespace platform {
class SingleInstanceChannel;
}

class TMDIChild;

// The editor's MDI frame and the owner of the program-wide state: the
// command-line modes, the single-instance channel, the menus and bars.
class TMainForm : public QMainWindow {
  Q_OBJECT
 public:
  explicit TMainForm(QWidget* parent = nullptr);
  ~TMainForm() override;

  // Start-up, run once right after the constructor, before the window shows.
  void FormCreate();

  // Opens `path` in a document window: the empty first window while
  // ReuseFirstWindow is set, else a new one. Read failures are reported by
  // the window's loader.
  void OpenFileInChild(const QString& path, bool readOnly);
  // True when a document window shows exactly `path` (file names are case
  // sensitive here).
  bool IsFileOpenInChild(const QString& path) const;

  // --- saving (main_form_save.cpp) -----------------------------------------------
  // Writes the editor's whole text to path (temporary file, flush, rename;
  // optional ".bak" copy; NUL stand-ins back to NUL). Every failure is shown,
  // the old file stays and the document stays modified. With clearModified the
  // editor's modified flag is cleared after a successful write.
  bool SaveEditorFile(QsciScintilla* editor, const QString& path, bool clearModified);
  // Save As for one window; true when the document was written.
  bool SaveFileAs(TMDIChild* window);
  static QString FilterDefaultExtension(const QString& filter, int index);
  bool CheckDiskSpace(const QString& path, qint64 textLength);
  bool IsFolderWritable(const QString& path);
  bool MakeBackupFile(const QString& path);
  // 0: no NUL stand-in in the text, nothing written; 1: written with NULs;
  // -1: failed, already reported.
  int WriteEditorText(QsciScintilla* editor, const QString& path, bool clearModified);
  void mnuFSaveClick();
  void mnuFSaveAsClick();

  // --- recent files and Insert File (main_form_recent.cpp) --------------------------
  void UpdateRecentFilesMenu(const QString& name);
  void mnuFmruClick(int position);
  void OpenRecentFile(const QString& path);
  void mnuFInsertClick();
  QList<QAction*> RecentFileItems() const { return recentItems_; }

  // --- progress, status and buttons ----------------------------------------------
  // < 0 hides the bar, 0 shows it at 0, above 0 moves it; 0 and above let
  // pending events run so the window stays alive during long work.
  void ShowProgress(double value);
  QLabel* StatusPanel(int n) const { return n >= 0 && n < 3 ? statusPanels_[n] : nullptr; }
  void SetStatusPanelText(int n, const QString& text);
  void SetSaveEnabled(bool on);
  void SetNextChangeButtonsEnabled(bool on);
  void SetGotoMarkEnabled(bool on);
  void ShowFileType(int fileType);
  // The application title (task-bar text) that follows the active document.
  void SetApplicationTitle(const QString& title) { ApplicationTitle = title; }
  QString ApplicationTitle;
  // The filter index last chosen in Open or Insert; Save As starts on it.
  int OpenFilterIndex = 1;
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

  // Hooks of later windows, called by the document windows (main_form_seams.cpp).
  void ApplyEditorSettings(TMDIChild* child);
  // Every document window, in the order of the window list.
  void ApplyEditorSettingsToAll();
  void DetectFileType(TMDIChild* child);
  void DescribeDocument(TMDIChild* child);
  void FindNextFrom(TMDIChild* child);
  void ShowFindReplace();
  void QuickSend();
  void mnuCTessaroClick();
  void EndManualCompareForChild(TMDIChild* child);

  // Menu commands that open the editing tools (Edit and Analysis menus).
  void mnuELAbsIncClick();
  void mnuEAsciiClick();
  void mnuEShowHexClick();
  void mnuEDateTimeClick();
  void mnuEFilenameClick();
  void mnuEOpskipClick();
  void mnuACompareAutoClick();
  void mnuACompareManualClick();
  void mnuGCommentsClick();
  bool MacroLibraryLoaded() const { return false; }

  // Reads `document` as motion and appends one record per block (subprograms
  // expanded) to `records`; G-code and APT CL documents. `options` are the
  // reader options (ReaderOptionBits). False when statements had to be
  // skipped: their records carry error bits and the rest was still read.
  bool BuildMotionRecords(TMDIChild* document, std::vector<CorvelleExportRecMemory>& records,
                          const OffsetMatchTable* offsetTable, std::uint32_t options,
                          int decimalsAxis, int decimalsFeed);
  // Reads a conversational document (label calls and repeats followed; with
  // `flags` 1 labels stay as marker records). False when the reading stopped
  // at the repeat limit.
  bool BuildConversationalMotionRecords(TMDIChild* document,
                                        std::vector<CorvelleExportRecMemory>& records, int flags);

  TMDIChild* ActiveChild() const;
  QList<TMDIChild*> Children() const;
  QMdiArea* MdiArea() const { return mdiArea_; }
  QAction* Action(const QString& name) const { return actions_.value(name); }

  // A start-up step asked the program to end (forbidden switches, a missing
  // second file): main then leaves with a non-zero code instead of running.
  bool TerminateRequested() const { return terminateRequested_; }
  bool InstanceListening() const;

  // --- program-wide state -------------------------------------------------
  QString HelpFile;
  QString LastFolder;
  int ReleaseNumber = 0;
  QString MessageText;
  QString SecondFileName;
  bool CloseAfterSend = false;
  QString MessageCaption;
  QString CompareLeftName, CompareRightName;
  bool CompareLeftIsFile = false, CompareRightIsFile = false;
  bool ReuseFirstWindow = false;
  bool ViewMode = false, ViewCompare = false, ViewBackplot = false, RestrictedFileMode = false,
       HideOptionResets = false, CompareMode = false, BackplotOnly = false, PrintAndClose = false,
       EditCompareMode = false, TextMode = false;
  bool ReseqSerialize = false;
  bool TwoFileMode = false;
  bool AdjustSessionValid = false;
  bool LanguageLoaded = false;
  bool UseDelayTimer = false;
  bool OldWindows = false;
  bool MacroAvailable = false;
  bool PreviewAvailable = false;
  bool DncEnabled = false;
  // The settings record with the per-file-type option sets ("EBO",
  // EBOFileTypes and EBOIni: Settings->FileTypeSets()). Shared so that
  // handlers still running while the window is torn down can see it is gone.
  std::shared_ptr<settings::RegData> Settings;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void CreateMenus();
  void CreateBars();
  void CreateStatusBar();
  QMenu* AddMenu(const char* name, const QString& caption, const QString& hint);
  QAction* AddItem(QMenu* menu, const char* name, const QString& caption, const QString& hint,
                   bool builtYet = false);
  void AddButton(QToolBar* bar, const char* menuItem, const char* buttonName);
  void RequestTerminate() { terminateRequested_ = true; }
  void ShowStartError(int textNumber, const QString& english);
  void ApplyBarOptions(int toolbarOptions);
  void SecTriggerTimer();
  void FormShow();

  // Start-up and shut-down steps that belong to subsystems not built yet. Each
  // is a seam: it does nothing (or answers the "as installed" default) until
  // its subsystem fills it in. See main_form_seams.cpp.
  void LoadSettingsFromRegistry();
  void SaveSettingsToRegistry();
  bool SettingSingleInstance() const;
  bool SettingDncEnabled() const;
  int SettingToolbarOptions() const;
  int SettingRelatedOptions() const;
  bool SettingLocalMenu() const;
  QString SettingStartDir() const;
  void SetSettingStartDir(const QString& folder);
  void OpenPerFileTypeSettings(const QString& path);
  void ErasePerFileTypeSettingsAfterReset();
  bool ProbeOutsideToolbox();
  void BuildSendToSubmenu();
  void BuildSendToMenu(bool localMenu);
  void ResetBlockTokenizer();
  void TranslateCaptions(int pass);
  void CreateStartupForms();
  void StartCommandLineCompare();
  TMDIChild* NewChild();
  void ChildActivated(QMdiSubWindow* sub);

  QMdiArea* mdiArea_ = nullptr;
  QHash<QString, QAction*> actions_;
  QHash<QString, QMenu*> menus_;
  QToolBar* barManagerBar2 = nullptr;  // main toolbar
  QToolBar* barManagerBar3 = nullptr;  // Action toolbar
  QComboBox* ListFiletypes = nullptr;
  QLabel* statusPanels_[3] = {};
  QProgressBar* PBar = nullptr;
  QTimer* SecTrigger = nullptr;
  platform::SingleInstanceChannel* instanceChannel_ = nullptr;
  CommandLineModes modes_;
  bool terminateRequested_ = false;
  bool shownOnce_ = false;
  QString perFileTypeSettingsPath_;
  QList<QAction*> recentItems_;
  QAction* recentAnchor_ = nullptr;  // the item the recent files stand before
  QPointer<TMDIChild> activeChild_;
};

}  // namespace corvelle
