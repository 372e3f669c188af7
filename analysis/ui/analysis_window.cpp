/*
 * A modal dialog that analyses the editor's program on four pages: file facts with a Min/Max
 * table, miscellaneous findings with a character test, the time estimate (hosted by TimePages) and
 * the tool-change list. The constructor builds the pages, loads the stored settings and translated
 * captions, then reads the text once through ScanProgram and runs the estimate. A single progress
 * covers both: the scan fills its first 40 percent and the estimate the rest. Later Recalc
 * requests from the time pages run Estimate again with its own progress. Clicks on Min/Max cells
 * and tool lines select the matching line in the host. Closing writes the fields and options back
 * to the settings.
 */
#include "analysis/ui/analysis_window.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "analysis/ui/time_pages.h"
#include "platform/busy_cursor.h"
#include "platform/cp1252_codec.h"
#include "platform/work_progress.h"

namespace corvelle::analysis {

namespace {

// Every text the analysis holds in std::string is single-byte CP1252; these two convert it to and
// from Qt strings.
QString Q(const std::string& s) { return platform::DecodeCp1252(s); }
std::string Bytes(const QString& s) { return platform::EncodeCp1252(s); }

const char* const kReadingText = "Reading the program...";
// The share of the window's first progress the scan takes; the estimate
// reads the program again for the rest.
constexpr int kScanSharePercent = 40;
// The estimate's share of the way stands short of its end until it is shown.
constexpr double kMostShareBeforeTheEnd = 0.99;

// Draws the Min/Max cells whose value looks out of range in red.
class OutOfRangeDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    // The colour comes from the cell's kOutOfRangeRole flag. HighlightedText gets the same colour,
    // so a selected cell stays red.
    const QColor colour = index.data(TAnalysis::kOutOfRangeRole).toBool() ? Qt::red : Qt::black;
    option->palette.setColor(QPalette::Text, colour);
    option->palette.setColor(QPalette::HighlightedText, colour);
  }
};

QLabel* NamedLabel(const char* name, const QString& text, QWidget* parent) {
  // The object name is what LoadCaptions and Estimate look widgets up by.
  auto* l = new QLabel(text, parent);
  l->setObjectName(QString::fromLatin1(name));
  return l;
}

// A tool line as the list shows it: the tab-separated fields padded to
// their columns (one byte a character: the text is single-byte).
QString ToolLineDisplay(const std::string& line) {
  // Column widths for Block, Seqno and ToolRef; the offsets come last, unpadded. A field longer
  // than its width is not cut, and the next field simply follows it. "12\tN5\tT1\tH1" becomes "12"
  // plus 8 blanks, "N5" plus 12 blanks, "T1" plus 24 blanks, then "H1".
  static const std::size_t kWidths[] = {10, 14, 26};
  std::string shown;
  shown.reserve(line.size() + 50);
  std::size_t from = 0;
  for (const std::size_t width : kWidths) {
    const std::size_t tab = line.find('\t', from);
    // A line with fewer tabs is padded only as far as its tabs go; the rest is appended as it
    // stands.
    if (tab == std::string::npos) break;
    shown.append(line, from, tab - from);
    if (tab - from < width) shown.append(width - (tab - from), ' ');
    from = tab + 1;
  }
  shown.append(line, from, std::string::npos);
  return Q(shown);
}

// Date and time in the user's locale short formats, after conversion to local time.
QString LocalTime(const QDateTime& t) {
  const QLocale locale;
  const QDateTime local = t.toLocalTime();
  return locale.toString(local.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
         locale.toString(local.time(), QLocale::ShortFormat);
}

}  // namespace

TAnalysis::TAnalysis(AnalysisHost& host, QWidget* parent)
    : QDialog(parent), host_(host), context_(host.Context()) {
  setProperty("HelpContext", 70);  // F1: the analysis help page
  setObjectName(QStringLiteral("Analysis"));
  setWindowTitle(QStringLiteral("General Analysis"));
  setModal(true);
  resize(509, 427);
  // English texts until LoadCaptions replaces them with translations.
  notYetFiled_ = QStringLiteral("Not yet filed");
  createdPrefix_ = QStringLiteral("Created:  ");
  modifiedPrefix_ = QStringLiteral("Modified:  ");

  auto* layout = new QVBoxLayout(this);
  // Seen whichever page is open: figures that stop short must say so there.
  lblStopped_ = NamedLabel("lblStopped", {}, this);
  lblStopped_->setWordWrap(true);
  lblStopped_->setStyleSheet(QStringLiteral("color: red;"));
  lblStopped_->hide();
  layout->addWidget(lblStopped_);
  PageControl1_ = new QTabWidget(this);
  PageControl1_->setObjectName(QStringLiteral("PageControl1"));
  layout->addWidget(PageControl1_);
  auto* fileData = new QWidget;
  fileData->setObjectName(QStringLiteral("tabFileData"));
  auto* misc = new QWidget;
  misc->setObjectName(QStringLiteral("tabMisc"));
  auto* time = new QWidget;
  time->setObjectName(QStringLiteral("tabTime"));
  auto* tools = new QWidget;
  tools->setObjectName(QStringLiteral("tabToolInfo"));
  PageControl1_->addTab(fileData, QStringLiteral("File Data"));
  PageControl1_->addTab(misc, QStringLiteral("Misc Information"));
  PageControl1_->addTab(time, QStringLiteral("Time Estimating"));
  PageControl1_->addTab(tools, QStringLiteral("Tools"));
  BuildFileDataPage(fileData);
  BuildMiscPage(misc);
  pages_ = new TimePages(time);
  (new QVBoxLayout(time))->addWidget(pages_);
  BuildToolsPage(tools);

  cmdClose_ = new QPushButton(QStringLiteral("Close"), this);
  cmdClose_->setObjectName(QStringLiteral("cmdClose"));
  cmdClose_->setDefault(true);
  connect(cmdClose_, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdClose_);
  layout->addLayout(buttons);

  // Must follow the page builders: LoadSettings fills pages_'s fields, and LoadCaptions finds
  // widgets by object name.
  LoadSettings();
  LoadCaptions();

  // The one reading of the text for this window. One progress covers the
  // scan and the estimate; a program so large that the scan alone outlasts
  // the progress's wait shows it at once.
  const platform::BusyCursor busy;
  const std::string_view text = host_.Text();
  // How long the progress waits before showing depends on the size of the text.
  platform::WorkProgress progress(ProgressOwner(), QString::fromLatin1(kReadingText),
                                  platform::WorkProgress::ShowAfterMsFor(text.size()));
  progress.SetPercent(0);
  // The scan moves the progress from the start, over its share of the way.
  scan_ = ScanProgram(text, context_, texts_, host_.FileEnd(), [&progress](double share) {
    progress.SetPercent(static_cast<int>(share * kScanSharePercent));
  });
  // The first estimate continues the progress from where the scan left it.
  estimateFromPercent_ = kScanSharePercent;
  ShowFileData();
  // The scan's rows serve cell clicks until an estimate replaces them.
  rows_ = scan_.Rows;
  ShowTools();
  // A conversational program gets no memo or character test; showEvent also hides the Misc page
  // and the lathe time page for it.
  if (scan_.Conversational) {
    lblWarning_->setText(Tr(995, "Click on value to locate first occurrence"));
    Estimate(RecalcFollowsProgram, false, UnsetValue, &progress);
    estimateFromPercent_ = 0;
  } else {
    // The memo starts with the scan's findings. cmdBadCharClick appends the character test for the
    // host's list and stores that list back; the G28 finding comes after the test.
    memo_ = scan_.MemoBeforeCharTest;
    txtBadChar_->setText(Q(host_.BadChars()));
    cmdBadCharClick();
    if (scan_.G28Line) memo_.push_back(*scan_.G28Line);
    ShowMemo();
    lblWarning_->setText(scan_.OutOfRange ? Q(texts_.OutOfRange)
                                          : Tr(995, "Click on value to locate first occurrence"));
    lblWarning_->setStyleSheet(scan_.OutOfRange ? QStringLiteral("color: red;")
                                                : QStringLiteral("color: black;"));
    Estimate(RecalcFollowsProgram, false, UnsetValue, &progress);
    // A later estimate has the progress to itself.
    estimateFromPercent_ = 0;
    // A lathe estimate runs again with the user's maximum-speed override;
    // an override that is no number shows "????" and keeps the first results.
    if (scan_.Lathe && pages_->TakeMaxRpmOverride())
      Estimate(RecalcFollowsProgram, pages_->MaxRPMOverridden(), pages_->MaxRPM());
    // Opens the lathe or the mill time page to match the program.
    pages_->ShowPage(scan_.Lathe);
  }
  lblWarning_->setVisible(true);
  // Connected only after the first estimates have run.
  connect(pages_, &TimePages::RecalcRequested, this, &TAnalysis::Recalc);
  PageControl1_->setCurrentIndex(kFileDataPage);
}

void TAnalysis::BuildFileDataPage(QWidget* page) {
  auto* v = new QVBoxLayout(page);
  v->addWidget(NamedLabel("lblFileData", QStringLiteral("File Data"), page));
  txtFilespec_ = new QLineEdit(page);
  txtFilespec_->setObjectName(QStringLiteral("txtFilespec"));
  txtFilespec_->setReadOnly(true);
  txtFilespec_->setFrame(false);
  txtFilespec_->setStyleSheet(QStringLiteral("background-color: #A6CAF0;"));
  v->addWidget(txtFilespec_);
  auto* facts = new QHBoxLayout;
  lblBlocks_ = NamedLabel("lblBlocks", {}, page);
  lblBytes_ = NamedLabel("lblBytes", {}, page);
  lblFeet_ = NamedLabel("lblFeet", {}, page);
  lblMeters_ = NamedLabel("lblMeters", {}, page);
  for (QLabel* l : {lblBlocks_, lblBytes_, lblFeet_, lblMeters_}) facts->addWidget(l);
  v->addLayout(facts);
  lblDateCreated_ = NamedLabel("lblDateCreated", {}, page);
  lblModified_ = NamedLabel("lblModified", {}, page);
  v->addWidget(lblDateCreated_);
  v->addWidget(lblModified_);

  auto* box = new QGroupBox(QStringLiteral("Min/Max"), page);
  box->setObjectName(QStringLiteral("GroupBox3"));
  auto* bv = new QVBoxLayout(box);
  // Starts with no rows; ShowTable sets the row count each time it runs.
  StringGridGAminmax_ = new QTableWidget(0, 3, box);
  StringGridGAminmax_->setObjectName(QStringLiteral("StringGridGAminmax"));
  StringGridGAminmax_->setHorizontalHeaderLabels(
      {QString(), QStringLiteral("Min Value"), QStringLiteral("Max Value")});
  StringGridGAminmax_->verticalHeader()->hide();
  StringGridGAminmax_->verticalHeader()->setDefaultSectionSize(18);
  StringGridGAminmax_->setColumnWidth(kLetterColumn, 55);
  StringGridGAminmax_->horizontalHeader()->setStretchLastSection(true);
  StringGridGAminmax_->horizontalHeader()->setSectionResizeMode(kMinColumn, QHeaderView::Stretch);
  StringGridGAminmax_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGridGAminmax_->setSelectionMode(QAbstractItemView::SingleSelection);
  StringGridGAminmax_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  StringGridGAminmax_->setFont(QFont(QStringLiteral("Courier New"), 8));
  // The delegate is parented to the table, which deletes it.
  StringGridGAminmax_->setItemDelegate(new OutOfRangeDelegate(StringGridGAminmax_));
  connect(StringGridGAminmax_, &QTableWidget::cellClicked, this,
          &TAnalysis::StringGridGAminmaxSelectCell);
  bv->addWidget(StringGridGAminmax_);
  // Shown, with its text, only once the constructor has scanned the program.
  lblWarning_ = NamedLabel("lblWarning", {}, box);
  lblWarning_->setWordWrap(true);
  lblWarning_->hide();
  bv->addWidget(lblWarning_);
  v->addWidget(box, 1);
}

void TAnalysis::BuildMiscPage(QWidget* page) {
  auto* v = new QVBoxLayout(page);
  memoMiscList_ = new QPlainTextEdit(page);
  memoMiscList_->setObjectName(QStringLiteral("memoMiscList"));
  memoMiscList_->setReadOnly(true);
  memoMiscList_->setLineWrapMode(QPlainTextEdit::NoWrap);
  v->addWidget(memoMiscList_, 1);
  auto* box = new QGroupBox(page);
  box->setObjectName(QStringLiteral("GroupBox1"));
  auto* h = new QHBoxLayout(box);
  lblBadChar_ = NamedLabel("lblBadChar", {}, box);
  lblBadChar_->setWordWrap(true);
  // The default character list; the constructor replaces it with the host's before the first test.
  txtBadChar_ = new QLineEdit(QStringLiteral(",\"_"), box);
  txtBadChar_->setObjectName(QStringLiteral("txtBadChar"));
  // The filter lets eventFilter swallow characters already in the list.
  txtBadChar_->installEventFilter(this);
  cmdBadChar_ = new QPushButton(QStringLiteral("Save Char List"), box);
  cmdBadChar_->setObjectName(QStringLiteral("cmdBadChar"));
  // Not auto-default, so taking focus does not make it the button Enter presses instead of Close.
  cmdBadChar_->setAutoDefault(false);
  connect(cmdBadChar_, &QPushButton::clicked, this, &TAnalysis::cmdBadCharClick);
  h->addWidget(lblBadChar_, 1);
  h->addWidget(txtBadChar_);
  h->addWidget(cmdBadChar_);
  v->addWidget(box);
}

void TAnalysis::BuildToolsPage(QWidget* page) {
  auto* v = new QVBoxLayout(page);
  auto* box = new QGroupBox(QStringLiteral("Tool Changes"), page);
  box->setObjectName(QStringLiteral("GroupBox4"));
  auto* bv = new QVBoxLayout(box);
  bv->addWidget(NamedLabel(
      "lblBlockTool",
      QStringLiteral("Block       Seqno            Tool Reference *          Offsets"), box));
  tablstTools_ = new QListWidget(box);
  tablstTools_->setObjectName(QStringLiteral("tablstTools"));
  tablstTools_->setFont(QFont(QStringLiteral("Courier New"), 8));
  // One line of one font each: the list lays out a long program's lines
  // from the first one's size.
  tablstTools_->setUniformItemSizes(true);
  connect(tablstTools_, &QListWidget::itemClicked, this, &TAnalysis::tablstToolsClick);
  bv->addWidget(tablstTools_);
  bv->addWidget(NamedLabel("lblNote", QStringLiteral("* Tool Change or Pre-Select"), box));
  v->addWidget(box);
}

void TAnalysis::LoadSettings() {
  // Global settings are resolved together with the file type's section, or with none (null) when
  // the host has no such section.
  const std::optional<StoredValueReads> section = host_.ReadFileTypeSettings();
  const AnalysisSettingFields f = FieldsFromSettings(
      ResolveAnalysisSettings(host_.ReadGlobalSettings(), section ? &*section : nullptr));
  TimePageSettings s;
  s.TCTime = f.TCTime;
  s.RapidUpm = f.RapidUpm;
  s.TCTimeLathe = f.TCTimeLathe;
  s.RapidUpmLathe = f.RapidUpmLathe;
  s.MaxRPM = f.MaxRPM;
  s.ForceCSS = f.LatheBits & LatheOptionBits::ForceCSS;
  s.ForceIPR = f.LatheBits & LatheOptionBits::ForceIPR;
  s.MetricLathe = f.LatheBits & LatheOptionBits::Metric;
  // The override bit goes to SetSettings separately rather than through TimePageSettings.
  pages_->SetSettings(s, f.LatheBits & LatheOptionBits::OverrideMaxRPM);
  pages_->optDiaProgramming()->setChecked(f.LatheBits & LatheOptionBits::DiameterProgramming);
  pages_->txtDAss()->setText(Q(f.DAss));
  pages_->txtDAssFR()->setText(Q(f.DAssFR));
  pages_->txtDAssLathe()->setText(Q(f.DAssLathe));
  pages_->txtDAssFRLathe()->setText(Q(f.DAssFRLathe));
}

QString TAnalysis::Tr(int number, const char* english) const {
  const std::optional<QString> t = host_.TranslatedText(number);
  // Falls back to the English text, read as Latin-1, when the table has no entry.
  return t ? *t : QString::fromLatin1(english);
}

void TAnalysis::LoadCaptions() {
  // Overwrites a text only when the table has its number, so each default English text otherwise
  // stays.
  const auto take = [&](int number, std::string& field) {
    if (const std::optional<QString> t = host_.TranslatedText(number)) field = Bytes(*t);
  };
  take(632, texts_.CodesUsed);
  take(643, texts_.CentresAbsolute);
  take(642, texts_.CentresRelative);
  take(645, texts_.CentresByRadius);
  take(646, texts_.CentresUnknown);
  take(644, texts_.NoCircles);
  take(975, texts_.ZeroRadius);
  take(977, texts_.LongChord);
  take(936, texts_.Tabs);
  take(937, texts_.Nulls);
  take(850, texts_.G28Absolute);
  take(93, texts_.CharTestFailed);
  take(94, texts_.CharTestPassed);
  take(806, texts_.BlockOpen);
  take(267, texts_.OutOfRange);
  take(237, texts_.BlocksSuffix);
  take(238, texts_.BytesSuffix);
  take(240, texts_.FeetSuffix);
  take(239, texts_.MetersSuffix);
  take(916, estimateTexts_.ToolChanges);
  take(922, estimateTexts_.InvalidToolChangeTime);
  take(923, estimateTexts_.InvalidRapidRate);
  take(924, estimateTexts_.InvalidFeed);
  take(925, estimateTexts_.NoMaxRpm);
  take(946, estimateTexts_.Minutes);
  take(947, estimateTexts_.Seconds);
  take(919, estimateTexts_.RapidRate);
  take(918, estimateTexts_.ToolChangeTime);
  notYetFiled_ = Tr(264, "Not yet filed");
  createdPrefix_ = Tr(268, "Created:  ");
  modifiedPrefix_ = Tr(269, "Modified:  ");
  setWindowTitle(Tr(119, "General Analysis"));
  cmdClose_->setText(Tr(300, "Close"));
  cmdBadChar_->setText(Tr(341, "Save Char List"));
  PageControl1_->setTabText(kFileDataPage, Tr(361, "File Data"));
  PageControl1_->setTabText(kMiscPage, Tr(364, "Misc Information"));
  PageControl1_->setTabText(kTimePage, Tr(908, "Time Estimating"));
  pages_->setTabText(TimePages::kMillPage, Tr(944, "3 Axis"));
  pages_->setTabText(TimePages::kLathePage, Tr(945, "2 Axis"));
  StringGridGAminmax_->setHorizontalHeaderLabels(
      {QString(), Tr(265, "Min Value"), Tr(266, "Max Value")});
  lblBadChar_->setText(Tr(95, "Search for characters not normally appearing in an NC program."));
  // Labels and buttons by name, the time pages' among them.
  static const struct {
    int number;
    const char* name;
  } kNamed[] = {
      {361, "lblFileData"},
      {263, "lblBlockTool"},
      {244, "lblNote"},
      {912, "lblRapidOut"},
      {913, "lblLinearOut"},
      {914, "lblArcOut"},
      {915, "lblCycOut"},
      {916, "lblTCOut"},
      {917, "lblTotalTimeOutDesc"},
      {910, "lblTitleCol2"},
      {911, "lblTitleCol3"},
      {918, "lblTCTime"},
      {919, "lblRapidUpm"},
      {920, "lblDAss"},
      {921, "cmdRecalcTime"},
      {912, "lblRapidOutDescLathe"},
      {913, "lblLinearOutDescLathe"},
      {914, "lblArcOutDescLathe"},
      {916, "lblTCOutDescLathe"},
      {917, "lblTimeEstDesc"},
      {943, "lblSpeedRangeDesc"},
      {940, "optForceCSS"},
      {941, "optForceIPR"},
      {777, "optDiaProgramming"},
      {942, "optOverrideMaxRPM"},
      {918, "lblTCTimeLathe"},
      {919, "lblRapidUPMLathe"},
      {920, "lblDAssLathe"},
      {910, "lblDistLathe"},
      {911, "lblTimeLathe"},
      {247, "optEnglishLathe"},
      {248, "optMetricLathe"},
      {921, "cmdReCalcLathe"},
  };
  for (const auto& n : kNamed) {
    const std::optional<QString> t = host_.TranslatedText(n.number);
    if (!t) continue;
    QObject* o = findChild<QObject*>(QString::fromLatin1(n.name));
    if (auto* l = qobject_cast<QLabel*>(o)) l->setText(*t);
    if (auto* b = qobject_cast<QAbstractButton*>(o)) b->setText(*t);
  }
  for (const auto& [number, name] : {std::pair{362, "GroupBox3"}, std::pair{363, "GroupBox4"}})
    if (const std::optional<QString> t = host_.TranslatedText(number))
      if (auto* g = findChild<QGroupBox*>(QString::fromLatin1(name))) g->setTitle(*t);
}

void TAnalysis::ShowFileData() {
  lblBlocks_->setText(Q(scan_.Facts.BlocksText));
  lblBytes_->setText(Q(scan_.Facts.BytesText));
  lblFeet_->setText(Q(scan_.Facts.FeetText));
  lblMeters_->setText(Q(scan_.Facts.MetersText));
  const QString path = host_.FilePath();
  // A path that is empty or cannot be opened for reading is shown as not yet filed, and the
  // modified label is cleared.
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
    lblDateCreated_->setText(notYetFiled_);
    lblModified_->clear();
    txtFilespec_->setText(notYetFiled_);
    return;
  }
  const QFileInfo info(path);
  // A file system that keeps no creation time leaves its label empty.
  const QDateTime created = info.birthTime(), modified = info.lastModified();
  // An invalid time, as on a file system without creation times, leaves its label empty rather
  // than showing a prefix alone.
  lblDateCreated_->setText(created.isValid() ? createdPrefix_ + LocalTime(created) : QString());
  lblModified_->setText(modified.isValid() ? modifiedPrefix_ + LocalTime(modified) : QString());
  txtFilespec_->setText(path);
}

void TAnalysis::ShowTable(const std::vector<MinMaxRow>& rows) {
  // The table rebuilds every row; the new items are owned by the table.
  StringGridGAminmax_->setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const MinMaxRow& row = rows[static_cast<std::size_t>(r)];
    auto* letter = new QTableWidgetItem(QString(QLatin1Char(row.Letter)));
    // The letter column never takes the selection.
    letter->setFlags(Qt::ItemIsEnabled);
    StringGridGAminmax_->setItem(r, kLetterColumn, letter);
    for (const auto& [column, text, red] : {std::tuple{kMinColumn, &row.MinText, row.MinRed},
                                            std::tuple{kMaxColumn, &row.MaxText, row.MaxRed}}) {
      auto* item = new QTableWidgetItem(Q(*text));
      // The red flag is stored under the role OutOfRangeDelegate reads when it paints.
      item->setData(kOutOfRangeRole, red);
      StringGridGAminmax_->setItem(r, column, item);
    }
  }
}

void TAnalysis::ShowTools() {
  tablstTools_->clear();
  // All lines in one insertion: a list that takes them one by one lays
  // itself out again after each, which makes a program of many tool changes
  // quadratic. A line's tabbed text is made again from its entry when it is
  // clicked.
  QStringList shown;
  shown.reserve(static_cast<qsizetype>(scan_.Tools.Entries.size()));
  for (const ToolData& entry : scan_.Tools.Entries)
    shown.append(ToolLineDisplay(ToolListLine(entry)));
  // Rows follow scan_.Tools.Entries one to one, which tablstToolsClick relies on.
  tablstTools_->addItems(shown);
}

void TAnalysis::ShowMemo() {
  QString all;
  for (std::size_t i = 0; i < memo_.size(); ++i) {
    if (i) all += QLatin1Char('\n');
    // Lines are joined with newlines, with none after the last.
    all += Q(memo_[i]);
  }
  memoMiscList_->setPlainText(all);
}

void TAnalysis::Estimate(int recalcMode, bool override, double maxRpm,
                         platform::WorkProgress* progress) {
  EstimateRequest request;
  request.RecalcMode = recalcMode;
  // The request takes the page fields as they stand now, so edits since the last estimate are
  // used.
  request.Settings = pages_->Settings();
  request.DAss = Bytes(pages_->txtDAss()->text());
  request.DAssFR = Bytes(pages_->txtDAssFR()->text());
  request.DAssLathe = Bytes(pages_->txtDAssLathe()->text());
  request.DAssFRLathe = Bytes(pages_->txtDAssFRLathe()->text());
  request.DiameterProgramming = pages_->optDiaProgramming()->isChecked();
  request.MaxRPMOverridden = override;
  // The maximum speed passes only with the override; otherwise it is UnsetValue.
  request.MaxRPM = override ? maxRpm : UnsetValue;
  request.Texts = estimateTexts_;
  // A long reading shows its progress, and its Stop button or Esc ends it:
  // the estimate then covers the program up to where it stopped.
  std::optional<platform::WorkProgress> own;
  // Without a progress passed in, one is made here and lives until this call returns.
  if (progress == nullptr)
    progress = &own.emplace(ProgressOwner(), QString::fromLatin1(kReadingText));
  request.StopRequested = [progress] { return progress->StopRequested(); };
  // The reading moves the progress by the line it has come to; its end is
  // shown once the window is. A modal progress runs the events at every
  // value it is given, so it is told only a new percentage.
  const long long blocks = std::max(1, scan_.Facts.Blocks);
  const int from = estimateFromPercent_;
  request.LineReached = [progress, blocks, from, shown = -1](int line) mutable {
    const double share = std::min(kMostShareBeforeTheEnd, static_cast<double>(line) / blocks);
    const int percent = from + static_cast<int>(share * (100 - from));
    if (percent == shown) return;
    shown = percent;
    progress->SetPercent(percent);
  };
  const EstimatePass pass = RunEstimate(scan_, host_.Text(), context_, request, readings_);
  pages_->ShowResult(pass.Estimate);
  // After ShowResult, a stop message replaces both pages' error labels.
  lblStopped_->setText(pass.WorkMessage.empty()
                           ? QString()
                           : Q(pass.WorkMessage) +
                                 QStringLiteral(". The time estimate and the arc extremes in "
                                                "Min/Max go no further than that line."));
  lblStopped_->setVisible(!pass.WorkMessage.empty());
  if (!pass.WorkMessage.empty()) {
    for (const char* name : {"lblTimeError", "lblTimeErrorLathe"})
      if (auto* l = pages_->findChild<QLabel*>(QString::fromLatin1(name)))
        l->setText(Q(pass.WorkMessage));
  }
  // Runs after the stop message, so undetermined arc centres win the error labels when both apply.
  if (scan_.UndeterminedArcs) {
    for (const char* name : {"lblTimeError", "lblTimeErrorLathe"})
      if (auto* l = pages_->findChild<QLabel*>(QString::fromLatin1(name)))
        l->setText(Q(texts_.CentresUnknown));
  }
  // The estimate's rows, which hold the arc extremes, replace the scan's rows for display and for
  // clicks.
  rows_ = pass.Rows;
  ShowTable(rows_);
}

QWidget* TAnalysis::ProgressOwner() {
  // Not shown yet, this window has no place of its own: the progress stands
  // over the window the analysis was asked from.
  if (isVisible() || !parentWidget()) return this;
  return parentWidget();
}

void TAnalysis::Recalc(int recalcMode) {
  const platform::BusyCursor busy;
  // Uses the override state as the page holds it now.
  Estimate(recalcMode, pages_->MaxRPMOverridden(), pages_->MaxRPM());
}

void TAnalysis::StringGridGAminmaxSelectCell(int row, int column) {
  // Only the Min and Max columns locate a line, and a line of 0 means no occurrence was recorded.
  if (column != kMinColumn && column != kMaxColumn) return;
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  const MinMaxRow& r = rows_[static_cast<std::size_t>(row)];
  const int line = column == kMinColumn ? r.MinLine : r.MaxLine;
  if (line != 0) host_.SelectLine(line);
}

void TAnalysis::tablstToolsClick() {
  const int row = tablstTools_->currentRow();
  if (row < 0 || row >= static_cast<int>(scan_.Tools.Entries.size())) return;
  // The tab-separated text is rebuilt from the entry, and the number before the first tab is the
  // block to select.
  const QString line = Q(ToolListLine(scan_.Tools.Entries[static_cast<std::size_t>(row)]));
  const int tab = line.indexOf(QLatin1Char('\t'));
  if (tab < 0) return;
  const int block = line.left(tab).toInt();  // not a number: 0
  if (block != 0) host_.SelectLine(block);
}

void TAnalysis::cmdBadCharClick() {
  const std::string typed = Bytes(txtBadChar_->text());
  // The typed list is stored in the host before the test runs on its trimmed form.
  host_.SetBadChars(typed);
  AppendCharacterTest(memo_, charTestMark_,
                      CharacterTestLines(scan_, TrimmedCharacterList(typed), texts_));
  ShowMemo();
}

bool TAnalysis::eventFilter(QObject* watched, QEvent* event) {
  // A character already in the list is not typed again.
  if (watched == txtBadChar_ && event->type() == QEvent::KeyPress) {
    const QString typed = static_cast<QKeyEvent*>(event)->text();
    // Returning true swallows a single printable character that the field already holds; every
    // other key passes to QDialog.
    if (typed.size() == 1 && typed[0].isPrint() && txtBadChar_->text().contains(typed[0]))
      return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TAnalysis::showEvent(QShowEvent* event) {
  // Moves to the position stored at the last close, when the host has one.
  if (const std::optional<QPoint> at = host_.DialogPosition()) move(*at);
  if (scan_.Conversational) {
    PageControl1_->setTabVisible(kMiscPage, false);
    pages_->setTabVisible(TimePages::kLathePage, false);
  }
  QDialog::showEvent(event);
}

void TAnalysis::done(int result) {
  // done runs for Close and for any other way the dialog ends, so the position, every field as
  // typed (the maximum speed among them) and the option boxes are stored each time.
  host_.SetDialogPosition(pos());
  AnalysisSettingFields f;
  f.TCTime = Bytes(pages_->txtTCTime()->text());
  f.RapidUpm = Bytes(pages_->txtRapidUpm()->text());
  f.DAss = Bytes(pages_->txtDAss()->text());
  f.DAssFR = Bytes(pages_->txtDAssFR()->text());
  f.MaxRPM = Bytes(pages_->txtMaxRPM()->text());
  f.TCTimeLathe = Bytes(pages_->txtTCTimeLathe()->text());
  f.RapidUpmLathe = Bytes(pages_->txtRapidUpmLathe()->text());
  f.DAssLathe = Bytes(pages_->txtDAssLathe()->text());
  f.DAssFRLathe = Bytes(pages_->txtDAssFRLathe()->text());
  // The five check boxes are packed back into the same LatheOptionBits that LoadSettings unpacks.
  f.LatheBits =
      (pages_->optForceCSS()->isChecked() ? LatheOptionBits::ForceCSS : 0) |
      (pages_->optForceIPR()->isChecked() ? LatheOptionBits::ForceIPR : 0) |
      (pages_->optDiaProgramming()->isChecked() ? LatheOptionBits::DiameterProgramming : 0) |
      (pages_->optOverrideMaxRPM()->isChecked() ? LatheOptionBits::OverrideMaxRPM : 0) |
      (pages_->optMetricLathe()->isChecked() ? LatheOptionBits::Metric : 0);
  host_.WriteSettings(SettingsFromFields(f));
  QDialog::done(result);
}

}  // namespace corvelle::analysis
