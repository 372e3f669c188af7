/*
 * BackplotShow runs a scripted demonstration of the backplot window through the ShowStage
 * interface and the window's named actions. PlanPass fills steps_ with closures, each with a pause
 * and a kind, and Next runs them from a single-shot timer. Next runs steps in a row until it
 * reaches one with a pause or a Plain step, then restarts the timer for that pause times
 * timeScale_. Check steps, and the end of each pass, ask ShowGoesOn whether to go on; if not, the
 * show stops and closes the window, and otherwise a new pass is planned with the next colour
 * scheme. Start must come before the first Next, and Stop clears steps_, so Running turns false.
 */
#include "backplot/ui/backplot_show.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <memory>

#include "backplot/backplot_settings.h"
#include "backplot/frame_plan.h"
#include "backplot/view_math.h"

namespace corvelle::backplot {

namespace {

constexpr int kFrameMs = 15;
constexpr int kSpinFrames = 500;
constexpr int kZoomOutFrames = 10;
constexpr int kTurnFrames = 180;
constexpr int kForwardBlocks = 50;
constexpr int kBackBlocks = 40;
constexpr int kZoomInFrames = 10;
constexpr int kPanSteps = 5;
constexpr int kReplaySpeedShow = 60;
constexpr int kReplaySpeedFull = 100;
constexpr int kColourModes[] = {ColorByTool,     ColorByFeed, ColorBySpeed, ColorG91,
                                ColorRadiusComp, ColorArcs,   ColorNone};

}  // namespace

// The QObject parent is the stage window, so the show is deleted with it; the filter installed
// below watches that same window.
BackplotShow::BackplotShow(ShowStage& stage)
    : QObject(&stage.StageWindow()), stage_(stage), window_(stage.StageWindow()) {
  setObjectName("show");
  timer_ = new QTimer(this);
  timer_->setSingleShot(true);
  connect(timer_, &QTimer::timeout, this, &BackplotShow::Next);
  window_.installEventFilter(this);
}

// A Close event only stops the show and is passed on, so the window still closes; only the toggle
// key is consumed.
bool BackplotShow::eventFilter(QObject* watched, QEvent* event) {
  // Closed by any means (its close panel, the program's end): the show ends
  // before the window goes.
  if (watched == &window_ && event->type() == QEvent::Close) Stop();
  // The key reaches the window itself when it is not the active one (the
  // window's shortcut takes it otherwise).
  if (watched == &window_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Shift is part of the mask, so Ctrl+Alt+Shift+A does not toggle the show.
    if (key->key() == Qt::Key_A &&
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) ==
            (Qt::ControlModifier | Qt::AltModifier)) {
      stage_.ToggleShow();
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

void BackplotShow::Start() {
  scheme_ = 0;
  passes_ = 0;
  // Seeded afresh on each Start, so the spin's random steps differ from run to run.
  random_.seed(std::random_device{}());
  stage_.SetInfoText(QString::fromLatin1(kShowRunningText));
  PlanPass();
  // A zero timeout runs the first Next from the event loop, after Start has returned.
  timer_->start(0);
}

void BackplotShow::Stop() {
  // Clearing steps_ makes Running false, which Next checks after every step's action.
  timer_->stop();
  steps_.clear();
  at_ = 0;
  stage_.ShowEnded();
}

void BackplotShow::Add(std::function<void()> act, int pauseMs, Step::Kind type) {
  steps_.push_back({std::move(act), pauseMs, type});
}

void BackplotShow::Draw(int callCode) { stage_.Redraw(callCode); }

void BackplotShow::Trigger(const char* button) {
  // The window's own commands, as a user would press them; one that is not
  // available does nothing.
  if (auto* a = window_.findChild<QAction*>(QLatin1String(button)); a && a->isEnabled())
    a->trigger();
}

void BackplotShow::ZoomBy(double factor) {
  // The frame is drawn by the step itself, so only the view box changes here.
  ViewState v = stage_.CurrentView();
  backplot::ScaleViewBox(v, factor);
  stage_.SetView(v);
}

void BackplotShow::PlanPass() {
  ShowStage& w = stage_;
  steps_.clear();
  at_ = 0;
  // `w` is a reference to stage_, which the steps never outlive. This first step counts the pass
  // and advances scheme_ cyclically: with four schemes, 0, 1, 2, 3, then 0 again.
  Add([this, &w] {
    ++passes_;
    const ShowColourScheme& c = kShowColourSchemes[static_cast<std::size_t>(scheme_)];
    scheme_ = (scheme_ + 1) % static_cast<int>(kShowColourSchemes.size());
    w.SetColourScheme(c);
  });
  for (int i = 0; i < kSpinFrames; ++i)
    Add(
        [this, &w] {
          // Each spin frame turns X and Y by 1.0, 1.1 or 1.2 and Z by 1.0 or 1.1.
          const double dx = 1 + 0.1 * (random_() % 3);
          const double dy = 1 + 0.1 * (random_() % 3);
          const double dz = 1 + 0.1 * (random_() % 2);
          w.Turn(dx, dy, dz);
          Draw(18);
        },
        kFrameMs);
  // A Check step with no pause does not yield: Next tests ShowGoesOn and goes straight on to the
  // next step in the same call.
  Add({}, 0, Step::Check);
  // Shared by the reset step and the zoom frames, so the factor grows across frames: 1.01, 1.0201,
  // … up to 1.01^10 ≈ 1.105, each applied to the box the previous frame left.
  auto factor = std::make_shared<double>(1.0);
  Add([factor] { *factor = 1.0; });
  for (int i = 0; i < kZoomOutFrames; ++i)
    Add(
        [this, factor] {
          *factor *= 1.01;
          ZoomBy(*factor);
          Draw(19);
        },
        kFrameMs);
  Add({}, 0, Step::Check);
  // A Plain step with no action is a plain 1000 ms pause.
  Add({}, 1000);
  Add([this] { Trigger("butXYZ"); }, 1000);
  Add({}, 0, Step::Check);
  // The mode in use before the loop; a restore step follows every ColourMode step.
  Add([this, &w] { rememberedMode_ = w.ColourMode(); });
  for (int mode : kColourModes) {
    Add(
        [this, &w, mode] {
          w.SetColourMode(mode);
          Draw(20);
        },
        1000, Step::ColourMode);
    // Restore steps are Plain, so they still run after ColourMode steps are skipped at the show's
    // end, and the remembered mode comes back.
    Add([this, &w] { w.SetColourMode(rememberedMode_); });
  }
  Add(
      [this] {
        Trigger("butXY");
        Draw(21);
      },
      3000);
  Add({}, 0, Step::Check);
  for (int i = 0; i < 2; ++i) {
    Add(
        [this, &w] {
          w.SetHidden(HideBits::Rapids, true);
          Draw(22);
        },
        1000);
    Add(
        [this, &w] {
          w.SetHidden(HideBits::Rapids, false);
          Draw(1);
        },
        1000);
  }
  for (int i = 0; i < 4; ++i) {
    Add(
        [this, &w] {
          w.SetHidden(HideBits::Axis, true);
          Draw(24);
        },
        500);
    Add(
        [this, &w] {
          w.SetHidden(HideBits::Axis, false);
          Draw(25);
        },
        500);
  }
  const std::pair<const char*, int> planes[] = {{"butZX", 26}, {"butYZ", 27}, {"butXY", 1}};
  for (const auto& [button, code] : planes)
    Add(
        [this, button = button, code = code] {
          Trigger(button);
          Draw(code);
        },
        2000);
  Add([&w] { w.SetHidden(HideBits::CycleSymbols, true); });
  for (int i = 0; i < kTurnFrames; ++i)
    Add(
        [this, &w] {
          w.Turn(0, 0, 2);
          ZoomBy(1.01);
          Draw(1);
        },
        kFrameMs);
  Add([this, &w] {
    w.SetHidden(HideBits::CycleSymbols, false);
    Trigger("butXY");
  });
  for (int i = 0; i < kForwardBlocks; ++i) Add([this] { Trigger("butNextBlock"); }, 100);
  for (int i = 0; i < kBackBlocks; ++i) Add([this] { Trigger("butPrevBlock"); }, 100);
  Add({}, 0, Step::Check);
  // Sets the spinner's "value" property only if a child named spinReplaySpeed exists; otherwise
  // nothing happens.
  auto replaySpeed = [this](int value) {
    if (QObject* spinner = window_.findChild<QObject*>(QStringLiteral("spinReplaySpeed")))
      spinner->setProperty("value", value);
  };
  Add(
      [this, replaySpeed] {
        replaySpeed(kReplaySpeedShow);
        Trigger("butStartReplay");
        Draw(1);
      },
      1000);
  Add(
      [this, &w, replaySpeed] {
        w.EndReplay();
        w.SetInfoText(QString());
        if (auto* clear = window_.findChild<QAction*>(QStringLiteral("butClear1")))
          clear->setEnabled(false);
        replaySpeed(kReplaySpeedFull);
        Trigger("butStartReplay");
        Draw(1);
      },
      1000);
  for (int i = 0; i < kZoomInFrames; ++i)
    Add(
        [this] {
          ZoomBy(0.99);
          Draw(1);
        },
        i + 1 == kZoomInFrames ? 500 : kFrameMs);
  Add(
      [this] {
        Trigger("butXY");
        Draw(1);
      },
      1000);
  const std::pair<int, bool> pans[] = {{0, true}, {1, false}, {0, false}, {1, true}};
  // Five 100 ms steps for each axis and direction in turn; PanStep moves by 3% of the view's width
  // each time.
  for (const auto& [axis, positive] : pans)
    for (int i = 0; i < kPanSteps; ++i)
      Add([&w, axis = axis, positive = positive] { w.PanStep(axis, positive); }, 100);
  Add({}, 1000);
}

void BackplotShow::Next() {
  while (at_ < steps_.size()) {
    // Copied, not referenced: an action that calls Stop clears steps_, and a reference into the
    // vector would dangle.
    const Step step = steps_[at_++];
    if (step.Type == Step::Check && !stage_.ShowGoesOn()) {
      Stop();
      window_.close();
      return;
    }
    // The colour-mode loop ends early once the show is asked to end.
    if (step.Type == Step::ColourMode && !stage_.ShowGoesOn()) continue;
    if (step.Act) step.Act();
    if (!Running()) return;  // the step closed the window
    // Plain steps always yield to the event loop, even with a zero pause; Check and ColourMode
    // steps without a pause do not.
    if (step.PauseMs > 0 || step.Type == Step::Plain) {
      timer_->start(static_cast<int>(step.PauseMs * timeScale_));
      return;
    }
  }
  // The pass ran to its end: it starts over or closes, by the same test a Check step uses.
  if (stage_.ShowGoesOn()) {
    PlanPass();
    timer_->start(0);
  } else {
    Stop();
    window_.close();
  }
}

}  // namespace corvelle::backplot
