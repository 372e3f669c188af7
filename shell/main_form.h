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
#include "calculators/adjust_values.h"
#include "editing/find_ui/find_ui_support.h"
#include "shell/bar_layout.h"
#include "shell/compare_launcher.h"
#include "shell/document_host.h"
#include "shell/recent_files.h"
#include "shell/settings_wiring.h"
#include "shell/startup_modes.h"
#include "shell/tool_bars.h"
#include "shell/tool_windows.h"

class QAction;
class QComboBox;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QPainter;
class QPrinter;
class QMenu;
class QProgressBar;
class QTimer;
class QToolBar;
class QsciScintilla;

namespace corvelle {

class BackplotWiring;
struct CalculatorEnvironment;
struct CorvelleExportRecMemory;
struct OffsetMatchTable;
struct PrintColours;
struct PrintJob;
enum class PrintOutcome;
class NcDocument;

namespace platform {
class RegistryStore;
class SingleInstanceChannel;
}  // namespace platform

class TMDIChild;
class TfindReplace;
class TASCIIForm;
class THexSingle;
class TCompare;
class TManualComparePanel;
struct CompareUiServices;
struct CompareSide;
struct CompareWindowSettings;

// The editor's MDI frame: the menus, bars and handlers the user and the other
// windows call. The state behind them lives in small classes it holds (start-up
// modes, settings wiring, tool bars, tool windows, recent files, compare
// launcher); the document windows see it only as their DocumentHost.
class MainFormDnc;
class TMainForm : public QMainWindow, public DocumentHost {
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
  // The first paint has applied the saved bar layout.
  bool FirstPaintDone() const { return firstPaintDone_; }
  void FormResize();
  void SetMessageCaption();
  void DelayTimerTimer();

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
  // --- what the document windows see of the main window (main_form_host.cpp) ----
  const WindowServices& Services() const override;
  settings::RegData* DocumentSettings() const override;
  bool TextsTranslated() const override;
  bool ViewOnly() const override;
  bool TextOnly() const override;
  bool NumberEveryBlock() const override;
  void SetNumberEveryBlock(bool on) override;
  DialogPlace* SharedDialogPlace() override;
  QFont StatusFont() const override;
  int PathPanelWidth() const override;
  QString CommandCaption(const char* name) const override;
  QSize DocumentAreaSize() const override;
  void RunMacroCommand() override;
  AdjustSession* KeptAdjustValues() override { return &AdjustKept; }
  int TakeAdjustStartPage() override;

  // --- bar layout (main_form_bars.cpp) -------------------------------------------
  // Writes bar n's place and hidden items; the first failure's reason goes to *error.
  void SaveBarLayout(int n, QString* error = nullptr);
  void LoadBarLayout(int n);
  QToolBar* Bar(int n) const { return bars_.Bar(n); }
  // The bar's buttons in item order (hidden ones included).
  QList<QAction*> BarItems(int n) const;
  BarPlacement MeasureBar(int n) const;
  // Floats a bar with its client area at `client` (desktop coordinates).
  void FloatBar(QToolBar* bar, const QRect& client);

  // --- window list ------------------------------------------------------------------
  void mnuWListGetData();
  void mnuWListClick(TMDIChild* child);
  QMenu* WindowListMenu() const { return menus_.value("mnuWList"); }

  // --- main-window commands (main_form_commands.cpp) ------------------------------
  void mnuEditClick();
  void mnuSearchClick();
  void mnuGlobalClick();
  void mnuAnalysisClick();
  bool ActiveChildIsRelated() const;
  void UndoBtnClick();
  void CutBtnClick();
  void CopyBtnClick();
  void PasteBtnClick();
  void mnuEDeleteClick();
  void mnuEColumnsClick();
  void mnuESelectAllClick();
  void mnuESelectToolClick();
  // The mark commands act on mark 0..9 of the active document (Clear: 10 for all).
  void mnuESelectToMarkClick(int mark);
  void mnuESetMarkClick(int mark);
  void mnuEClearMarkClick(int mark);
  void mnuOEditorClick();
  void mnuSFindClick();
  void SearchBtnClick();
  void mnuSFToolClick();
  void mnuSFSpeedClick();
  void mnuSFFeedClick();
  void ToolBtnClick();
  void SSpeedBtnClick();
  void FeedBtnClick();
  void mnuSJTopClick();
  void mnuSJBotClick();
  void mnuSJMarkClick(int mark);
  void mnuGReseqClick();
  void mnuGEOBClick();
  void mnuGBlanksClick();
  void mnuGFormatClick();
  void mnuGTransformClick();
  void buttonGlobalTranslateClick();
  void buttonGlobalRotateClick();
  void ButtonFandSClick();
  void mnuGConvertClick();
  void mnuCBasicClick();
  void mnuCTrigClick();
  void mnuCProgClick();
  void mnuAGeneralClick();
  void mnuABPlotClick();
  // --- help, the CNC reference and About (main_form_help.cpp) ----------------------
  void mnuHAboutClick();
  // Help > Help (F1): context 10 of the main help.
  void mnuHHelpClick();
  // Help > DNC Help: the DNC help's overview of sending and receiving.
  void mnuDNCHelpClick();
  // The program's help handler: every window's help request arrives here
  // with its context. *callHelp is cleared when the request was served.
  bool AppHelp(int command, int context, bool* callHelp);
  void mnuHelpReferenceClick();
  // The main help (a folder of pages beside the program).
  const QString& HelpFileName() const { return HelpFile; }
  // --- related files (main_form_related.cpp) ------------------------------------------
  void mnuFOpenRelatedClick();
  void mnuFCloseRelatedClick();
  void OpenRelatedFileWindow(TMDIChild* owner, const QString& path) override;
  void mnuFSearchInFilesClick();
  void ListFiletypesClick(int index);
  void StartBackplotOnly();
  // Opens the backplot window on the active document unless one is open.
  void OpenBackplot();

  // Opens `path` in a document window: the empty first window while
  // ReuseFirstWindow is set, else a new one. Read failures are reported by
  // the window's loader. PlainText opens it as a text file whatever the run's mode.
  enum class DocumentReading { ByType, PlainText };
  void OpenFileInChild(const QString& path, bool readOnly,
                       DocumentReading reading = DocumentReading::ByType);
  // True when a document window shows exactly `path` (file names are case
  // sensitive here).
  bool IsFileOpenInChild(const QString& path) const;
  // A file opens read-only when its owner may not write it (the read-only
  // attribute of this system) or this user cannot write it.
  static bool HasReadOnlyAttribute(const QString& path);

  // --- saving (main_form_save.cpp) -----------------------------------------------
  // Writes the editor's whole text to path (temporary file, flush, rename;
  // optional ".bak" copy; NUL stand-ins back to NUL). Every failure is shown,
  // the old file stays and the document stays modified. With clearModified the
  // editor's modified flag is cleared after a successful write.
  bool SaveDocumentFile(const NcDocument& document, const QString& path,
                        bool clearModified) override;
  // Save As for one window; true when the document was written.
  bool SaveFileAs(TMDIChild* window) override;
  static QString FilterDefaultExtension(const QString& filter, int index);
  bool CheckDiskSpace(const QString& path, qint64 textLength);
  bool IsFolderWritable(const QString& path);
  bool MakeBackupFile(const QString& path);
  // 0: no NUL stand-in in the text, nothing written; 1: written with NULs;
  // -1: failed, already reported.
  int WriteDocumentText(const NcDocument& document, const QString& path, bool clearModified);
  void mnuFSaveClick();
  void mnuFSaveAsClick();

  // --- printing (main_form_print.cpp) ---------------------------------------------
  // File > Print: the Print Options dialog on the active document.
  void mnuFPrintClick();
  // Draws page `page` of `child` (lines first..last, from 1) on `dc`; mode
  // and split as PrintPageMode; mode 0 prints with the saved options word,
  // the others with `options`.
  void PrintPages(TMDIChild* child, int page, int first, int last, const QString& heading,
                  int leftX, QPainter& dc, const QFont& normal, const QFont& bold, int mode,
                  int split, int options);
  QColor PrintWordColour(char wordClass, TMDIChild* child) const;

  // --- Send To (main_form_send_to.cpp) ----------------------------------------------
  // Runs Send To entry `entry`: copies the document into the entry's folder,
  // or starts its program with the document's file.
  void mnuFLocalAllClick(int entry);
  void SendToFolder(const QString& folder);
  // The single-copy test of an entry's command.
  bool IsProgramRunning(const QString& command) const;
  // Rebuilds the Send To items from the settings (after Editor Options' OK).
  void RebuildSendTo();
  // The Send To bar button's drop-down (made on first use).
  QMenu* SendToBarMenu();

  // --- recent files and Insert File (main_form_recent.cpp) --------------------------
  void UpdateRecentFilesMenu(const QString& name);
  void mnuFmruClick(int position);
  void OpenRecentFile(const QString& path);
  void mnuFInsertClick();
  QList<QAction*> RecentFileItems() const { return recent_.Items(); }

  // --- progress, status and buttons ----------------------------------------------
  // < 0 hides the bar, 0 shows it at 0, above 0 moves it; 0 and above let
  // pending events run so the window stays alive during long work.
  void ShowProgress(double value) override;
  QProgressBar* ProgressBar() const { return PBar; }
  QLabel* StatusPanel(int n) const { return n >= 0 && n < 3 ? statusPanels_[n] : nullptr; }
  void SetStatusPanelText(int n, const QString& text) override;
  void SetSaveEnabled(bool on) override;
  void SetNextChangeButtonsEnabled(bool on) override;
  // The go-to-mark button: enabled once the active document had a mark set,
  // with its drop-down while one of marks 1..9 is set (the Edit and Search
  // menus' mark items follow it when they drop down).
  void SetGotoMarkEnabled(bool on, bool dropDown) override;
  void ShowFileType(int fileType) override;
  // The application title (task-bar text) that follows the active document.
  void SetApplicationTitle(const QString& title) override { ApplicationTitle = title; }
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

  // Services the document windows call (main_form_documents.cpp, main_form_find.cpp,
  // main_form_seams.cpp).
  void ApplyEditorSettings(TMDIChild* child) override;
  // Every document window, in the order of the window list.
  void ApplyEditorSettingsToAll() override;
  void DetectFileType(TMDIChild* child) override;
  void DescribeDocument(TMDIChild* child) override;
  void FindNextFrom(TMDIChild* child) override;
  void ShowFindReplace() override;
  void QuickSend() override;

  // --- the macro library and the file search (main_form_macro.cpp,
  // main_form_file_search.cpp) ----------------------------------------------------------
  // Opens the macro dialog, or brings the open one to the front.
  void mnuCTessaroClick();
  // The Calcs menu drops down: the macro item needs a document window.
  void mnuCalcsClick();
  // One line of macro output at the caret of the active document, followed by
  // a line break (a new document when none can take it).
  void InsertMacroOutput(const char* text);
  void EndManualCompareForChild(TMDIChild* child) override;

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
  bool MacroLibraryLoaded() const override { return MacroLibrary != nullptr; }

  // Reads `document` as motion and appends one record per block (subprograms
  // expanded) to `records`; G-code and APT CL documents. `options` are the
  // reader options (ReaderOptionBits). False when statements had to be
  // skipped (their records carry error bits and the rest was still read) or
  // when memory ran out (the records read until then stay).
  bool BuildMotionRecords(TMDIChild* document, std::vector<CorvelleExportRecMemory>& records,
                          const OffsetMatchTable* offsetTable, std::uint32_t options,
                          int decimalsAxis, int decimalsFeed);
  // Reads a conversational document (label calls and repeats followed; with
  // `flags` 1 labels stay as marker records). False when the reading stopped
  // at the repeat limit.
  bool BuildConversationalMotionRecords(TMDIChild* document,
                                        std::vector<CorvelleExportRecMemory>& records, int flags);

  // --- find/replace, edit tools and compare (main_form_find.cpp,
  // main_form_edit_tools.cpp, main_form_compare.cpp) -----------------------------
  // The document a tool window acts on: the window's editor, type and comment set.
  DocumentTarget DocumentTargetOf(TMDIChild* child) const;
  // What the calculator windows take from the program (main_form_calculators.cpp).
  CalculatorEnvironment CalculatorEnvironmentFor();
  // Hands the shared dialog place to the settings (tool windows call it when
  // they store their place).
  void StoreDialogPosition() override;
  // -ec: the compare window over the two documents the start-up opened.
  void ShowCompareWindow(const QString& rightName, const QString& leftName);
  // The marks drop-down of a mark button, rebuilt from the ten marks of the
  // active document each time it opens.
  void markPopupPopup(QMenu* popup, const QString& buttonName);
  void FillMarkPopup(QMenu* popup, const QString& buttonName, const std::array<bool, 10>& marks);
  // Hook for the guess of a program's type from its text (files read for a compare).
  int GuessProgramType(const std::string& text) const;

  TMDIChild* ActiveChild() const override;
  QList<TMDIChild*> Children() const;
  // The DNC side; null while DNC is off.
  MainFormDnc* Dnc() const { return dnc_; }
  QMdiArea* MdiArea() const { return mdiArea_; }
  QAction* Action(const QString& name) const { return actions_.value(name); }

  // A start-up step asked the program to end (forbidden switches, a missing
  // second file): main then leaves with a non-zero code instead of running.
  bool TerminateRequested() const { return terminateRequested_; }
  bool InstanceListening() const;

  // --- the classes that own the main window's state ---------------------------
  // The modes of this run (command-line switches and what follows from them).
  StartupModes& Startup() { return startup_; }
  const StartupModes& Startup() const { return startup_; }
  // The tool windows (find/replace, ASCII table, hex view, ...).
  const ToolWindows& Tools() const { return tools_; }
  TfindReplace* FindReplaceWindow() const;
  // The compare commands' state: the next compare's programs, the windows.
  const CompareLauncher& CompareState() const { return compare_; }
  // The text of the last message the main window showed.
  const QString& LastMessageText() const { return MessageText; }
  // The page the Adjust dialog opens on next: 0 keep, 1 Transform, 2 Rotate XY,
  // 3 Feeds & Speeds; the dialog resets it.
  int NextAdjustPage() const { return AdjustStartPage; }
  // The release this program is (the new-features notice compares it).
  int CurrentRelease() const { return ReleaseNumber; }
  // The folder the last Open or Insert chose.
  const QString& LastOpenFolder() const { return LastFolder; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void CreateMenus();
  void CreateBars();
  void CreateStatusBar();
  void ConnectCommands();
  // Runs a document-window command on the active document, when there is one.
  void ForwardToActive(void (TMDIChild::*handler)());
  void ForwardToActive(void (TMDIChild::*handler)(int), int mark);
  // Enables a command item unless its window is not part of the program yet.
  void SetItemEnabled(const char* name, bool on);
  QMenu* AddMenu(const char* name, const QString& caption, const QString& hint);
  QAction* AddItem(QMenu* menu, const char* name, const QString& caption, const QString& hint,
                   bool builtYet = false);
  QAction* AddButton(QToolBar* bar, const char* menuItem, const char* buttonName,
                     bool followsItem = true);
  void RequestTerminate() { terminateRequested_ = true; }
  void ShowStartError(int textNumber, const QString& english);
  void ApplyBarOptions(int toolbarOptions);
  void SecTriggerTimer();
  void EndProgramWithError() { exitCode_ = 1; }
  void CloseSoon();
  void ShowMissingFile(const QString& name);
  // Prints a job page by page with the "Printing..." window (Cancel Print)
  // and the progress bar.
  PrintOutcome PrintWithProgress(TMDIChild* child, QPrinter& printer, const PrintJob& job,
                                 QString* error);
  PrintColours PrintColoursFor(TMDIChild* child) const;
  // The name made absolute against the working folder, cleaned.
  static QString AbsoluteName(const QString& name);
  // True when `name` is a file that can be read; otherwise says why (missing,
  // a folder, or the system's reason) and returns false.
  bool CanReadOrSay(const QString& name);
  // Opens one named file as the command line and a later start do: a missing
  // one is reported (false); read-only when not writable or already open.
  bool OpenNamedFile(const QString& fileName, int index);
  bool OpenFirstWindowFile(TMDIChild* first, const QString& file);
  void TrimViewMode();
  void TrimRestrictedMode();
  void ShowNewFeaturesNotice();
  void SaveNoticeState(const platform::RegistryStore& store);
  void SetupReferenceFile();
  void WireHelpCommands();
  void WireRelatedCommands();
  bool ShowHelpPage(const QString& helpFile, int context);
  void PlaceMainWindow();
  void ArrangeDockedBars();
  // -p: prints `child` with the saved options and ends the run; false when
  // nothing could be printed (said on standard error too).
  bool PrintFromCommandLine(TMDIChild* child);
  void SetupDnc();
  void StopDncTransfer();
  void KeepPendingDncData();

  // Start-up and shut-down steps run at their place in the start-up order
  // (main_form_startup_steps.cpp and the subsystems' own files).
  bool ProbeOutsideToolbox();
  // While the macro dialog is open a close of the main window asks the
  // library to close it first and is refused; the window closes once the
  // dialog has gone. True when the close was refused.
  bool RefuseCloseForMacro();
  void BuildSendToSubmenu();
  void BuildSendToMenu(bool localMenu);
  void FillSendToMenu(QMenu* menu, int count);
  void ResetBlockTokenizer();
  void TranslateCaptions(int pass);
  void CreateStartupForms();
  void StartCommandLineCompare();
  // Start-up wiring of the editing tools and the compare (main_form_find.cpp).
  void WireEditingCommands();
  void CreateMarkPopups();
  // Gives a mark item its drop-down back, or takes it away so that a click
  // acts on mark 0.
  void SetMarkDropDown(const char* name, bool dropDown);
  void WatchDocumentsForHex();
  // The compare windows (main_form_compare.cpp).
  CompareUiServices CompareServices();
  QWidget* DialogParent();
  CompareWindowSettings CompareSettings() const;
  CompareSide CompareSideOf(const QString& name, bool isFile);
  void AdoptCompareWindow(TCompare* window);
  void OpenCompareWindow();
  // The file dialog of a program to compare against, or with `title` for
  // another use of the same choice (the backplot's overplot).
  QString ChooseCompareFile(const QString& title = QString());
  void CreateComparePanel();
  void ShowManualCompare(TMDIChild* left, TMDIChild* right);
  void ManualCompareEnded();
  TMDIChild* NewChild();
  void ChildActivated(QMdiSubWindow* sub);

  // The settings record of the run (its own class keeps it; this reads it).
  settings::RegData* Settings() const { return settings_.get(); }

  SettingsWiring settings_;
  StartupModes startup_;
  ToolWindows tools_;
  std::unique_ptr<BackplotWiring> backplot_;
  CompareLauncher compare_;
  RecentFiles recent_;

  QTimer* DelayTimer = nullptr;
  // The page the Adjust dialog opens on next (see NextAdjustPage).
  int AdjustStartPage = 0;
  // The application title (task-bar text) that follows the active document.
  QString ApplicationTitle;
  // The filter index last chosen in Open or Insert; Save As starts on it.
  int OpenFilterIndex = 1;
  QString HelpFile;
  QString LastFolder;
  int ReleaseNumber = 0;
  QString MessageText;
  // Tables the document windows read while drawing APT / CL programs.
  QStringList AptCommentWords, AptMajorWords, AptMinorWords;
  QColor AptMajorColor, AptMinorColor;
  // The characters offered as the NUL stand-in (8-bit Windows-1252).
  std::string NullCharChoices;
  // "MainPos" (left, top, width, height; left -1 maximized, -2 the system's
  // placement).
  std::array<int, 4> MainPlacement{-2, 0, 0, 0};
  bool ShowNewFeatures = false;
  // The CNC reference file in the user's data folder; empty when none.
  QString ReferenceFile;
  // The shared place of the tool windows and dialogs, read from "DialogPos"
  // at start-up and written back at close.
  DialogPlace DialogPosition;
  bool ReseqSerialize = false;
  // The Adjust dialog's values for this run (see KeptAdjustValues).
  AdjustSession AdjustKept;
  bool LanguageLoaded = false;
  bool MacroAvailable = false;
  bool PreviewAvailable = false;
  // The macro library while its dialog is open; null otherwise.
  void* MacroLibrary = nullptr;
  // The starting folder of Search for Files, kept for the run.
  QString SearchFolder;

  QMdiArea* mdiArea_ = nullptr;
  QHash<QString, QAction*> actions_;
  QHash<QString, QMenu*> menus_;
  ToolBars bars_;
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
  QHash<QString, QMenu*> markPopups_;  // the mark items' drop-downs, by item name
  QPointer<TMDIChild> activeChild_;
  MainFormDnc* dnc_ = nullptr;  // DNC on: the machines, the panel and the port
  // Cancel Print was clicked during the print run under way.
  bool CancelPrintRequest = false;
};

}  // namespace corvelle
