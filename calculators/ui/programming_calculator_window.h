#pragma once
// The programming calculator: a stay-on-top tool window with seven pages of
// machining aids (unit conversion, feeds, speeds, drill point, tapping,
// hole circles and lettering). Each edit, click and page change goes to the
// engines; the window shows the texts they return. Every result field and
// memo drags into a document window.
#include <QDialog>
#include <array>

#include "calculators/machining/machining_pages.h"
#include "calculators/machining/stroke_font.h"
#include "calculators/ui/calculator_window_support.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace corvelle {

class PictureBox;

class TCalcProg : public QDialog {
  Q_OBJECT
 public:
  explicit TCalcProg(CalculatorEnvironment environment, QWidget* parent = nullptr);

  // The result fields' background.
  static const QColor kResultColour;

 protected:
  void showEvent(QShowEvent* event) override;
  // Close, Esc and the close box all end here: the window keeps its place
  // and is freed.
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildConversionPage();
  QWidget* BuildFeedPage();
  QWidget* BuildSpeedPage();
  QWidget* BuildDrillPage();
  QWidget* BuildTapPage();
  QWidget* BuildHoleCirclePage();
  QWidget* BuildLetteringPage();
  QLineEdit* NumberBox(const QString& name, bool allowMinus, int maxLength = 10);
  QLineEdit* ResultBox(const QString& name);
  QPlainTextEdit* Memo(const QString& name);
  void TranslateCaptions();

  void ConversionKeyUp(QObject* box);
  void tabChange(int page);
  void ShowFeed();
  void ShowSpeed();
  void ShowDrill();
  void ShowTap();
  void cmdCalcClick();
  void cmdLetComputeClick();

  CalculatorLink link_;
  char sep_;
  MachiningPages pages_;
  StrokeFont font_;
  bool mmDragArmed_ = false;
  bool inDragArmed_ = false;

  QTabWidget* tab = nullptr;
  QRadioButton* rbEnglish = nullptr;
  QRadioButton* rbMetric = nullptr;
  QPushButton* cmdClose = nullptr;

  // Conversion
  QLineEdit* txtConvMM = nullptr;
  QLineEdit* txtConvIN = nullptr;
  QLineEdit* txtConvDecTop = nullptr;
  QLineEdit* txtConvDecBot = nullptr;
  // Feedrates
  std::array<QLineEdit*, 3> txtFeedVar{};
  std::array<QLabel*, 3> lblFeedVar{};
  QLabel* lblF0 = nullptr;
  QLabel* lblF1 = nullptr;
  QLineEdit* txtFeedResult = nullptr;
  QLabel* lblFeedResult = nullptr;
  std::array<QRadioButton*, 4> rbFeedMode{};  // UPR->UPM, UPM->UPR, FPT->UPM, UPM->FPT
  PictureBox* TransIPR = nullptr;             // per revolution modes
  PictureBox* TransFPT = nullptr;             // per tooth modes
  // Speeds
  std::array<QLineEdit*, 2> txtSpeedVar{};
  std::array<QLabel*, 2> lblSpeedVar{};
  QLabel* lblS0 = nullptr;
  QLabel* lblS1 = nullptr;
  QLineEdit* txtSpeedResult = nullptr;
  QLabel* lblSpeedResult = nullptr;
  QRadioButton* rbRpmSfm = nullptr;
  QRadioButton* rbSfmRpm = nullptr;
  PictureBox* TransSFM = nullptr;
  // Drill
  QLineEdit* txtDrillVar0 = nullptr;
  QLineEdit* txtDrillTpa = nullptr;
  QLineEdit* txtDrillVar1 = nullptr;
  QLineEdit* txtDrillResult0 = nullptr;  // point length
  QLineEdit* txtDrillResult1 = nullptr;  // rest of the point
  QLineEdit* txtDrillResult2 = nullptr;  // tip to the small diameter
  PictureBox* TransDrill = nullptr;
  // Tapping
  QPushButton* cmdToggleRPMandFeed = nullptr;
  QPushButton* cmdToggleTPIandPitch = nullptr;
  std::array<QLineEdit*, 2> txtTapVar{};
  QLabel* lblT0 = nullptr;
  // Under the two boxes: what each takes, also once something is typed.
  std::array<QLabel*, 2> lblTapTakes{};
  QLineEdit* txtTapResult = nullptr;
  QLabel* lblTapResult = nullptr;
  QRadioButton* rbTapFeed = nullptr;
  QRadioButton* rbTapPitch = nullptr;
  PictureBox* TransTap = nullptr;     // the feed from speed and thread
  PictureBox* TransTapRPM = nullptr;  // the speed from feed and thread
  PictureBox* TransThread = nullptr;  // the pitch
  // Hole circles
  QLineEdit* txtXCenter = nullptr;
  QLineEdit* txtYCenter = nullptr;
  QLineEdit* txtRadius = nullptr;
  QLineEdit* txtAngle = nullptr;
  QLineEdit* txtNumHoles = nullptr;
  QLineEdit* txtAngleInc = nullptr;
  QLabel* lblAngleInc = nullptr;
  QLineEdit* txtNumDecs = nullptr;
  QCheckBox* cbAngleInc = nullptr;
  QRadioButton* rbCLW = nullptr;
  QRadioButton* rbCCW = nullptr;
  PictureBox* Image1 = nullptr;  // clockwise; a click chooses it
  PictureBox* Image2 = nullptr;  // counter-clockwise
  QPushButton* cmdCalc = nullptr;
  QPlainTextEdit* memoOut = nullptr;
  // Lettering
  QLineEdit* txtLetChars = nullptr;
  QLineEdit* txtLetHeight = nullptr;
  QLineEdit* txtLetAngle = nullptr;
  QLineEdit* txtLetSpacing = nullptr;
  QCheckBox* cboxReverse = nullptr;
  QLineEdit* txtLetFeedPlunge = nullptr;
  QLineEdit* txtLetFeedCut = nullptr;
  QLineEdit* txtLetCutDepth = nullptr;
  QPushButton* cmdLetCompute = nullptr;
  QPlainTextEdit* memoLet = nullptr;
  QLabel* lblTextLOA = nullptr;
  PictureBox* imageLetters = nullptr;
  PictureBox* Image3 = nullptr;  // the cut depth
};

}  // namespace corvelle
