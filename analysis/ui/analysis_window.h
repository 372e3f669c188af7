#pragma once
// The "General Analysis" window: file facts and the Min/Max table, the
// codes and findings of the program, the time pages and the tool changes of
// the active document. The text cannot change while this modal window is
// open, so it is scanned once when the window is made; Recalc and the page
// switch of the time pages redo only the estimate.
#include <QDialog>
#include <QPoint>
#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis_pass.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace corvelle::platform {
class WorkProgress;
}

namespace corvelle::analysis {

class TimePages;

// What the window needs of the document it analyses and of the program's
// settings; the main window supplies it.
class AnalysisHost {
 public:
  virtual ~AnalysisHost() = default;
  // The document's whole text, as the editor holds it (its own bytes: the
  // window is modal, nothing changes them while it is open).
  virtual std::string_view Text() const = 0;
  // What the file holds after Text() that the editor does not show (a final
  // line break the loader took off): counted in the file's facts.
  virtual std::string_view FileEnd() const { return {}; }
  // The document's file type, comment set and change words.
  virtual NcContext Context() const = 0;
  // Empty for an untitled document.
  virtual QString FilePath() const = 0;
  // Selects the whole editor line (1-based) with the caret at its start.
  virtual void SelectLine(int line) = 0;
  // The three stored values of the analysis settings: the global ones, and
  // those of the document's file type when its per-file-type set is in force.
  virtual StoredValueReads ReadGlobalSettings() const = 0;
  virtual std::optional<StoredValueReads> ReadFileTypeSettings() const = 0;
  // Stores the values where they are read from.
  virtual void WriteSettings(const StoredAnalysisSettings& values) = 0;
  // The bad-character list kept with the other settings.
  virtual std::string BadChars() const = 0;
  virtual void SetBadChars(const std::string& list) = 0;
  // The language table's text `number`, when it has one.
  virtual std::optional<QString> TranslatedText(int) const { return std::nullopt; }
  // The position the last dialog was closed at, shared by the dialogs.
  virtual std::optional<QPoint> DialogPosition() const { return std::nullopt; }
  virtual void SetDialogPosition(QPoint) {}
};

class TAnalysis : public QDialog {
  Q_OBJECT

 public:
  // Column of the Min/Max table: letter, minimum, maximum.
  static constexpr int kLetterColumn = 0;
  static constexpr int kMinColumn = 1;
  static constexpr int kMaxColumn = 2;
  // Item data of a Min/Max cell drawn red.
  static constexpr int kOutOfRangeRole = Qt::UserRole + 1;
  static constexpr int kFileDataPage = 0, kMiscPage = 1, kTimePage = 2, kToolsPage = 3;

  explicit TAnalysis(AnalysisHost& host, QWidget* parent = nullptr);

  // The scan of this window (for tests and the benchmark's checks).
  const ProgramScan& Scan() const { return scan_; }
  int RecordReads() const { return readings_.Reads(); }
  TimePages* TimePagesWidget() const { return pages_; }

 public slots:
  void cmdBadCharClick();
  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildFileDataPage(QWidget* page);
  void BuildMiscPage(QWidget* page);
  void BuildToolsPage(QWidget* page);
  void LoadSettings();
  void LoadCaptions();
  void ShowFileData();
  void ShowTable(const std::vector<MinMaxRow>& rows);
  void ShowTools();
  void ShowMemo();
  // Runs the estimate with `progress` (a new one when null) telling how far
  // the reading has come and hearing Stop.
  void Estimate(int recalcMode, bool override, double maxRpm,
                platform::WorkProgress* progress = nullptr);
  // The window a reading's progress stands over.
  QWidget* ProgressOwner();
  void Recalc(int recalcMode);
  void StringGridGAminmaxSelectCell(int row, int column);
  void tablstToolsClick();
  QString Tr(int number, const char* english) const;

  AnalysisHost& host_;
  NcContext context_;
  AnalysisTexts texts_;
  EstimateTexts estimateTexts_;
  ProgramScan scan_;
  EstimateReadings readings_;
  // Where the estimate's progress starts: after the scan's share on the
  // window's first reading.
  int estimateFromPercent_ = 0;
  std::vector<MinMaxRow> rows_;
  std::vector<std::string> memo_;
  int charTestMark_ = 0;

  QTabWidget* PageControl1_;
  QLineEdit* txtFilespec_;
  QLabel *lblBlocks_, *lblBytes_, *lblFeet_, *lblMeters_, *lblDateCreated_, *lblModified_;
  QTableWidget* StringGridGAminmax_;
  QLabel* lblWarning_;
  // Above the pages: the reading for the estimate ended early, and where.
  QLabel* lblStopped_ = nullptr;
  QPlainTextEdit* memoMiscList_;
  QLabel* lblBadChar_;
  QLineEdit* txtBadChar_;
  QPushButton *cmdBadChar_, *cmdClose_;
  QListWidget* tablstTools_;
  TimePages* pages_;
  QString notYetFiled_, createdPrefix_, modifiedPrefix_;
};

}  // namespace corvelle::analysis
