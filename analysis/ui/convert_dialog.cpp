#include "analysis/ui/convert_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <algorithm>
#include <new>

#include "analysis/conversion_output.h"
#include "analysis/post_processor_run.h"
#include "platform/busy_cursor.h"
#include "platform/work_progress.h"

namespace corvelle::analysis {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Language text numbers of the dialog's texts.
constexpr int kInputFormatNumbers[4] = {996, 999, 998, 1300};
constexpr int kOutputFormatNumbers[kConvertingOutputKinds] = {1301, 1302, 1303, 999, 1304, 998};
constexpr int kNoticeNumbers[3] = {1316, 1317, 1318};
constexpr int kNoticeNoShowNumber = 1319;

const char* const kProgressText = "Converting the program...";
// The progress stays short of its end until the last piece is in.
constexpr int kMostPercentBeforeTheEnd = 99;
// The share of the bar the writing takes; the check of the output (read
// back and compared) takes the rest.
constexpr double kWritingPercent = 70.0;

// Thrown out of the writer when the user stops the conversion.
struct ConversionStopped {};

// About how many bytes of output a byte of source gives, by output kind, a
// little more than the generator's programs give: what the progress
// measures the output against, and the room the new document takes at once
// (a text that outgrows its room is moved to a larger block, and both are
// held meanwhile). The editor keeps a style byte beside each byte of room,
// both in memory from the start: room to spare costs twice its size. A
// G-code output keeps more to spare, for sources whose numbers it writes
// with more digits.
double OutputBytesPerSourceByte(int kind) {
  switch (kind) {
    case OutputAptCl:
      return 1.5;
    case OutputDxf:
      return 3.0;
    default:
      return 1.1;
  }
}

}  // namespace

TConvertOptions::TConvertOptions(const ConvertHost& host, const ConversionSettings& settings,
                                 QWidget* parent)
    : QDialog(parent), settings_(settings) {
  const auto tr = [&](int n, const char* english) {
    return host.TranslatedText(n).value_or(QString::fromLatin1(english));
  };
  setObjectName("ConvertOptions");
  setWindowTitle(tr(1320, "Options - G-Code Files"));
  auto* input = new QGroupBox(tr(1321, "Input"), this);
  input->setAlignment(Qt::AlignHCenter);
  auto* inputLayout = new QVBoxLayout(input);
  inputLayout->addWidget(new QLabel(tr(790, " I,J,K usage on G2/G3:"), input));
  listArcOverride = new QComboBox(input);
  listArcOverride->setObjectName("listArcOverride");
  listArcOverride->addItems({tr(791, "Auto"), tr(792, "Relative to start  point"),
                             tr(793, "Absolute"), tr(794, "Relative with inverse signs")});
  inputLayout->addWidget(listArcOverride);
  const QString notModal = tr(789, "I,J,K are NOT modal (Will be assumed zero if not in block)");
  cbIJKNotModalIn = new QCheckBox(notModal, input);
  cbIJKNotModalIn->setObjectName("cbIJKNotModalIn");
  inputLayout->addWidget(cbIJKNotModalIn);
  auto* output = new QGroupBox(tr(1322, "Output"), this);
  auto* outputLayout = new QVBoxLayout(output);
  cbIJKNotModalOut = new QCheckBox(notModal, output);
  cbIJKNotModalOut->setObjectName("cbIJKNotModalOut");
  outputLayout->addWidget(cbIJKNotModalOut);
  cmdOk = new QPushButton(tr(306, "OK"), this);
  cmdOk->setObjectName("cmdOk");
  cmdCancel = new QPushButton(tr(326, "Cancel"), this);
  cmdCancel->setObjectName("cmdCancel");
  connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOk);
  buttons->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(input);
  layout->addWidget(output);
  layout->addLayout(buttons);
  listArcOverride->setCurrentIndex(settings_.ArcOverride);
  cbIJKNotModalIn->setChecked(settings_.IJKNotModalIn);
  cbIJKNotModalOut->setChecked(settings_.IJKNotModalOut);
}

ConversionSettings TConvertOptions::Values() const {
  ConversionSettings values = settings_;
  values.ArcOverride = listArcOverride->currentIndex();
  values.IJKNotModalIn = cbIJKNotModalIn->isChecked();
  values.IJKNotModalOut = cbIJKNotModalOut->isChecked();
  return values;
}

TDisclaim::TDisclaim(const QString& info, const QString& noShow, QWidget* parent)
    : QDialog(parent) {
  setObjectName("Disclaim");
  setWindowTitle(QString());
  lblInfo = new QLabel(info, this);
  lblInfo->setObjectName("lblInfo");
  lblInfo->setWordWrap(true);
  lblInfo->setMinimumSize(393, 99);
  auto* picture = new QLabel(this);
  picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
  optNoShow = new QCheckBox(noShow, this);
  optNoShow->setObjectName("optNoShow");
  cmdClose = new QPushButton(QStringLiteral("Close"), this);
  cmdClose->setObjectName("cmdClose");
  connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
  auto* top = new QHBoxLayout;
  top->addWidget(lblInfo, 1);
  top->addWidget(picture, 0, Qt::AlignTop);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(optNoShow);
  bottom->addStretch();
  bottom->addWidget(cmdClose);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(bottom);
}

bool TDisclaim::NoShowAgain() const { return optNoShow->isChecked(); }

TSelectQuenlorCfg::TSelectQuenlorCfg(const QStringList& names, QWidget* parent) : QDialog(parent) {
  setObjectName("SelectQuenlorCfg");
  setWindowTitle(QStringLiteral("Select Quenlor Configuration File"));
  resize(524, 463);
  listBoxCfgFiles = new QListWidget(this);
  listBoxCfgFiles->setObjectName("listBoxCfgFiles");
  QFont bold = listBoxCfgFiles->font();
  bold.setBold(true);
  listBoxCfgFiles->setFont(bold);
  listBoxCfgFiles->addItems(names);
  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName("cmdOK");
  cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
  cmdCancel->setObjectName("cmdCancel");
  cmdOK->setEnabled(!names.isEmpty());
  if (!names.isEmpty()) listBoxCfgFiles->setCurrentRow(0);
  connect(cmdOK, &QPushButton::clicked, this, &TSelectQuenlorCfg::Choose);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(listBoxCfgFiles, &QListWidget::itemDoubleClicked, this, &TSelectQuenlorCfg::Choose);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(listBoxCfgFiles, 1);
  layout->addLayout(buttons);
}

void TSelectQuenlorCfg::Choose() {
  QListWidgetItem* item = listBoxCfgFiles->currentItem();
  if (!item) return;
  chosenCfgName_ = item->text();
  accept();
}

TPostProcessorWait::TPostProcessorWait(PostProcessorRun& run, QWidget* parent) : QDialog(parent) {
  setObjectName("PostProcessorWait");
  setWindowTitle(QStringLiteral("Quenlor"));
  auto* label = new QLabel(QStringLiteral("Waiting for the post-processor to finish..."), this);
  cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
  cmdCancel->setObjectName("cmdCancel");
  connect(cmdCancel, &QPushButton::clicked, &run, &PostProcessorRun::Cancel);
  connect(&run, &PostProcessorRun::Finished, this, [this](bool) { accept(); });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(cmdCancel, 0, Qt::AlignRight);
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

TPostProcessorWait::~TPostProcessorWait() { QApplication::restoreOverrideCursor(); }

TConvert::TConvert(ConvertHost& host, QWidget* parent) : QDialog(parent), host_(host) {
  setProperty("HelpContext", 50);  // F1: the program commands help page
  setObjectName("Convert");
  for (size_t i = 0; i < texts_.InputFormatNames.size(); ++i)
    texts_.InputFormatNames[i] =
        Tr(kInputFormatNumbers[i], texts_.InputFormatNames[i]).toStdString();
  for (size_t i = 0; i < texts_.OutputFormatNames.size(); ++i)
    texts_.OutputFormatNames[i] =
        Tr(kOutputFormatNumbers[i], texts_.OutputFormatNames[i]).toStdString();
  for (size_t i = 0; i < texts_.NoticeParts.size(); ++i)
    texts_.NoticeParts[i] = Tr(kNoticeNumbers[i], texts_.NoticeParts[i]).toStdString();
  texts_.NoticeNoShow = Tr(kNoticeNoShowNumber, texts_.NoticeNoShow).toStdString();
  writerTexts_.NotConverted = Tr(1305, writerTexts_.NotConverted).toStdString();
  writerTexts_.ConvertedFrom = Tr(1306, writerTexts_.ConvertedFrom).toStdString();
  writerTexts_.InputBlockComment = Tr(1307, writerTexts_.InputBlockComment).toStdString();
  writerTexts_.PartialConversion = Tr(1308, writerTexts_.PartialConversion).toStdString();
  writerTexts_.CycleParameters = Tr(1309, writerTexts_.CycleParameters).toStdString();
  writerTexts_.InputBlock = Tr(1310, writerTexts_.InputBlock).toStdString();
  for (int t = 0; t < kCheckTextCount; ++t)
    checkTexts_.Text[t] =
        Tr(CheckTextNumber(static_cast<CheckText>(t)), checkTexts_.Text[t]).toStdString();

  settings_ = host_.ReadSettings();
  fileType_ = host_.Context().FileType();

  setWindowTitle(Tr(1315, "Convert CNC Program Types and Formats"));
  auto* lblInputFormat = new QLabel(Tr(1311, "Input type:"), this);
  lblAssumedInputFormat = new QLabel(this);
  lblAssumedInputFormat->setObjectName("lblAssumedInputFormat");
  lblAssumedInputFormat->setFixedWidth(450);
  QFont bold = lblAssumedInputFormat->font();
  bold.setBold(true);
  lblAssumedInputFormat->setFont(bold);
  auto* lblOutputFormat = new QLabel(Tr(1312, "Output type:"), this);
  comboOutputFormat = new QComboBox(this);
  comboOutputFormat->setObjectName("comboOutputFormat");
  comboOutputFormat->setFont(bold);
  lblDAss = new QLabel(Tr(154, "Decimals to assume if input has no decimal point:"), this);
  lblDAss->setObjectName("lblDAss");
  txtDAss = new QLineEdit(this);
  txtDAss->setObjectName("txtDAss");
  lblDOut = new QLabel(Tr(1314, "Decimal positions desired in output file:"), this);
  lblDOut->setObjectName("lblDOut");
  txtDOut = new QLineEdit(this);
  txtDOut->setObjectName("txtDOut");
  for (QLineEdit* field : {txtDAss, txtDOut}) {
    field->setMaxLength(1);
    field->setFixedWidth(30);
    field->installEventFilter(this);
  }
  ckComments = new QCheckBox(Tr(1313, "Include original  blocks as comments"), this);
  ckComments->setObjectName("ckComments");
  lblCheckSummary = new QLabel(this);
  lblCheckSummary->setObjectName("lblCheckSummary");
  lblCheckSummary->setWordWrap(true);
  lblCheckSummary->setFont(bold);
  lblCheckSummary->hide();
  cmdOptions = new QPushButton(Tr(257, "Options"), this);
  cmdOptions->setObjectName("cmdOptions");
  cmdOptions->setEnabled(false);
  cmdProcess = new QPushButton(Tr(343, "Process"), this);
  cmdProcess->setObjectName("cmdProcess");
  cmdCancel = new QPushButton(Tr(300, "Close"), this);
  cmdCancel->setObjectName("cmdCancel");
  connect(cmdOptions, &QPushButton::clicked, this, &TConvert::cmdOptionsClick);
  connect(cmdProcess, &QPushButton::clicked, this, &TConvert::cmdProcessClick);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(comboOutputFormat, &QComboBox::currentIndexChanged, this,
          &TConvert::comboOutputFormatCloseUp);

  auto* grid = new QGridLayout;
  grid->addWidget(lblInputFormat, 0, 0);
  grid->addWidget(lblAssumedInputFormat, 0, 1, 1, 2);
  grid->addWidget(lblOutputFormat, 1, 0);
  grid->addWidget(comboOutputFormat, 1, 1, 1, 2);
  grid->addWidget(lblDAss, 2, 0, 1, 2);
  grid->addWidget(txtDAss, 2, 2);
  grid->addWidget(lblDOut, 3, 0, 1, 2);
  grid->addWidget(txtDOut, 3, 2);
  grid->addWidget(ckComments, 4, 0, 1, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdOptions);
  buttons->addStretch();
  buttons->addWidget(cmdProcess);
  buttons->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  layout->addWidget(lblCheckSummary);

  // Input format; a document no reader takes leaves the list empty.
  ShowInputFormat();
  if (!IsConvertibleFileType(fileType_)) {
    cmdProcess->setEnabled(false);
  } else {
    cmdOptions->setEnabled(fileType_ == FileTypeGCode);
    const QString program = host_.PostProcessorProgram();
    const std::vector<std::string> items =
        OutputItemTexts(texts_, !program.isEmpty() && IsPostProcessorAvailable(program));
    QSignalBlocker block(comboOutputFormat);
    for (const std::string& item : items) comboOutputFormat->addItem(Q(item));
    // Greyed items stay selectable: the colour only says nothing follows.
    auto* model = qobject_cast<QStandardItemModel*>(comboOutputFormat->model());
    for (int i = 0; model && i < comboOutputFormat->count(); ++i) {
      if (IsOutputItemGreyed(fileType_, i))
        model->item(i)->setForeground(QColor(QRgb(kGreyedItemColour)));
    }
    comboOutputFormat->setCurrentIndex(0);
  }
  txtDAss->setText(QString::number(settings_.DecimalsAssumed));
  txtDOut->setText(QString::number(settings_.DecimalsOut));
  ckComments->setChecked(settings_.Comments);
  comboOutputFormatCloseUp();
  // The keyboard starts on the output type, the choice the user came for;
  // Enter there processes, it does not open the centre options.
  cmdOptions->setAutoDefault(false);
  comboOutputFormat->setFocus();
}

QString TConvert::Tr(int number, const std::string& english) const {
  return host_.TranslatedText(number).value_or(Q(english));
}

void TConvert::ShowInputFormat() {
  lblAssumedInputFormat->setText(
      Q(InputFormatLabel(texts_, fileType_, settings_.ArcOverride, host_.Text(), host_.Context())));
}

void TConvert::comboOutputFormatCloseUp() {
  const bool on = IsDecimalsOutEnabled(comboOutputFormat->currentIndex());
  txtDOut->setEnabled(on);
  lblDOut->setEnabled(on);
}

bool TConvert::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == txtDAss || watched == txtDOut) && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    if (key->key() == Qt::Key_Backspace) return false;
    if (!text.isEmpty() && text[0].isPrint() &&
        !IsDecimalsFieldKey(static_cast<char>(text[0].toLatin1())))
      return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TConvert::cmdOptionsClick() {
  TConvertOptions options(host_, settings_, this);
  if (options.exec() != QDialog::Accepted) return;
  settings_ = options.Values();
  ShowInputFormat();
}

void TConvert::cmdProcessClick() {
  if (!host_.NoticeInhibited()) {
    const std::string info = texts_.NoticeParts[0] + texts_.NoticeParts[1] + texts_.NoticeParts[2];
    TDisclaim notice(Q(info), Q(texts_.NoticeNoShow), this);
    notice.exec();
    if (notice.NoShowAgain()) host_.InhibitNotice();
  }
  settings_.DecimalsAssumed =
      DecimalsFieldValue(txtDAss->text().toStdString(), kDefaultDecimalsAssumed);
  settings_.DecimalsOut = DecimalsFieldValue(txtDOut->text().toStdString());
  const int kind = comboOutputFormat->currentIndex();
  ConversionCheckResult check;
  if (kind == OutputPostProcessor) {
    RunPostProcessor();
  } else if (kind >= 0 && !Convert(kind, check)) {
    reject();
    return;
  }
  // An output that names blocks, some of which may run differently, is
  // said here before the dialog goes: it stays open with the summary until
  // the user closes it.
  if (check.Ran && check.NamedBlocks > 0) {
    lblCheckSummary->setText(Q(check.Summary));
    lblCheckSummary->show();
    cmdCancel->setFocus();
    return;
  }
  accept();
}

bool TConvert::Convert(int kind, ConversionCheckResult& check) {
  ConversionRequest request;
  request.FileType = fileType_;
  request.OutputKind = kind;
  request.Text = host_.Text();
  request.Context = host_.Context();
  request.Settings = settings_;
  request.SourceName = host_.SourceName();
  request.Texts = writerTexts_;
  request.Words = checkTexts_;
  request.Check = check_;
  bool outOfMemory = false;
  {
    // A long conversion shows that it runs, and how far it has come by the
    // output against what the source usually gives; Stop or Esc ends it.
    const platform::BusyCursor busy;
    // A source this large takes longer than the progress waits to show:
    // it shows at once, before the reading that hands no piece on yet.
    platform::WorkProgress progress(this, QString::fromLatin1(kProgressText),
                                    platform::WorkProgress::ShowAfterMsFor(request.Text.size()));
    progress.SetPercent(0);
    const double expected =
        std::max(1.0, static_cast<double>(request.Text.size()) * OutputBytesPerSourceByte(kind));
    std::size_t written = 0;
    // The output goes into the new document as it is made, a piece at a
    // time; the check reads it back from there and puts its notes in.
    std::unique_ptr<ConvertedDocument> document;
    ChunkedCheckedOutput pieces(
        [&](std::string_view piece) {
          document->Write(piece);
          written += piece.size();
          progress.SetPercent(std::min(
              kMostPercentBeforeTheEnd,
              static_cast<int>(kWritingPercent * static_cast<double>(written) / expected)));
          if (progress.StopRequested()) throw ConversionStopped{};
        },
        [&] { return document->Text(); },
        [&](const std::vector<OutputNote>& notes) { document->AddNotes(notes); });
    request.CheckProgress = [&](double share) {
      progress.SetPercent(
          std::min(kMostPercentBeforeTheEnd,
                   static_cast<int>(kWritingPercent + (100.0 - kWritingPercent) * share)));
      if (progress.StopRequested()) throw ConversionStopped{};
      return true;
    };
    try {
      const ConversionResult result = RunConversion(request, [&](int fileType) -> CheckedOutput* {
        document = host_.CreateDocument(fileType, static_cast<std::size_t>(expected));
        return document ? &pieces : nullptr;
      });
      if (document) {
        pieces.Flush();
        document->Finish();
      }
      if (!result.Error.empty()) host_.ShowError(windowTitle(), Q(result.Error));
      check = result.Check;
      if (document && check.Ran) host_.ShowCheckSummary(Q(check.Summary), Q(check.FindText));
      return true;
    } catch (const std::bad_alloc&) {
      // The editor throws when its text finds no room, a writer when its
      // lines do not. The part written goes at once, and the rest of the
      // conversion's memory as this block ends: the message needs room.
      outOfMemory = true;
    } catch (const ConversionStopped&) {
    }
    if (document) document->Discard();
  }
  if (outOfMemory) host_.ShowOutOfMemory();
  return false;
}

void TConvert::RunPostProcessor() {
  const QString program = host_.PostProcessorProgram();
  TSelectQuenlorCfg chooser(ListPostProcessorConfigs(program), this);
  if (chooser.exec() != QDialog::Accepted || chooser.ChosenCfgName().isEmpty()) return;
  PostProcessorRun run;
  QString error;
  const auto result = run.Start(
      program, chooser.ChosenCfgName(), host_.TempFolder(),
      [this](const QString& path) { return host_.SaveSourceTo(path); }, &error);
  if (result != PostProcessorRun::StartResult::Started) {
    host_.ShowError(QString::fromLatin1(kStartErrorCaption), error);
    return;
  }
  // The program runs on while events flow: the editor repaints and Cancel
  // ends the program.
  if (!run.IsRunning()) return;
  TPostProcessorWait wait(run, this);
  wait.exec();
}

void TConvert::done(int result) {
  // Every way out stores the values, the decimals as the fields show them.
  settings_.DecimalsAssumed =
      DecimalsFieldValue(txtDAss->text().toStdString(), kDefaultDecimalsAssumed);
  settings_.DecimalsOut = DecimalsFieldValue(txtDOut->text().toStdString());
  settings_.Comments = ckComments->isChecked();
  host_.WriteSettings(settings_);
  QDialog::done(result);
}

}  // namespace corvelle::analysis
