#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <string>

#include "macro/macro_engine.h"
#include "macro/macro_language_file.h"
#include "macro/tessaro.h"
#include "platform/window_place.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

// The macro dialog: pick a folder and a macro, read its description and
// picture, edit the parameters and run it. A tool window of the host's main
// window; the library's entry point owns its lifetime.
class Tmacroform : public QWidget {
  Q_OBJECT

 public:
  static constexpr int32_t kUnsetPosition = -12345678;
  // Where the dialog's settings live in the user's registry store.
  static constexpr char kSettingsKey[] = "\\Software\\Corvelle9\\tessaro";
  static constexpr char kLanguageFileName[] = "tessaro.lan";
  static constexpr char kHelpFileName[] = "tessaro.chm";
  // The size the dialog is built with, and where the picture of a macro goes.
  static constexpr int kClientWidth = 608;
  static constexpr int kClientHeight = 364;
  static constexpr int kPictureTop = 370;
  static constexpr int kPictureHeight = 250;
  static constexpr int kDefaultRowHeight = 20;
  static constexpr int kHeaderRowHeight = 18;
  static constexpr int kVarColumnWidth = 50;
  static constexpr int kValueColumnWidth = 100;

  // `output` receives each line a macro writes (none: nothing is sent).
  explicit Tmacroform(QWidget* owner, MacroOutputCallback output = nullptr);
  ~Tmacroform() override;

  // Names the program the host writes the output into, after the title
  // (empty: none is named).
  void SetTargetName(const QString& name);

  // Sends one line to the host; false when there is no host callback.
  bool EmitLine(const std::string& text);

  void LoadSettings();
  void SaveSettings();
  // True when the point lies on no screen.
  static bool IsOffScreen(int left, int top);

  // The language file beside the host program; true when there is one.
  bool LoadLanguageFile();
  bool HasLanguageText(int n) const;
  QString LanguageTextOr(const QString& builtin, int n) const;
  void ApplyLanguageCaptions();

  // Asks the wait loop to end: the close command, Esc, the window's close
  // button or the host's close request. A running macro is stopped too, so
  // a hidden dialog can never go on running an endless macro.
  void RequestClose();

  // The folder of the program that loaded the library.
  static QString HostProgramFolder();
  // The shared samples folder of the macros shipped with the program.
  static QString DefaultMacroFolder();

  // Closing was asked for: the wait loop ends and nothing new starts.
  bool IsClosing() const { return CloseRequested; }

 signals:
  void closeRequested();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private slots:
  void FormShow();
  void FormDestroy();
  void fileListClick();
  void cmdProcessClick();
  void cmdInterruptClick();
  void cmdCloseClick();
  void cmdHelpClick();
  void cbCol1DispClick();
  void cxShellSpecMacroDirPropertiesEditValueChanged();
  void BrowseMacroDir();

 private:
  void BuildControls();
  void ShowMacroFolder();
  void ShowMacroPicture(const QString& macroPath);
  void SetRunning(bool running);
  // The dialog's own title, followed by the name of the host's program.
  void ShowTitle(const QString& title);
  void SizeGridColumns();
  // True when a typed character may go into the value of the grid's
  // current row: "#" rows take digits, signs and the point only.
  bool AcceptsGridCharacter(const QString& text) const;

  bool shown_ = false;
  bool destroyed_ = false;
  // The window manager's frame around the dialog, once it has drawn it.
  corvelle::platform::WindowFrame frame_;

  MacroOutputCallback OutputCallback = nullptr;
  QString baseTitle_;
  QString targetName_;
  bool CloseRequested = false;
  // Unset until read: without saved settings the form's own place stands
  // (at 0, 0 the title bar would sit off the screen).
  int32_t DialogPosLeft = kUnsetPosition;
  int32_t DialogPosTop = kUnsetPosition;
  std::string MacroDir;  // in the file system's encoding
  int BaseHeight = 0;
  bool LangLoaded = false;
  bool ShowVars = false;
  TMacroLanguageTexts LangTexts;
  TMacroEngine Engine;

  // Controls, named as the dialog's language file and tests know them.
  QLabel* lblMacroDirectory = nullptr;
  QLineEdit* cxShellSpecMacroDir = nullptr;
  QToolButton* cmdBrowseMacroDir = nullptr;
  QListWidget* fileList = nullptr;
  QPlainTextEdit* Memo2 = nullptr;
  QTableWidget* varEditor = nullptr;
  QCheckBox* cbCol1Disp = nullptr;
  QCheckBox* cbVerbose = nullptr;
  QToolButton* cmdHelp = nullptr;
  QPushButton* cmdClose = nullptr;
  QFrame* Panel1 = nullptr;
  QLabel* lblMessage = nullptr;
  QPushButton* cmdInterrupt = nullptr;
  QPushButton* cmdProcess = nullptr;
  QFrame* shapeBottomLine = nullptr;
  QLabel* Image1 = nullptr;
};
