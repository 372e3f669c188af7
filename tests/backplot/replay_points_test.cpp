// The replay after the picture: the points of every segment are made on a
// thread while the picture stands, and the replay steps block by block
// exactly as it did when its first step read them itself, whether they are
// ready when the step comes or not, and whether the window closes or takes a
// new path meanwhile.
#include <QAction>
#include <QImage>
#include <QPointer>
#include <QtTest>
#include <vector>

#include "backplot/ui/backplot_view.h"
#include "backplot/ui/path_build_job.h"
#include "backplot_feature_fixture.h"

using namespace corvelle::backplot;
using corvelle::backplot::testing::ChangeView;
using corvelle::backplot::testing::Child;
using corvelle::backplot::testing::FakeHost;
using corvelle::backplot::testing::LastStep;
using corvelle::backplot::testing::SetWindowPath;
using corvelle::backplot::testing::ShowWithView;

namespace {

constexpr int kViewSize = 200;
constexpr double kBoxHalf = 10;
// A pass small enough to step through whole, a frame compared at each step.
constexpr int kSmallPassPoints = 15;
// A pass whose points take the thread a while (a debug build's tens of
// milliseconds): the step, the close or the new path come while it works.
constexpr int kLargePassPoints = 200000;
// Passes of the large path the window closes on, or leaves for a new one,
// while the thread still reads it.
constexpr int kHugePasses = 6;
// How long the points of the small pass may take to be made ahead.
constexpr int kReadyWaitMs = 500;

// A zigzag across the box, one step a point, every point a corner the zoom
// keeps, then a rapid back beside its start and the same zigzag again, and
// so on: the picture of the whole path leaves the earlier passes out, drawn
// over by the last in the same colour, while a replay in the first pass
// draws it.
std::vector<PointValues> Passes(int passPoints, int passes = 2) {
  std::vector<PointValues> points;
  int step = 0;
  auto add = [&](double x, double y, std::uint32_t flags) {
    PointValues p;
    p.X = x;
    p.Y = y;
    p.Flags = flags;
    p.Step = step++;
    points.push_back(p);
  };
  for (int pass = 0; pass < passes; ++pass) {
    if (pass > 0) add(-9, 0, PathFlagBits::Rapid);
    for (int i = 0; i < passPoints; ++i)
      add(-9 + 18.0 * i / (passPoints - 1), (i % 2) != 0 ? 5 : -5, 0);
  }
  return points;
}

// A window on a 200 x 200 view of the box +/-10, the axis and the tool
// symbol hidden.
struct Shown {
  FakeHost Host;
  QPointer<TBPlot> Window;
  Shown() {
    Window = new TBPlot(Host);
    ShowWithView(Window, kViewSize, kViewSize);
    Child<QAction>(Window, "butHideAxis")->setChecked(true);
    Child<QAction>(Window, "butHideToolSymbol")->setChecked(true);
    ChangeView(Window, [](PlotViewState& m) {
      m.ViewLeft = m.ViewBottom = -kBoxHalf;
      m.ViewRight = m.ViewTop = kBoxHalf;
      m.PanX = m.PanY = 0;
      m.PanZ = -8;
      m.RotX = m.RotY = m.RotZ = 0;
    });
  }
  ~Shown() { delete Window; }
  void SetPath(const std::vector<PointValues>& points) {
    SetWindowPath(Window, points, LastStep(points));
  }
  QImage Frame() { return Window->Surface()->grabFramebuffer(); }
  QImage Step() {
    Child<QAction>(Window, "butNextBlock")->trigger();
    return Frame();
  }
};

// What each step of a replay drew: its frame and its segments.
struct Steps {
  std::vector<QImage> Frames;
  std::vector<int> Segments;
};

// A replay from the picture of the whole path to the last step.
Steps ReplayAll(Shown& s, int steps) {
  Steps out;
  for (int k = 1; k <= steps; ++k) {
    out.Frames.push_back(s.Step());
    out.Segments.push_back(s.Window->View().LastFrameSegments);
  }
  return out;
}

// When the first step comes: before the window has started the thread (it
// does once the picture's frame is done), while it works, or after.
enum class FirstStep { BeforeTheThread, WhileItWorks, OnceReady };

// The picture's frame done: the window starts making the replay's points.
void PictureDone() { QCoreApplication::processEvents(); }

}  // namespace

Q_DECLARE_METATYPE(FirstStep)

class ReplayPointsTest : public QObject {
  Q_OBJECT
 private slots:
  void stepsDrawWhatTheirFirstStepWouldRead_data();
  void stepsDrawWhatTheirFirstStepWouldRead();
  void aLargePathStepsWhileItsPointsAreMade();
  void closeOrNewPathWhileThePointsAreMade_data();
  void closeOrNewPathWhileThePointsAreMade();
  void theJobKeepsEverySegment();
};

void ReplayPointsTest::stepsDrawWhatTheirFirstStepWouldRead_data() {
  QTest::addColumn<FirstStep>("when");
  QTest::newRow("before the thread") << FirstStep::BeforeTheThread;
  QTest::newRow("while it works") << FirstStep::WhileItWorks;
  QTest::newRow("once the points are made") << FirstStep::OnceReady;
}

// Each step draws the segments up to its block, those of the first pass too,
// and the same frame as a window whose first frame was already cut short by
// the replay (no picture of the whole path, nothing made ahead).
void ReplayPointsTest::stepsDrawWhatTheirFirstStepWouldRead() {
  QFETCH(FirstStep, when);
  const std::vector<PointValues> path = Passes(kSmallPassPoints);
  const int steps = LastStep(path);

  Shown reference;
  reference.SetPath(path);
  ChangeView(reference.Window, [](PlotViewState& m) { m.ReplayStep = 1; });
  Steps expected;
  expected.Frames.push_back(reference.Frame());
  expected.Segments.push_back(reference.Window->View().LastFrameSegments);
  for (int k = 2; k <= steps; ++k) {
    expected.Frames.push_back(reference.Step());
    expected.Segments.push_back(reference.Window->View().LastFrameSegments);
  }

  Shown s;
  s.SetPath(path);
  const QImage whole = s.Frame();
  QCOMPARE(s.Window->View().ReplayStep, 0);
  if (when == FirstStep::WhileItWorks) PictureDone();
  if (when == FirstStep::OnceReady) QTest::qWait(kReadyWaitMs);
  const Steps got = ReplayAll(s, steps);
  for (int k = 1; k <= steps; ++k) {
    const auto i = static_cast<std::size_t>(k - 1);
    // Step k ends at point k: every segment before it is drawn.
    QCOMPARE(got.Segments[i], k);
    QCOMPARE(got.Segments[i], expected.Segments[i]);
    QVERIFY2(got.Frames[i] == expected.Frames[i], qPrintable(QStringLiteral("step %1").arg(k)));
  }
  // The last step shows what the picture showed.
  QVERIFY(got.Frames.back() == whole);
}

// A step while the thread still reads a large path waits for its points and
// draws the same as a step that read them itself.
void ReplayPointsTest::aLargePathStepsWhileItsPointsAreMade() {
  const std::vector<PointValues> path = Passes(kLargePassPoints);
  Shown reference;
  reference.SetPath(path);
  ChangeView(reference.Window, [](PlotViewState& m) { m.ReplayStep = 1; });
  const QImage first = reference.Frame();
  const QImage second = reference.Step();

  Shown s;
  s.SetPath(path);
  s.Frame();
  PictureDone();
  QVERIFY(s.Step() == first);
  QCOMPARE(s.Window->View().LastFrameSegments, 1);
  QVERIFY(s.Step() == second);
  QCOMPARE(s.Window->View().LastFrameSegments, 2);
}

void ReplayPointsTest::closeOrNewPathWhileThePointsAreMade_data() {
  QTest::addColumn<bool>("close");
  QTest::newRow("window closed") << true;
  QTest::newRow("a new path") << false;
}

// The window closes, or takes a new path, while the thread reads the old
// one: the thread stops before the path goes, and the new path's replay
// draws its own points.
void ReplayPointsTest::closeOrNewPathWhileThePointsAreMade() {
  QFETCH(bool, close);
  Shown s;
  // The new path is made beforehand: it comes while the thread reads.
  const std::vector<PointValues> small = Passes(kSmallPassPoints);
  BackplotPath next = s.Window->PathModel();
  PathPoints points;
  for (const PointValues& p : small) points.push_back(p);
  next.AdoptPath(std::move(points), LastStep(small));
  s.SetPath(Passes(kLargePassPoints, kHugePasses));
  s.Frame();
  PictureDone();
  if (close) {
    s.Window->close();
    delete s.Window;
    QVERIFY(s.Window.isNull());
    return;
  }
  s.Window->SetPath(std::move(next));
  s.Frame();
  const Steps got = ReplayAll(s, LastStep(small));
  for (int k = 1; k <= LastStep(small); ++k)
    QCOMPARE(got.Segments[static_cast<std::size_t>(k - 1)], k);
}

// The job's points are those a walk of the plan keeping every segment
// finds, taken at once or once ready; a job dropped while it works leaves
// nothing behind.
void ReplayPointsTest::theJobKeepsEverySegment() {
  constexpr double kPixel = 0.1;
  constexpr int kLevel = -4;
  const std::vector<PointValues> values = Passes(kSmallPassPoints);
  PathPoints path;
  for (const PointValues& p : values) path.push_back(p);
  FramePlan picture;
  picture.FillAndColour(path, 0, FrameColourOptions());
  FramePlan every = picture;
  picture.Decimate(path, kPixel, {}, true);
  QVERIFY(picture.LodDropsRepeats());
  every.Decimate(path, kPixel, {}, false);
  for (bool waitUntilReady : {false, true}) {
    ReplayPointsJob job(picture, path, kPixel, kLevel);
    QCOMPARE(job.Level(), kLevel);
    if (waitUntilReady) QTRY_VERIFY(job.Ready());
    FramePlan taken = picture;
    QVERIFY(job.Take(taken));
    QVERIFY(!taken.LodDropsRepeats());
    QCOMPARE(taken.LodIndices(), every.LodIndices());
    QCOMPARE(taken.LodVertices(), every.LodVertices());
    QCOMPARE(taken.LodRuns().size(), every.LodRuns().size());
  }
}

QTEST_MAIN(ReplayPointsTest)
#include "replay_points_test.moc"
