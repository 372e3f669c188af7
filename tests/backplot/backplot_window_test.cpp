// The backplot window under a real GL context: pixels of its frames, the view
// it chooses, its placement and the bar layout it keeps.
#include <GL/gl.h>

#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QProgressDialog>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QSurfaceFormat>
#include <QTimer>
#include <QToolBar>
#include <QtTest>
#include <algorithm>
#include <memory>

#include "backplot/toolbar_layout.h"
#include "backplot/ui/backplot_view.h"
#include "backplot/ui/flat_spinner.h"
#include "backplot/ui/path_build_job.h"
#include "backplot_feature_fixture.h"
#include "platform/work_progress.h"
#include "tests/data/ncmodel/bounded_fixture.h"
#include "tests/support/progress_escaper.h"

using namespace corvelle::backplot;
using corvelle::backplot::testing::Bar;
using corvelle::backplot::testing::ChangeSettings;
using corvelle::backplot::testing::ChangeView;
using corvelle::backplot::testing::Child;
using corvelle::backplot::testing::FakeHost;
using corvelle::backplot::testing::LastStep;
using corvelle::backplot::testing::SetWindowPath;
using corvelle::backplot::testing::ShowWithView;
using corvelle::backplot::testing::StatusPanel;

namespace {

constexpr int kViewSize = 200;
constexpr QRgb kBlue = qRgb(0, 0, 255);
constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kAqua = qRgb(0, 255, 255);
constexpr QRgb kMaroon = qRgb(128, 0, 0);
constexpr QRgb kPaletteGreen = qRgb(0, 128, 0);
constexpr QRgb kNavy = qRgb(0, 0, 128);
constexpr QRgb kHighlightGreen = qRgb(0, 128, 0);
constexpr int kFeedLinePixels = 180;
constexpr int kMarkerPixels = 36;

int Count(const QImage& image, QRgb colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) ++n;
  return n;
}

PointValues Pt(double x, double y, std::uint32_t flags = 0, int step = 0) {
  PointValues p;
  p.X = x;
  p.Y = y;
  p.Z = 0;
  p.Flags = flags;
  p.Step = step;
  return p;
}

// A window shown on a 200 x 200 view with the box +/-10 and the axis hidden.
struct Shown {
  FakeHost Host;
  TBPlot* Window = nullptr;
  explicit Shown(bool showAxis = false, bool withDocument = false) {
    Host.HasDocument = withDocument;
    Window = new TBPlot(Host);
    ShowWithView(Window, kViewSize, kViewSize);
    Child<QAction>(Window, "butHideAxis")->setChecked(!showAxis);
    Child<QAction>(Window, "butHideToolSymbol")->setChecked(false);
    Box(10);
  }
  ~Shown() {
    if (Window != nullptr) Window->close();
  }
  void Box(double half) {
    ChangeView(Window, [&](PlotViewState& m) {
      m.ViewLeft = m.ViewBottom = -half;
      m.ViewRight = m.ViewTop = half;
      m.PanX = m.PanY = 0;
      m.PanZ = -8;
      m.RotX = m.RotY = m.RotZ = 0;
    });
  }
  void SetPath(const std::vector<PointValues>& points) {
    SetWindowPath(Window, points, LastStep(points));
  }
  QImage Frame() { return Window->Surface()->grabFramebuffer(); }
};

// A dense zigzag from x = -9 to 9, a step a point, every point a corner the
// zoom cannot merge.
constexpr int kZigzagPoints = 2001;
constexpr int kLimit = 100;
void SetZigzag(TBPlot* w, int points) {
  std::vector<PointValues> zigzag;
  for (int i = 0; i < points; ++i)
    zigzag.push_back(Pt(-9 + 18.0 * i / (points - 1), (i % 2) != 0 ? 5 : -5, 0, i));
  SetWindowPath(w, zigzag, points - 1);
}

}  // namespace

class BackplotWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void feedRapidAndMarkerPixels();
  void toolColoursSkipAndRepeat();
  void anArcsFeedChangeColoursTheWholeArc();
  void radiusCompHighlights();
  void replayStopsAtTheStepWithTheToolOnIt();
  void replayLimitBetweenPointsMergedByZoom();
  void repeatedPassesDrawTheirPictureOnce();
  void axisLabelsLeaveOutTheEndOnAxis();
  void aptToolAxisIsAQuarterOfTheAxisSymbol();
  void viewChoiceFromTheProgram_data();
  void viewChoiceFromTheProgram();
  void captionIsThePathOrUntitled();
  void openingBuildsWithTheStoredButtonsAndTexts();
  void missingDecimalsNoticeOncePerRun();
  void glErrorsShownAfterTheFrameWithDebugSwitch();
  void placementFromStoredValues();
  void firstPlaceIsBelowTheMainMenu();
  void closingStoresPlacementAndColourMode();
  void closingUnderAFileTypeSectionWritesThere();
  void toolbarLayoutComesBack();
  void toolbarWithoutCustomizingCannotDock();
  void statusLights();
  void untranslatedCaptionsStay();
  void rapidOnlyProgramStillHasExtents();
  void firstViewFramesTheCutNotAFarRetract();
  void spinnersPanAndShowTheirPictures();
  void closePanelClosesTheWindow();
  void movingViewDrawsCoarseThenTheSamePictureAgain();
  void movingViewKeepsTheReplayLimit();
  void coarseCopyMadeAfterThePictureServesAfterAReplay();
  void escapeStopsALongBuild();
  void progressStaysUntilTheFirstPictureIsMade();
  void aWindowClosedDuringItsBuildShowsNothingAfter_data();
  void aWindowClosedDuringItsBuildShowsNothingAfter();
  void aLargeProgramShowsItsProgressBeforeTheWindow();
};

void BackplotWindowTest::feedRapidAndMarkerPixels() {
  Shown s;
  s.SetPath({Pt(-9, 0), Pt(9, 0)});
  const int feed = Count(s.Frame(), kBlue);
  QVERIFY2(std::abs(feed - kFeedLinePixels) <= 3, qPrintable(QString::number(feed)));

  s.SetPath({Pt(-9, 0), Pt(9, 0, PathFlagBits::Rapid)});
  const QImage rapid = s.Frame();
  const int red = Count(rapid, kRed);
  QVERIFY2(std::abs(red - kFeedLinePixels / 2) <= 6, qPrintable(QString::number(red)));
  QCOMPARE(Count(rapid, kBlue), 0);

  // Rapids hidden: the line goes, the cycle marker at its end stays.
  s.SetPath({Pt(-9, 0), Pt(9, 0,
                           PathFlagBits::Rapid | PathFlagBits::CyclePoint |
                               (CycleG81 << PathFlagBits::CycleNumberShift))});
  Child<QAction>(s.Window, "butHideRapids")->setChecked(true);
  const QImage hidden = s.Frame();
  QCOMPARE(Count(hidden, kRed), 0);
  const int marker = Count(hidden, kBlue);
  QVERIFY2(marker >= kMarkerPixels && marker <= kMarkerPixels + 4,
           qPrintable(QString::number(marker)));
  Child<QAction>(s.Window, "butHideCycleSymbols")->setChecked(true);
  QVERIFY2(Count(s.Frame(), kBlue) <= 4, "only the point is left");
}

void BackplotWindowTest::toolColoursSkipAndRepeat() {
  Shown s;
  Child<QComboBox>(s.Window, "comboColorChange")->setCurrentIndex(ColorByTool);
  // Each point the move of a block of its own (steps 0 to 3).
  s.SetPath({Pt(-9, 0), Pt(-3, 0, PathFlagBits::ToolChange, 1),
             Pt(3, 0, PathFlagBits::ToolChange, 2), Pt(9, 0, PathFlagBits::ToolChange, 3)});
  // Each segment in its colour, in order along the line (pixels 40, 100, 160).
  const QImage first = s.Frame();
  const int row = kViewSize / 2;
  QCOMPARE(first.pixel(40, row) & 0xFFFFFF, kAqua & 0xFFFFFF);
  QCOMPARE(first.pixel(100, row) & 0xFFFFFF, kMaroon & 0xFFFFFF);
  QCOMPARE(first.pixel(160, row) & 0xFFFFFF, kPaletteGreen & 0xFFFFFF);
  QCOMPARE(Count(first, kBlue), 0);
  QCOMPARE(s.Frame(), first);

  // Aqua as the background: the first change passes over it.
  ChangeSettings(s.Window, [&](BackplotSettings& m) { m.ColorBG = 0xFFFF00; });
  s.Window->ApplyColours();
  const QImage skipped = s.Frame();
  QCOMPARE(skipped.pixel(40, row) & 0xFFFFFF, kMaroon & 0xFFFFFF);
  QCOMPARE(skipped.pixel(100, row) & 0xFFFFFF, kPaletteGreen & 0xFFFFFF);
  QCOMPARE(skipped.pixel(160, row) & 0xFFFFFF, kNavy & 0xFFFFFF);
}

// Colour by feed on a program whose arc brings a new feed: the line in the
// first feed's colour, the whole arc in the second's, and no other colour.
void BackplotWindowTest::anArcsFeedChangeColoursTheWholeArc() {
  constexpr int kFeedsInTheProgram = 2;
  constexpr int kSeen = 3;  // pixels of a colour the eye picks out
  FakeHost host;
  // The first move starts the path; the second draws in the first feed.
  host.Text = "G1 X-9. Y-5. F100.\nG1 X-9. Y0.\nG2 X9. Y0. I9. J0. F200.\n";
  auto* w = new TBPlot(host);
  ShowWithView(w, kViewSize, kViewSize);
  Child<QAction>(w, "butHideAxis")->setChecked(true);
  Child<QAction>(w, "butHideToolSymbol")->setChecked(true);
  Child<QComboBox>(w, "comboColorChange")->setCurrentIndex(ColorByFeed);
  const QImage frame = w->Surface()->grabFramebuffer();
  QStringList drawn;
  for (const std::int32_t entry : kChangePalette) {
    const Rgba c = RgbaFromColorRef(entry);
    const int pixels = Count(frame, qRgb(c.R, c.G, c.B));
    if (entry != 0xFFFFFF && pixels > kSeen)
      drawn << QStringLiteral("%1: %2 px").arg(entry, 6, 16, QLatin1Char('0')).arg(pixels);
  }
  QVERIFY2(drawn.size() == kFeedsInTheProgram, qPrintable(drawn.join(QStringLiteral(", "))));
  w->close();
}

void BackplotWindowTest::radiusCompHighlights() {
  Shown s;
  Child<QComboBox>(s.Window, "comboColorChange")->setCurrentIndex(ColorRadiusComp);
  s.SetPath({Pt(-9, 0), Pt(0, 0, PathFlagBits::CompensationLeft), Pt(9, 0, 0x8)});
  // The compensated segment (pixels 10..100) highlighted; the one whose
  // point has only the unused bit 0x8 (pixels 100..190) not.
  const QImage image = s.Frame();
  const int row = kViewSize / 2;
  QCOMPARE(image.pixel(55, row) & 0xFFFFFF, kHighlightGreen & 0xFFFFFF);
  QCOMPARE(image.pixel(145, row) & 0xFFFFFF, kBlue & 0xFFFFFF);
}

void BackplotWindowTest::replayStopsAtTheStepWithTheToolOnIt() {
  Shown s;
  // Ten steps of 1.5 along X, from -8.
  std::vector<PointValues> points{Pt(-8, 0, 0, 0)};
  for (int step = 1; step <= 10; ++step) points.push_back(Pt(-8 + 1.5 * step, 0, 0, step));
  s.SetPath(points);
  constexpr int kReplayStep = 5;
  ChangeView(s.Window, [&](PlotViewState& m) { m.ReplayStep = kReplayStep; });
  const QImage image = s.Frame();
  // Step 5 ends at x = -0.5 (pixel 95); nothing of the later steps is drawn.
  const int row = kViewSize / 2;
  int rightmost = -1;
  for (int x = 0; x < kViewSize; ++x)
    if ((image.pixel(x, row) & 0xFFFFFF) != (kWhite & 0xFFFFFF)) rightmost = x;
  QVERIFY2(rightmost >= 94 && rightmost <= 98, qPrintable(QString::number(rightmost)));
  QCOMPARE(image.pixel(95, row) & 0xFFFFFF, kHighlightGreen & 0xFFFFFF);
  Child<QAction>(s.Window, "butHideToolSymbol")->setChecked(true);
  QCOMPARE(Count(s.Frame(), kHighlightGreen), 0);
}

void BackplotWindowTest::replayLimitBetweenPointsMergedByZoom() {
  // Zoomed out, a straight line of 19 steps is drawn from its two ends; the
  // replay limit still ends the line at its step.
  Shown s;
  s.Box(1000);
  std::vector<PointValues> points;
  for (int step = 0; step <= 18; ++step) points.push_back(Pt(-900 + 100 * step, 0, 0, step));
  s.SetPath(points);
  Child<QAction>(s.Window, "butHideToolSymbol")->setChecked(true);
  // The replay ends at x = -400, pixel 60.
  ChangeView(s.Window, [](PlotViewState& m) { m.ReplayStep = 5; });
  const QImage image = s.Frame();
  int rightmost = -1;
  for (int x = 0; x < kViewSize; ++x)
    if ((image.pixel(x, kViewSize / 2) & 0xFFFFFF) != (kWhite & 0xFFFFFF)) rightmost = x;
  QVERIFY2(rightmost >= 58 && rightmost <= 61, qPrintable(QString::number(rightmost)));
  QVERIFY(Count(image, kBlue) >= 48);
}

void BackplotWindowTest::axisLabelsLeaveOutTheEndOnAxis() {
  // In both views X points at the viewer; only the general one labels it.
  Shown s(true);
  s.SetPath({});
  ChangeView(s.Window, [&](PlotViewState& m) {
    m.RotX = 90;
    m.RotY = -180;
    m.RotZ = 90;
  });
  const int general = Count(s.Frame(), kRed);
  ChangeView(s.Window, [&](PlotViewState& m) {
    m.RotX = 0;
    m.RotY = -90;
    m.RotZ = 0;
  });
  const int endOn = Count(s.Frame(), kRed);
  QVERIFY2(general >= 8 && endOn <= 4, qPrintable(QStringLiteral("%1 %2").arg(general).arg(endOn)));
}

void BackplotWindowTest::aptToolAxisIsAQuarterOfTheAxisSymbol() {
  Shown s(true);
  ChangeView(s.Window, [](PlotViewState& m) { m.RotX = -90; });  // Z up the screen
  PointValues a = Pt(-5, 0);
  a.U = 0;
  a.V = 0;
  a.W = 1;
  a.Marks = PathMarkBits::ToolAxis;
  s.SetPath({a, Pt(-8, 0)});
  const QImage image = s.Frame();
  // View width 20: axis 6 long, the tool axis 1.5 = 15 pixels above x = -5.
  int longest = 0;
  for (int x = 48; x <= 52; ++x) {
    int n = 0;
    for (int y = 0; y < kViewSize / 2 - 1; ++y)
      if ((image.pixel(x, y) & 0xFFFFFF) != (kWhite & 0xFFFFFF)) ++n;
    longest = std::max(longest, n);
  }
  QVERIFY2(longest >= 13 && longest <= 16, qPrintable(QString::number(longest)));
}

void BackplotWindowTest::viewChoiceFromTheProgram_data() {
  QTest::addColumn<QString>("program");
  QTest::addColumn<bool>("lathe");
  QTest::addColumn<bool>("edm");
  QTest::newRow("no Y words") << "G0 X1. Z1.\nG1 X2. Z0. F1.\n" << true << false;
  QTest::newRow("U and V words") << "G1 X1. Y1. U1. V1. F1.\nG1 X2. Y0. U0. V2.\n" << false << true;
  QTest::newRow("milling") << "G1 X1. Y1. F1.\nG1 X2. Y0.\n" << false << false;
}

void BackplotWindowTest::viewChoiceFromTheProgram() {
  QFETCH(QString, program);
  QFETCH(bool, lathe);
  QFETCH(bool, edm);
  FakeHost host;
  host.Text = program.toStdString();
  auto* w = new TBPlot(host);
  w->show();
  QVERIFY(QTest::qWaitForWindowExposed(w));
  QCOMPARE(w->View().LatheMode, lathe);
  QCOMPARE(Child<QAction>(w, "butLatheMode")->isChecked(), lathe);
  QCOMPARE(w->View().EDMMode, edm);
  QCOMPARE(Child<QAction>(w, "butWireEDMMode")->isChecked(), edm);
  if (lathe) {
    QCOMPARE(w->View().RotX, 90.0);
    QCOMPARE(w->View().RotY, 90.0);
    QCOMPARE(w->View().RotZ, 0.0);
  }
  w->close();
}

void BackplotWindowTest::captionIsThePathOrUntitled() {
  FakeHost host;
  auto* w = new TBPlot(host);
  w->show();
  QCOMPARE(w->windowTitle(), QStringLiteral("/work/parts/bracket.nc"));
  w->close();
  host.FilePath = "^~^3";
  w = new TBPlot(host);
  w->show();
  QCOMPARE(w->windowTitle(), QStringLiteral("Untitled"));
  w->close();
}

// The path of a window being opened is built while the window starts: with
// the hide buttons as stored and the texts of the language file, from the
// one document the host handed out (asking again would take its text from
// under the build).
void BackplotWindowTest::openingBuildsWithTheStoredButtonsAndTexts() {
  const std::string kShowAllText = "Alles zeigen";
  const std::string kBlockText = " (Satz ";
  FakeHost host;
  host.Text = "G1 X1. Y1. F100.\nT2 M6\n/G1 X5. Y5.\nG1 X2. Y0.\n";
  // Big enough to be built ahead.
  while (host.Text.size() < kBuildAheadFromBytes) host.Text += "G1 X2. Y0.\n";
  host.Texts[BuildTexts::ShowAll] = kShowAllText;
  host.Texts[BuildTexts::Block] = kBlockText;
  host.Registry.WriteDword(host.BackplotKey(), "HideStartCond", HideBits::Opskips);
  auto* w = new TBPlot(host);
  ShowWithView(w, kViewSize, kViewSize);
  QCOMPARE(host.DocumentRequests, 1);
  QVERIFY(Child<QAction>(w, "butHideOpskips")->isChecked());
  // The skipped block's corner is not on the path.
  const PathPoints& path = w->PathModel().Data().Path;
  for (std::size_t i = 0; i < path.size(); ++i) QVERIFY(path.Values(i).X != 5.0);
  QCOMPARE(path.back().Flags, PathFlagBits::EndMarker);
  const auto* tools = Child<QComboBox>(w, "comboTools");
  QCOMPARE(tools->itemText(0), QString::fromStdString(kShowAllText));
  QVERIFY2(tools->itemText(1).endsWith(QString::fromStdString(kBlockText + "2)")),
           qPrintable(tools->itemText(1)));
  // The list is wide enough for its entries: none is cut on the bar.
  QStyleOptionComboBox option;
  option.initFrom(tools);
  const QRect field = tools->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                     QStyle::SC_ComboBoxEditField, tools);
  for (int i = 0; i < tools->count(); ++i)
    QVERIFY2(tools->fontMetrics().horizontalAdvance(tools->itemText(i)) <= field.width(),
             qPrintable(tools->itemText(i)));
  w->close();
}

void BackplotWindowTest::missingDecimalsNoticeOncePerRun() {
  FakeHost host;
  host.Text = "G1 X100 Y200 F1\nG1 X0 Y0\n";
  for (int window = 0; window < 2; ++window) {
    auto* w = new TBPlot(host);
    w->show();
    QVERIFY(w->PathModel().Data().MissingDecimals);
    // The box comes once the window stands on the screen.
    QTRY_COMPARE(host.Informations.size(), std::size_t{1});
    QTest::qWait(50);
    w->close();
  }
  QCOMPARE(host.Informations.size(), std::size_t{1});
  // The notice names the rule the plot was read with.
  QCOMPARE(QString::fromStdString(host.Informations[0]),
           QString::fromLatin1(kMissingDecimalsText) +
               " Numbers without a decimal point were read with 0 decimals assumed: X20 is 20.");
}

void BackplotWindowTest::glErrorsShownAfterTheFrameWithDebugSwitch() {
  for (const bool debug : {true, false}) {
    FakeHost host;
    if (debug) host.Switches.insert("-dbgp");
    auto* w = new TBPlot(host);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->Surface()->grabFramebuffer();
    w->Surface()->makeCurrent();
    glEnable(0x7FFF);  // an invalid enumerant, pending at the next frame
    w->Surface()->doneCurrent();
    w->Surface()->grabFramebuffer();
    // Errors are shown from the event loop once the frame is done; a marker
    // queued after the frame runs after them.
    bool frameDone = false;
    QTimer::singleShot(0, w, [&frameDone] { frameDone = true; });
    QTRY_VERIFY(frameDone);
    if (debug) {
      QCOMPARE(host.Messages.size(), std::size_t{1});
      QCOMPARE(QString::fromStdString(host.Messages[0]),
               QStringLiteral("invalid enumerant,loc=renderer1 call code=1"));
    } else {
      QVERIFY(host.Messages.empty());
    }
    w->close();
  }
}

void BackplotWindowTest::placementFromStoredValues() {
  FakeHost host;
  host.Pos = {kPlotPosMaximised, 0, 0, 0};
  auto* w = new TBPlot(host);
  w->show();
  QVERIFY(w->windowState() & Qt::WindowMaximized);
  w->close();
  QCOMPARE(host.Pos, (std::array<int, 4>{kPlotPosMaximised, 0, 0, 0}));

  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  host.Pos = {screen.width() - 10, 40, 640, 320};
  w = new TBPlot(host);
  QCOMPARE(w->pos(), QPoint(1, 40));
  QCOMPARE(w->size(), QSize(640, 320));
  w->close();
}

// With no place saved, the window opens over the main window's work area:
// not over its menu, and whole on the screen.
void BackplotWindowTest::firstPlaceIsBelowTheMainMenu() {
  QMainWindow owner;
  owner.menuBar()->addMenu("&File");
  owner.setCentralWidget(new QWidget);
  owner.setGeometry(60, 60, 1200, 800);
  owner.show();
  QVERIFY(QTest::qWaitForWindowExposed(&owner));
  FakeHost host;
  auto* w = new TBPlot(host, &owner);
  w->show();
  QVERIFY(QTest::qWaitForWindowExposed(w));
  const QRect menu(owner.menuBar()->mapToGlobal(QPoint(0, 0)), owner.menuBar()->size());
  const QRect frame = w->frameGeometry();
  QVERIFY2(frame.top() > menu.bottom(),
           qPrintable(QStringLiteral("%1 %2").arg(frame.top()).arg(menu.bottom())));
  QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(frame));
  QCOMPARE(w->size(), QSize(779, 485));
  w->close();
}

void BackplotWindowTest::closingStoresPlacementAndColourMode() {
  FakeHost host;
  auto* w = new TBPlot(host);
  w->show();
  QVERIFY(QTest::qWaitForWindowExposed(w));
  Child<QComboBox>(w, "comboColorChange")->setCurrentIndex(ColorDefinedBox);
  QVERIFY(Bar(w, BarBoxLimits)->isVisible());
  for (QAction* b : {Child<QAction>(w, "butHideCycleSymbols"), Child<QAction>(w, "butHideOpskips"),
                     Child<QAction>(w, "butShowCoordinates"), Child<QAction>(w, "butHideRPR"),
                     Child<QAction>(w, "butHideToolSymbol")})
    b->setChecked(false);
  Child<QAction>(w, "butHideAxis")->setChecked(true);
  Child<QAction>(w, "butHideRapids")->setChecked(true);
  Child<QAction>(w, "butClose")->trigger();
  QCOMPARE(host.Registry.ReadDword(host.BackplotKey(), "MainCC"), std::optional<std::uint32_t>(7));
  QCOMPARE(host.Registry.ReadDword(host.BackplotKey(), "HideStartCond"),
           std::optional<std::uint32_t>(HideBits::Axis | HideBits::Rapids));
  QVERIFY(host.Pos[0] != kPlotPosMaximised && host.Pos[0] != kPlotPosNone);
  QCOMPARE(host.MarkClears, 1);
  QCOMPARE(host.Destroyed, 1);

  // The next window starts from what was stored.
  w = new TBPlot(host);
  w->show();
  QCOMPARE(Child<QComboBox>(w, "comboColorChange")->currentIndex(), int{ColorNone});
  QVERIFY(Child<QAction>(w, "butHideAxis")->isChecked());
  QVERIFY(Child<QAction>(w, "butHideRapids")->isChecked());
  QVERIFY(!Child<QAction>(w, "butHideToolSymbol")->isChecked());
  w->close();
}

void BackplotWindowTest::closingUnderAFileTypeSectionWritesThere() {
  FakeHost host;
  host.UseSection = true;
  host.Text = "G0 X1. Z1.\nG1 X2. Z0. F1.\n";  // lathe
  auto* w = new TBPlot(host);
  w->show();
  Child<QComboBox>(w, "comboColorChange")->setCurrentIndex(ColorArcs);
  w->close();
  const auto* section = host.Ini.FindSection("NC");
  QVERIFY(section != nullptr);
  QCOMPARE(section->ReadInteger("MainCC", -1), int{ColorArcs});
  QVERIFY(section->Has("HideStartCond"));
  QCOMPARE(section->ReadInteger("ForceLatheMode", -1), 1);
  QCOMPARE(section->ReadInteger("ForceEDMMode", -1), 0);
  QVERIFY(host.Registry.ValueNames(host.BackplotKey()).empty());
}

void BackplotWindowTest::toolbarLayoutComesBack() {
  FakeHost host;
  const std::string key = host.BackplotKey();
  host.Registry.WriteString(key, "2POS", "0,300,200,24,120");
  host.Registry.WriteDword(key, "2HIDE", 5);
  host.Registry.WriteString(key, "0POS", "4,10,10,0,0");
  host.Registry.WriteString(key, "1POS", "0,a,b,c,d");
  host.Registry.WriteDword(key, "ToolbarSwB", 8);
  auto* w = new TBPlot(host);
  QToolBar* step = Bar(w, BarStepControls);
  QVERIFY(step->isFloating());
  QCOMPARE(step->pos(), QPoint(300, 200));
  QCOMPARE(step->width(), 120);
  // Never lower than its buttons need.
  QCOMPARE(step->height(), std::max(24, step->minimumSizeHint().height()));
  const QList<QAction*> links = step->actions();
  QVERIFY(!links[0]->isVisible());
  QVERIFY(links[1]->isVisible());
  QVERIFY(!links[2]->isVisible());
  QVERIFY(links[3]->isVisible());
  QCOMPARE(w->toolBarArea(Bar(w, BarPanZoom)), Qt::BottomToolBarArea);
  QVERIFY(!Bar(w, BarMisc)->isFloating());
  QCOMPARE(w->toolBarArea(Bar(w, BarMisc)), Qt::TopToolBarArea);
  w->show();
  QVERIFY(QTest::qWaitForWindowExposed(w));
  w->close();
  // Stored again on the way out.
  const auto floating = ParseToolbarPos(host.Registry.ReadString(key, "2POS").value_or(""));
  QVERIFY(floating && floating->Floating());
  QCOMPARE(QPoint(floating->FloatLeft, floating->FloatTop), QPoint(300, 200));
  QCOMPARE(floating->FloatWidth, 120);
  QCOMPARE(host.Registry.ReadDword(key, "2HIDE"), std::optional<std::uint32_t>(5));
  const auto pan = ParseToolbarPos(host.Registry.ReadString(key, "0POS").value_or(""));
  QVERIFY(pan && pan->Side == SideBottom);
}

void BackplotWindowTest::toolbarWithoutCustomizingCannotDock() {
  FakeHost host;
  host.Registry.WriteString(host.BackplotKey(), "2POS", "0,300,200,24,120");
  host.Registry.WriteDword(host.BackplotKey(), "ToolbarSwB", 0);
  auto* w = new TBPlot(host);
  w->show();
  QToolBar* step = Bar(w, BarStepControls);
  QVERIFY(step->isFloating());
  QVERIFY(step->isFloatable());
  QCOMPARE(step->allowedAreas(), Qt::ToolBarAreas(Qt::NoToolBarArea));
  QVERIFY(!Bar(w, BarPanZoom)->isMovable());
  ChangeSettings(w, [&](BackplotSettings& m) { m.ToolbarSwB = ToolbarSwBBits::Customizing; });
  w->ApplyToolbarSettings();
  QCOMPARE(step->allowedAreas(), Qt::ToolBarAreas(Qt::AllToolBarAreas));
  QCOMPARE(Bar(w, BarControls)->allowedAreas(),
           Qt::ToolBarAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea));
  w->close();
}

void BackplotWindowTest::statusLights() {
  FakeHost host;
  auto* w = new TBPlot(host);
  w->show();
  auto colour = [w](const char* name) {
    return w->findChild<QLabel*>(QLatin1String(name))->palette().color(QPalette::Window);
  };
  const QColor off = colour("panLightsRComp");
  w->SetStatusLight(LightRComp, true);
  QCOMPARE(colour("panLightsRComp"), QColor::fromRgb(kLightOnColour));
  QCOMPARE(colour("panLightsInc"), off);
  w->SetStatusLight(LightInc, true);
  QCOMPARE(colour("panLightsInc"), QColor::fromRgb(kLightOnColour));
  QCOMPARE(colour("panLightsCycle"), off);
  w->SetStatusLight(LightRComp, false);
  QCOMPARE(colour("panLightsRComp"), off);
  // A panel of another colour is left alone.
  QLabel* sub = w->findChild<QLabel*>("panLightsSub");
  QPalette pal = sub->palette();
  pal.setColor(QPalette::Window, Qt::magenta);
  sub->setPalette(pal);
  w->SetStatusLight(LightSub, true);
  QCOMPARE(colour("panLightsSub"), QColor(Qt::magenta));
  w->close();
}

void BackplotWindowTest::untranslatedCaptionsStay() {
  FakeHost host;
  host.Texts[626] = "Nichts";
  auto* w = new TBPlot(host);
  QCOMPARE(StatusPanel(w, 7)->text(), QStringLiteral("Nichts"));
  QCOMPARE(StatusPanel(w, 8)->text(), QStringLiteral("Nichts"));
  QCOMPARE(StatusPanel(w, 6)->text(), QString());
  QCOMPARE(Child<QLabel>(w, "comboColorChangeCaption")->text(), QStringLiteral("Color Change:"));
  w->close();
}

void BackplotWindowTest::rapidOnlyProgramStillHasExtents() {
  FakeHost host;
  host.Registry.WriteDword(host.BackplotKey(), "IgnoreRapidsZoom", 1);
  host.Text = "G0 X1. Y1.\nG0 X5. Y3.\n";
  auto* w = new TBPlot(host);
  w->show();
  QVERIFY(w->PathModel().Data().PathHasSize);
  QCOMPARE(w->PathModel().Data().PathMax[0], 5.0);
  QCOMPARE(w->PathModel().Data().PathMax[1], 3.0);
  QVERIFY(w->PathModel().Data().IgnoreRapidsZoom);
  w->close();
}

void BackplotWindowTest::firstViewFramesTheCutNotAFarRetract() {
  // A 20 mm square cut, then the retract to the machine's tool-change place.
  constexpr double kPartSize = 20;
  FakeHost host;
  host.Text =
      "%\nO1000\nG90 G54 G0 X0 Y0 Z5.\nG1 Z-1. F100\nG1 X20.\nG1 Y20.\nG1 X0\nG1 Y0\n"
      "G0 Z5.\nG0 G53 X-508.\nM30\n%\n";
  auto* w = new TBPlot(host);
  w->show();
  QVERIFY(QTest::qWaitForWindowExposed(w));
  const auto span = [w] {
    return std::max(w->View().ViewRight - w->View().ViewLeft,
                    w->View().ViewTop - w->View().ViewBottom);
  };
  // The part fills the first view.
  QVERIFY2(span() >= kPartSize && span() < 2 * kPartSize, qPrintable(QString::number(span())));
  // Show All still takes in every move, the retract too: the part is a
  // small piece of that view.
  w->ShowAll();
  QVERIFY2(span() > 10 * kPartSize, qPrintable(QString::number(span())));
  w->close();
}

void BackplotWindowTest::spinnersPanAndShowTheirPictures() {
  struct Case {
    SpinnerStyle Style;
    const char* Name;
    SpinnerPicture Picture;
  };
  const Case cases[] = {
      {SpinnerStyle::NormalHorizontal, "butZrot", SpinnerPicture::ZRot},
      {SpinnerStyle::NormalVertical, "transSpin", SpinnerPicture::TransArrow},
      {SpinnerStyle::NormalVertical, "other", SpinnerPicture::None},
      {SpinnerStyle::FourWay, "butXYMove", SpinnerPicture::Pan},
      {SpinnerStyle::DiagonalVertical, "butXrot", SpinnerPicture::XRot},
      {SpinnerStyle::DiagonalHorizontal, "butYrot", SpinnerPicture::YRot},
      {SpinnerStyle::Star, "x", SpinnerPicture::OwnDrawing},
  };
  for (const Case& c : cases)
    QCOMPARE(int(PictureForSpinner(c.Style, QLatin1String(c.Name))), int(c.Picture));
  QVERIFY(LargeSpinnerPicture(25));
  QVERIFY(!LargeSpinnerPicture(24));

  Shown s;
  const double step = (s.Window->View().ViewRight - s.Window->View().ViewLeft) * 0.03;
  FlatSpinner* pan = Child<FlatSpinner>(s.Window, "butXYMove");
  QTest::mouseClick(pan, Qt::LeftButton, {}, QPoint(pan->width() - 2, pan->height() / 2));
  QCOMPARE(s.Window->View().PanX, step);
  QTest::mouseClick(pan, Qt::LeftButton, {}, QPoint(pan->width() / 2, pan->height() - 2));
  QCOMPARE(s.Window->View().PanY, -step);
}

void BackplotWindowTest::closePanelClosesTheWindow() {
  FakeHost host;
  auto* w = new TBPlot(host);
  w->show();
  QVERIFY(QTest::qWaitForWindowExposed(w));
  QTest::mouseClick(StatusPanel(w, 9), Qt::LeftButton);
  QCOMPARE(host.Destroyed, 1);
}

void BackplotWindowTest::movingViewDrawsCoarseThenTheSamePictureAgain() {
  // Panned right and back with the pan spinner.
  Shown s;
  TBPlot* w = s.Window;
  ChangeView(w, [&](PlotViewState& m) { m.InteractiveSegmentLimit = kLimit; });
  SetZigzag(w, kZigzagPoints);
  auto bytes = [](const QImage& image) {
    return QByteArray(reinterpret_cast<const char*>(image.constBits()),
                      static_cast<qsizetype>(image.sizeInBytes()));
  };
  const QByteArray before = bytes(s.Frame());
  QVERIFY(!w->View().LastFrameCoarse);
  QCOMPARE(w->View().LastFrameSegments, kZigzagPoints - 1);

  std::vector<int> coarseSegments;
  const QMetaObject::Connection c = QObject::connect(w, &TBPlot::FrameDrawn, [&] {
    if (w->View().LastFrameCoarse) coarseSegments.push_back(w->View().LastFrameSegments);
  });
  FlatSpinner* pan = Child<FlatSpinner>(w, "butXYMove");
  QTest::mouseClick(pan, Qt::LeftButton, {}, QPoint(pan->width() - 2, pan->height() / 2));
  s.Frame();
  QTest::mouseClick(pan, Qt::LeftButton, {}, QPoint(2, pan->height() / 2));
  s.Frame();
  QCOMPARE(w->View().PanX, 0.0);
  QVERIFY(!coarseSegments.empty());
  for (int n : coarseSegments) {
    QVERIFY2(n > 0 && n <= kLimit, qPrintable(QString::number(n)));
  }
  // Once the view stands still the full picture comes back by itself.
  QTRY_VERIFY_WITH_TIMEOUT(!w->View().LastFrameCoarse, 20 * kSettleMs);
  QObject::disconnect(c);
  QCOMPARE(w->View().LastFrameSegments, kZigzagPoints - 1);
  QVERIFY(bytes(s.Frame()) == before);
}

// A square drawn, a rapid along its bottom side and back, and the square
// again: the whole picture leaves out the first square, which the second
// draws over in the same colour, and is the picture drawn in full.
void BackplotWindowTest::repeatedPassesDrawTheirPictureOnce() {
  constexpr int kSquareSides = 4;
  constexpr int kRapids = 2;
  Shown s;
  TBPlot* w = s.Window;
  Child<QAction>(w, "butHideToolSymbol")->setChecked(true);
  const double corners[][2] = {{-8, -8}, {8, -8}, {8, 8}, {-8, 8}, {-8, -8}};
  std::vector<PointValues> points;
  int step = 0;
  auto square = [&] {
    for (const auto& c : corners) points.push_back(Pt(c[0], c[1], 0, step++));
  };
  square();
  points.push_back(Pt(8, -8, PathFlagBits::Rapid, step++));
  points.push_back(Pt(-8, -8, PathFlagBits::Rapid, step++));
  square();
  s.SetPath(points);
  const QImage whole = s.Frame();
  QCOMPARE(w->View().LastFrameSegments, kSquareSides + kRapids);
  // The last step of a replay draws every segment.
  ChangeView(w, [&](PlotViewState& m) { m.ReplayStep = step - 1; });
  const QImage full = s.Frame();
  QCOMPARE(w->View().LastFrameSegments, 2 * kSquareSides + kRapids);
  QVERIFY(Count(full, kBlue) > 0);
  QVERIFY(whole == full);
}

void BackplotWindowTest::movingViewKeepsTheReplayLimit() {
  constexpr int kHalfStep = (kZigzagPoints - 1) / 2;  // ends at x = 0, column 100
  Shown s;
  TBPlot* w = s.Window;
  ChangeView(w, [&](PlotViewState& m) { m.InteractiveSegmentLimit = kLimit; });
  Child<QAction>(w, "butHideToolSymbol")->setChecked(true);
  SetZigzag(w, kZigzagPoints);
  ChangeView(w, [&](PlotViewState& m) { m.ReplayStep = kHalfStep; });
  s.Frame();
  // A move along the line of sight: the same picture, drawn coarse.
  ChangeView(w, [&](PlotViewState& m) { m.PanZ += 1; });
  const QImage image = s.Frame();
  QVERIFY(w->View().LastFrameCoarse);
  int rightmost = -1;
  for (int y = 0; y < kViewSize; ++y)
    for (int x = 0; x < kViewSize; ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) != (kWhite & 0xFFFFFF)) rightmost = std::max(rightmost, x);
  QVERIFY2(rightmost >= kViewSize / 2 - 2 && rightmost <= kViewSize / 2 + 1,
           qPrintable(QString::number(rightmost)));
}

// The coarse copy is made once the picture stands: a move after the first
// replay step, back on the whole path, draws it, across the whole zigzag.
void BackplotWindowTest::coarseCopyMadeAfterThePictureServesAfterAReplay() {
  constexpr int kPassPoints = kZigzagPoints;
  constexpr int kPathColumns = kViewSize * 9 / 10;  // x = -9 .. 9 of the box +/-10
  constexpr int kEdgeColumns = 4;
  constexpr int kFullSpeed = 100;
  Shown s;
  TBPlot* w = s.Window;
  ChangeView(w, [&](PlotViewState& m) { m.InteractiveSegmentLimit = kLimit; });
  Child<QAction>(w, "butHideToolSymbol")->setChecked(true);
  // The zigzag, a rapid back and the zigzag again: the picture leaves the
  // first pass out, the replay's points keep it.
  std::vector<PointValues> points;
  int step = 0;
  for (int pass = 0; pass < 2; ++pass) {
    if (pass > 0) points.push_back(Pt(-9, 0, PathFlagBits::Rapid, step++));
    for (int i = 0; i < kPassPoints; ++i)
      points.push_back(Pt(-9 + 18.0 * i / (kPassPoints - 1), (i % 2) != 0 ? 5 : -5, 0, step++));
  }
  s.SetPath(points);
  s.Frame();
  QVERIFY(!w->View().LastFrameCoarse);
  // The last pass, the rapid back and the move onto the pass.
  QCOMPARE(w->View().LastFrameSegments, kPassPoints + 1);
  // What the picture's frame left for later is done; a replay step takes
  // the points made meanwhile, and a replay at full speed shows the whole
  // path again.
  QTest::qWait(kSettleMs);
  Child<QAction>(w, "butNextBlock")->trigger();
  s.Frame();
  QCOMPARE(w->View().ReplayStep, 1);
  w->findChild<QObject*>(QStringLiteral("spinReplaySpeed"))->setProperty("value", kFullSpeed);
  Child<QAction>(w, "butStartReplay")->trigger();
  s.Frame();
  QCOMPARE(w->View().ReplayStep, 0);
  // A pan: the frame drawn while the view moves is the coarse copy, across
  // the whole zigzag.
  std::vector<QImage> coarse;
  const QMetaObject::Connection c = QObject::connect(w, &TBPlot::FrameDrawn, [&] {
    if (w->View().LastFrameCoarse) coarse.push_back(s.Frame());
  });
  FlatSpinner* pan = Child<FlatSpinner>(w, "butXYMove");
  QTest::mouseClick(pan, Qt::LeftButton, {}, QPoint(pan->width() - 2, pan->height() / 2));
  s.Frame();
  QObject::disconnect(c);
  QVERIFY(!coarse.empty());
  int leftmost = kViewSize, rightmost = -1;
  for (int y = 0; y < kViewSize; ++y)
    for (int x = 0; x < kViewSize; ++x)
      if ((coarse.front().pixel(x, y) & 0xFFFFFF) == (kBlue & 0xFFFFFF)) {
        leftmost = std::min(leftmost, x);
        rightmost = std::max(rightmost, x);
      }
  QVERIFY2(rightmost - leftmost >= kPathColumns - kEdgeColumns,
           qPrintable(QStringLiteral("%1 .. %2").arg(leftmost).arg(rightmost)));
}

// A program so large that its build outlasts the progress's wait: the
// progress is on screen before the window itself (its GL view's start takes
// a good part of a second on its own), while nothing is built yet, and Esc
// on it stops the build.
void BackplotWindowTest::aLargeProgramShowsItsProgressBeforeTheWindow() {
  FakeHost host;
  host.Text.clear();
  while (host.Text.size() < corvelle::platform::WorkProgress::kAtOnceFromBytes)
    host.Text += "G1 X10. Y5. F100.\nG1 X0. Y0.\n";
  auto* w = new TBPlot(host);
  bool seen = false, windowUpWhenSeen = true;
  QTimer look;  // runs whenever the events do
  connect(&look, &QTimer::timeout, [&] {
    auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
    if (seen || progress == nullptr || !progress->isVisible()) return;
    seen = true;
    windowUpWhenSeen = w->isVisible();
    QTest::keyClick(progress, Qt::Key_Escape);
  });
  look.start(0);
  ShowWithView(w, kViewSize, kViewSize);
  look.stop();
  QVERIFY(seen);
  QVERIFY(!windowUpWhenSeen);
  QVERIFY2(Child<QLabel>(w, "staticInfo")->text().startsWith(QStringLiteral("Stopped at line ")),
           qPrintable(Child<QLabel>(w, "staticInfo")->text()));
  QCOMPARE(QApplication::activeModalWidget(), nullptr);
  w->close();
}

int main(int argc, char** argv) {
  // The GL view needs its format before the application exists.
  QSurfaceFormat::setDefaultFormat(BackplotView::DefaultFormat());
  QApplication app(argc, argv);
  BackplotWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

// Nine lines calling 9999 x 9999 full circles: the build shows its progress
// window, Esc on it ends the build, and the path built so far is shown with
// the line where it stopped.
void BackplotWindowTest::escapeStopsALongBuild() {
  // A small program is built as the window has started (its subprogram
  // calls make the build long); a big one is built ahead, while the window
  // starts. The third is stopped before its first move: no Y seen yet, and
  // still not built again in the lathe view.
  const std::string program = corvelle::testing::BoundedFixture("circles.nc");
  constexpr std::size_t kCirclesBytes = 12 * kBuildAheadFromBytes;  // some seconds to build
  std::string circles;
  while (circles.size() < kCirclesBytes) circles += "G2 X0. Y0. I5. J0. F100.\n";
  std::string comments;
  while (comments.size() < kBuildAheadFromBytes) comments += "(ROUGHING)\n";
  for (const std::string& text : {program, circles, comments + program}) {
    FakeHost host;
    host.Text = text;
    corvelle::testing::ProgressEscaper escape;
    auto* w = new TBPlot(host);
    ShowWithView(w, kViewSize, kViewSize);
    escape.Stop();
    const QString at = QString::number(text.size()) + " bytes";
    QCOMPARE(escape.ProgressText(), QStringLiteral("Building the tool path..."));
    QVERIFY2(Child<QLabel>(w, "staticInfo")->text().startsWith(QStringLiteral("Stopped at line ")),
             qPrintable(Child<QLabel>(w, "staticInfo")->text() + " " + at));
    QCOMPARE(w->PathModel().Data().Path.back().Flags, PathFlagBits::EndMarker);
    QVERIFY2(!w->View().LatheMode, qPrintable(at));
    QCOMPARE(QApplication::activeModalWidget(), nullptr);  // the progress window is gone
    w->close();
  }
}

// A build long enough for its progress window: the window stays up until
// the first picture of the whole path is drawn, the frames drawn during the
// build leave the path out, and the progress goes once the picture stands.
void BackplotWindowTest::progressStaysUntilTheFirstPictureIsMade() {
  constexpr int kCircles = 50000;  // full circles of 120 chords each
  FakeHost host;
  host.Text.clear();
  for (int i = 0; i < kCircles; ++i) host.Text += "G2 X0. Y0. I5. J0. F100.\n";
  auto* w = new TBPlot(host);
  bool progressOverWholePath = false;
  int pathFramesUnderProgress = 0;
  auto progressUp = [] {
    const auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
    return progress != nullptr && progress->isVisible();
  };
  auto look = [&] {
    const PathPoints& path = w->PathModel().Data().Path;
    if (progressUp() && !path.empty() && path.back().Flags == PathFlagBits::EndMarker)
      progressOverWholePath = true;
  };
  QTimer watch;
  connect(&watch, &QTimer::timeout, look);
  // The new path asks for a frame at once: it is drawn while the progress
  // shows, without the path; the picture follows under the progress.
  int partPathFrames = 0;
  connect(w, &TBPlot::FrameDrawn, [&] {
    look();
    if (w->View().LastFrameSegments == 0 || !progressUp()) return;
    if (progressOverWholePath)
      ++pathFramesUnderProgress;
    else
      ++partPathFrames;
  });
  watch.start(5);
  ShowWithView(w, kViewSize, kViewSize);
  QTRY_COMPARE(QApplication::activeModalWidget(), nullptr);
  watch.stop();
  QVERIFY(w->PathModel().Data().Path.size() > static_cast<std::size_t>(kCircles) * 100);
  QVERIFY(progressOverWholePath);
  QCOMPARE(partPathFrames, 0);
  QVERIFY(pathFramesUnderProgress > 0);
  QVERIFY(w->View().LastFrameSegments > 0);
  w->close();
}

void BackplotWindowTest::aWindowClosedDuringItsBuildShowsNothingAfter_data() {
  QTest::addColumn<std::size_t>("bytes");
  // Long enough for the progress to show.
  QTest::newRow("built in place") << kBuildAheadFromBytes * 7 / 8;
  // Some seconds to build, on a thread of its own while the window starts.
  QTest::newRow("built ahead") << 12 * kBuildAheadFromBytes;
}

// Closed while its first build's progress shows (a timer of the show, the
// main window closing): the build stops, the window goes, and no notice
// about the program it read comes up over a window that is gone.
void BackplotWindowTest::aWindowClosedDuringItsBuildShowsNothingAfter() {
  QFETCH(std::size_t, bytes);
  // The build's share of the progress bar; a build that stops once the
  // window closes gets nowhere near its end.
  constexpr int kBuildShare = 70;
  FakeHost host;
  host.Text = "G0 X0 Y0. Z5.\n";  // X0: no decimal point
  while (host.Text.size() < bytes) host.Text += "G2 X0. Y0. I5. J0. F100.\n";
  QPointer<TBPlot> w = new TBPlot(host);
  bool closedUnderProgress = false;
  int atClose = 0, mostAfter = 0;
  QTimer watch;
  connect(&watch, &QTimer::timeout, [&] {
    auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
    if (progress == nullptr) return;
    if (closedUnderProgress) {
      mostAfter = std::max(mostAfter, progress->value());
    } else if (w && (progress->value() > 0 || bytes < kBuildAheadFromBytes)) {
      // The build runs: one built ahead has begun to tell how far it has
      // come (its progress shows before the window).
      closedUnderProgress = true;
      atClose = progress->value();
      w->close();
    }
  });
  watch.start(20);
  w->Surface()->setFixedSize(kViewSize, kViewSize);
  w->show();
  QTRY_VERIFY(w.isNull());
  watch.stop();
  QVERIFY(closedUnderProgress);
  QVERIFY2(mostAfter < atClose + kBuildShare / 4,
           qPrintable(QString("%1 at the close, %2 after").arg(atClose).arg(mostAfter)));
  QVERIFY(host.Informations.empty() && host.Messages.empty());
  QCOMPARE(host.Destroyed, 1);
  QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

#include "backplot_window_test.moc"
