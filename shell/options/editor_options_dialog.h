#pragma once
// Editor Options: the folders and file types of the file dialogs, the
// colours and font of the documents (with a live sample), the comment
// starters and change words, the Send To entries and the behaviour of the
// program. Everything is read when the dialog shows and stored only at OK;
// Manage File Extensions and the two resets act at once.
#include <QDialog>
#include <QStringList>
#include <array>
#include <functional>
#include <string>

#include "shell/options/editor_options_logic.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPainter;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace corvelle {

class WindowServices;
struct DialogPlace;

// The Related Files settings the dialog holds until OK (8-bit text).
struct RelatedFilesValues {
  std::string extensions;
  std::string folder;
  std::array<bool, 6> options{};
};

// What the dialog needs of the program around it.
struct EditorOptionsHost {
  settings::RegData* settings = nullptr;
  const WindowServices* services = nullptr;
  // The active document window (nullptr: none): its option set is edited
  // when one is in force.
  settings::DocumentId window = nullptr;
  bool viewMode = false;
  bool hideOptionResets = false;
  bool oldWindows = false;
  bool languageLoaded = false;
  // The characters offered as the NUL stand-in (8-bit).
  std::string nullCharChoices;
  // The dialogs' shared place (its left is kNoDialogPlace when none).
  DialogPlace* dialogPlace = nullptr;
  // The registry store the reset marker goes into.
  QString registryStoreFile;
  // The folder of the distributed reference file, and the user's copy.
  QString programFolder;
  QString referenceFile;
  // Bring the stored values into the program.
  std::function<void()> applyEditorSettingsToAll;
  std::function<void(int)> applyToolbarOptions;
  std::function<void()> rebuildSendTo;
  std::function<void(bool)> showRelatedItems;
  std::function<void()> referenceRestored;
  // The Related Files dialog over `parent`, editing the working values;
  // false when it was cancelled. None: its button is hidden.
  std::function<bool(QWidget* parent, RelatedFilesValues& values)> showRelatedFiles;
};

class SampleText;

class TeditOptions : public QDialog {
  Q_OBJECT
 public:
  explicit TeditOptions(EditorOptionsHost host, QWidget* parent = nullptr);
  ~TeditOptions() override;

  // The values the pages hold now: what OK stores.
  options::EditorOptionsValues Values() const;
  // The sample's background and font (the working background and font).
  int SampleBackground() const { return sampleBackground_; }
  QFont SampleFont() const;

  // --- handlers -----------------------------------------------------------------------
  void FormShow();
  void cmdOKClick();
  void FormClose();
  void cmdBrowseClick(QPushButton* pressed);
  void cmdSaveOptionsSetupClick();
  void cmdRelatedFilesClick();
  void cmdCNCPropDefaultsClick();
  void optTBSmallClick();
  void cmdResetOptionsClick();
  void cmdResetReferencesClick();
  // Appearance
  void colBGChange();
  void colFGChange();
  void colCommentsChange();
  void colToolBGChange();
  void cmdDefaultsClick();
  void cmdSetWordsClick();
  void cBoxFixedFontsOnlyClick();
  void UpdateSampleFont();
  void cmdFontDefaultClick();
  // Send To
  void listSendToClick();
  void cmdSendToAddClick();
  void cmdSendToDeleteClick();
  void cmdSendUpClick();
  void cmdSendDownClick();
  void txtcmdlineChange();
  void txtToolTipChange();
  void opt1InstanceClick();
  void butSendToBrowseClick();

  // The colour a run of the sample is drawn in, by its class character.
  int SampleRunColor(char cls) const;
  // Draws sample line `index` into `rect`.
  void textTestDrawLine(QPainter& painter, int index, const QRect& rect);

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void BuildFilesPage();
  void BuildAppearancePage();
  void BuildCncPage();
  void BuildSendToPage();
  void BuildMiscPage();
  void TranslateCaptions();
  void ReadValues(const options::EditorOptionsValues& v);
  void FillFontList();
  void ShowDrawnFontIfNoneChosen();
  void SelectColour(QComboBox* box, int colour);
  int ColourOf(const QComboBox* box) const;
  void DrawSampleRun(QPainter& painter, int x, int y, const QString& text, int colour,
                     bool toolLine);
  void SetSampleFont(const QString& name, int pointSize, bool bold, bool italic);
  void SetSampleBackground(int colour);

  // --- working values -------------------------------------------------------------
  int TextColor = 0;
  int CommentColor = 0;
  int ToolChangeColor = 0;
  std::string HighlightLetters;
  std::array<int, options::kLetterSlots> LetterColors{};
  RelatedFilesValues related_;
  QStringList SendToCommands, SendToTips, SendToFlags;

  // --- controls -----------------------------------------------------------------------
  QTabWidget* pages = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;
  // Files
  QLineEdit* txtStartDir = nullptr;
  QPushButton* cmdBrowse = nullptr;
  QLineEdit* txtDefaultSaveDir = nullptr;
  QPushButton* cmdBrowseDefaultSaveDir = nullptr;
  QTableWidget* StringGrid1 = nullptr;
  QCheckBox* optUseEBO = nullptr;
  QPushButton* cmdSaveOptionsSetup = nullptr;
  QCheckBox* ckNoNulls = nullptr;
  QComboBox* comboNullChar = nullptr;
  QCheckBox* ckAutoBackup = nullptr;
  QPushButton* cmdRelatedFiles = nullptr;
  // Appearance
  SampleText* textTest = nullptr;
  QComboBox* colBG = nullptr;
  QComboBox* colFG = nullptr;
  QComboBox* colComments = nullptr;
  QComboBox* colToolBG = nullptr;
  QPushButton* cmdSetWords = nullptr;
  QPushButton* cmdDefaults = nullptr;
  QComboBox* cBoxFontName = nullptr;
  QComboBox* cBoxFontSize = nullptr;
  QCheckBox* cBoxItalics = nullptr;
  QCheckBox* cBoxBold = nullptr;
  QCheckBox* cBoxFixedFontsOnly = nullptr;
  QPushButton* cmdFontDefault = nullptr;
  QCheckBox* ckUpperCase = nullptr;
  // CNC Program Properties
  QLineEdit* txtCommentStarters = nullptr;
  QCheckBox* ckTabComments = nullptr;
  QLineEdit* txtToolChg = nullptr;
  QLineEdit* txtSpeedChg = nullptr;
  QLineEdit* txtFeedChg = nullptr;
  QPushButton* cmdCNCPropDefaults = nullptr;
  // Send To
  QCheckBox* cbLocalMenuItem = nullptr;
  QListWidget* listSendTo = nullptr;
  QPushButton* cmdSendToAdd = nullptr;
  QPushButton* cmdSendToDelete = nullptr;
  QToolButton* cmdSendUp = nullptr;
  QToolButton* cmdSendDown = nullptr;
  QLineEdit* txtcmdline = nullptr;
  QPushButton* butSendToBrowse = nullptr;
  QLineEdit* txtToolTip = nullptr;
  QCheckBox* opt1Instance = nullptr;
  // Miscellaneous
  QCheckBox* optSingleInstance = nullptr;
  QRadioButton* optTBSmall = nullptr;
  QRadioButton* optTBLarge = nullptr;
  QRadioButton* optTBNone = nullptr;
  QCheckBox* optAllowToolbarUpdate = nullptr;
  QCheckBox* optShowAuxToolbar = nullptr;
  QCheckBox* optWngNullRead = nullptr;
  QCheckBox* optWngNullWrite = nullptr;
  QCheckBox* optWngActionNotSaved = nullptr;
  QCheckBox* optWngActionStats = nullptr;
  QGroupBox* panelResets = nullptr;
  QPushButton* cmdResetOptions = nullptr;
  QPushButton* cmdResetReferences = nullptr;
  QLabel* lblResetReferences = nullptr;

  EditorOptionsHost host_;
  const WindowServices& services_;
  int sampleBackground_ = 0;
  bool closed_ = false;
  bool filling_ = false;
};

}  // namespace corvelle
