/*
 * Runs the programming calculator, a stay-on-top tool window with seven tabs: inch and millimetre
 * conversion, feedrates, spindle speeds, drill points, tapping, hole circles and engraved
 * lettering. The feed, speed, drill and tap pages keep their state in pages_. Each user edit or
 * option click goes into a pages_ setter, and the matching Show method then copies the resulting
 * view back into the boxes, labels, radio buttons and pictures. Conversion is driven by key
 * releases caught in eventFilter, while hole circles and lettering compute only on a button and
 * fill read-only memos whose text can be dragged into a program. The metric choice and the
 * window's place are stored through link_ in done and restored in showEvent.
 */
#include "calculators/ui/programming_calculator_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "calculators/machining/hole_circle.h"
#include "calculators/machining/lettering.h"
#include "calculators/machining/unit_conversion.h"
#include "calculators/machining/user_number.h"
#include "calculators/ui/calculator_pictures.h"

namespace corvelle {

// Background of every read-only result box, set as the palette's Base colour in ResultBox.
const QColor TCalcProg::kResultColour(240, 202, 166);

namespace {

constexpr QSize kPictureSize(130, 100);
constexpr QSize kDrillPictureSize(170, 110);
constexpr QSize kDirectionPictureSize(84, 84);

// Short converters between Qt and standard strings; S reads a box's whole text.
QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string S(const QLineEdit* box) { return box->text().toStdString(); }

// Shows a text without raising the box's signals. It writes only when the text differs, because
// setText moves the cursor to the end: the Show methods run after every keystroke, and rewriting
// the same text would throw the cursor out of the box being typed in.
void SetBox(QLineEdit* box, const std::string& text) {
  const QSignalBlocker block(box);
  if (box->text() != Q(text)) box->setText(Q(text));
}

// Each set of options excludes only its own members (radio buttons of one
// window would otherwise exclude each other across the pages).
void Exclusive(std::initializer_list<QRadioButton*> buttons) {
  // The group takes the first button's parent as its own parent, so the list must not be empty.
  // QButtonGroup is exclusive by default, so checking one member unchecks the others.
  auto* group = new QButtonGroup((*buttons.begin())->parent());
  for (QRadioButton* button : buttons) group->addButton(button);
}

// An empty memo gives an empty string rather than a lone line end.
QString MemoText(const QPlainTextEdit* memo) {
  // Each line ends with CR LF, as the program lines of a document do.
  QString text;
  const QStringList lines = memo->toPlainText().split('\n');
  if (memo->toPlainText().isEmpty()) return text;
  // For example, "G0 X1" and "G1 Y2" on two lines give "G0 X1\r\nG1 Y2\r\n".
  for (const QString& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace

TCalcProg::TCalcProg(CalculatorEnvironment environment, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint),
      link_(std::move(environment)),
      sep_(link_.DecimalSeparator()),
      pages_(sep_) {
  setProperty("HelpContext", 60);  // F1: the calculators help page
  setObjectName("CalcProg");
  // With this attribute and the deleteLater in done, the window is freed once it closes.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Programming Calculator");

  auto* outer = new QVBoxLayout(this);
  tab = new QTabWidget(this);
  tab->setObjectName("tab");
  // Tab order matters: tabChange passes the index to pages_.ChangePage, and TranslateCaptions
  // looks up one text number per index.
  tab->addTab(BuildConversionPage(), "Conversion");
  tab->addTab(BuildFeedPage(), "Feedrates");
  tab->addTab(BuildSpeedPage(), "Speeds");
  tab->addTab(BuildDrillPage(), "Drill");
  tab->addTab(BuildTapPage(), "Tapping");
  tab->addTab(BuildHoleCirclePage(), "Hole Circles");
  tab->addTab(BuildLetteringPage(), "Lettering");
  outer->addWidget(tab);

  auto* panel = new QHBoxLayout;
  rbEnglish = new QRadioButton("English", this);
  rbEnglish->setObjectName("rbEnglish");
  rbMetric = new QRadioButton("Metric", this);
  rbMetric->setObjectName("rbMetric");
  Exclusive({rbEnglish, rbMetric});
  // English starts checked and both unit buttons start disabled. tabChange enables them on pages
  // that use units, and showEvent switches to Metric if that was stored.
  rbEnglish->setChecked(true);
  rbEnglish->setEnabled(false);
  rbMetric->setEnabled(false);
  cmdClose = new QPushButton("Close", this);
  cmdClose->setObjectName("cmdClose");
  cmdClose->setAutoDefault(false);
  panel->addWidget(rbEnglish);
  panel->addWidget(rbMetric);
  panel->addStretch();
  panel->addWidget(cmdClose);
  outer->addLayout(panel);

  // QDialog::close rejects the dialog, so this also ends in done, which stores the settings.
  connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
  connect(tab, &QTabWidget::currentChanged, this, &TCalcProg::tabChange);
  // toggled fires both ways, so choosing English arrives here with metric false. The drill page is
  // not redrawn on a change of units.
  connect(rbMetric, &QRadioButton::toggled, this, [this](bool metric) {
    pages_.SetMetric(metric);
    ShowFeed();
    ShowSpeed();
    ShowTap();
  });

  // Captions are translated only after every page exists, because TranslateCaptions touches
  // buttons on several pages. The Show calls come after it so the views use the translated unit
  // words.
  TranslateCaptions();
  ShowFeed();
  ShowSpeed();
  ShowDrill();
  ShowTap();
}

QLineEdit* TCalcProg::NumberBox(const QString& name, bool allowMinus, int maxLength) {
  auto* box = new QLineEdit(this);
  box->setObjectName(name);
  box->setMaxLength(maxLength);
  const char sep = sep_;
  // The separator is copied into the filter; allowMinus decides whether the box takes a minus
  // sign.
  new KeyFilter(box, [sep, allowMinus](char c) { return IsNumberKey(c, sep, allowMinus); });
  return box;
}

QLineEdit* TCalcProg::ResultBox(const QString& name) {
  auto* box = new QLineEdit(this);
  box->setObjectName(name);
  box->setReadOnly(true);
  QPalette palette = box->palette();
  palette.setColor(QPalette::Base, kResultColour);
  box->setPalette(palette);
  // A result box can always be dragged, and it drags its current text.
  new ResultDrag(
      box, link_, [box] { return box->text(); }, [] { return true; });
  return box;
}

QPlainTextEdit* TCalcProg::Memo(const QString& name) {
  auto* memo = new QPlainTextEdit(this);
  memo->setObjectName(name);
  memo->setReadOnly(true);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setFont(QFont("Courier New"));
  // A memo's lines are blocks of a program: they go in as lines of their own.
  auto* drag = new ResultDrag(
      memo->viewport(), link_, [memo] { return MemoText(memo); }, [] { return true; });
  drag->SetWholeLines();
  return memo;
}

// ------------------------------------------------------------------ pages

QWidget* TCalcProg::BuildConversionPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  txtConvMM = NumberBox("txtConvMM", false);
  txtConvIN = NumberBox("txtConvIN", false);
  txtConvDecTop = new QLineEdit(this);
  txtConvDecTop->setObjectName("txtConvDecTop");
  txtConvDecBot = new QLineEdit(this);
  txtConvDecBot->setObjectName("txtConvDecBot");
  for (QLineEdit* box : {txtConvDecTop, txtConvDecBot}) {
    box->setMaxLength(3);
    // Both fraction boxes take at most three characters, filtered by IsFractionKey.
    new KeyFilter(box, IsFractionKey);
  }
  // These four boxes are watched so that eventFilter can convert on each key release.
  for (QLineEdit* box : {txtConvMM, txtConvIN, txtConvDecTop, txtConvDecBot})
    box->installEventFilter(this);
  // The millimetre and inch boxes can be dragged only while their flag is armed. ConversionKeyUp
  // sets the flag when a conversion says so, and the third function given here clears it again.
  new ResultDrag(
      txtConvMM, link_, [this] { return txtConvMM->text(); }, [this] { return mmDragArmed_; },
      [this] { mmDragArmed_ = false; });
  new ResultDrag(
      txtConvIN, link_, [this] { return txtConvIN->text(); }, [this] { return inDragArmed_; },
      [this] { inDragArmed_ = false; });
  auto* lblMM = new QLabel("Millimeters", this);
  lblMM->setObjectName("lblMM");
  auto* lblIN = new QLabel("Inches", this);
  lblIN->setObjectName("lblIN");
  auto* lblFrac = new QLabel("Fractions\n(Inch)", this);
  grid->addWidget(lblMM, 0, 0);
  grid->addWidget(lblIN, 0, 2);
  grid->addWidget(lblFrac, 0, 4);
  grid->addWidget(txtConvMM, 1, 0);
  grid->addWidget(new QLabel("=", this), 1, 1);
  grid->addWidget(txtConvIN, 1, 2);
  grid->addWidget(new QLabel("=", this), 1, 3);
  grid->addWidget(txtConvDecTop, 1, 4);
  grid->addWidget(txtConvDecBot, 2, 4);
  grid->setRowStretch(3, 1);
  return page;
}

QWidget* TCalcProg::BuildFeedPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  for (int i = 0; i < 3; ++i) {
    txtFeedVar[i] = NumberBox(QString("txtFeedVar%1").arg(i), false);
    lblFeedVar[i] = new QLabel(this);
    lblFeedVar[i]->setObjectName(QString("lblFeedVar%1").arg(i));
    // textEdited fires only for typing, not for setText, so the ShowFeed this triggers cannot loop
    // back into the setter.
    connect(txtFeedVar[i], &QLineEdit::textEdited, this, [this, i](const QString& text) {
      pages_.SetFeedBox(i, text.toStdString());
      ShowFeed();
    });
    grid->addWidget(lblFeedVar[i], 0, 2 * i);
    grid->addWidget(txtFeedVar[i], 1, 2 * i);
  }
  lblF0 = new QLabel(this);
  lblF0->setObjectName("lblF0");
  lblF1 = new QLabel(this);
  lblF1->setObjectName("lblF1");
  grid->addWidget(lblF0, 1, 1);
  grid->addWidget(lblF1, 1, 3);
  grid->addWidget(new QLabel("=", this), 1, 5);
  txtFeedResult = ResultBox("txtFeedResult");
  lblFeedResult = new QLabel(this);
  lblFeedResult->setObjectName("lblFeedResult");
  grid->addWidget(lblFeedResult, 0, 6);
  grid->addWidget(txtFeedResult, 1, 6);
  const char* names[] = {"rbUprUpm", "rbUpmUpr", "rbFptUpm", "rbUpmFpt"};
  // The index into these arrays must match the FeedMode's integer value, because ShowFeed checks
  // button i when static_cast<int>(view.mode) equals i.
  const FeedMode modes[] = {FeedMode::UprToUpm, FeedMode::UpmToUpr, FeedMode::FptToUpm,
                            FeedMode::UpmToFpt};
  for (int i = 0; i < 4; ++i) {
    rbFeedMode[i] = new QRadioButton(this);
    rbFeedMode[i]->setObjectName(names[i]);
    // Two columns of modes: i = 0 and 1 go on row 2 at columns 0 and 3, and i = 2 and 3 on row 3.
    grid->addWidget(rbFeedMode[i], 2 + i / 2, (i % 2) * 3, 1, 3);
    const FeedMode mode = modes[i];
    connect(rbFeedMode[i], &QRadioButton::clicked, this, [this, mode] {
      pages_.SetFeedMode(mode);
      ShowFeed();
    });
  }
  Exclusive({rbFeedMode[0], rbFeedMode[1], rbFeedMode[2], rbFeedMode[3]});
  TransIPR = new PictureBox("TransIPR", kPictureSize, PaintFeedPerRevolution, this);
  TransFPT = new PictureBox("TransFPT", kPictureSize, PaintFeedPerTooth, this);
  // Both pictures share one cell; ShowFeed shows exactly one of them, depending on whether the
  // first box is visible.
  grid->addWidget(TransIPR, 0, 7, 5, 1);
  grid->addWidget(TransFPT, 0, 7, 5, 1);
  grid->setRowStretch(4, 1);
  return page;
}

QWidget* TCalcProg::BuildSpeedPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  for (int i = 0; i < 2; ++i) {
    txtSpeedVar[i] = NumberBox(QString("txtSpeedVar%1").arg(i), false);
    lblSpeedVar[i] = new QLabel(this);
    lblSpeedVar[i]->setObjectName(QString("lblSpeedVar%1").arg(i));
    // As on the feed page: typing feeds pages_, and pages_ redraws the page.
    connect(txtSpeedVar[i], &QLineEdit::textEdited, this, [this, i](const QString& text) {
      pages_.SetSpeedBox(i, text.toStdString());
      ShowSpeed();
    });
    grid->addWidget(lblSpeedVar[i], 0, 2 * i);
    grid->addWidget(txtSpeedVar[i], 1, 2 * i);
  }
  lblS0 = new QLabel(this);
  lblS0->setObjectName("lblS0");
  lblS1 = new QLabel(this);
  lblS1->setObjectName("lblS1");
  grid->addWidget(lblS0, 1, 1);
  grid->addWidget(lblS1, 1, 3);
  grid->addWidget(new QLabel("=", this), 1, 4);
  txtSpeedResult = ResultBox("txtSpeedResult");
  lblSpeedResult = new QLabel(this);
  lblSpeedResult->setObjectName("lblSpeedResult");
  grid->addWidget(lblSpeedResult, 0, 5);
  grid->addWidget(txtSpeedResult, 1, 5);
  rbRpmSfm = new QRadioButton(this);
  rbRpmSfm->setObjectName("rbRpmSfm");
  rbSfmRpm = new QRadioButton(this);
  rbSfmRpm->setObjectName("rbSfmRpm");
  Exclusive({rbRpmSfm, rbSfmRpm});
  grid->addWidget(rbRpmSfm, 2, 0, 1, 3);
  grid->addWidget(rbSfmRpm, 3, 0, 1, 3);
  // Clicking a mode only tells pages_; ShowSpeed then sets captions, boxes and the check from the
  // new view.
  connect(rbRpmSfm, &QRadioButton::clicked, this, [this] {
    pages_.SetSpeedMode(SpeedMode::RpmToSfm);
    ShowSpeed();
  });
  connect(rbSfmRpm, &QRadioButton::clicked, this, [this] {
    pages_.SetSpeedMode(SpeedMode::SfmToRpm);
    ShowSpeed();
  });
  TransSFM = new PictureBox("TransSFM", kPictureSize, PaintSurfaceSpeed, this);
  grid->addWidget(TransSFM, 0, 6, 5, 1);
  grid->setRowStretch(4, 1);
  return page;
}

QWidget* TCalcProg::BuildDrillPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  txtDrillVar0 = NumberBox("txtDrillVar0", false);
  txtDrillTpa = NumberBox("txtDrillTpa", false);
  txtDrillVar1 = NumberBox("txtDrillVar1", false);
  txtDrillResult0 = ResultBox("txtDrillResult0");
  txtDrillResult1 = ResultBox("txtDrillResult1");
  txtDrillResult2 = ResultBox("txtDrillResult2");
  // Each typed input is handed to pages_ separately, and ShowDrill rewrites all six boxes,
  // including the three results.
  connect(txtDrillVar0, &QLineEdit::textEdited, this, [this](const QString& text) {
    pages_.SetDrillDiameter(text.toStdString());
    ShowDrill();
  });
  connect(txtDrillVar1, &QLineEdit::textEdited, this, [this](const QString& text) {
    pages_.SetDrillSmallDiameter(text.toStdString());
    ShowDrill();
  });
  connect(txtDrillTpa, &QLineEdit::textEdited, this, [this](const QString& text) {
    pages_.SetDrillAngle(text.toStdString());
    ShowDrill();
  });
  // Captions and boxes go one per row, so row ends at 6. The picture spans those six rows and the
  // empty row under them takes the stretch.
  const std::pair<const char*, QLineEdit*> rows[] = {
      {"D", txtDrillVar0},    {"A", txtDrillTpa},         {"d", txtDrillVar1},
      {"L", txtDrillResult0}, {"L - l", txtDrillResult1}, {"l", txtDrillResult2}};
  int row = 0;
  for (const auto& [caption, box] : rows) {
    grid->addWidget(new QLabel(caption, this), row, 0);
    grid->addWidget(box, row, 1);
    ++row;
  }
  TransDrill = new PictureBox("TransDrill", kDrillPictureSize, PaintDrillPoint, this);
  grid->addWidget(TransDrill, 0, 2, row, 1);
  grid->setRowStretch(row, 1);
  return page;
}

QWidget* TCalcProg::BuildTapPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  cmdToggleRPMandFeed = new QPushButton(this);
  cmdToggleRPMandFeed->setObjectName("cmdToggleRPMandFeed");
  cmdToggleRPMandFeed->setAutoDefault(false);
  cmdToggleTPIandPitch = new QPushButton(this);
  cmdToggleTPIandPitch->setObjectName("cmdToggleTPIandPitch");
  cmdToggleTPIandPitch->setAutoDefault(false);
  for (int i = 0; i < 2; ++i) {
    txtTapVar[i] = NumberBox(QString("txtTapVar%1").arg(i), false);
    // The two tap boxes go to pages_ by index; what each one takes depends on the toggles, and
    // ShowTap labels it.
    connect(txtTapVar[i], &QLineEdit::textEdited, this, [this, i](const QString& text) {
      pages_.SetTapBox(i, text.toStdString());
      ShowTap();
    });
  }
  lblT0 = new QLabel(this);
  lblT0->setObjectName("lblT0");
  txtTapResult = ResultBox("txtTapResult");
  lblTapResult = new QLabel(this);
  lblTapResult->setObjectName("lblTapResult");
  grid->addWidget(cmdToggleRPMandFeed, 0, 0);
  grid->addWidget(cmdToggleTPIandPitch, 0, 2);
  grid->addWidget(lblTapResult, 0, 4);
  grid->addWidget(txtTapVar[0], 1, 0);
  grid->addWidget(lblT0, 1, 1);
  grid->addWidget(txtTapVar[1], 1, 2);
  grid->addWidget(new QLabel("=", this), 1, 3);
  grid->addWidget(txtTapResult, 1, 4);
  for (int i = 0; i < 2; ++i) {
    lblTapTakes[i] = new QLabel(this);
    lblTapTakes[i]->setObjectName(QString("lblTapTakes%1").arg(i));
    grid->addWidget(lblTapTakes[i], 2, 2 * i);
  }
  rbTapFeed = new QRadioButton("Tap Feed Rate", this);
  rbTapFeed->setObjectName("rbTapFeed");
  rbTapPitch = new QRadioButton("Thread Pitch", this);
  rbTapPitch->setObjectName("rbTapPitch");
  Exclusive({rbTapFeed, rbTapPitch});
  rbTapFeed->setChecked(true);
  grid->addWidget(rbTapFeed, 3, 0, 1, 2);
  grid->addWidget(rbTapPitch, 4, 0, 1, 2);
  connect(rbTapFeed, &QRadioButton::clicked, this, [this] {
    pages_.SetTapOption(TapOption::TapFeedRate);
    ShowTap();
  });
  connect(rbTapPitch, &QRadioButton::clicked, this, [this] {
    pages_.SetTapOption(TapOption::ThreadPitch);
    ShowTap();
  });
  // The two buttons switch what the input boxes take: pitch or threads per unit, and feed or
  // spindle speed. pages_ keeps the switched state.
  connect(cmdToggleTPIandPitch, &QPushButton::clicked, this, [this] {
    pages_.ToggleThreadInput();
    ShowTap();
  });
  connect(cmdToggleRPMandFeed, &QPushButton::clicked, this, [this] {
    pages_.ToggleSpeedFeedInput();
    ShowTap();
  });
  TransTap = new PictureBox("TransTap", kPictureSize, PaintTapFeed, this);
  TransTapRPM = new PictureBox("TransTapRPM", kPictureSize, PaintTapSpeed, this);
  TransThread = new PictureBox("TransThread", kPictureSize, PaintThreadPitch, this);
  // All three pictures share one cell; ShowTap shows only the one named by the view.
  for (PictureBox* picture : {TransTap, TransTapRPM, TransThread})
    grid->addWidget(picture, 0, 5, 5, 1);
  grid->setRowStretch(4, 1);
  return page;
}

QWidget* TCalcProg::BuildHoleCirclePage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  txtXCenter = NumberBox("txtXCenter", true);
  txtYCenter = NumberBox("txtYCenter", true);
  txtRadius = NumberBox("txtRadius", false);
  txtAngle = NumberBox("txtAngle", true);
  txtNumHoles = new QLineEdit(this);
  txtNumHoles->setObjectName("txtNumHoles");
  txtNumHoles->setMaxLength(3);
  txtAngleInc = NumberBox("txtAngleInc", false);
  txtNumDecs = new QLineEdit(this);
  txtNumDecs->setObjectName("txtNumDecs");
  txtNumDecs->setMaxLength(1);
  for (QLineEdit* box : {txtNumHoles, txtNumDecs}) new KeyFilter(box, IsFractionKey);
  // Starting texts come from a default HoleCircleBoxes, so this page's defaults live with the
  // computation.
  const HoleCircleBoxes start;
  txtXCenter->setText(Q(start.centreX));
  txtYCenter->setText(Q(start.centreY));
  txtRadius->setText(Q(start.radius));
  txtAngle->setText(Q(start.startAngle));
  txtNumHoles->setText(Q(start.points));
  txtAngleInc->setText(Q(start.includedAngle));
  txtNumDecs->setText(Q(start.decimals));
  // The included angle stays disabled until its check box is ticked, and the toggle handler
  // enables its box and label together.
  txtAngleInc->setEnabled(false);
  lblAngleInc = new QLabel("Included Angle:", this);
  lblAngleInc->setEnabled(false);
  cbAngleInc = new QCheckBox(this);
  cbAngleInc->setObjectName("cbAngleInc");
  connect(cbAngleInc, &QCheckBox::toggled, this, [this](bool on) {
    lblAngleInc->setEnabled(on);
    txtAngleInc->setEnabled(on);
  });
  rbCLW = new QRadioButton("CW", this);
  rbCLW->setObjectName("rbCLW");
  rbCCW = new QRadioButton("CCW", this);
  rbCCW->setObjectName("rbCCW");
  Exclusive({rbCLW, rbCCW});
  rbCLW->setChecked(true);
  cmdCalc = new QPushButton("Compute", this);
  cmdCalc->setObjectName("cmdCalc");
  cmdCalc->setAutoDefault(false);
  connect(cmdCalc, &QPushButton::clicked, this, &TCalcProg::cmdCalcClick);
  // Enter in any of the page's boxes computes, as Compute does.
  for (QLineEdit* box :
       {txtXCenter, txtYCenter, txtRadius, txtAngle, txtNumHoles, txtAngleInc, txtNumDecs})
    connect(box, &QLineEdit::returnPressed, this, &TCalcProg::cmdCalcClick);
  memoOut = Memo("memoOut");

  auto* center = new QHBoxLayout;
  center->addWidget(txtXCenter);
  center->addWidget(new QLabel("Y:", this));
  center->addWidget(txtYCenter);
  int row = 0;
  grid->addWidget(new QLabel("Center X:", this), row, 0);
  grid->addLayout(center, row++, 1);
  grid->addWidget(new QLabel("Radius:", this), row, 0);
  grid->addWidget(txtRadius, row++, 1);
  grid->addWidget(new QLabel("Starting Angle:", this), row, 0);
  grid->addWidget(txtAngle, row++, 1);
  grid->addWidget(new QLabel("Number of Points:", this), row, 0);
  grid->addWidget(txtNumHoles, row++, 1);
  auto* inc = new QHBoxLayout;
  inc->addWidget(cbAngleInc);
  inc->addWidget(lblAngleInc);
  grid->addLayout(inc, row, 0);
  grid->addWidget(txtAngleInc, row++, 1);
  grid->addWidget(new QLabel("Number of Decimals:", this), row, 0);
  grid->addWidget(txtNumDecs, row++, 1);
  // Each direction under its picture; the chosen one is drawn in ink.
  auto direction = [this](bool clockwise) {
    return [this, clockwise](QPainter& p, QSize size) {
      const bool chosen = rbCLW->isChecked() == clockwise;
      PaintHoleCircleDirection(p, size, clockwise, chosen ? kPictureInk : kPictureIdle);
    };
  };
  Image1 = new PictureBox("Image1", kDirectionPictureSize, direction(true), this);
  Image2 = new PictureBox("Image2", kDirectionPictureSize, direction(false), this);
  // Clicking a picture checks its radio button, so the pictures act as larger targets for the same
  // choice.
  connect(Image1, &PictureBox::clicked, rbCLW, [this] { rbCLW->setChecked(true); });
  connect(Image2, &PictureBox::clicked, rbCCW, [this] { rbCCW->setChecked(true); });
  // Checking CCW unchecks CLW, so this one connection repaints both pictures for either choice.
  connect(rbCLW, &QRadioButton::toggled, this, [this] {
    Image1->update();
    Image2->update();
  });
  auto* panel2 = new QGridLayout;
  panel2->addWidget(Image1, 0, 0, Qt::AlignHCenter);
  panel2->addWidget(Image2, 0, 1, Qt::AlignHCenter);
  panel2->addWidget(rbCLW, 1, 0, Qt::AlignHCenter);
  panel2->addWidget(rbCCW, 1, 1, Qt::AlignHCenter);
  grid->addLayout(panel2, row++, 0, 1, 2);
  grid->addWidget(cmdCalc, row++, 0, 1, 2);
  // The output memo takes column 2, spanning every row used by the inputs and buttons.
  grid->addWidget(memoOut, 0, 2, row, 1);
  return page;
}

QWidget* TCalcProg::BuildLetteringPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  txtLetChars = new QLineEdit(this);
  txtLetChars->setObjectName("txtLetChars");
  // The letters box is watched so that eventFilter can screen each character against the lettering
  // font.
  txtLetChars->installEventFilter(this);
  txtLetHeight = NumberBox("txtLetHeight", false);
  txtLetAngle = NumberBox("txtLetAngle", false);
  txtLetSpacing = NumberBox("txtLetSpacing", true);
  txtLetFeedPlunge = NumberBox("txtLetFeedPlunge", false);
  txtLetFeedCut = NumberBox("txtLetFeedCut", false);
  txtLetCutDepth = NumberBox("txtLetCutDepth", false);
  const LetteringBoxes start;
  txtLetHeight->setText(Q(start.height));
  txtLetAngle->setText(Q(start.angle));
  txtLetSpacing->setText(Q(start.spacing));
  txtLetFeedPlunge->setText(Q(start.plungeFeed));
  txtLetFeedCut->setText(Q(start.cutFeed));
  // The default cut depth is the only starting text that depends on the decimal separator.
  txtLetCutDepth->setText(Q(DefaultLetteringCutDepth(sep_)));
  cboxReverse = new QCheckBox("Mirror Letters:     ", this);
  cboxReverse->setObjectName("cboxReverse");
  // Right-to-left layout puts the check box after its caption.
  cboxReverse->setLayoutDirection(Qt::RightToLeft);
  cmdLetCompute = new QPushButton("Compute", this);
  cmdLetCompute->setObjectName("cmdLetCompute");
  cmdLetCompute->setAutoDefault(false);
  connect(cmdLetCompute, &QPushButton::clicked, this, &TCalcProg::cmdLetComputeClick);
  memoLet = Memo("memoLet");
  lblTextLOA = new QLabel(this);
  lblTextLOA->setObjectName("lblTextLOA");
  // Hidden until a computation returns a text length.
  lblTextLOA->hide();
  const std::pair<const char*, QLineEdit*> rows[] = {{"Letters:", txtLetChars},
                                                     {"Letter Height:", txtLetHeight},
                                                     {"Angle:", txtLetAngle},
                                                     {"Spacing:", txtLetSpacing},
                                                     {"Plunge Feedrate:", txtLetFeedPlunge},
                                                     {"Cut Feedrate:", txtLetFeedCut},
                                                     {"Cut Depth:", txtLetCutDepth}};
  int row = 0;
  for (const auto& [caption, box] : rows) {
    grid->addWidget(new QLabel(caption, this), row, 0);
    grid->addWidget(box, row++, 1);
  }
  grid->addWidget(cboxReverse, row++, 0, 1, 2);
  grid->addWidget(cmdLetCompute, row++, 0, 1, 2);
  grid->addWidget(new QLabel("Drag and Drop results to editor.", this), row, 2);
  grid->addWidget(lblTextLOA, row, 0, 1, 2);
  grid->addWidget(memoLet, 0, 2, row, 1);
  imageLetters = new PictureBox("imageLetters", kPictureSize, PaintLetters, this);
  Image3 = new PictureBox("Image3", kPictureSize, PaintEngravingCut, this);
  // Here row is 9 (seven boxes, the check box and the button), so the letters picture spans rows 0
  // to 3 and the cut picture rows 4 to 8.
  grid->addWidget(imageLetters, 0, 3, row / 2, 1);
  grid->addWidget(Image3, row / 2, 3, row - row / 2, 1);
  return page;
}

// Each caption is looked up by a text number, with the current English caption passed as the
// second argument.
void TCalcProg::TranslateCaptions() {
  setWindowTitle(link_.Text(118, windowTitle()));
  cmdClose->setText(link_.Text(300, cmdClose->text()));
  cmdCalc->setText(link_.Text(313, cmdCalc->text()));
  cmdLetCompute->setText(link_.Text(313, cmdLetCompute->text()));
  // One number per tab, in tab order. The loop indexes this array by tab, so it must keep at least
  // as many entries as there are tabs.
  const int pageTexts[] = {350, 352, 354, 358, 360, 373, 663};
  for (int i = 0; i < tab->count(); ++i)
    tab->setTabText(i, link_.Text(pageTexts[i], tab->tabText(i)));
  rbEnglish->setText(link_.Text(247, rbEnglish->text()));
  rbMetric->setText(link_.Text(248, rbMetric->text()));
  rbTapFeed->setText(link_.Text(226, rbTapFeed->text()));
  rbTapPitch->setText(link_.Text(227, rbTapPitch->text()));
  for (int w = 0; w < UnitWordCount; ++w) {
    const auto word = static_cast<UnitWord>(w);
    // The unit words are translated into pages_, and RefreshWordCaptions rebuilds the views'
    // captions from them.
    pages_.SetUnitWord(word,
                       link_.Text(UnitWordTextNumber(word), UnitWordEnglish(word)).toStdString());
  }
  pages_.RefreshWordCaptions();
}

// ------------------------------------------------------------------ life

void TCalcProg::showEvent(QShowEvent* event) {
  link_.MoveToSharedPlace(this);
  // Checking Metric goes through the toggled handler, which sets pages_ to metric and redraws. If
  // nothing is stored, English stays checked.
  if (link_.MetricStored()) rbMetric->setChecked(true);
  QDialog::showEvent(event);
  FocusFirstField(tab->currentWidget());
}

void TCalcProg::done(int result) {
  // The settings are stored before the base done, and deleteLater frees the window once control
  // returns to the event loop.
  link_.StoreMetric(rbMetric->isChecked());
  link_.StoreSharedPlace(this);
  QDialog::done(result);
  deleteLater();
}

bool TCalcProg::eventFilter(QObject* watched, QEvent* event) {
  // Conversion works on key release, so the box's text already includes the key just typed.
  if (event->type() == QEvent::KeyRelease &&
      (watched == txtConvMM || watched == txtConvIN || watched == txtConvDecTop ||
       watched == txtConvDecBot)) {
    ConversionKeyUp(watched);
  } else if (watched == txtLetChars && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const std::optional<char> typed = TypedCharacter(key->text());
    if (key->key() != Qt::Key_Backspace && typed && key->text().at(0).isPrint()) {
      const std::optional<char> accepted = LetteringKey(*typed, font_);
      // A character the font cannot cut is swallowed. A character the font maps to another one is
      // replaced by that one, and the original key is swallowed. A character accepted as typed
      // falls through so the box inserts it normally.
      if (!accepted) return true;
      if (*accepted != *typed) {
        txtLetChars->insert(QString(QChar(*accepted)));
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

// ------------------------------------------------------------------ conversion

void TCalcProg::ConversionKeyUp(QObject* box) {
  ConversionUpdate update;
  // Chooses the conversion by the box that was typed in; either fraction box takes the fraction
  // path.
  if (box == txtConvIN)
    update = InchesTyped(S(txtConvIN), sep_);
  else if (box == txtConvMM)
    update = MillimetresTyped(S(txtConvMM), sep_);
  else
    update = FractionTyped(S(txtConvDecTop), S(txtConvDecBot), sep_);
  // Only the texts the conversion returns are written, so the box being typed in is left alone
  // unless its text changes.
  if (update.millimetres) SetBox(txtConvMM, *update.millimetres);
  if (update.inches) SetBox(txtConvIN, *update.inches);
  if (update.numerator) SetBox(txtConvDecTop, *update.numerator);
  if (update.denominator) SetBox(txtConvDecBot, *update.denominator);
  if (update.armMillimetresDrag) mmDragArmed_ = true;
  if (update.armInchesDrag) inDragArmed_ = true;
}

// ------------------------------------------------------------------ feeds to tapping

void TCalcProg::tabChange(int page) {
  // ChangePage returns whether the new page uses units, and the unit buttons follow it. Feed,
  // speed and tap are redrawn because their texts can depend on the page and the units.
  const bool units = pages_.ChangePage(page);
  rbEnglish->setEnabled(units);
  rbMetric->setEnabled(units);
  ShowFeed();
  ShowSpeed();
  ShowTap();
  FocusFirstField(tab->widget(page));
}

void TCalcProg::ShowFeed() {
  const FeedPageView& view = pages_.Feed();
  for (int i = 0; i < 3; ++i) {
    SetBox(txtFeedVar[i], view.box[i]);
    lblFeedVar[i]->setText(Q(view.label[i]));
  }
  SetBox(txtFeedResult, view.result);
  lblFeedResult->setText(Q(view.resultLabel));
  lblF0->setText(Q(view.firstOperator));
  lblF1->setText(Q(view.secondOperator));
  // In some modes the first box is not used: it hides together with its label and operator, and
  // the per-revolution picture shows instead of the per-tooth one.
  txtFeedVar[0]->setVisible(view.box0Visible);
  lblFeedVar[0]->setVisible(view.box0Visible);
  lblF0->setVisible(view.box0Visible);
  TransFPT->setVisible(view.box0Visible);
  TransIPR->setVisible(!view.box0Visible);
  for (int i = 0; i < 4; ++i) {
    // Signals stay blocked while a view's caption and check are applied to each button.
    const QSignalBlocker block(rbFeedMode[i]);
    rbFeedMode[i]->setText(Q(view.modeCaption[i]));
    rbFeedMode[i]->setChecked(static_cast<int>(view.mode) == i);
  }
}

void TCalcProg::ShowSpeed() {
  const SpeedPageView& view = pages_.Speed();
  for (int i = 0; i < 2; ++i) {
    SetBox(txtSpeedVar[i], view.box[i]);
    lblSpeedVar[i]->setText(Q(view.label[i]));
  }
  SetBox(txtSpeedResult, view.result);
  lblSpeedResult->setText(Q(view.resultLabel));
  lblS0->setText(Q(view.operatorText));
  lblS1->setText(Q(view.factorLabel));
  const QSignalBlocker block0(rbRpmSfm);
  const QSignalBlocker block1(rbSfmRpm);
  rbRpmSfm->setText(Q(view.modeCaption[0]));
  rbSfmRpm->setText(Q(view.modeCaption[1]));
  (view.mode == SpeedMode::RpmToSfm ? rbRpmSfm : rbSfmRpm)->setChecked(true);
}

// The drill page has no modes; its six boxes are copied straight from the view.
void TCalcProg::ShowDrill() {
  const DrillPageView& view = pages_.Drill();
  SetBox(txtDrillVar0, view.diameter);
  SetBox(txtDrillTpa, view.pointAngle);
  SetBox(txtDrillVar1, view.smallDiameter);
  SetBox(txtDrillResult0, view.pointLength);
  SetBox(txtDrillResult1, view.restOfPoint);
  SetBox(txtDrillResult2, view.depthToSmall);
}

void TCalcProg::ShowTap() {
  const TapPageView& view = pages_.Tap();
  for (int i = 0; i < 2; ++i) SetBox(txtTapVar[i], view.box[i]);
  SetBox(txtTapResult, view.result);
  cmdToggleRPMandFeed->setText(Q(view.firstButton));
  // The view decides whether the feed and speed toggle can be used in the current option.
  cmdToggleRPMandFeed->setEnabled(view.firstButtonEnabled);
  cmdToggleTPIandPitch->setText(Q(view.secondButton));
  lblT0->setText(Q(view.operatorText));
  lblTapResult->setText(Q(view.resultLabel));
  txtTapVar[0]->setVisible(view.box0Visible);
  // Each box says what it takes, under it, as long as it shows: the toggle
  // above it is easily missed, and a pitch typed where threads per
  // millimetre are taken gives a feed of the wrong size.
  const bool metric = pages_.Metric();
  lblTapTakes[0]->setText(pages_.FeedInput() ? (metric ? "feed, mm/min" : "feed, in/min")
                                             : "spindle speed, RPM");
  lblTapTakes[0]->setVisible(view.box0Visible);
  // The second box's hint always shows; only the first one hides with its box.
  lblTapTakes[1]->setText(pages_.PitchInput() ? (metric ? "pitch, mm" : "pitch, in")
                                              : (metric ? "threads per mm" : "threads per inch"));
  cmdToggleTPIandPitch->setToolTip(pages_.PitchInput() ? "Type threads per unit instead"
                                                       : "Type the pitch instead");
  // Exactly one picture is visible, the one the view names.
  TransTap->setVisible(view.picture == TapPicture::Tap);
  TransTapRPM->setVisible(view.picture == TapPicture::TapRpm);
  TransThread->setVisible(view.picture == TapPicture::Thread);
  const QSignalBlocker block0(rbTapFeed);
  const QSignalBlocker block1(rbTapPitch);
  (view.option == TapOption::TapFeedRate ? rbTapFeed : rbTapPitch)->setChecked(true);
}

// ------------------------------------------------------------------ hole circles

void TCalcProg::cmdCalcClick() {
  HoleCircleBoxes boxes;
  boxes.centreX = S(txtXCenter);
  boxes.centreY = S(txtYCenter);
  boxes.radius = S(txtRadius);
  boxes.startAngle = S(txtAngle);
  boxes.points = S(txtNumHoles);
  boxes.includedAngle = S(txtAngleInc);
  boxes.decimals = S(txtNumDecs);
  boxes.useIncludedAngle = cbAngleInc->isChecked();
  boxes.clockwise = rbCLW->isChecked();
  // The result names at most one box to focus. It may also give a new included-angle text, and it
  // says whether any points were computed.
  const HoleCircleResult result = ComputeHoleCircle(boxes, sep_);
  QLineEdit* focus = nullptr;
  switch (result.focus) {
    case HoleCircleBox::None:
      break;
    case HoleCircleBox::StartAngle:
      focus = txtAngle;
      break;
    case HoleCircleBox::IncludedAngle:
      focus = txtAngleInc;
      break;
    case HoleCircleBox::CentreX:
      focus = txtXCenter;
      break;
    case HoleCircleBox::CentreY:
      focus = txtYCenter;
      break;
    case HoleCircleBox::Radius:
      focus = txtRadius;
      break;
    case HoleCircleBox::Points:
      focus = txtNumHoles;
      break;
    case HoleCircleBox::Decimals:
      focus = txtNumDecs;
      break;
  }
  if (focus) focus->setFocus();
  // The included-angle box is rewritten only when the computation returns a text for it.
  if (result.includedAngleText) txtAngleInc->setText(Q(*result.includedAngleText));
  // When a named box is at fault, the memo is left as it was, and the focused box shows where the
  // problem is.
  if (!result.computed) {
    // Fewer than one point: the points of an earlier computation are not
    // these boxes' points, and would be dragged into a program as if they were.
    if (result.focus == HoleCircleBox::None) memoOut->clear();
    return;
  }
  QStringList lines;
  for (const std::string& line : result.lines) lines << Q(line);
  // The memo holds plain line breaks; MemoText adds CR LF when its contents are dragged.
  memoOut->setPlainText(lines.join('\n'));
}

// ------------------------------------------------------------------ lettering

void TCalcProg::cmdLetComputeClick() {
  LetteringBoxes boxes;
  boxes.letters = S(txtLetChars);
  boxes.height = S(txtLetHeight);
  boxes.angle = S(txtLetAngle);
  boxes.spacing = S(txtLetSpacing);
  boxes.plungeFeed = S(txtLetFeedPlunge);
  boxes.cutFeed = S(txtLetFeedCut);
  boxes.cutDepth = S(txtLetCutDepth);
  boxes.mirror = cboxReverse->isChecked();
  // The program context comes from the link and is read anew for each computation.
  const NcContext context = link_.LetteringContext();
  const LetteringResult result = ComputeLettering(boxes, sep_, context, font_);
  // The computation may return a new angle text, which then replaces what was typed.
  if (result.angleText) txtLetAngle->setText(Q(*result.angleText));
  QStringList lines;
  for (const std::string& line : result.lines) lines << Q(line);
  memoLet->setPlainText(lines.join('\n'));
  // The cursor moves to the start so the first block of the program is in view.
  memoLet->moveCursor(QTextCursor::Start);
  // The length label is set and shown only when the result carries a length.
  if (result.lengthText) {
    lblTextLOA->setText(link_.Text(670, "Text length =") + "\n" + Q(*result.lengthText));
    lblTextLOA->show();
  }
}

}  // namespace corvelle
