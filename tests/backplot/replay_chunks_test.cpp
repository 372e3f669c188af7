// The replay after the picture of the whole path: a step draws from chunks
// of points made up to its limit, and each frame is, pixel for pixel, the
// frame of a window that walked the whole path at once, whatever the chunks'
// size, stepping forward or back, after a jump, a zoom, a new colouring or
// a new path; a step reads no more of the path than a chunk past its limit.
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <vector>

#include "backplot/ui/backplot_view.h"
#include "backplot_feature_fixture.h"

using namespace corvelle::backplot;
using corvelle::backplot::testing::ChangePath;
using corvelle::backplot::testing::ChangeView;
using corvelle::backplot::testing::Child;
using corvelle::backplot::testing::FakeHost;
using corvelle::backplot::testing::LastStep;
using corvelle::backplot::testing::SetWindowPath;
using corvelle::backplot::testing::ShowWithView;

namespace {

constexpr int kViewSize = 200;
constexpr double kBoxHalf = 10;
// One chunk for the whole path: the points of one walk over all of it.
constexpr std::size_t kOneChunk = std::numeric_limits<std::size_t>::max();
// Points of the path's parts.
constexpr int kZigzagPoints = 15;
constexpr int kWigglePoints = 10;
// The wiggle's length and height: within half a pixel of a line on the
// window's view, so that its points are passed over there, and plain on a
// view zoomed in on it.
constexpr double kWiggleHalfLength = 0.45;
constexpr double kWiggleHeight = 0.02;
constexpr double kWiggleY = -8;
constexpr double kZoomedHalf = 0.5;
constexpr int kRapidPoints = 8;
// Where the replay stands when the view, the colours or the path change:
// in the second zigzag, past the wiggle and the rapids.
constexpr int kMidStep = 36;
// A step over chunks of one point draws a handful of chunks past the
// picture kept of those before them: the chunks about its end and the last
// step's (a run's first point read makes a chunk of its own, a rapid run is
// one chunk), never every chunk before it.
constexpr std::size_t kMostChunksAStep = 5;
// The step the tool list's first tool ends at: a jump from the picture.
constexpr int kJumpStep = 40;

// Each point a step of its own: a zigzag across the box, every point a
// corner the zoom keeps; a wiggle that keeps no point between its ends but
// on a view zoomed in on it; a zigzag of rapids, one run the chunks never
// cut; the first zigzag again, which the picture of the whole path draws in
// place of the first, while the replay's frames draw both. The zigzag is
// drawn with a tool, the rest with the next.
std::vector<PointValues> ReplayPath(double shiftY = 0) {
  std::vector<PointValues> points;
  auto add = [&points, shiftY](double x, double y, std::uint32_t flags = 0) {
    PointValues p;
    p.X = x;
    p.Y = y + shiftY;
    p.Flags = flags;
    p.Step = static_cast<int>(points.size());
    if (points.size() == kZigzagPoints) p.Flags |= PathFlagBits::ToolChange;
    points.push_back(p);
  };
  auto zigzag = [&add] {
    for (int i = 0; i < kZigzagPoints; ++i)
      add(-9 + 18.0 * i / (kZigzagPoints - 1), (i % 2) != 0 ? 5 : -5);
  };
  zigzag();
  // Its second point sets the way on from its first.
  for (int i = 0; i < kWigglePoints; ++i)
    add(-kWiggleHalfLength + 2 * kWiggleHalfLength * i / (kWigglePoints - 1),
        kWiggleY + (i >= 2 && i % 2 == 0 ? kWiggleHeight : 0));
  for (int i = 0; i < kRapidPoints; ++i)
    add(-9 + 18.0 * i / (kRapidPoints - 1), (i % 2) != 0 ? 9 : 7, PathFlagBits::Rapid);
  zigzag();
  return points;
}

// A window on a 200 x 200 view of the box +/-10, the axis and the tool
// symbol hidden, its replay chunks of `chunkPoints` points.
struct Shown {
  FakeHost Host;
  QPointer<TBPlot> Window;
  explicit Shown(std::size_t chunkPoints) {
    Window = new TBPlot(Host);
    Window->SetReplayChunkPoints(chunkPoints);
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
  QImage Press(const char* button) {
    Child<QAction>(Window, button)->trigger();
    return Frame();
  }
  int Segments() const { return Window->View().LastFrameSegments; }
};

// What a window shows at `step` of `points` when its first frame is that
// step's, its replay's points walked at once: `change` sets it up as the
// window under test was changed.
struct Expected {
  QImage Frame;
  int Segments = 0;
};
Expected FreshAt(const std::vector<PointValues>& points, int step,
                 const std::function<void(TBPlot*)>& change = {}) {
  Shown fresh(kOneChunk);
  fresh.SetPath(points);
  if (change) change(fresh.Window);
  ChangeView(fresh.Window, [step](PlotViewState& m) { m.ReplayStep = step; });
  Expected e;
  e.Frame = fresh.Frame();
  e.Segments = fresh.Segments();
  return e;
}

// A frame at `step` has read the points up to it, and at most a chunk (or
// a rapid run, read whole) beyond.
bool ReadUpTo(const Shown& s, int step, std::size_t chunkPoints) {
  const int read = s.Window->ReplayPointsRead();
  if (read >= step && read <= step + static_cast<int>(chunkPoints) + kRapidPoints) return true;
  qWarning("step %d read the path up to point %d", step, read);
  return false;
}

void ColourByTool(TBPlot* window) {
  Child<QComboBox>(window, "comboColorChange")->setCurrentIndex(ColorByTool);
}

// Watches for a progress window while a command runs: whether one showed
// before the command's frame was drawn, its text, whether the wait cursor
// showed with it, the values its bar went through before that frame, and
// what the user does once it shows.
enum class WhenShown { Wait, Escape, CloseTheWindow };
class ProgressWatch {
 public:
  ProgressWatch(TBPlot* window, WhenShown then) {
    QObject::connect(window, &TBPlot::FrameDrawn, &look_, [this] { ++frames_; });
    QObject::connect(&look_, &QTimer::timeout, [this, then, window] {
      auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
      if (progress == nullptr || !progress->isVisible() || !text_.isEmpty()) return;
      text_ = progress->labelText();
      framesWhenSeen_ = frames_;
      const QCursor* cursor = QApplication::overrideCursor();
      waitCursor_ = cursor != nullptr && cursor->shape() == Qt::WaitCursor;
      auto* bar = progress->findChild<QProgressBar*>();
      if (bar != nullptr) {
        valuesBeforeAFrame_.insert(bar->value());
        QObject::connect(bar, &QProgressBar::valueChanged, &look_, [this](int value) {
          if (frames_ == framesWhenSeen_) valuesBeforeAFrame_.insert(value);
        });
      }
      if (then == WhenShown::Escape) QTest::keyClick(progress, Qt::Key_Escape);
      // As the show's timer closes it; asked twice, as the main window
      // closing may after it: the window still waits for the jump to stop.
      if (then == WhenShown::CloseTheWindow) {
        window->close();
        window->close();
      }
    });
    look_.start(0);  // runs whenever the events do
  }
  const QString& Text() const { return text_; }
  bool SeenBeforeAFrame() const { return !text_.isEmpty() && framesWhenSeen_ == 0; }
  bool WaitCursor() const { return waitCursor_; }
  // The values the bar showed between its first look and the next frame.
  std::size_t StepsBeforeAFrame() const { return valuesBeforeAFrame_.size(); }

 private:
  QTimer look_;
  QString text_;
  int frames_ = 0;
  int framesWhenSeen_ = -1;
  bool waitCursor_ = false;
  std::set<int> valuesBeforeAFrame_;
};

// What changes midway through the replay.
enum class Change { Zoom, Pan, HideRapids, Colours, NewPath };

// Sets a fresh window up as `change` left the window that showed `shown`:
// its view, colouring and rapids.
std::function<void(TBPlot*)> SameAs(const PlotViewState& shown, Change change) {
  return [shown, change](TBPlot* window) {
    ChangeView(window, [&shown](PlotViewState& m) {
      m.ViewLeft = shown.ViewLeft;
      m.ViewRight = shown.ViewRight;
      m.ViewBottom = shown.ViewBottom;
      m.ViewTop = shown.ViewTop;
      m.PanX = shown.PanX;
      m.PanY = shown.PanY;
      m.PanZ = shown.PanZ;
    });
    if (change == Change::Colours) ColourByTool(window);
    if (change == Change::HideRapids) Child<QAction>(window, "butHideRapids")->trigger();
  };
}

// The border's shape: corners the zoom keeps, or a straight stretch whose
// points it passes over, so that the first chunk ends inside a run it keeps
// no point of.
enum class Border { Corners, Straight };

}  // namespace

Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(Border)

class ReplayChunksTest : public QObject {
  Q_OBJECT
 private slots:
  void stepsDrawWhatOneWalkDraws_data();
  void stepsDrawWhatOneWalkDraws();
  void aJumpMakesTheChunksUpToWhereItLands();
  void lateChangesShowTheirProgressBeforeTheirFrame_data();
  void lateChangesShowTheirProgressBeforeTheirFrame();
  void aColourChosenFromTheListAnswersAtOnce_data();
  void aColourChosenFromTheListAnswersAtOnce();
  void aChangeMidReplayMakesItsChunksAnew_data();
  void aChangeMidReplayMakesItsChunksAnew();
  void pathsOfOneBlockOneRunOrNone();
  void aLongJumpShowsItsProgressBeforeItsFrame_data();
  void aLongJumpShowsItsProgressBeforeItsFrame();
  void aWindowClosedWhileAJumpRunsClosesOnceItStopped();
  void stepsAcrossAChunkBorderDrawWhatOneWalkDraws_data();
  void stepsAcrossAChunkBorderDrawWhatOneWalkDraws();
};

void ReplayChunksTest::stepsDrawWhatOneWalkDraws_data() {
  QTest::addColumn<int>("chunkPoints");
  for (int size : {1, 3, 7}) QTest::addRow("chunks of %d points", size) << size;
}

// From the picture of the whole path, step by step to the end and back to
// the first step: every frame is that of a window whose replay walked the
// whole path at once, a step reads the path only a chunk past its limit, and
// draws only the chunks past the picture kept of those before.
void ReplayChunksTest::stepsDrawWhatOneWalkDraws() {
  QFETCH(int, chunkPoints);
  const auto size = static_cast<std::size_t>(chunkPoints);
  const std::vector<PointValues> path = ReplayPath();
  const int steps = LastStep(path);

  Shown reference(kOneChunk);
  reference.SetPath(path);
  ChangeView(reference.Window, [](PlotViewState& m) { m.ReplayStep = 1; });
  std::vector<QImage> expected = {reference.Frame()};
  std::vector<int> segments = {reference.Segments()};
  for (int k = 2; k <= steps; ++k) {
    expected.push_back(reference.Press("butNextBlock"));
    segments.push_back(reference.Segments());
  }

  Shown s(size);
  s.SetPath(path);
  const QImage whole = s.Frame();
  // The picture draws the second zigzag in place of the first.
  QVERIFY(s.Segments() < steps);
  QCOMPARE(s.Window->ReplayChunkCount(), std::size_t{0});
  for (int k = 1; k <= steps; ++k) {
    const QImage got = s.Press("butNextBlock");
    QCOMPARE(s.Segments(), segments[static_cast<std::size_t>(k - 1)]);
    QVERIFY2(got == expected[static_cast<std::size_t>(k - 1)], qPrintable(QString::number(k)));
    QVERIFY(ReadUpTo(s, k, size));
    if (size == 1) QVERIFY(s.Window->ReplayChunksDrawn() <= kMostChunksAStep);
  }
  // The last step shows what the picture showed.
  QVERIFY(expected.back() == whole);
  // Going back makes no chunk.
  const std::size_t made = s.Window->ReplayChunkCount();
  for (int k = steps - 1; k >= 1; --k) {
    const QImage got = s.Press("butPrevBlock");
    QCOMPARE(s.Segments(), segments[static_cast<std::size_t>(k - 1)]);
    QVERIFY2(got == expected[static_cast<std::size_t>(k - 1)], qPrintable(QString::number(k)));
    // The first steps back find the pictures the last steps forward
    // started from and made.
    if (size == 1 && k >= steps - 2) QVERIFY(s.Window->ReplayChunksDrawn() <= kMostChunksAStep);
  }
  QCOMPARE(s.Window->ReplayChunkCount(), made);
}

// Next Tool from the picture lands far into the path: its frame and the
// step after it are those of one walk, and it read the path up to where it
// landed, not to the end.
void ReplayChunksTest::aJumpMakesTheChunksUpToWhereItLands() {
  constexpr std::size_t kSize = 3;
  const std::vector<PointValues> path = ReplayPath();
  auto tools = [](TBPlot* window) {
    ChangePath(window, [](BackplotPath& m) {
      m.SetToolList({{"Show All", 0, 0, 0}, {"T1", 0, kJumpStep, 1}, {"T2", 0, 0, 2}});
    });
  };
  Shown s(kSize);
  s.SetPath(path);
  tools(s.Window);
  s.Frame();
  const QImage landed = s.Press("butNextTool");
  QCOMPARE(s.Window->View().ReplayStep, kJumpStep);
  const Expected atJump = FreshAt(path, kJumpStep, tools);
  QCOMPARE(s.Segments(), atJump.Segments);
  QVERIFY(landed == atJump.Frame);
  QVERIFY(ReadUpTo(s, kJumpStep, kSize));
  QVERIFY(s.Window->ReplayChunkCount() > 2);
  const QImage next = s.Press("butNextBlock");
  QVERIFY(next == FreshAt(path, kJumpStep + 1, tools).Frame);
  QVERIFY(ReadUpTo(s, kJumpStep + 1, kSize));
}

void ReplayChunksTest::lateChangesShowTheirProgressBeforeTheirFrame_data() {
  QTest::addColumn<Change>("change");
  QTest::newRow("colour mode") << Change::Colours;
  QTest::newRow("zoom click to a new level") << Change::Zoom;
}

// Late in a replay, its chunks of a point each (many chunks to make anew),
// a colour mode or the zoom click that reaches a new zoom level shows the
// wait cursor and a progress before its frame, the bar going on while the
// chunks are made, and its frame is then what a window that walked the
// changed path at once draws; no paint made the chunks itself (where
// nothing is drawn and no cursor tells the user to wait).
void ReplayChunksTest::lateChangesShowTheirProgressBeforeTheirFrame() {
  QFETCH(Change, change);
  constexpr std::size_t kSize = 1;
  constexpr int kFramesComeMs = 5 * kSettleMs;
  constexpr int kMostZoomClicks = 40;
  // The bar moves on as the chunks come, a slice of two points at a time:
  // more values than its start, the start of the chunks and its end.
  constexpr std::size_t kLeastBarSteps = 5;
  const QString kPreparingText = QStringLiteral("Preparing the picture...");
  const std::vector<PointValues> path = ReplayPath();
  Shown s(kSize);
  s.SetPath(path);
  if (change == Change::Zoom) ChangeView(s.Window, [](PlotViewState& m) { m.PanY = -kWiggleY; });
  s.Frame();
  for (int k = 1; k <= kMidStep; ++k) s.Press("butNextBlock");
  QTest::qWait(kFramesComeMs);
  s.Window->SetFrameWorkProgressAfterMs(0);
  const int inPaint = s.Window->PaintsThatMadeArrays();
  // One click at a time, each with its frames, up to the one that shows a
  // progress: the click that reaches a new zoom level.
  std::unique_ptr<ProgressWatch> watch;
  for (int click = 0; click < kMostZoomClicks && (!watch || watch->Text().isEmpty()); ++click) {
    watch = std::make_unique<ProgressWatch>(s.Window, WhenShown::Wait);
    if (change == Change::Colours) {
      ColourByTool(s.Window);
      click = kMostZoomClicks;
    } else {
      Child<QAction>(s.Window, "butZoomIn")->trigger();
    }
    QTest::qWait(kFramesComeMs);
  }
  QCOMPARE(watch->Text(), kPreparingText);
  QVERIFY(watch->SeenBeforeAFrame());
  QVERIFY(watch->WaitCursor());
  QVERIFY2(watch->StepsBeforeAFrame() >= kLeastBarSteps,
           qPrintable(QString::number(watch->StepsBeforeAFrame())));
  QTRY_COMPARE(QApplication::activeModalWidget(), nullptr);
  QTRY_COMPARE(QApplication::overrideCursor(), nullptr);
  QCOMPARE(s.Window->PaintsThatMadeArrays(), inPaint);
  QCOMPARE(s.Window->View().ReplayStep, kMidStep);
  QVERIFY(s.Window->ReplayChunkCount() > 0);
  const Expected expected = FreshAt(path, kMidStep, SameAs(s.Window->View(), change));
  QCOMPARE(s.Segments(), expected.Segments);
  QVERIFY(s.Frame() == expected.Frame);
}

void ReplayChunksTest::aColourChosenFromTheListAnswersAtOnce_data() {
  QTest::addColumn<int>("item");
  QTest::newRow("by tool") << static_cast<int>(ColorByTool);
  QTest::newRow("Defined Box (its bar resizes the view)") << static_cast<int>(ColorDefinedBox);
}

// Late in a replay a colour mode chosen from the list's popup with the
// keyboard: the wait cursor is up as the list hands the choice over, before
// any event runs (the popup closed first), and no paint made the frame's
// arrays unseen meanwhile: the Defined Box shows its bar, whose resize of
// the view paints before the preparation runs. Its frame is then what a
// window that walked the changed path at once draws.
void ReplayChunksTest::aColourChosenFromTheListAnswersAtOnce() {
  QFETCH(int, item);
  constexpr int kFramesComeMs = 5 * kSettleMs;
  const std::vector<PointValues> path = ReplayPath();
  Shown s(1);
  s.SetPath(path);
  s.Frame();
  for (int k = 1; k <= kMidStep; ++k) s.Press("butNextBlock");
  QTest::qWait(kFramesComeMs);
  const int inPaint = s.Window->PaintsThatMadeArrays();
  auto* list = Child<QComboBox>(s.Window, "comboColorChange");
  list->showPopup();
  QWidget* popup = list->view()->window();
  QVERIFY(QTest::qWaitForWindowExposed(popup));
  list->view()->setCurrentIndex(list->model()->index(item, 0));
  QTest::keyClick(list->view(), Qt::Key_Return);
  QVERIFY(!popup->isVisible());
  QVERIFY(QApplication::overrideCursor() != nullptr);
  QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  QTest::qWait(kFramesComeMs);
  QTRY_COMPARE(QApplication::overrideCursor(), nullptr);
  QCOMPARE(list->currentIndex(), item);
  QCOMPARE(s.Window->PaintsThatMadeArrays(), inPaint);
  const Expected expected = FreshAt(path, kMidStep, [item](TBPlot* w) {
    Child<QComboBox>(w, "comboColorChange")->setCurrentIndex(item);
  });
  QCOMPARE(s.Segments(), expected.Segments);
  QVERIFY(s.Frame() == expected.Frame);
}

void ReplayChunksTest::aChangeMidReplayMakesItsChunksAnew_data() {
  QTest::addColumn<Change>("change");
  QTest::newRow("zoomed in on the wiggle") << Change::Zoom;
  QTest::newRow("panned") << Change::Pan;
  QTest::newRow("rapids hidden") << Change::HideRapids;
  QTest::newRow("coloured by tool") << Change::Colours;
  QTest::newRow("a new path") << Change::NewPath;
}

// Midway through the replay the view, the rapids shown, the colouring or
// the path changes: the frame and the next step's are those of a window
// that walked the changed path at once, and the chunks are made anew only up
// to the step, if at all.
void ReplayChunksTest::aChangeMidReplayMakesItsChunksAnew() {
  QFETCH(Change, change);
  constexpr std::size_t kSize = 3;
  const std::vector<PointValues> path = ReplayPath();
  // The new path lies a little higher.
  const std::vector<PointValues> moved = ReplayPath(1);
  const std::vector<PointValues>& after = change == Change::NewPath ? moved : path;

  Shown s(kSize);
  s.SetPath(path);
  // The zoom keeps the view's centre: the wiggle.
  if (change == Change::Zoom) ChangeView(s.Window, [](PlotViewState& m) { m.PanY = -kWiggleY; });
  s.Frame();
  for (int k = 1; k <= kMidStep; ++k) s.Press("butNextBlock");
  const std::size_t before = s.Window->ReplayChunkCount();
  if (change == Change::Zoom)
    while (s.Window->View().ViewRight > kZoomedHalf) s.Press("butZoomIn");
  if (change == Change::Pan) s.Window->PanStep(0, true);
  if (change == Change::HideRapids) s.Press("butHideRapids");
  if (change == Change::Colours) ColourByTool(s.Window);
  if (change == Change::NewPath) s.SetPath(moved);
  const QImage changed = s.Frame();
  QCOMPARE(s.Window->View().ReplayStep, kMidStep);
  // The fresh window's view and colouring are those of the window changed.
  const auto same = SameAs(s.Window->View(), change);
  const Expected expected = FreshAt(after, kMidStep, same);
  QCOMPARE(s.Segments(), expected.Segments);
  QVERIFY(changed == expected.Frame);
  QVERIFY(ReadUpTo(s, kMidStep, kSize));
  QVERIFY(s.Window->ReplayChunkCount() <= before);
  QVERIFY(s.Press("butNextBlock") == FreshAt(after, kMidStep + 1, same).Frame);
}

// A path of no segment, of one block and of one run: each step draws the
// segments up to its block, and the window closes with its chunks in GL.
void ReplayChunksTest::pathsOfOneBlockOneRunOrNone() {
  std::vector<PointValues> oneRun;
  for (int i = 0; i < kZigzagPoints; ++i) {
    PointValues p;
    p.X = -9 + 18.0 * i / (kZigzagPoints - 1);
    p.Y = (i % 2) != 0 ? 5 : -5;
    p.Step = i;
    oneRun.push_back(p);
  }
  const std::vector<std::vector<PointValues>> paths = {
      {}, {oneRun[0]}, {oneRun[0], oneRun[1]}, oneRun};
  for (const std::vector<PointValues>& path : paths) {
    Shown s(1);
    s.SetPath(path);
    s.Frame();
    for (int k = 1; k <= LastStep(path); ++k) {
      s.Press("butNextBlock");
      QCOMPARE(s.Segments(), k);
    }
    s.Window->close();
    delete s.Window;
    QVERIFY(s.Window.isNull());
  }
}

void ReplayChunksTest::aLongJumpShowsItsProgressBeforeItsFrame_data() {
  QTest::addColumn<int>("fromStep");
  QTest::addColumn<bool>("fromList");
  QTest::addColumn<bool>("stopped");
  QTest::newRow("Next Tool from the picture, gone on") << 0 << false << false;
  QTest::newRow("Next Tool from the picture, stopped") << 0 << false << true;
  QTest::newRow("Next Tool mid-replay, gone on") << 3 << false << false;
  QTest::newRow("Next Tool mid-replay, stopped") << 3 << false << true;
  QTest::newRow("second tool from the list, gone on") << 3 << true << false;
  QTest::newRow("second tool from the list, stopped") << 3 << true << true;
}

// A jump far past the chunks made, its progress shown at once (Next Tool,
// or the second tool in the tool list, drawn from its own first point): the
// progress is on the screen before the jump's frame, with the wait cursor.
// Gone on, the jump lands where one walk lands and the progress and the
// cursor go with its frame; stopped, the replay stands where it stood, its
// frame and buttons as they were, and the step after it is that step's
// next. A step close by shows neither.
void ReplayChunksTest::aLongJumpShowsItsProgressBeforeItsFrame() {
  QFETCH(int, fromStep);
  QFETCH(bool, fromList);
  QFETCH(bool, stopped);
  constexpr std::size_t kSize = 1;
  constexpr int kSecondToolEnd = kJumpStep + 5;
  const QString kJumpText = QStringLiteral("Reading the tool path up to the block...");
  const std::vector<PointValues> path = ReplayPath();
  auto tools = [](TBPlot* window) {
    ChangePath(window, [](BackplotPath& m) {
      m.SetToolList({{"Show All", 0, 0, 0},
                     {"T1", 0, kJumpStep, 1},
                     {"T2", kZigzagPoints, kSecondToolEnd, 2}});
    });
  };
  Shown s(kSize);
  s.SetPath(path);
  tools(s.Window);
  s.Window->SetFrameWorkProgressAfterMs(0);
  QImage before = s.Frame();
  for (int k = 1; k <= fromStep; ++k) {
    ProgressWatch step(s.Window, WhenShown::Wait);
    before = s.Press("butNextBlock");
    QVERIFY2(step.Text().isEmpty(), qPrintable(step.Text()));
  }
  const bool backEnabled = Child<QAction>(s.Window, "butPrevBlock")->isEnabled();

  ProgressWatch watch(s.Window, stopped ? WhenShown::Escape : WhenShown::Wait);
  QImage landed;
  if (fromList) {
    emit Child<QComboBox>(s.Window, "comboTools")->activated(2);
    landed = s.Frame();
  } else {
    landed = s.Press("butNextTool");
  }
  QCOMPARE(watch.Text(), kJumpText);
  QVERIFY(watch.SeenBeforeAFrame());
  QVERIFY(watch.WaitCursor());
  QTRY_COMPARE(QApplication::activeModalWidget(), nullptr);
  QTRY_COMPARE(QApplication::overrideCursor(), nullptr);
  if (stopped) {
    QCOMPARE(s.Window->View().ReplayStep, fromStep);
    QCOMPARE(s.Window->View().DrawStartIndex, 0);
    QVERIFY(landed == before);
    QCOMPARE(Child<QAction>(s.Window, "butPrevBlock")->isEnabled(), backEnabled);
    const QImage next = s.Press("butNextBlock");
    QCOMPARE(s.Window->View().ReplayStep, fromStep + 1);
    QVERIFY(next == FreshAt(path, fromStep + 1, tools).Frame);
    return;
  }
  const int step = fromList ? kSecondToolEnd : kJumpStep;
  const int drawStart = fromList ? kZigzagPoints : 0;
  QCOMPARE(s.Window->View().ReplayStep, step);
  QVERIFY(landed == FreshAt(path, step, [&tools, drawStart](TBPlot* window) {
                      tools(window);
                      ChangeView(window,
                                 [drawStart](PlotViewState& m) { m.DrawStartIndex = drawStart; });
                    }).Frame);
  QVERIFY(ReadUpTo(s, step, kSize));
}

// The show's timer closes the window while a jump's progress shows: the
// jump stops, the window closes after it, and the wait cursor goes.
void ReplayChunksTest::aWindowClosedWhileAJumpRunsClosesOnceItStopped() {
  const std::vector<PointValues> path = ReplayPath();
  Shown s(1);
  s.SetPath(path);
  ChangePath(s.Window, [](BackplotPath& m) {
    m.SetToolList({{"Show All", 0, 0, 0}, {"T1", 0, kJumpStep, 1}, {"T2", 0, 0, 2}});
  });
  s.Window->SetFrameWorkProgressAfterMs(0);
  s.Frame();
  ProgressWatch watch(s.Window, WhenShown::CloseTheWindow);
  Child<QAction>(s.Window, "butNextTool")->trigger();
  QVERIFY(!watch.Text().isEmpty());
  QCOMPARE(s.Window->View().ReplayStep, 0);
  QTRY_VERIFY(s.Window.isNull());
  QCOMPARE(QApplication::activeModalWidget(), nullptr);
  QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void ReplayChunksTest::stepsAcrossAChunkBorderDrawWhatOneWalkDraws_data() {
  QTest::addColumn<Border>("border");
  QTest::newRow("border on corners") << Border::Corners;
  QTest::newRow("border in a straight stretch") << Border::Straight;
}

// A path longer than one chunk of the size a window reads: the replay
// stepped over the first chunk's last point, the next chunk's first and one
// past draws, pixel for pixel and segment for segment, what a window that
// walked the whole path at once draws, no point twice and no segment lost.
void ReplayChunksTest::stepsAcrossAChunkBorderDrawWhatOneWalkDraws() {
  QFETCH(Border, border);
  constexpr int kBorder = static_cast<int>(ReplayChunks::kChunkPoints);  // the next chunk's first
  // Points of the plain part about the border, each a pixel or more apart.
  constexpr int kAbout = 8;
  constexpr double kSpacing = 1;
  // Within a pixel of the start: the zoom keeps none of these points.
  constexpr double kHuddle = 1e-4;
  std::vector<PointValues> path;
  auto add = [&path](double x, double y) {
    PointValues p;
    p.X = x;
    p.Y = y;
    p.Step = static_cast<int>(path.size());
    path.push_back(p);
  };
  for (int i = 0; i < kBorder - kAbout; ++i) add(-9 + kHuddle * (i % 2), -9);
  auto plain = [&add, border] {
    for (int k = 0; k < 2 * kAbout; ++k)
      add(-8 + kSpacing * k, border == Border::Straight || k == 2 * kAbout - 1 ? 0 : (k % 2) * 5);
  };
  plain();
  // Drawn again: the picture of the whole path draws it once, so that the
  // replay draws from its chunks.
  plain();

  Shown s(ReplayChunks::kChunkPoints);
  s.SetPath(path);
  s.Frame();
  ChangeView(s.Window, [](PlotViewState& m) { m.ReplayStep = kBorder - 3; });
  s.Frame();
  for (int step = kBorder - 2; step <= kBorder + 1; ++step) {
    const QImage got = s.Press("butNextBlock");
    QCOMPARE(s.Window->View().ReplayStep, step);
    const Expected expected = FreshAt(path, step);
    QCOMPARE(s.Segments(), expected.Segments);
    QVERIFY2(got == expected.Frame, qPrintable(QString::number(step)));
  }
  QCOMPARE(s.Window->ReplayChunkCount(), std::size_t{2});
}

QTEST_MAIN(ReplayChunksTest)
#include "replay_chunks_test.moc"
