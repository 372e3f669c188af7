#pragma once
// The modal window "Transform / Rotate / Feeds & Speeds": adds to, subtracts
// from, multiplies or divides the values of chosen address letters, rotates
// X/Y about a point, or scales every feed or spindle speed within limits.
#include <QDialog>
#include <array>

#include "calculators/adjust_values.h"
#include "calculators/transform_ui/adjust_target.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace corvelle {

class WindowServices;

// Pages of the window, as a start-page request names them.
inline constexpr int kAdjustTransformPage = 1;
inline constexpr int kAdjustRotatePage = 2;
inline constexpr int kAdjustFeedsPage = 3;

class TAdjust : public QDialog {
  Q_OBJECT
 public:
  // `session` is kept for the program's run; `pageRequest` (0 none, else a
  // page above) is used once and reset.
  TAdjust(AdjustTarget& target, const WindowServices& services, AdjustSession& session,
          int& pageRequest, QWidget* parent = nullptr);

  // Scans the document and shows the range of the kind shown.
  void UpdateFeedSpeedRange();
  void cmdOKClick();
  // The document was scanned for the range since the window opened (or
  // since the last run changed it).
  bool RangeScanned() const { return rangeScanned_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormShow();
  void FormClose();
  void FocusFirstField();
  void pageControlAdjustChange();
  void txtAxis1Change();
  void txtAngleChange();
  void txtAdjustFandsPctChange();
  void ShowKindRange(bool feed);
  void cmdTransClearClick();
  void StepPercent(int step);
  std::optional<double> Converted(const QLineEdit* field) const;
  AdjustLines LineRange(AdjustSelection* selection) const;
  void Report(const std::string& message, bool planeWarning);
  void RunFeeds();
  void RunRotate();
  void RunTransform();

  // Controls, named as the window's handlers know them.
  QPushButton *cmdOK, *cmdClose, *cmdTransClear;
  QCheckBox *ckSelectedOnly, *cbIJNotModal;
  QTabWidget* pageControlAdjust;
  QWidget *tabXform, *tabRotate, *tabFands;
  std::array<QLineEdit*, kTransformRows> txtAxis, txtAmount;
  std::array<QComboBox*, kTransformRows> comboOp, comboDec;
  QLineEdit *txtDAss, *txtAngle, *txtXPoint, *txtYPoint, *txtDAssRotate, *txtDOutRotate;
  QToolButton *btnAdjustFeed, *btnAdjustSpeed, *upDownUp, *upDownDown;
  QLabel *lblCurrMinOut, *lblCurrMaxOut;
  QLineEdit *txtAdjustFandsPct, *txtMinValue, *txtMaxValue;

  // The range of the last scan (the largest double: no such words).
  double FeedMin = 0.0, FeedMax = 0.0, SpeedMin = 0.0, SpeedMax = 0.0;
  bool rangeScanned_ = false;

  AdjustTarget& target_;
  const WindowServices& services_;
  AdjustSession& session_;
  int& pageRequest_;
  bool shown_ = false;
  bool closed_ = false;
  bool running_ = false;
  int upDownPosition_ = 100;
};

}  // namespace corvelle
