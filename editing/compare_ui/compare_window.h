#pragma once
// The compare window: two programs side by side in read-only panes, compared
// numerically or as characters, the differences coloured and stepped
// through, and written to a difference file.
//
// The launchers give it the two programs (from open documents or from files)
// and then show it modeless; only one exists at a time, which the launchers
// see through the window reference they keep.
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "editing/compare_ui/compare_ui_services.h"
#include "editing/engines/compare_align.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QToolButton;
class QsciScintilla;

namespace corvelle {

// One program of a compare.
struct CompareSide {
  QString Name;         // a file path, or an open document's path or caption
  bool IsFile = false;  // read from disk (Name is a path) rather than from a document
  std::string Text;     // the document's text (documents only; files are read by the window)
  int FileType = 0;     // NcFileType of a document's text
};

// What the window takes from the settings and the command line.
struct CompareWindowSettings {
  int Options = 0;                   // stored option bits (ignore comments 1, blanks 2, sequence 4)
  int Placement[4] = {-2, 0, 0, 0};  // left, top, width, height; left -1 maximized, -2 none stored
  // The place the tool windows share: where the window opens while no
  // rectangle of its own is stored; none, the window system places it.
  std::optional<QPoint> DialogPlace;
  bool HideDifferences = false;  // switch -nd
  bool TextMode = false;         // switch -t: numeric compare stays off after a compare
  bool CompareMode = false;      // switch -c: closing the window ends the program
  CompareContext Context;        // comment set and end-of-block character
};

class TCompare : public QWidget {
  Q_OBJECT

 public:
  explicit TCompare(QWidget* owner = nullptr, CompareUiServices services = {});
  ~TCompare() override;

  // Fills the panes as the launcher asked: each side from its file or from
  // the document text it carries. In compare mode with no names the panes stay
  // empty and "Open Files" offers the choice.
  void SetRequest(const CompareSide& left, const CompareSide& right,
                  const CompareWindowSettings& settings);

  // Handlers of the window's buttons.
  void cmdNumericClick();
  void cmdCharacterClick();
  void cmdFindNextClick();
  void cmdFindPrevClick();
  void cmdDiffsClick();
  void cmdCFilesClick();
  void cmdCloseClick();

  // The stored forms of the options and of the window rectangle, as they
  // are written back to the settings when the window closes.
  int CompareOptions() const;
  void StoredPlacement(int placement[4]) const;

  // Compare kind of the two programs (0 G-code, 3 conversational, 1 other).
  int CompareKind() const { return compareKind_; }
  // 0 loaded, 2 compare running, 1 compare finished.
  int CompareState() const { return compareState_; }
  CompareOutcome LastOutcome() const { return lastOutcome_; }
  const std::vector<AlignedRow>& Rows() const { return rows_; }
  const std::vector<std::string_view>& LeftLines() const { return leftLines_; }
  const std::vector<std::string_view>& RightLines() const { return rightLines_; }
  const QString& LeftName() const { return leftName_; }
  // The type of program each side holds, as read or as its document has it.
  int LeftFileType() const { return leftType_; }
  int RightFileType() const { return rightType_; }
  const CompareUiServices& Services() const { return services_; }

 signals:
  // The window is closing: the option bits and rectangle to store.
  void compareClosing(int options, int left, int top, int width, int height);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildForm();
  void PlaceWhole(QPoint at, QSize size, bool frameCorner);
  QMargins FrameMargins() const;
  void TranslateCaptions();
  bool LoadSideFromFile(bool left, const QString& path);
  void LoadSideFromDocument(bool left, const QString& name);
  void ShowPaneName(QLabel* label, const QString& name);
  void ShowLoadedTexts();
  void ApplyCompareKind();
  void RunCompare(int mode, double tolerance, int window, int options);
  void ShowRows();
  void SetPaneColours(bool noMatch);
  void MoveCarets(int line);
  void SyncRightToLeft();
  void UpdateArrow();

  CompareUiServices services_;
  CompareWindowSettings settings_;
  bool leftIsFile_ = false;
  bool rightIsFile_ = false;
  QString leftName_;
  QString rightName_;
  std::string leftText_;  // as loaded: put back before a repeated compare
  std::string rightText_;
  int leftType_ = 0;
  int rightType_ = 0;
  std::vector<std::string_view> leftLines_;
  std::vector<std::string_view> rightLines_;
  std::vector<AlignedRow> rows_;
  int compareState_ = 0;
  int compareKind_ = 1;
  CompareOutcome lastOutcome_ = CompareOutcome::Identical;
  bool cancelRequested_ = false;
  int lastFoundRow_ = -1;
  bool placed_ = false;

  QsciScintilla* text1 = nullptr;  // left pane
  QsciScintilla* text2 = nullptr;  // right pane
  QLabel* lblFilenameLeft = nullptr;
  QLabel* lblFilenameRight = nullptr;
  QWidget* Panel1 = nullptr;
  QGroupBox* grpCompareNumeric = nullptr;
  QLabel* lblToler = nullptr;
  QLineEdit* txtToler = nullptr;
  QLabel* lblResync = nullptr;
  QSpinBox* txtResync = nullptr;
  QPushButton* cmdNumeric = nullptr;
  QGroupBox* grpCompareCharacter = nullptr;
  QPushButton* cmdCharacter = nullptr;
  QCheckBox* cbIgnoreBlanks = nullptr;
  QCheckBox* cbIgnoreSeq = nullptr;
  QCheckBox* cbIgnoreComments = nullptr;
  QGroupBox* grpFind = nullptr;
  QToolButton* cmdFindPrev = nullptr;
  QToolButton* cmdFindNext = nullptr;
  QGroupBox* grpDiffs = nullptr;
  QPushButton* cmdDiffs = nullptr;
  QGroupBox* grpFiles = nullptr;
  QPushButton* cmdCFiles = nullptr;
  QPushButton* cmdClose = nullptr;
  QProgressBar* ProgressComp = nullptr;
};

}  // namespace corvelle
