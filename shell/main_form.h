#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <memory>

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

namespace corvelle {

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
  // ReuseFirstWindow is set, else a new one.
  void OpenFileInChild(const QString& path, bool readOnly);
  // True when a document window shows `path` (letter case ignored).
  bool IsFileOpenInChild(const QString& path) const;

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
  void UpdateRecentFilesMenu(const QString& name);
  void ApplyEditorSettings(TMDIChild* child);
  void DetectFileType(TMDIChild* child);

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
};

}  // namespace corvelle
