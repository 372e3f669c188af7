#pragma once
// The "3 Axis" and "2 Axis" pages of the analysis window's time tab: the
// settings the estimate reads, the totals it shows and the two Recalc
// buttons. The window connects RecalcRequested to its analysis pass and
// hands each estimate's result back through ShowResult.
#include <QTabWidget>

#include "analysis/time_estimate.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace corvelle::analysis {

class TimePages : public QTabWidget {
  Q_OBJECT

 public:
  static constexpr int kMillPage = 0;   // "3 Axis"
  static constexpr int kLathePage = 1;  // "2 Axis"

  explicit TimePages(QWidget* parent = nullptr);

  // What the estimate reads from the pages.
  TimePageSettings Settings() const;
  // Puts stored settings into the fields and boxes.
  void SetSettings(const TimePageSettings& settings, bool overrideMaxRpm);

  // The user's maximum-speed override, as the last lathe Recalc took it.
  bool MaxRPMOverridden() const { return maxRpmOverridden_; }
  double MaxRPM() const { return maxRpm_; }
  // Takes the override from the pages as a lathe Recalc does; false (and
  // "????" in the field) when the ticked override holds no number.
  bool TakeMaxRpmOverride();

  // Shows an estimate's totals, messages and emptied fields.
  void ShowResult(const EstimateResult& result);
  // The page the analysis pass chose; this runs no Recalc.
  void ShowPage(bool lathe);

  // Controls, for the window's settings and captions.
  QLineEdit* txtTCTime() const { return txtTCTime_; }
  QLineEdit* txtRapidUpm() const { return txtRapidUpm_; }
  QLineEdit* txtDAss() const { return txtDAss_; }
  QLineEdit* txtDAssFR() const { return txtDAssFR_; }
  QLineEdit* txtTCTimeLathe() const { return txtTCTimeLathe_; }
  QLineEdit* txtRapidUpmLathe() const { return txtRapidUpmLathe_; }
  QLineEdit* txtDAssLathe() const { return txtDAssLathe_; }
  QLineEdit* txtDAssFRLathe() const { return txtDAssFRLathe_; }
  QLineEdit* txtMaxRPM() const { return txtMaxRPM_; }
  QCheckBox* optForceCSS() const { return optForceCSS_; }
  QCheckBox* optForceIPR() const { return optForceIPR_; }
  QCheckBox* optDiaProgramming() const { return optDiaProgramming_; }
  QCheckBox* optOverrideMaxRPM() const { return optOverrideMaxRPM_; }
  QRadioButton* optEnglishLathe() const { return optEnglishLathe_; }
  QRadioButton* optMetricLathe() const { return optMetricLathe_; }
  QPushButton* cmdRecalcTime() const { return cmdRecalcTime_; }
  QPushButton* cmdReCalcLathe() const { return cmdReCalcLathe_; }

 signals:
  // A Recalc button (or the user's change of page) asks for a new pass of
  // the given kind (RecalcMill or RecalcLathe).
  void RecalcRequested(int recalcMode);
  // The user made another page the shown one.
  void PageChangedByUser(int index);

 public slots:
  void cmdRecalcTimeClick();
  void cmdReCalcLatheClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMillPage(QWidget* page);
  void BuildLathePage(QWidget* page);
  void txtTCTimeChange();
  void txtTCTimeLatheChange();
  void PageControl2Change(int index);

  QLineEdit *txtTCTime_, *txtRapidUpm_, *txtDAss_, *txtDAssFR_;
  QLineEdit *txtTCTimeLathe_, *txtRapidUpmLathe_, *txtDAssLathe_, *txtDAssFRLathe_, *txtMaxRPM_;
  QCheckBox *optForceCSS_, *optForceIPR_, *optDiaProgramming_, *optOverrideMaxRPM_;
  QRadioButton *optEnglishLathe_, *optMetricLathe_;
  QPushButton *cmdRecalcTime_, *cmdReCalcLathe_;
  QLabel *lblRapidDistOut_, *lblLinearDistOut_, *lblArcDistOut_;
  QLabel *lblRapidTimeOut_, *lblLinearTimeOut_, *lblArcTimeOut_, *lblCycTimeOut_;
  QLabel *lblTCOut_, *lblTCTimeOut_, *lblTotalTimeOut_, *lblTimeError_;
  QLabel *lblRapidDistOutLathe_, *lblLinearDistOutLathe_, *lblArcDistOutLathe_;
  QLabel *lblRapidTimeOutLathe_, *lblLinearTimeOutLathe_, *lblArcTimeOutLathe_;
  QLabel *lblTCOutDescLathe_, *lblTCOutLathe_, *lblTimeEstOut_, *lblSpeedRangeOut_;
  QLabel* lblTimeErrorLathe_;
  QLabel *lblRatesUsed_, *lblRatesUsedLathe_;
  bool maxRpmOverridden_ = false;
  double maxRpm_ = UnsetValue;
  bool choosingPage_ = false;
};

}  // namespace corvelle::analysis
